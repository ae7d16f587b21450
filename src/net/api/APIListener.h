#pragma once

#include "engine/core/Event.h"
#include "net/api/GetSettingsByKey.h"
#include "net/http/ResponseStatus.h"
#include "net/models/ApiPayloads.h"
#include "net/models/PublicUserDataModel.h"
#include "net/models/SettingsItems.h"
#include "net/models/SettingsModel.h"
#include "net/models/SettingsVersionModel.h"
#include "net/models/UserDataModel.h"

#include <string>

namespace Tavrin::Network::Api {

using Kavo::Api::ResponseStatus;

// The hub on which the REST layer announces every result. Payloads are passed as pointers: null when the reply
// carried none.
class APIListener {
public:
    using Failure = engine::Event<ResponseStatus, const std::string&>;

    static inline engine::Event<> WebCoreInitialized;
    static inline engine::Event<const std::string&> WebCoreInitializeFailed;
    static inline engine::Event<const UserDataModel*> OnUserProfileRecived;
    static inline Failure OnUserProfileFailed;
    static inline engine::Event<const PublicUserDataModel*> OnUserPublicProfileRecived;
    static inline Failure OnUserPublicProfileFailed;
    static inline engine::Event<const UserDataModel*> OnSignupAsGuest;
    static inline Failure OnSignupAsGuestFailed;
    static inline engine::Event<> OnSignout;
    static inline Failure OnSignoutFailed;
    static inline engine::Event<> OnSigninByMobile;
    static inline Failure OnSigninByMobileFailed;
    static inline engine::Event<const UserDataModel*> OnVerifySigninByMobile;
    static inline Failure OnVerifySigninByMobileFailed;
    static inline engine::Event<> OnAddMobileToProfile;
    static inline Failure OnAddMobileToProfileFailed;
    static inline engine::Event<const UserDataModel*> OnVerifyAddMobileToProfile;
    static inline Failure OnVerifyAddMobileToProfileFailed;
    static inline engine::Event<> OnDeleteAccount;
    static inline Failure OnDeleteAccountFailed;
    static inline engine::Event<> OnVerifyDeleteAccount;
    static inline Failure OnVerifyDeleteAccountFailed;
    static inline engine::Event<const SettingsModel*> OnSettingsReceived;
    static inline Failure OnSettingsFailed;
    static inline engine::Event<const net::SettingsVersionModel*> OnSettingsVersionReceived;
    static inline Failure OnSettingsVersionFailed;
    static inline engine::Event<GetSettingsByKey::SettingsKeys, const SettingsItems*> OnSettingsByKeyReceived;
    static inline Failure OnSettingsByKeyFailed;
    static inline engine::Event<const BuyInventoryItemData*> OnBuyIneventoryItemReceived;
    static inline Failure OnButInventoryItemFailed;
    static inline engine::Event<const GetFreeCoinData*> OnFreeCoinReceived;
    static inline Failure OnFreeCoinFailed;
    static inline engine::Event<const GetVideoAdsCoinData*> OnVideoAdsCoinReceived;
    static inline Failure OnVideoAdsCoinFailed;
    static inline engine::Event<const EquipItemApiData*> OnEquipReceived;
    static inline Failure OnEquipFailed;
    static inline engine::Event<const ClaimItemApiData*> OnClaimReceived;
    static inline Failure OnClaimFailed;
    static inline engine::Event<const ChangeNameData*> OnChangeNameReceived;
    static inline Failure OnChangeNameFailed;
    static inline engine::Event<const ReportUserData*> OnReportUserReceived;
    static inline Failure OnReportUserFailed;
    static inline engine::Event<const ClaimTaskApiData*> OnClaimTaskReceived;
    static inline Failure OnClaimTaskFailed;
    static inline engine::Event<const DeleteProgressNotifApiData*> OnDeleteProgressNotifReceived;
    static inline Failure OnDeleteProgressNotifFailed;
    static inline engine::Event<const LeaderboardDataModel*> OnLeaderboardReceived;
    static inline Failure OnLeaderboardFailed;

    // Removes every handler (tests).
    static void ClearAll();
};

} // namespace Tavrin::Network::Api
