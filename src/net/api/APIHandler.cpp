/*
 * Turns plain arguments into request objects and hands them to WebCore under the HTTP verb of each
 * endpoint. Initialize comes first, since it gives WebCore the base URL, the common headers and
 * the cookie store. After that, an endpoint method builds its request around the callback, fills
 * JSONData where a body is sent, and names the reply type for WebCore to produce. The
 * task-returning methods further down add no requests of their own: they run the same callback
 * methods through AsyncHelper::ToTask.
 */
#include "net/api/APIHandler.h"

#include "base/StaticResets.h"
#include "engine/platform/PlatformShell.h"
#include "net/api/APIListener.h"
#include "net/http/AppConfig.h"
#include "net/auth/Authenticator.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"

namespace Tavrin::Network::Api {

using Kavo::Core::WebCore;
using pool::json::Json;

namespace {

// An empty string counts as blank too, because the search then also finds nothing: "" and " \t"
// are blank, " a" is not.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// An absent value becomes a JSON null and not a missing key, so the body keeps its shape; an empty
// string stays a string and can be told from an absent one.
Json Text(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }
// Works like Text for lists: no list gives null, a list without entries stays a list.
Json List(const std::optional<std::vector<std::string>>& v) { return v ? Json(*v) : Json(nullptr); }

// A compact JSON object with the keys in the given order.
std::string Body(std::initializer_list<std::pair<const char*, Json>> members) {
    // Starting from an object fixes the kind of the value, so even an empty member list gives an
    // object.
    Json j = Json::object();
    for (const auto& [k, v] : members) {
        // Assignment by key means that a key listed twice keeps the later value.
        j[k] = v;
    }
    return pool::json::Dump(j);
}

// The request class is named by the caller and the arguments are forwarded, so a moved callback is
// moved on into the request. Shared ownership lets the request outlive the facade method that made
// it.
template <class E, class... A>
std::shared_ptr<E> Make(A&&... args) {
    return std::make_shared<E>(std::forward<A>(args)...);
}

} // namespace

// Checks the arguments, fills the static settings, then starts WebCore. Each path raises exactly
// one of the two events and returns the matching result; a failure leaves _isInitialized false, so
// a later call can try again.
bool APIHandler::Initialize(const std::string& baseUrl, const std::string& deviceUUID, const std::string& appVersion,
                            engine::Behaviour* host) {
    // A repeated call ignores its arguments and announces success again, so code that subscribes
    // and then calls gets its event either way. New values take effect only after Reset.
    if (_isInitialized) {
        APIListener::WebCoreInitialized.Raise();
        return true;
    }
    // Runs before any static is written, so a refused call leaves the earlier settings as they
    // were.
    if (!host || Blank(baseUrl) || Blank(deviceUUID) || Blank(appVersion)) {
        APIListener::WebCoreInitializeFailed.Raise("Not valid arguments to initialize WebCore");
        return false;
    }
    // Set ahead of WebCore::Initialize so they are in place once requests can go out; they keep
    // these values even if that call fails.
    Kavo::Api::AppConfig::APP_VERSION = appVersion;
    Kavo::Api::AppConfig::OS_VERSION = "-1";
    Kavo::Api::AppConfig::OS_NAME = "android";
    Api::GetSettingsVersion::AppVersion = appVersion;
    // The language is read once here, so a change of the system language while the game runs does
    // not reach this dictionary.
    auto headers = std::make_shared<Kavo::Core::OrderedDictionary>(Kavo::Core::OrderedDictionary{
        {"Accept", "application/json"},
        {"Content-Type", "application/json"},
        {"device-uuid", deviceUUID},
        {"language", engine::PlatformShell::Current().SystemLanguage()},
        {"appVersion", appVersion},
        {"firebase-token", deviceUUID},
    });
    if (WebCore::Initialize(host, baseUrl, headers)) {
        _isInitialized = true;
        // The session is the server's cookie: every request carries and keeps the persistent jar's.
        if (!WebCore::CookieStore()) {
            // Installed only when there is none, so a store set beforehand is kept.
            WebCore::SetCookieStore(Auth::SessionCookieStore());
        }
        // The sign-in proxy follows every sign-in reply from the first request on.
        Auth::Authenticator::Auth();
        // Raised last: a handler that sends a request straight away finds the flag set, the cookie
        // store in place and the authenticator created.
        APIListener::WebCoreInitialized.Raise();
        return true;
    }
    APIListener::WebCoreInitializeFailed.Raise("WebCore.Initialize failed (invalid baseUrl/headers/mono)");
    return false;
}

// Shows the pattern of the calls with a body: the callback goes in through the constructor,
// JSONData is filled next, and only then is the request handed over. The type given to WebCore
// must match the payload type of the callback.
void APIHandler::SignupAsGuest(const std::optional<std::string>& name, Callback<UserDataModel> callback) {
    auto api = Make<SignupAsGuestApi>(std::move(callback));
    api->JSONData = Body({{"name", Text(name)}});
    WebCore::Post<Response<UserDataModel>>(api);
}

// Needs no body, so the request is built and handed over in one expression.
void APIHandler::Signout(Callback<void> callback) {
    WebCore::Delete<Response<>>(Make<SignoutApi>(std::move(callback)));
}

void APIHandler::GetUserProfile(Callback<UserDataModel> callback) {
    WebCore::Get<Response<UserDataModel>>(Make<GetUserProfileApi>(std::move(callback)));
}

// The id goes to the request's constructor, as a GET here carries no JSONData.
void APIHandler::GetPublicProfile(const std::string& userId, Callback<PublicUserDataModel> callback) {
    WebCore::Get<Response<PublicUserDataModel>>(Make<GetPublicProfileApi>(userId, std::move(callback)));
}

// First of two steps: the reply has no payload, and the user data arrives with the answer to
// VerifySiginByMobile.
void APIHandler::SigninByMobile(const std::optional<std::string>& name, const std::optional<std::string>& mobile,
                                Callback<void> callback) {
    auto api = Make<SigninByMobileApi>(std::move(callback));
    api->JSONData = Body({{"mobile", Text(mobile)}, {"name", Text(name)}});
    WebCore::Post<Response<>>(api);
}

// Second step, sent as PUT. The body holds the code alone, not the mobile number, so the number
// given in the first step is not repeated here.
void APIHandler::VerifySiginByMobile(const std::optional<std::string>& otpCode, Callback<UserDataModel> callback) {
    auto api = Make<VerifySigninByMobileApi>(std::move(callback));
    api->JSONData = Body({{"otpCode", Text(otpCode)}});
    WebCore::Put<Response<UserDataModel>>(api);
}

// The body has the same two keys as in SigninByMobile; the request class alone sets the two calls
// apart.
void APIHandler::AddMobileToProfile(const std::optional<std::string>& name, const std::optional<std::string>& mobile,
                                    Callback<void> callback) {
    auto api = Make<AddMobileToProfileApi>(std::move(callback));
    api->JSONData = Body({{"mobile", Text(mobile)}, {"name", Text(name)}});
    WebCore::Post<Response<>>(api);
}

// Unlike the first step, the reply brings a UserDataModel, so the caller needs no separate profile
// request to get one.
void APIHandler::VerifyAddMobileToProfile(const std::optional<std::string>& otpCode,
                                          Callback<UserDataModel> callback) {
    auto api = Make<VerifyAddMobileToProfileApi>(std::move(callback));
    api->JSONData = Body({{"otpCode", Text(otpCode)}});
    WebCore::Put<Response<UserDataModel>>(api);
}

// Carries neither body nor code; the code follows in VerifyDeleteAccount.
void APIHandler::DeleteAccount(Callback<void> callback) {
    WebCore::Delete<Response<>>(Make<DeleteAccountApi>(std::move(callback)));
}

// The callback gets no user data here, in contrast to the other two calls that send an otpCode.
void APIHandler::VerifyDeleteAccount(const std::optional<std::string>& otpCode, Callback<void> callback) {
    auto api = Make<VerifyDeleteAccountApi>(std::move(callback));
    api->JSONData = Body({{"otpCode", Text(otpCode)}});
    WebCore::Put<Response<>>(api);
}

void APIHandler::GetSettings(Callback<SettingsModel> callback) {
    // The Api:: prefix is needed: inside this class the bare name means the method, not the
    // request class. The same holds for the other settings calls.
    WebCore::Get<Response<SettingsModel>>(Make<Api::GetSettings>(std::move(callback)));
}

void APIHandler::GetFreeCoins(Callback<GetFreeCoinData> callback) {
    auto api = Make<GetFreeCoinApi>(std::move(callback));
    // An empty object and not an empty body, in keeping with the JSON content type set for the
    // requests in Initialize.
    api->JSONData = "{}";
    WebCore::Post<Response<GetFreeCoinData>>(api);
}

void APIHandler::GetVideoAdsCoin(Callback<GetVideoAdsCoinData> callback) {
    auto api = Make<GetVideoAdsCoinApi>(std::move(callback));
    api->JSONData = "{}";
    WebCore::Post<Response<GetVideoAdsCoinData>>(api);
}

void APIHandler::GetSettingsVersion(Callback<net::SettingsVersionModel> callback) {
    WebCore::Get<Response<net::SettingsVersionModel>>(Make<Api::GetSettingsVersion>(std::move(callback)));
}

void APIHandler::GetLeaderboard(Callback<LeaderboardDataModel> callback) {
    WebCore::Get<Response<LeaderboardDataModel>>(Make<GetLeaderboardApi>(std::move(callback)));
}

// The callback receives the items without the key, so a caller that asks for several keys must
// capture the key in its own callback.
void APIHandler::GetSettingsByKey(Api::GetSettingsByKey::SettingsKeys key, Callback<SettingsItems> callback) {
    WebCore::Get<Response<SettingsItems>>(Make<Api::GetSettingsByKey>(key, std::move(callback)));
}

// The item is named through the constructor; the body stays an empty object. EquipInventoryItem
// works the same way.
void APIHandler::BuyInventoryItem(const std::string& itemKey, Callback<BuyInventoryItemData> callback) {
    auto api = Make<BuyInventoryItemApi>(itemKey, std::move(callback));
    api->JSONData = "{}";
    WebCore::Post<Response<BuyInventoryItemData>>(api);
}

void APIHandler::EquipInventoryItem(const std::string& itemKey, Callback<EquipItemApiData> callback) {
    auto api = Make<EquipItemApi>(itemKey, std::move(callback));
    api->JSONData = "{}";
    WebCore::Post<Response<EquipItemApiData>>(api);
}

void APIHandler::ChangeName(const std::optional<std::string>& newName, Callback<ChangeNameData> callback) {
    auto api = Make<ChangeNameApi>(std::move(callback));
    api->JSONData = Body({{"name", Text(newName)}});
    WebCore::Post<Response<ChangeNameData>>(api);
}

void APIHandler::ReportUser(const std::string& userId, const std::optional<std::string>& matchId,
                            const std::optional<std::vector<std::string>>& reasons, Callback<ReportUserData> callback) {
    auto api = Make<ReportUserApi>(userId, std::move(callback));
    // The reasons travel under the key "issues"; a report without a match still has "matchId", as
    // null.
    api->JSONData = Body({{"matchId", Text(matchId)}, {"issues", List(reasons)}});
    WebCore::Post<Response<ReportUserData>>(api);
}

void APIHandler::ClaimItem(const std::optional<std::vector<std::string>>& claimableIds,
                           Callback<ClaimItemApiData> callback) {
    auto api = Make<ClaimItemApi>(std::move(callback));
    api->JSONData = Body({{"ids", List(claimableIds)}});
    WebCore::Post<Response<ClaimItemApiData>>(api);
}

void APIHandler::ClaimTaskReward(const std::optional<std::string>& taskId, const std::optional<std::string>& itemId,
                                 Callback<ClaimTaskApiData> callback) {
    auto api = Make<ClaimTaskApi>(std::move(callback));
    // The ids are kept twice, in different forms: an absent taskId is "" in the request object but
    // null in the body, so the object's fields cannot tell absent from empty.
    api->TaskId = taskId.value_or("");
    api->ItemId = itemId.value_or("");
    api->JSONData = Body({{"taskId", Text(taskId)}, {"itemId", Text(itemId)}});
    WebCore::Post<Response<ClaimTaskApiData>>(api);
}

void APIHandler::DeleteProgressNotifs(const std::optional<std::vector<std::string>>& ids,
                                      Callback<DeleteProgressNotifApiData> callback) {
    auto api = Make<DeleteProgressNotifApi>(std::move(callback));
    // Kept as an optional, unlike the ids in ClaimTaskReward, so absent and empty lists remain
    // distinct in the request object.
    api->NotifIds = ids;
    api->JSONData = Body({{"ids", List(ids)}});
    WebCore::Post<Response<DeleteProgressNotifApiData>>(api);
}

namespace {
// Same type as Callback<X>, so the function that ToTask supplies can be passed to a facade method
// as it is.
template <class X>
using Done = std::function<void(const Response<X>&)>;
}

// Expects a variable named token in the method that uses it. Capturing by reference is enough
// because ToTask runs the lambda before it returns, while the method's parameters still exist;
// only done, passed on as a function object, lives until the reply.
#define POOL_TO_TASK(X, call)                                                                                          \
    AsyncHelper::ToTask<Response<X>>([&](Done<X> done) { call; }, token)

// Traced once for all wrappers: ToTask makes a pending task and calls the lambda, GetSettings
// sends the request with done as its callback, and the reply passed to done becomes the task's
// result.
APIHandlerAsync::TaskOf<SettingsModel> APIHandlerAsync::GetSettingsAsync(engine::CancellationToken token) {
    return POOL_TO_TASK(SettingsModel, APIHandler::GetSettings(done));
}
APIHandlerAsync::TaskOf<net::SettingsVersionModel>
APIHandlerAsync::GetSettingsVersionAsync(engine::CancellationToken token) {
    return POOL_TO_TASK(net::SettingsVersionModel, APIHandler::GetSettingsVersion(done));
}
// The name is a plain string here, so it is sent as text even when empty; a null name is possible
// only through the callback method.
APIHandlerAsync::TaskOf<UserDataModel> APIHandlerAsync::SignupAsGuestAsync(const std::string& name,
                                                                           engine::CancellationToken token) {
    return POOL_TO_TASK(UserDataModel, APIHandler::SignupAsGuest(name, done));
}
APIHandlerAsync::TaskOf<void> APIHandlerAsync::SigninByMobileAsync(const std::string& name, const std::string& mobile,
                                                                   engine::CancellationToken token) {
    return POOL_TO_TASK(void, APIHandler::SigninByMobile(name, mobile, done));
}
APIHandlerAsync::TaskOf<UserDataModel> APIHandlerAsync::VerifySigninByMobileAsync(const std::string& otpCode,
                                                                                  engine::CancellationToken token) {
    return POOL_TO_TASK(UserDataModel, APIHandler::VerifySiginByMobile(otpCode, done));
}
APIHandlerAsync::TaskOf<void> APIHandlerAsync::AddMobileToProfileAsync(const std::string& name,
                                                                       const std::string& mobile,
                                                                       engine::CancellationToken token) {
    return POOL_TO_TASK(void, APIHandler::AddMobileToProfile(name, mobile, done));
}
APIHandlerAsync::TaskOf<UserDataModel>
APIHandlerAsync::VerifyAddMobileToProfileAsync(const std::string& otpCode, engine::CancellationToken token) {
    return POOL_TO_TASK(UserDataModel, APIHandler::VerifyAddMobileToProfile(otpCode, done));
}
APIHandlerAsync::TaskOf<UserDataModel> APIHandlerAsync::GetUserProfileAsync(engine::CancellationToken token) {
    return POOL_TO_TASK(UserDataModel, APIHandler::GetUserProfile(done));
}
APIHandlerAsync::TaskOf<BuyInventoryItemData> APIHandlerAsync::ButInventoryItemAsync(const std::string& key,
                                                                                     engine::CancellationToken token) {
    return POOL_TO_TASK(BuyInventoryItemData, APIHandler::BuyInventoryItem(key, done));
}
APIHandlerAsync::TaskOf<EquipItemApiData> APIHandlerAsync::EquipInventoryItemAsync(const std::string& key,
                                                                                   engine::CancellationToken token) {
    return POOL_TO_TASK(EquipItemApiData, APIHandler::EquipInventoryItem(key, done));
}
APIHandlerAsync::TaskOf<ChangeNameData> APIHandlerAsync::ChangeNameAsync(const std::string& newName,
                                                                         engine::CancellationToken token) {
    return POOL_TO_TASK(ChangeNameData, APIHandler::ChangeName(newName, done));
}
// Only matchId may be absent. The reasons are a plain vector, so "issues" is a list here and not
// null.
APIHandlerAsync::TaskOf<ReportUserData> APIHandlerAsync::ReportUserAsync(const std::string& userId,
                                                                         const std::optional<std::string>& matchId,
                                                                         const std::vector<std::string>& reasons,
                                                                         engine::CancellationToken token) {
    return POOL_TO_TASK(ReportUserData, APIHandler::ReportUser(userId, matchId, reasons, done));
}
APIHandlerAsync::TaskOf<LeaderboardDataModel> APIHandlerAsync::GetLeaderboardAsync(engine::CancellationToken token) {
    return POOL_TO_TASK(LeaderboardDataModel, APIHandler::GetLeaderboard(done));
}
#undef POOL_TO_TASK

} // namespace Tavrin::Network::Api

namespace {
// The variable exists for its initialiser, which registers Reset during static initialisation
// without any call from elsewhere.
const bool resetAfterEachTest = base::StaticResets::Add("APIHandler", &Tavrin::Network::Api::APIHandler::Reset);
} // namespace
