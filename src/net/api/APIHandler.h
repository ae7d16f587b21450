/*
 * Offers the REST calls in two forms: static methods that take a callback, and wrappers that
 * return a task for a part of them. Both lead to the same request, since a wrapper passes a
 * completing function as the callback and AsyncHelper joins the two. The only state held here is
 * one static flag, set when the HTTP core has started. Initialize belongs before the first call of
 * either form.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/CompletionSource.h"
#include "net/api/AddMobileToProfileApi.h"
#include "net/api/BuyInventoryItemApi.h"
#include "net/api/ChangeNameApi.h"
#include "net/api/ClaimItemApi.h"
#include "net/api/ClaimTaskApi.h"
#include "net/api/DeleteAccountApi.h"
#include "net/api/DeleteProgressNotifApi.h"
#include "net/api/EquipItemApi.h"
#include "net/api/GetFreeCoinApi.h"
#include "net/api/GetLeaderboardApi.h"
#include "net/api/GetPublicProfileApi.h"
#include "net/api/GetSettings.h"
#include "net/api/GetSettingsByKey.h"
#include "net/api/GetSettingsVersion.h"
#include "net/api/GetUserProfileApi.h"
#include "net/api/GetVideoAdsCoinApi.h"
#include "net/api/ReportUserApi.h"
#include "net/api/SigninByMobileApi.h"
#include "net/api/SignoutApi.h"
#include "net/api/SignupAsGuestApi.h"
#include "net/api/VerifyAddMobileToProfileApi.h"
#include "net/api/VerifyDeleteAccountApi.h"
#include "net/api/VerifySigninByMobileApi.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Network::Api {

// The handler gets the whole response, not just the payload, and by reference, so it should copy
// what it wants to keep after it returns. Callback<void> serves the endpoints whose reply has no
// payload.
template <class X>
using Callback = std::function<void(const Response<X>&)>;

// The REST facade: one method per endpoint with plain arguments and an optional callback.
class APIHandler {
public:
    // True only after WebCore has accepted the start. The endpoint methods do not consult it, so a
    // caller that may run early has to ask.
    static bool IsInitialized() { return _isInitialized; }
    // Starts the HTTP core with the fixed headers; raises WebCoreInitialized or WebCoreInitializeFailed.
    static bool Initialize(const std::string& baseUrl, const std::string& deviceUUID, const std::string& appVersion,
                           engine::Behaviour* host);

    // In this and the following methods an absent optional is sent as JSON null, not left out.
    static void SignupAsGuest(const std::optional<std::string>& name, Callback<UserDataModel> callback = nullptr);
    static void Signout(Callback<void> callback = nullptr);
    static void GetUserProfile(Callback<UserDataModel> callback = nullptr);
    static void GetPublicProfile(const std::string& userId, Callback<PublicUserDataModel> callback = nullptr);
    // Completes with a reply that has no payload; VerifySiginByMobile must follow with the code to
    // obtain the user data.
    static void SigninByMobile(const std::optional<std::string>& name, const std::optional<std::string>& mobile,
                               Callback<void> callback = nullptr);
    static void VerifySiginByMobile(const std::optional<std::string>& otpCode, Callback<UserDataModel> callback = nullptr);
    // Pairs with VerifyAddMobileToProfile in the same way as the two sign-in calls.
    static void AddMobileToProfile(const std::optional<std::string>& name, const std::optional<std::string>& mobile,
                                   Callback<void> callback = nullptr);
    static void VerifyAddMobileToProfile(const std::optional<std::string>& otpCode,
                                         Callback<UserDataModel> callback = nullptr);
    // Pairs with VerifyDeleteAccount, which sends the code.
    static void DeleteAccount(Callback<void> callback = nullptr);
    static void VerifyDeleteAccount(const std::optional<std::string>& otpCode, Callback<void> callback = nullptr);
    // The settings can be read in three ways: as one SettingsModel here, as a version through
    // GetSettingsVersion, and by a single key through GetSettingsByKey, each with its own payload
    // type.
    static void GetSettings(Callback<SettingsModel> callback = nullptr);
    static void GetFreeCoins(Callback<GetFreeCoinData> callback = nullptr);
    static void GetVideoAdsCoin(Callback<GetVideoAdsCoinData> callback = nullptr);
    static void GetSettingsVersion(Callback<net::SettingsVersionModel> callback = nullptr);
    static void GetLeaderboard(Callback<LeaderboardDataModel> callback = nullptr);
    static void GetSettingsByKey(Api::GetSettingsByKey::SettingsKeys key, Callback<SettingsItems> callback = nullptr);
    static void BuyInventoryItem(const std::string& itemKey, Callback<BuyInventoryItemData> callback = nullptr);
    static void EquipInventoryItem(const std::string& itemKey, Callback<EquipItemApiData> callback = nullptr);
    static void ChangeName(const std::optional<std::string>& newName, Callback<ChangeNameData> callback = nullptr);
    static void ReportUser(const std::string& userId, const std::optional<std::string>& matchId,
                           const std::optional<std::vector<std::string>>& reasons,
                           Callback<ReportUserData> callback = nullptr);
    // Takes a list of ids, whereas ClaimTaskReward names one item of one task.
    static void ClaimItem(const std::optional<std::vector<std::string>>& claimableIds,
                          Callback<ClaimItemApiData> callback = nullptr);
    static void ClaimTaskReward(const std::optional<std::string>& taskId, const std::optional<std::string>& itemId,
                                Callback<ClaimTaskApiData> callback = nullptr);
    static void DeleteProgressNotifs(const std::optional<std::vector<std::string>>& ids,
                                     Callback<DeleteProgressNotifApiData> callback = nullptr);

    // Back to uninitialised (tests).
    static void Reset() { _isInitialized = false; }

private:
    // Inline, so that the header can define it and every source file shares the one flag.
    // Initialize sets it on success and Reset clears it; Reset touches nothing else, so the app
    // settings and headers stay until the next Initialize.
    static inline bool _isInitialized = false;
};

// Wraps a callback API in a task: the first completion wins, continuations run asynchronously, and the token only
// cancels the waiting (the request still goes out and its handler still runs).
class AsyncHelper {
public:
    // T cannot be deduced from a lambda, so callers name it, as in ToTask<Response<X>>. The
    // registering function is called exactly once, before the return; if it throws, the caller
    // gets the exception and no task.
    template <class T>
    static engine::Task<T> ToTask(const std::function<void(std::function<void(const T&)>)>& registerCallback,
                                  engine::CancellationToken token = {}) {
        engine::CompletionSource<T> tcs(engine::ContinuationMode::Asynchronous);
        // The source is captured by copy, so it outlives this call and the reply can complete the
        // task long after the return. If the callback runs at once, the task comes back already
        // completed.
        registerCallback([tcs](const T& value) mutable { tcs.TrySetResult(value); });
        // A default token can never be cancelled, so nothing is registered for it.
        if (token.CanBeCanceled()) {
            // Reply and cancellation may come in either order; the Try forms let the later one
            // pass without effect.
            token.Register([tcs]() mutable { tcs.TrySetCanceled(); });
        }
        return tcs.GetTask();
    }
};

// The facade's task-returning wrappers.
class APIHandlerAsync {
public:
    // The result is the full response, so TaskOf<void> is a task of Response<void> and not
    // Task<void>: even a call without payload yields a reply to inspect.
    template <class X>
    using TaskOf = engine::Task<Response<X>>;
    // Part of the facade has no task form: sign-out, account deletion, public profiles, coins,
    // settings by key, claims and progress notices are callback only.
    static TaskOf<SettingsModel> GetSettingsAsync(engine::CancellationToken token = {});
    static TaskOf<net::SettingsVersionModel> GetSettingsVersionAsync(engine::CancellationToken token = {});
    static TaskOf<UserDataModel> SignupAsGuestAsync(const std::string& name, engine::CancellationToken token = {});
    static TaskOf<void> SigninByMobileAsync(const std::string& name, const std::string& mobile,
                                            engine::CancellationToken token = {});
    static TaskOf<UserDataModel> VerifySigninByMobileAsync(const std::string& otpCode,
                                                           engine::CancellationToken token = {});
    static TaskOf<void> AddMobileToProfileAsync(const std::string& name, const std::string& mobile,
                                                engine::CancellationToken token = {});
    static TaskOf<UserDataModel> VerifyAddMobileToProfileAsync(const std::string& otpCode,
                                                               engine::CancellationToken token = {});
    static TaskOf<UserDataModel> GetUserProfileAsync(engine::CancellationToken token = {});
    // Forwards to APIHandler::BuyInventoryItem, despite the different spelling.
    static TaskOf<BuyInventoryItemData> ButInventoryItemAsync(const std::string& key,
                                                              engine::CancellationToken token = {});
    static TaskOf<EquipItemApiData> EquipInventoryItemAsync(const std::string& key,
                                                            engine::CancellationToken token = {});
    static TaskOf<ChangeNameData> ChangeNameAsync(const std::string& newName, engine::CancellationToken token = {});
    // Here matchId alone can be absent; pass std::nullopt for a report that belongs to no match.
    static TaskOf<ReportUserData> ReportUserAsync(const std::string& userId, const std::optional<std::string>& matchId,
                                                  const std::vector<std::string>& reasons,
                                                  engine::CancellationToken token = {});
    static TaskOf<LeaderboardDataModel> GetLeaderboardAsync(engine::CancellationToken token = {});
};

} // namespace Tavrin::Network::Api
