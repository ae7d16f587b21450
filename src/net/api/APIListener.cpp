/*
 * Empties every event of the hub in one call and registers that call with StaticResets. The events
 * are static and would otherwise keep their handlers for the life of the process.
 */
#include "net/api/APIListener.h"

#include "base/StaticResets.h"

namespace Tavrin::Network::Api {

void APIListener::ClearAll() {
    WebCoreInitialized.Clear();
    WebCoreInitializeFailed.Clear();
    // The loop goes over addresses because the events themselves must be cleared, not copies of
    // them. A new event has to be added by hand, here or below.
    for (Failure* f : {&OnUserProfileFailed, &OnUserPublicProfileFailed, &OnSignupAsGuestFailed, &OnSignoutFailed,
                       &OnSigninByMobileFailed, &OnVerifySigninByMobileFailed, &OnAddMobileToProfileFailed,
                       &OnVerifyAddMobileToProfileFailed, &OnDeleteAccountFailed, &OnVerifyDeleteAccountFailed,
                       &OnSettingsFailed, &OnSettingsVersionFailed, &OnSettingsByKeyFailed, &OnButInventoryItemFailed,
                       &OnFreeCoinFailed, &OnVideoAdsCoinFailed, &OnEquipFailed, &OnClaimFailed, &OnChangeNameFailed,
                       &OnReportUserFailed, &OnClaimTaskFailed, &OnDeleteProgressNotifFailed, &OnLeaderboardFailed}) {
        f->Clear();
    }
    for (engine::Event<>* e : {&OnSignout, &OnSigninByMobile, &OnAddMobileToProfile, &OnDeleteAccount,
                               &OnVerifyDeleteAccount}) {
        e->Clear();
    }
    // OnUserProfileRecived refers to the event of SignedInAccount, so handlers added through that
    // class go as well.
    for (auto* e : {&OnUserProfileRecived, &OnSignupAsGuest, &OnVerifySigninByMobile, &OnVerifyAddMobileToProfile}) {
        e->Clear();
    }
    // These payload types all differ, so no common pointer type allows a loop.
    OnUserPublicProfileRecived.Clear();
    OnSettingsReceived.Clear();
    OnSettingsVersionReceived.Clear();
    OnSettingsByKeyReceived.Clear();
    OnBuyIneventoryItemReceived.Clear();
    OnFreeCoinReceived.Clear();
    OnVideoAdsCoinReceived.Clear();
    OnEquipReceived.Clear();
    OnClaimReceived.Clear();
    OnChangeNameReceived.Clear();
    OnReportUserReceived.Clear();
    OnClaimTaskReceived.Clear();
    OnDeleteProgressNotifReceived.Clear();
    OnLeaderboardReceived.Clear();
}

} // namespace Tavrin::Network::Api

namespace {
// Registered during static initialisation; the variable itself carries no meaning.
const bool resetAfterEachTest = base::StaticResets::Add("APIListener", &Tavrin::Network::Api::APIListener::ClearAll);
} // namespace
