/*
 * Holds one static event per outcome of a REST call, so that code can follow results without
 * having made the request itself. An endpoint has a pair: a success event, with a payload pointer
 * where there is data, and a Failure with status and message. The first two events concern the
 * start of the HTTP core instead. Handlers stay attached until they are removed or ClearAll runs.
 */
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "foundation/events/HubEvent.h"
#include "foundation/models/ApiPayloads.h"
#include "foundation/models/PublicUserDataModel.h"
#include "foundation/models/ResponseStatus.h"
#include "foundation/models/SettingsItems.h"
#include "foundation/models/SettingsModel.h"
#include "foundation/models/SettingsVersionModel.h"
#include "foundation/models/UserDataModel.h"
#include "foundation/state/SignedInAccount.h"
#include "net/api/GetSettingsByKey.h"

#include <string>

namespace Tavrin::Network::Api {

using Kavo::Api::ResponseStatus;

// The hub on which the REST layer announces every result. Payloads are passed as pointers: null when the reply
// carried none.
class APIListener {
public:
    using Failure = HubEvent<ResponseStatus, const std::string&>;

    // Raised by APIHandler::Initialize on success, and once more for each later call while it is
    // initialised, so handlers must cope with repeats.
    static inline HubEvent<> WebCoreInitialized;
    // The text tells refused arguments from a start that WebCore itself turned down.
    static inline HubEvent<const std::string&> WebCoreInitializeFailed;
    // A reference, not an event of its own: subscribing here or on SignedInAccount reaches the
    // same handlers, and clearing one clears both.
    static inline HubEvent<const UserDataModel*>& OnUserProfileRecived =
        foundation::SignedInAccount::OnUserProfileRecived;
    static inline Failure OnUserProfileFailed;
    static inline HubEvent<const PublicUserDataModel*> OnUserPublicProfileRecived;
    static inline Failure OnUserPublicProfileFailed;
    static inline HubEvent<const UserDataModel*> OnSignupAsGuest;
    static inline Failure OnSignupAsGuestFailed;
    // Carries no payload, so the event itself is the whole message.
    static inline HubEvent<> OnSignout;
    static inline Failure OnSignoutFailed;
    static inline HubEvent<> OnSigninByMobile;
    static inline Failure OnSigninByMobileFailed;
    // Has the same payload type as the sign-up and profile events, so one handler can serve them
    // all.
    static inline HubEvent<const UserDataModel*> OnVerifySigninByMobile;
    static inline Failure OnVerifySigninByMobileFailed;
    static inline HubEvent<> OnAddMobileToProfile;
    static inline Failure OnAddMobileToProfileFailed;
    static inline HubEvent<const UserDataModel*> OnVerifyAddMobileToProfile;
    static inline Failure OnVerifyAddMobileToProfileFailed;
    static inline HubEvent<> OnDeleteAccount;
    static inline Failure OnDeleteAccountFailed;
    static inline HubEvent<> OnVerifyDeleteAccount;
    static inline Failure OnVerifyDeleteAccountFailed;
    static inline HubEvent<const SettingsModel*> OnSettingsReceived;
    static inline Failure OnSettingsFailed;
    static inline HubEvent<const net::SettingsVersionModel*> OnSettingsVersionReceived;
    static inline Failure OnSettingsVersionFailed;
    // The only success event with two arguments: the key tells which request the items answer,
    // also when the pointer is null.
    static inline HubEvent<GetSettingsByKey::SettingsKeys, const SettingsItems*> OnSettingsByKeyReceived;
    static inline Failure OnSettingsByKeyFailed;
    // Its failure counterpart is OnButInventoryItemFailed; the two names are spelled differently.
    static inline HubEvent<const BuyInventoryItemData*> OnBuyIneventoryItemReceived;
    static inline Failure OnButInventoryItemFailed;
    static inline HubEvent<const GetFreeCoinData*> OnFreeCoinReceived;
    static inline Failure OnFreeCoinFailed;
    static inline HubEvent<const GetVideoAdsCoinData*> OnVideoAdsCoinReceived;
    static inline Failure OnVideoAdsCoinFailed;
    static inline HubEvent<const EquipItemApiData*> OnEquipReceived;
    static inline Failure OnEquipFailed;
    static inline HubEvent<const ClaimItemApiData*> OnClaimReceived;
    static inline Failure OnClaimFailed;
    static inline HubEvent<const ChangeNameData*> OnChangeNameReceived;
    static inline Failure OnChangeNameFailed;
    static inline HubEvent<const ReportUserData*> OnReportUserReceived;
    static inline Failure OnReportUserFailed;
    static inline HubEvent<const ClaimTaskApiData*> OnClaimTaskReceived;
    static inline Failure OnClaimTaskFailed;
    static inline HubEvent<const DeleteProgressNotifApiData*> OnDeleteProgressNotifReceived;
    static inline Failure OnDeleteProgressNotifFailed;
    static inline HubEvent<const LeaderboardDataModel*> OnLeaderboardReceived;
    static inline Failure OnLeaderboardFailed;

    // Removes every handler (tests).
    static void ClearAll();
};

} // namespace Tavrin::Network::Api
