#include "RestFixture.h"

#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/LeaderboardFetcher.h"
#include "net/api/PublicProfileFetcher.h"

namespace pool::testing {
namespace {

using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

class EndpointsTest : public RestFixture {
protected:
    // The base fixture is set up first because InitializeRest builds on it; the tests here can
    // then call endpoints at once.
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
    }
    // A signed-in guest, its id.
    std::string SignUp(const std::string& name = "Ali") {
        // A reply without a user yields an empty id instead of a crash. The EXPECT only records a
        // bad code, so the calling test goes on.
        auto r = Call<Api::Response<Api::UserDataModel>>([&](auto cb) { Api::APIHandler::SignupAsGuest(name, cb); });
        EXPECT_EQ(r.code, 200);
        return r.Body() && r.Body()->user ? r.Body()->user->id : "";
    }
    struct Sent {
        std::string method;
        std::string path;
        std::string body;
    };
    // The server keeps bodies in Base64; decoding them gives back the exact bytes, so JSON
    // formatting and non-ASCII names can be compared literally.
    Sent Last() {
        auto r = LastRequest();
        return {r["method"], r["path"], StandInServer::DecodeBase64(r["body"])};
    }
    // Read from the local economy and not from a reply, so it shows whether a reply was really
    // applied. The COIN currency must exist, since the result is dereferenced unchecked.
    std::int64_t Coin() { return Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance; }
};

TEST_F(EndpointsTest, AccountEndpointsSendTheirRequestsAndStoreTheirReplies) {
    std::string id = SignUp("Ali");
    EXPECT_EQ(Last().method, "POST");
    EXPECT_EQ(Last().path, "/v1/api/app/auth/signup");
    EXPECT_EQ(Last().body, R"({"name":"Ali"})");
    ASSERT_TRUE(UserQ::GetProfile());
    EXPECT_EQ(UserQ::GetProfile()->name, "Ali");
    ASSERT_TRUE(Auth::Authenticator::User());
    EXPECT_EQ(Auth::Authenticator::User()->UserId.value_or(""), id);
    EXPECT_TRUE(Auth::Authenticator::User()->IsGuest());
    EXPECT_FALSE(Auth::SessionCookies::Jar()->CookieHeaderFor(Server().BaseUrl()).empty());

    // The profile check: the session cookie is the only credential.
    int received = 0;
    // The listener event is counted separately, because a reply has to reach both the caller's
    // callback and the general subscribers.
    Api::APIListener::OnUserProfileRecived.Subscribe([&](const auto*) { ++received; });
    auto profile = Call<Api::Response<Api::UserDataModel>>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
    EXPECT_EQ(profile.code, 200);
    EXPECT_EQ(Last().method, "GET");
    EXPECT_EQ(Last().path, "/v1/api/app/auth");
    EXPECT_EQ(Last().body, "");
    EXPECT_EQ(received, 1);
    // A result of 0 means that the header begins with the session cookie.
    EXPECT_EQ(Header(LastRequest(), "Cookie").rfind("sid=", 0), 0u);
    EXPECT_EQ(Coin(), 5000);
    auto state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
    EXPECT_EQ(state->Loadout()->loadout.size(), 3u);
    EXPECT_TRUE(Kavo::EventManager::Simulation::SingletonRegister<app::AppLaunchContext>::instance()->UserHasClaimables);
    ASSERT_TRUE(UserQ::GetSession());

    auto renamed = Call<Api::Response<Api::ChangeNameData>>([](auto cb) { Api::APIHandler::ChangeName("رضا", cb); });
    EXPECT_EQ(renamed.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/game/change-name");
    EXPECT_EQ(Last().body, R"({"name":"رضا"})");
    EXPECT_EQ(UserQ::GetProfile()->name, "رضا");
    EXPECT_EQ(UserQ::GetStats()->userNameChangeCount, 1);
}

TEST_F(EndpointsTest, ShopAndInventoryEndpoints) {
    SignUp();
    // Loads the balance of 5000 that the purchase below is taken from; the price of 1500 leaves
    // 3500.
    Call<Api::Response<Api::UserDataModel>>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
    int bought = 0;
    Api::APIListener::OnBuyIneventoryItemReceived.Subscribe([&](const auto*) { ++bought; });
    auto buy = Call<Api::Response<Api::BuyInventoryItemData>>(
        [](auto cb) { Api::APIHandler::BuyInventoryItem("INVENTORY_CUE_002", cb); });
    EXPECT_EQ(buy.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/game/buy-item/INVENTORY_CUE_002");
    EXPECT_EQ(Last().body, "{}");
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(Coin(), 3500);
    auto owned = UserQ::GetEquippables().value_or(std::vector<Api::UserEquippable>{});
    EXPECT_TRUE(std::any_of(owned.begin(), owned.end(), [](auto& e) { return e.key == "INVENTORY_CUE_002"; }));

    auto consumable = Call<Api::Response<Api::BuyInventoryItemData>>(
        [](auto cb) { Api::APIHandler::BuyInventoryItem("INVENTORY_EMOTE_001", cb); });
    EXPECT_EQ(consumable.code, 200);
    ASSERT_TRUE(UserQ::GetConsumables());
    EXPECT_EQ(UserQ::GetConsumables()->at(0).amount, 10);

    int equipFailed = 0;
    Api::APIListener::OnEquipFailed.Subscribe([&](auto, const auto&) { ++equipFailed; });
    auto equip = Call<Api::Response<Api::EquipItemApiData>>(
        [](auto cb) { Api::APIHandler::EquipInventoryItem("INVENTORY_CUE_002", cb); });
    EXPECT_EQ(equip.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/game/equip/INVENTORY_CUE_002");
    // Already equipped: a 400 that marks it equipped locally, no failure event, still a callback.
    UserQ::UpdateEquippables(std::vector<Api::UserEquippable>{}, true);
    auto again = Call<Api::Response<Api::EquipItemApiData>>(
        [](auto cb) { Api::APIHandler::EquipInventoryItem("INVENTORY_CUE_002", cb); });
    EXPECT_EQ(again.code, 400);
    EXPECT_EQ(equipFailed, 0);
    ASSERT_EQ(UserQ::GetEquippables()->size(), 1u);
    EXPECT_TRUE(UserQ::GetEquippables()->at(0).isEquipped);

    // A key from data cannot reach another route.
    auto odd = Call<Api::Response<Api::BuyInventoryItemData>>(
        [](auto cb) { Api::APIHandler::BuyInventoryItem("../auth/signup", cb); });
    // The slashes in the key are sent as %2F, so the key stays one path segment under buy-item and
    // cannot climb to the sign-up route.
    EXPECT_EQ(Last().path, "/v1/api/app/game/buy-item/..%2Fauth%2Fsignup");
    EXPECT_EQ(odd.code, 104);
}

TEST_F(EndpointsTest, RewardEndpoints) {
    SignUp();
    // The claimable, the tasks and the starting balance of 5000 come from this fetch. The claims
    // then add 500, 300 and 200, which gives 5500, 5800 and 6000 in turn.
    Call<Api::Response<Api::UserDataModel>>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
    auto claimables = UserQ::GetClaimables().value();
    ASSERT_EQ(claimables.size(), 1u);
    std::string claimId = claimables[0].id;
    int claimed = 0;
    Api::APIListener::OnClaimReceived.Subscribe([&](const auto*) { ++claimed; });
    auto claim = Call<Api::Response<Api::ClaimItemApiData>>(
        [&](auto cb) { Api::APIHandler::ClaimItem(std::vector<std::string>{claimId}, cb); });
    EXPECT_EQ(claim.code, 200);
    EXPECT_EQ(Last().body, R"({"ids":[")" + claimId + R"("]})");
    EXPECT_EQ(claimed, 1);
    // A claimed reward has to leave the local list, otherwise it could be offered again.
    EXPECT_TRUE(UserQ::GetClaimables()->empty());
    EXPECT_EQ(Coin(), 5500);

    std::string taskId = UserQ::GetTasks()->at(0).id;
    auto task = Call<Api::Response<Api::ClaimTaskApiData>>(
        [&](auto cb) { Api::APIHandler::ClaimTaskReward(taskId, "daily_play", cb); });
    EXPECT_EQ(task.code, 200);
    EXPECT_EQ(Last().body, R"({"taskId":")" + taskId + R"(","itemId":"daily_play"})");
    EXPECT_TRUE(UserQ::GetTasks()->at(0).items.at(0).isClaimed);
    EXPECT_EQ(Coin(), 5800);

    auto free = Call<Api::Response<Api::GetFreeCoinData>>([](auto cb) { Api::APIHandler::GetFreeCoins(cb); });
    EXPECT_EQ(free.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/game/free-coin");
    EXPECT_EQ(UserQ::GetRewards()->freeCoinsClaimed, 1);
    EXPECT_EQ(Coin(), 6000);
    // Asked again right after the first claim, so the server turns it down; the refusal still
    // reaches the callback as an ordinary response with its own code.
    auto tooSoon = Call<Api::Response<Api::GetFreeCoinData>>([](auto cb) { Api::APIHandler::GetFreeCoins(cb); });
    EXPECT_EQ(tooSoon.code, 2);

    auto video = Call<Api::Response<Api::GetVideoAdsCoinData>>([](auto cb) { Api::APIHandler::GetVideoAdsCoin(cb); });
    EXPECT_EQ(video.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/game/video-ads-coin");
    EXPECT_EQ(UserQ::GetRewards()->videoAdsClaimed, 1);

    auto del = Call<Api::Response<Api::DeleteProgressNotifApiData>>(
        [](auto cb) { Api::APIHandler::DeleteProgressNotifs(std::vector<std::string>{}, cb); });
    EXPECT_EQ(del.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/game/progress-notifs/delete");
    // An empty list is sent as an empty array, not left out or sent as null.
    EXPECT_EQ(Last().body, R"({"ids":[]})");
}

// Another player's name cut inside an emoji (half a surrogate pair, as JavaScript writes it) leaves the
// leaderboard readable.
TEST_F(EndpointsTest, ALeaderboardWithANameEndingInHalfAnEmojiIsRead) {
    // The raw string keeps the backslash, so the server receives the escape itself and stores half
    // a pair. It is posted directly because a C++ string in UTF-8 has no valid form for that half.
    EXPECT_EQ(Server().Http("POST", "/v1/api/app/auth/signup", R"({"name":"Sara\ud83d"})", nullptr), 200);
    SignUp("Me");
    auto board = Call<Api::Response<Api::LeaderboardDataModel>>([](auto cb) { Api::APIHandler::GetLeaderboard(cb); });
    ASSERT_EQ(board.code, 200) << board.message;
    ASSERT_TRUE(board.Body() && board.Body()->top);
    std::vector<std::string> names;
    for (const auto& entry : *board.Body()->top) {
        names.push_back(entry.name);
    }
    // The three bytes are U+FFFD in UTF-8: the broken half is replaced and the rest of the name
    // and the other entries survive.
    EXPECT_NE(std::find(names.begin(), names.end(), "Sara\xEF\xBF\xBD"), names.end());
}

TEST_F(EndpointsTest, ClaimTaskKeepsARepeatedClaimableOnceAndTwoRewardsOfOneKindBoth) {
    SignUp();
    Call<Api::Response<Api::UserDataModel>>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
    auto stored = UserQ::GetClaimables().value();
    ASSERT_EQ(stored.size(), 1u);
    // The stored claimable is turned back into JSON and served as the reply, so it comes back with
    // the id already held locally and has to be merged, not appended.
    nlohmann::json repeated = nlohmann::json::parse(pool::json::Write(stored));
    Server().Script({{"path", "/v1/api/app/game/claim-task"},
                     {"times", 1},
                     {"status", 200},
                     {"body", nlohmann::json({{"code", 200}, {"data", {{"success", true}, {"claimables", repeated}}}})
                                  .dump()}});
    Call<Api::Response<Api::ClaimTaskApiData>>([](auto cb) { Api::APIHandler::ClaimTaskReward("t", "i", cb); });
    EXPECT_EQ(UserQ::GetClaimables()->size(), 1u);

    // A second reward of the same kind is a claimable of its own.
    repeated[0]["id"] = "another-" + repeated[0]["id"].get<std::string>();
    Server().Script({{"path", "/v1/api/app/game/claim-task"},
                     {"times", 1},
                     {"status", 200},
                     {"body", nlohmann::json({{"code", 200}, {"data", {{"success", true}, {"claimables", repeated}}}})
                                  .dump()}});
    Call<Api::Response<Api::ClaimTaskApiData>>([](auto cb) { Api::APIHandler::ClaimTaskReward("t", "i", cb); });
    EXPECT_EQ(UserQ::GetClaimables()->size(), 2u);
}

TEST_F(EndpointsTest, OtherPlayersSettingsAndFetchers) {
    std::string other = SignUp("Other");
    // Without its cookie the client is unknown to the server, so the next sign-up creates a second
    // account while the first one stays available as the other player.
    Auth::SessionCookies::Jar()->Clear();
    std::string me = SignUp("Me");

    auto pub = Call<Api::Response<Api::PublicUserDataModel>>(
        [&](auto cb) { Api::APIHandler::GetPublicProfile(other, cb); });
    EXPECT_EQ(Last().path, "/v1/api/app/user/" + other);
    ASSERT_TRUE(pub.Body() && pub.Body()->publicProfile);
    EXPECT_EQ(pub.Body()->publicProfile->name, "Other");

    auto report = Call<Api::Response<Api::ReportUserData>>([&](auto cb) {
        Api::APIHandler::ReportUser(other, std::nullopt, std::vector<std::string>{Api::ReportReason::REPORT_NAME}, cb);
    });
    EXPECT_EQ(report.code, 200);
    EXPECT_EQ(Last().path, "/v1/api/app/user/" + other + "/report");
    // A missing match id is sent as an explicit null instead of being dropped from the body.
    EXPECT_EQ(Last().body, R"({"matchId":null,"issues":["REPORT_NAME"]})");

    auto board = Call<Api::Response<Api::LeaderboardDataModel>>([](auto cb) { Api::APIHandler::GetLeaderboard(cb); });
    EXPECT_EQ(Last().path, "/v1/api/app/game/leaderboard");
    ASSERT_TRUE(board.Body() && board.Body()->me);
    // The leaderboard's own entry must follow the current session, not the account that signed up
    // first.
    EXPECT_EQ(board.Body()->me->id, me);

    auto settings = Call<Api::Response<Api::SettingsModel>>([](auto cb) { Api::APIHandler::GetSettings(cb); });
    EXPECT_EQ(Last().path, "/v1/api/public/settings");
    EXPECT_GE(SettingsQ::GetTableSettings()->size(), 3u);
    EXPECT_GE(SettingsQ::GetLevelSettings()->size(), 3u);
    EXPECT_TRUE(SettingsQ::GetOfferSettings());
    EXPECT_EQ(SettingsQ::GetSettingsVersion()->appVersion, "1.0.6");

    auto byKey = Call<Api::Response<Api::SettingsItems>>(
        [](auto cb) { Api::APIHandler::GetSettingsByKey(Api::GetSettingsByKey::SettingsKeys::levels, cb); });
    EXPECT_EQ(Last().path, "/v1/api/public/settings/keys/levels");
    EXPECT_TRUE(byKey.Body() && byKey.Body()->levels);

    auto versions = Call<Api::Response<net::SettingsVersionModel>>(
        [](auto cb) { Api::APIHandler::GetSettingsVersion(cb); });
    EXPECT_EQ(Last().path, "/v1/api/public/settings/versions");
    EXPECT_EQ(SettingsQ::GetSettingsVersion()->appVersion, "1.0.6"); // the stored fetch record is kept

    // Two fetchers for different players: each hears only its own profile.
    std::vector<std::string> a, b;
    // Both fetchers listen to the same static event, so each has to filter by player id; without
    // that, each list would receive both profiles.
    Api::PublicProfileFetcher fa(other, [&](const Api::PublicUserProfile& p) { a.push_back(p.id); }, nullptr);
    Api::PublicProfileFetcher fb(me, [&](const Api::PublicUserProfile& p) { b.push_back(p.id); }, nullptr);
    fa.Bind();
    // Binding twice must not subscribe twice: a second handler would put the same id into the list
    // again.
    fa.Bind();
    fb.Bind();
    fa.Fetch();
    fb.Fetch();
    ASSERT_TRUE(RunUntil([&] { return a.size() + b.size() == 2; }));
    EXPECT_EQ(a, std::vector<std::string>{other});
    EXPECT_EQ(b, std::vector<std::string>{me});
    // One Unbind has to undo the double Bind, which the final check for leftover handlers
    // confirms. The callbacks refer to local vectors, so no subscription may outlive this test.
    fa.Unbind();
    fb.Unbind();
    EXPECT_FALSE(Api::APIListener::OnUserPublicProfileRecived.HasHandlers());
}

TEST_F(EndpointsTest, SettingsAreDownloadedUntilTheVersionsSayTheStoredTablesAreCurrent) {
    // A launch that never heard the versions (the check timed out, or nothing ran it) still downloads the tables.
    EXPECT_TRUE(app::AppLaunchContext{}.NeedToGetAppSettings);
    auto& launch = Kavo::EventManager::Simulation::SingletonRegister<app::AppLaunchContext>::instance();
    EXPECT_TRUE(launch->NeedToGetAppSettings);

    // The reply itself is ignored; what counts is the flag that handling it leaves in the launch
    // context.
    auto versions = [this] {
        Call<Api::Response<net::SettingsVersionModel>>([](auto cb) { Api::APIHandler::GetSettingsVersion(cb); });
    };
    versions(); // a fresh install: nothing stored yet
    EXPECT_TRUE(launch->NeedToGetAppSettings);
    // Downloading the tables also stores their versions and the time of the fetch, which the next
    // comparison relies on.
    Call<Api::Response<Api::SettingsModel>>([](auto cb) { Api::APIHandler::GetSettings(cb); });
    versions(); // the same versions, fetched by this app version moments ago
    EXPECT_FALSE(launch->NeedToGetAppSettings);
}

// Cancelling ends the caller's wait, not the request: the task is canceled at once, while the
// reply is still processed and the new name stored.
TEST_F(EndpointsTest, CancellingTheTaskStillStoresTheReply) {
    SignUp();
    engine::CancellationTokenSource cts;
    auto task = Api::APIHandlerAsync::ChangeNameAsync("Later", cts.Token());
    cts.Cancel();
    EXPECT_TRUE(task.IsCanceled());
    // The canceled task can no longer signal completion, so the test waits for the stored name
    // itself.
    ASSERT_TRUE(RunUntil([] { return UserQ::GetProfile() && UserQ::GetProfile()->name == "Later"; }));
    EXPECT_EQ(Server().Requests().back()["path"], "/v1/api/app/game/change-name");
}

TEST(SettingsFetchDecision, VersionsAppAndAge) {
    using D = Api::GetSettingsVersion;
    net::SettingsVersionModel stored({{"tables", 3}, {"levels", 2}});
    stored.appVersion = "1.0.6";
    // One day in units of 100 nanoseconds: 86400 seconds times 10,000,000.
    constexpr std::int64_t Day = 864000000000LL;
    std::int64_t now = 700000 * Day;
    // Six days old is still fresh enough. Adding one Day to now further down makes the age exactly
    // seven days, and that already calls for a download.
    stored.lastFetchTimestamp = now - 6 * Day;
    // Only keys present on both sides decide: "tables" is 3 in both, while the missing "levels"
    // and the unknown "other" do not force a download.
    net::SettingsVersionModel same({{"tables", 3}, {"other", 2}});
    net::SettingsVersionModel changed({{"tables", 4}, {"levels", 2}});
    EXPECT_FALSE(D::NeedToGetAppSettings(stored, same, "1.0.6", now));
    EXPECT_TRUE(D::NeedToGetAppSettings(stored, changed, "1.0.6", now));
    EXPECT_TRUE(D::NeedToGetAppSettings(stored, same, "1.0.7", now));
    EXPECT_TRUE(D::NeedToGetAppSettings(stored, same, "1.0.6", now + Day));
    EXPECT_TRUE(D::NeedToGetAppSettings(std::nullopt, same, "1.0.6", now));
    // A record without any table versions counts as nothing stored, even with the right app
    // version and a fetch time of this very moment.
    net::SettingsVersionModel empty;
    empty.appVersion = "1.0.6";
    empty.lastFetchTimestamp = now;
    EXPECT_TRUE(D::NeedToGetAppSettings(empty, net::SettingsVersionModel{}, "1.0.6", now));
}

} // namespace
} // namespace pool::testing
