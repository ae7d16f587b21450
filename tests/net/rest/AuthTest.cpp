#include "RestFixture.h"

#include "engine/core/Random.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/auth/UsernameGenerator.h"

#include <algorithm>
#include <regex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace pool::testing {
namespace {

using Auth::AuthError;
using Auth::Authenticator;
using NIS = Tavrin::Network::NetworkInitializeStatus;
using Tavrin::Network::NetworkInitializer;

class AuthTest : public RestFixture {
protected:
    // Turns the callback form into a blocking one. The optional tells "no answer yet" apart from
    // an answer with a null user. If the callback does not come in time, the result is
    // TooManyRequests, a value no test here expects, so the caller's own comparison fails as well.
    std::pair<AuthError, Auth::UserPtr> Authenticate() {
        std::optional<std::pair<AuthError, Auth::UserPtr>> got;
        Authenticator::Authenticate([&](AuthError e, Auth::UserPtr u) { got.emplace(e, u); });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); }));
        return got.value_or(std::make_pair(AuthError::TooManyRequests, nullptr));
    }
    // Ends as soon as the sign-up is answered, whatever the reply's code, so callers check the
    // account themselves. A failed ASSERT here leaves this helper but not the test that called it.
    void SignUpAsGuest() {
        NetworkInitializer::Initialize([](NIS) {});
        bool done = false;
        Api::APIHandler::SignupAsGuest("Guest", [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    // Method and path must both match in full: a POST to /v1/api/app/auth/signup does not add to
    // the count for /v1/api/app/auth.
    int Count(const std::string& method, const std::string& path) {
        int n = 0;
        for (auto& r : Server().Requests()) {
            n += r["method"] == method && r["path"] == path;
        }
        return n;
    }
};

// With no session stored, the check still asks the server once, and the answer is reported as an
// expired token both to the caller and through the event. No sign-in event may accompany it.
TEST_F(AuthTest, FreshInstallIsAnExpiredSignInOnce) {
    int expired = 0;
    int signedIn = 0;
    Authenticator::OnTokenExpired.Subscribe([&] { ++expired; });
    Authenticator::OnUserSignedIn.Subscribe([&](auto) { ++signedIn; });
    auto [error, user] = Authenticate();
    EXPECT_EQ(error, AuthError::UserTokenExpired);
    EXPECT_EQ(user, nullptr);
    // The callback has already come; the extra time lets a duplicate event or a second request
    // show up before the counts are read.
    RunFor(0.1);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(signedIn, 0);
    EXPECT_EQ(Authenticator::state(), Authenticator::State::NotAuthorized);
    EXPECT_EQ(Count("GET", "/v1/api/app/auth"), 1);
}

TEST_F(AuthTest, TwoChecksShareOneStartAndOneRequest) {
    SignUpAsGuest();
    Server().Reset();
    // A new process: nothing but the jar on disk.
    Authenticator::Reset();
    Auth::SessionCookies::Forget();
    std::vector<AuthError> results;
    // The second check is made before the test waits for the first, so both callbacks have to be
    // served by one GET. Waiting between the two calls would no longer test the sharing.
    Authenticator::Authenticate([&](AuthError e, auto) { results.push_back(e); });
    Authenticator::Authenticate([&](AuthError e, auto) { results.push_back(e); });
    ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<AuthError>{AuthError::None, AuthError::None}));
    EXPECT_EQ(Count("GET", "/v1/api/app/auth"), 1);
}

// The sign-in event follows a change of account, not a successful reply: refreshing the profile of
// the signed-in user stays silent, while a different user id raises it again.
TEST_F(AuthTest, TheSameAccountSignsInOnceAnotherOneAgain) {
    std::vector<std::string> signedIn;
    Authenticator::OnUserSignedIn.Subscribe([&](Auth::UserPtr u) { signedIn.push_back(u->UserId.value_or("")); });
    SignUpAsGuest();
    ASSERT_EQ(signedIn.size(), 1u);
    bool done = false;
    Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done && signedIn.size() >= 1; }));
    // A repeated event could come after the profile callback, so the count is read only after a
    // short wait.
    RunFor(0.05);
    EXPECT_EQ(signedIn.size(), 1u);
    // There is no sign-out in between, so the new account replaces the old one directly and the
    // event must still fire.
    SignUpAsGuest(); // a second guest: another account
    RunFor(0.05);
    ASSERT_EQ(signedIn.size(), 2u);
    EXPECT_NE(signedIn[0], signedIn[1]);
}

// Follows one client through three stages: signing in with a mobile number, attaching a number to
// a guest, and signing out. The request count at the end covers the whole sequence, so a stage
// added here must not send another DELETE.
TEST_F(AuthTest, MobileSignInAddMobileAndSignOut) {
    std::string mobile = "09121234567";
    NetworkInitializer::Initialize([](NIS) {});
    bool sent = false;
    // The flag is set by a 200 alone, so a refused request shows up as a RunUntil failure here
    // rather than as a missing code further down.
    Api::APIHandler::SigninByMobile("Sara", mobile, [&](const auto& r) { sent = r.code == 200; });
    ASSERT_TRUE(RunUntil([&] { return sent; }));
    std::string code = Server().LatestOtp(mobile);
    ASSERT_EQ(code.size(), 4u); // what the sign-in pad takes
    bool verified = false;
    Api::APIHandler::VerifySiginByMobile(code, [&](const auto& r) { verified = r.code == 200; });
    ASSERT_TRUE(RunUntil([&] { return verified; }));
    ASSERT_TRUE(Authenticator::User());
    EXPECT_EQ(Authenticator::User()->PhoneNumber.value_or(""), mobile);
    EXPECT_FALSE(Authenticator::User()->IsGuest());

    // A guest adds a mobile number.
    Auth::SessionCookies::Jar()->Clear();
    // The mobile account was dropped by emptying the jar rather than by SignOut. That makes the
    // server see a newcomer, and it keeps the single DELETE expected at the end for the real
    // sign-out.
    SignUpAsGuest();
    ASSERT_TRUE(Authenticator::User()->IsGuest());
    std::string second = "09350000001";
    bool asked = false;
    Api::APIHandler::AddMobileToProfile("Guest", second, [&](const auto& r) { asked = r.code == 200; });
    ASSERT_TRUE(RunUntil([&] { return asked; }));
    bool added = false;
    Api::APIHandler::VerifyAddMobileToProfile(Server().LatestOtp(second), [&](const auto& r) { added = r.code == 200; });
    ASSERT_TRUE(RunUntil([&] { return added; }));
    // The verification reply has to update the account held in memory; no profile is fetched
    // explicitly between the two.
    EXPECT_EQ(Authenticator::User()->PhoneNumber.value_or(""), second);

    int signedOut = 0;
    Authenticator::OnUserSignedOut.Subscribe([&] { ++signedOut; });
    Authenticator::SignOut();
    // Signing out finishes later, so the account and both copies of the jar are inspected only
    // after the event has fired.
    ASSERT_TRUE(RunUntil([&] { return signedOut == 1; }));
    EXPECT_EQ(Authenticator::User(), nullptr);
    EXPECT_EQ(Auth::SessionCookies::Jar()->Count(), 0u);
    // A separate jar loaded from the file shows that the cookies are gone from disk too. Checking
    // the shared jar alone would miss a session that comes back at the next start.
    engine::net::CookieJar onDisk;
    onDisk.Load(Auth::SessionCookies::File());
    EXPECT_EQ(onDisk.Count(), 0u);
    EXPECT_EQ(Count("DELETE", "/v1/api/app/auth"), 1);
}

TEST_F(AuthTest, TheJarCarriesTheSessionIntoANewProcessPrivately) {
    SignUpAsGuest();
    std::string id = Authenticator::User()->UserId.value_or("");
    struct stat st {};
    ASSERT_EQ(stat(Auth::SessionCookies::File().c_str(), &st), 0);
    // The mask strips the file type bits: a regular file with mode 0100600 gives 0600, readable
    // and writable by its owner and by nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600);

    // The process ends; a new one starts with nothing in memory.
    Authenticator::Reset();
    Auth::SessionCookies::Forget();
    auto [error, user] = Authenticate();
    EXPECT_EQ(error, AuthError::None);
    ASSERT_TRUE(user);
    // The same user id proves that the old session was resumed; a newly created guest would have a
    // different one.
    EXPECT_EQ(user->UserId.value_or(""), id);
}

// Each reply of the sign-in check leaves the jar file alone while no cookie changed (a write replaces the file,
// so its inode tells); a new cookie is written at once.
TEST_F(AuthTest, TheJarIsWrittenOnlyWhenACookieChanged) {
    SignUpAsGuest();
    // Returns 0 when the file cannot be read, which is why the first value is checked against 0:
    // two failed lookups would otherwise compare as equal and pass for an untouched file.
    auto inode = [] {
        struct stat st {};
        return stat(Auth::SessionCookies::File().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});
    // Three ordinary profile checks, each followed by a short wait so that a late write would
    // still change the inode before the comparison.
    for (int i = 0; i < 3; ++i) {
        bool done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        RunFor(0.02);
    }
    EXPECT_EQ(inode(), first) << "the jar was written again without a change";

    // Adds a cookie the jar does not hold yet to one reply, so this time the file has to be
    // replaced.
    Server().Script({{"path", "/v1/api/app/auth"},
                     {"times", 1},
                     {"pass", true},
                     {"headers", {{"Set-Cookie", "extra=1; Path=/"}}}});
    bool done = false;
    Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    RunFor(0.02);
    EXPECT_NE(inode(), first);
    // Dropping the in-memory jar makes the next lookup come from the file, so finding extra=1
    // proves the cookie was saved and not merely remembered.
    Auth::SessionCookies::Forget();
    EXPECT_NE(Auth::SessionCookies::Jar()->CookieHeaderFor(Server().BaseUrl()).find("extra=1"), std::string::npos);
}

// A real second process: the probe signs in, ends with the sign-in proxy, its hub subscriptions and the account
// still alive (static objects then go in whatever order the link gave them), and this process signs in from the
// jar it left.
TEST_F(AuthTest, AClientProcessEndsCleanlyWhileSignedInAndTheNextOneSignsInFromItsJar) {
    std::string url = Server().BaseUrl();
    std::string dir = dataDir_.string();
    // The probe gets this server's address and this test's data directory, so its jar lands where
    // this process will look for it. The array must end with a null pointer, and url and dir must
    // stay alive until the spawn has returned.
    std::vector<char*> argv{const_cast<char*>(POOL_SIGNED_IN_EXIT_PROBE), url.data(), dir.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, so 0 is the sole
    // success value.
    ASSERT_EQ(posix_spawn(&pid, POOL_SIGNED_IN_EXIT_PROBE, nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only after a normal exit, so this check has to come before
    // WEXITSTATUS. The signal number is worked out only when the check fails.
    ASSERT_TRUE(WIFEXITED(status)) << "the probe ended by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "3: it did not sign in; other codes: a failure while ending";
    // This process has not signed up at all, so the one request belongs to the probe, and the name
    // found below can have come only through its jar.
    EXPECT_EQ(Count("POST", "/v1/api/app/auth/signup"), 1);

    auto [error, user] = Authenticate();
    EXPECT_EQ(error, AuthError::None);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->DisplayName.value_or(""), "ExitProbe");
}

// Once an account is signed in, a lost connection or a server error says nothing about the
// session. The profile call fails and still calls back, but account and state stay and no sign-out
// is announced.
TEST_F(AuthTest, ANetworkBlipKeepsTheAccount) {
    SignUpAsGuest();
    ASSERT_EQ(Authenticator::state(), Authenticator::State::Authorized);
    int signedOut = 0;
    Authenticator::OnUserSignedOut.Subscribe([&] { ++signedOut; });
    for (const auto& script : {nlohmann::json{{"drop", true}, {"times", 3}},
                               nlohmann::json{{"status", 500}, {"times", 1}, {"body", R"({"code":500})"}}}) {
        // Both failures aim at the same path, so it is added to a copy; the original stays as
        // written for the failure message.
        nlohmann::json s = script;
        s["path"] = "/v1/api/app/auth";
        Server().Script(s);
        bool done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        RunFor(0.05);
        EXPECT_TRUE(Authenticator::User()) << script.dump();
        EXPECT_EQ(Authenticator::state(), Authenticator::State::Authorized);
    }
    EXPECT_EQ(signedOut, 0);
    // Server back: still the same account, no new sign-in.
    int signedIn = 0;
    // Subscribed only after the sign-up, so the counter shows whether recovery is mistaken for a
    // new sign-in.
    Authenticator::OnUserSignedIn.Subscribe([&](auto) { ++signedIn; });
    bool done = false;
    Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    RunFor(0.05);
    EXPECT_EQ(signedIn, 0);
    EXPECT_TRUE(Authenticator::User());
}

// A request sent under one session whose reply comes after the session changed (the server ended the old one, so
// the reply is a 401 carrying the old cookie): the new session keeps its cookie and its account, and the caller
// hears that its request no longer counts.
TEST_F(AuthTest, AReplyFromBeforeASessionChangeLeavesTheNewSessionAlone) {
    int expired = 0, signedOut = 0;
    std::vector<std::string> signedIn;
    Authenticator::OnTokenExpired.Subscribe([&] { ++expired; });
    Authenticator::OnUserSignedOut.Subscribe([&] { ++signedOut; });
    Authenticator::OnUserSignedIn.Subscribe([&](Auth::UserPtr u) { signedIn.push_back(u->UserId.value_or("")); });
    // A named way of replacing the session while a request is held. The ASSERTs inside run leave
    // only the lambda, so the loop has to check for fatal failures after calling it.
    struct Case {
        const char* change;
        std::function<void()> run;
    } cases[] = {
        {"sign-out, then a new guest",
         [&] {
             // The counter keeps growing across cases, so the wait is for one more than the value
             // at this moment, not for a fixed number.
             const int before = signedOut;
             Authenticator::SignOut();
             ASSERT_TRUE(RunUntil([&] { return signedOut == before + 1; }));
             SignUpAsGuest();
         }},
        {"a mobile sign-in to another account",
         [&] {
             // Signs in over the live guest session without signing out, so the change of account
             // is a direct replacement.
             const std::string mobile = "09127770001";
             bool sent = false, verified = false;
             Api::APIHandler::SigninByMobile("Sara", mobile, [&](const auto& r) { sent = r.code == 200; });
             ASSERT_TRUE(RunUntil([&] { return sent; }));
             Api::APIHandler::VerifySiginByMobile(Server().LatestOtp(mobile),
                                                  [&](const auto& r) { verified = r.code == 200; });
             ASSERT_TRUE(RunUntil([&] { return verified; }));
         }},
    };
    const std::string url = Server().BaseUrl();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        SignUpAsGuest();
        // The header is sent back as a Set-Cookie value below, which works because the jar holds a
        // single name=value pair at this point.
        const std::string oldCookie = Auth::SessionCookies::Jar()->CookieHeaderFor(url);
        ASSERT_FALSE(oldCookie.empty());
        // Holds one reply for 1.5 seconds and puts the old cookie into it. The session change must
        // fit into that time. The script is used up by this one request, so later profile calls
        // get an ordinary, prompt answer.
        Server().Script({{"method", "GET"},
                         {"path", "/v1/api/app/auth"},
                         {"times", 1},
                         {"pass", true},
                         {"delayMs", 1500},
                         {"headers", {{"Set-Cookie", oldCookie + "; Path=/"}}}});
        const int profileFetches = Count("GET", "/v1/api/app/auth");
        std::optional<Api::Response<Api::UserDataModel>> stale;
        Api::APIHandler::GetUserProfile([&](const auto& r) { stale = r; });
        // Waiting until the server has recorded the request guarantees that it left with the old
        // cookie. Without this the session could change first and the request would go out under
        // the new one.
        ASSERT_TRUE(RunUntil([&] { return Count("GET", "/v1/api/app/auth") > profileFetches; }));

        // Passes a failed ASSERT inside the lambda on to the test; otherwise the checks would go
        // on with a half-changed session.
        ASSERT_NO_FATAL_FAILURE(c.run());
        ASSERT_FALSE(stale.has_value()) << "the held reply came before the session changed";
        const std::string newCookie = Auth::SessionCookies::Jar()->CookieHeaderFor(url);
        ASSERT_NE(newCookie, oldCookie);
        ASSERT_TRUE(Authenticator::User());
        const std::string account = Authenticator::User()->UserId.value_or("");
        // The change itself raises sign-in and perhaps sign-out events. Clearing the records here,
        // and noting the sign-out count, leaves only what the late reply causes.
        expired = 0;
        signedIn.clear();
        const int signedOutBefore = signedOut;

        ASSERT_TRUE(RunUntil([&] { return stale.has_value(); }));
        RunFor(0.05);
        EXPECT_NE(stale->Status(), ResponseStatus::SUCCEED);
        // A reply without an error list becomes an empty vector, so it fails the comparison
        // instead of throwing.
        EXPECT_EQ(stale->error.value_or(std::vector<std::string>{}), std::vector<std::string>{"session_changed"});
        EXPECT_EQ(Auth::SessionCookies::Jar()->CookieHeaderFor(url), newCookie);
        ASSERT_TRUE(Authenticator::User()) << "the new account was signed out";
        EXPECT_EQ(Authenticator::User()->UserId.value_or(""), account);
        EXPECT_EQ(expired, 0);
        EXPECT_EQ(signedOut, signedOutBefore);
        EXPECT_TRUE(signedIn.empty());
        // What the next process starts from, and what the server says of it.
        Auth::SessionCookies::Forget();
        // The in-memory jar has just been dropped, so this reads the saved cookie: a late reply
        // that spared memory but overwrote the file would be caught here.
        EXPECT_EQ(Auth::SessionCookies::Jar()->CookieHeaderFor(url), newCookie);
        auto profile = Call<Api::Response<Api::UserDataModel>>(
            [](auto done) { Api::APIHandler::GetUserProfile(std::move(done)); });
        EXPECT_EQ(profile.Status(), ResponseStatus::SUCCEED);
    }
}

// With no account in memory there is nothing to keep, so the same kind of server error makes the
// check fail. It reports NoSignedInUser rather than UserTokenExpired, because the session itself
// was not refused.
TEST_F(AuthTest, TheStartUpCheckStillFailsOnATransientError) {
    SignUpAsGuest();
    Authenticator::Reset();
    Auth::SessionCookies::Forget();
    Server().Script({{"path", "/v1/api/app/auth"}, {"times", 1}, {"status", 503}, {"body", R"({"code":500})"}});
    auto [error, user] = Authenticate();
    EXPECT_EQ(error, AuthError::NoSignedInUser);
    // The jar was not touched: the next check signs in.
    auto [again, who] = Authenticate();
    EXPECT_EQ(again, AuthError::None);
}

TEST_F(AuthTest, NetworkInitializerSharesOneAttemptAndTimesOutPerWaiter) {
    std::vector<NIS> got;
    NetworkInitializer::Initialize([&](NIS s) { got.push_back(s); });
    NetworkInitializer::Initialize([&](NIS s) { got.push_back(s); });
    // Compared without any waiting: with a base URL set, initialization completes inside the call
    // and both callbacks have already run.
    EXPECT_EQ(got, (std::vector<NIS>{NIS::Initialized, NIS::Initialized}));
    auto t = NetworkInitializer::InitializeAsync({}, 10);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), NIS::Initialized);

    // A failing library: every waiter gets NonInitialized and the next call tries again.
    NetworkInitializer::ResetForTests();
    Api::APIHandler::Reset();
    WebCore::Reset();
    auto* second = engine::GameObject::Create("Net2")->AddComponent<NetworkInitializer>();
    second->configSO = std::make_shared<Tavrin::Network::Config::NetworkConfigSO>(); // no base URL set
    std::vector<NIS> failed;
    // The throwing callback comes first on purpose: its exception must neither leave Initialize
    // nor keep the second callback from getting its result.
    NetworkInitializer::Initialize([&](NIS s) {
        failed.push_back(s);
        throw std::runtime_error("callback error");
    });
    NetworkInitializer::Initialize([&](NIS s) { failed.push_back(s); });
    EXPECT_EQ(failed, (std::vector<NIS>{NIS::NonInitialized, NIS::NonInitialized}));
    EXPECT_EQ(NetworkInitializer::Status(), NIS::NonInitialized);
    // Failure is not final: giving the same component a base URL is enough for the next call to
    // succeed, with no further reset.
    second->configSO->BASE_URL = Server().BaseUrl();
    auto retry = NetworkInitializer::InitializeAsync();
    ASSERT_TRUE(RunUntil([&] { return retry.IsCompleted(); }));
    EXPECT_EQ(retry.Result(), NIS::Initialized);

    // A later initializer destroys itself.
    auto* dup = engine::GameObject::Create("Dup");
    dup->AddComponent<NetworkInitializer>();
    EXPECT_TRUE(dup->IsDestroyed());
    // The earlier component stays the instance, so adding a second one to a scene cannot replace
    // the configuration in use.
    EXPECT_EQ(NetworkInitializer::Instance(), second);
}

TEST_F(AuthTest, AMissingInitializerFailsAndALaterCheckRecovers) {
    engine::Object::Destroy(host);
    // Without an initializer the error is thrown straight from the call and not handed to the
    // callback. The state has to fall back to NotAuthorized, so that the check made further down
    // can start afresh.
    EXPECT_THROW(Authenticator::Authenticate([](AuthError, auto) {}), engine::InvalidOperationException);
    EXPECT_EQ(Authenticator::state(), Authenticator::State::NotAuthorized);
    auto* again = engine::GameObject::Create("Network")->AddComponent<NetworkInitializer>();
    again->configSO = std::make_shared<Tavrin::Network::Config::NetworkConfigSO>();
    again->configSO->BASE_URL = Server().BaseUrl();
    auto [error, user] = Authenticate();
    // The answer a fresh install gets from the server, which shows that the check got past
    // initialization and was really sent.
    EXPECT_EQ(error, AuthError::UserTokenExpired);
}

TEST_F(AuthTest, VipChangesAreAnnouncedOnce) {
    std::vector<bool> changes;
    Authenticator::OnVIPStatusChanged.Subscribe([&](bool v) { changes.push_back(v); });
    // Nobody is signed in yet, so there is no account whose status could change and nothing is
    // announced.
    Authenticator::UpdateUserVipStatus(true);
    EXPECT_TRUE(changes.empty());
    SignUpAsGuest();
    Authenticator::UpdateUserVipStatus(true);
    Authenticator::UpdateUserVipStatus(true);
    // Of the three calls with true, the first had no account and the last changed nothing, which
    // leaves one entry.
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST(UsernameGenerator, OneAdjectiveOneNounAndANumberFrom1To999) {
    // The third group takes one to three digits without a leading zero, so 1 and 999 match while
    // 0, 007 and 1000 do not.
    std::regex form("(Crazy|Epic|Stealthy|Mighty|Sneaky|Golden|Dark|Fierce)"
                    "(Dragon|Phoenix|Warrior|Ninja|Wizard|Samurai|Bandit|Knight)([1-9][0-9]{0,2})");
    // Both start outside the valid range, so the first name drawn replaces them.
    int lowest = 1000, highest = 0;
    // The fixed seed makes the run repeatable. With 20000 draws over 999 numbers each value is
    // expected about 20 times, so both ends should turn up if the draw is even.
    engine::Random::InitState(7);
    for (int i = 0; i < 20000; ++i) {
        std::string name = Tavrin::Network::Utils::UsernameGenerator::GenerateRandomUsername();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(name, m, form)) << name;
        int n = std::stoi(m[3]);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 999);
}

TEST(SignedInAccount, BuiltFromThePayload) {
    // An empty model gives an account without id or VIP flag and with 0 coins. It counts as a
    // guest because it has no mobile number, yet not as new, because missing stats are not the
    // same as 0 xp.
    Tavrin::Network::Api::UserDataModel model;
    Tavrin::Network::Models::User none(&model);
    EXPECT_FALSE(none.UserId);
    EXPECT_FALSE(none.IsVIP);
    EXPECT_EQ(none.Coin, 0);
    EXPECT_FALSE(none.IsNewUser());
    EXPECT_TRUE(none.IsGuest());
    model.stats.emplace();
    // Zero xp in stats that are present is what makes the user new.
    model.stats->xp = 0;
    model.stats->coin = 12;
    model.user.emplace();
    model.user->mobile = "09120000000";
    Tavrin::Network::Models::User full(&model);
    EXPECT_TRUE(full.IsNewUser());
    EXPECT_FALSE(full.IsGuest());
    EXPECT_EQ(full.Coin, 12);
    // Created right before the null case, so the expected error can come only from it. The
    // constructor logs and goes on instead of throwing.
    engine::LogCapture log;
    Tavrin::Network::Models::User missing(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "User Data Model received to create User is null"));
    EXPECT_THROW(full.Reload(), engine::NotImplementedException);
}

} // namespace
} // namespace pool::testing

namespace pool::testing {
namespace {

class SecretsInLogTest : public RestFixture {};

// Runs a whole session with the log captured, then searches the lines for values that must stay
// out of it. The step counter grows with each reply whatever its code, so each wait belongs to
// exactly one request.
TEST_F(SecretsInLogTest, AWholeSessionLeavesNoCookieSessionOrPhoneNumberInTheLog) {
    engine::LogCapture log;
    Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
    std::string mobile = "09123334455";
    int step = 0;
    Api::APIHandler::SignupAsGuest("Guest", [&](const auto&) { ++step; });
    ASSERT_TRUE(RunUntil([&] { return step == 1; }));
    Api::APIHandler::GetUserProfile([&](const auto&) { ++step; });
    ASSERT_TRUE(RunUntil([&] { return step == 2; }));
    Api::APIHandler::BuyInventoryItem("INVENTORY_CUE_002", [&](const auto&) { ++step; });
    ASSERT_TRUE(RunUntil([&] { return step == 3; }));
    Api::APIHandler::AddMobileToProfile("Guest", mobile, [&](const auto&) { ++step; });
    ASSERT_TRUE(RunUntil([&] { return step == 4; }));
    std::string otp = Server().LatestOtp(mobile);
    ASSERT_FALSE(otp.empty());
    Api::APIHandler::VerifyAddMobileToProfile(otp, [&](const auto&) { ++step; });
    ASSERT_TRUE(RunUntil([&] { return step == 5; }));
    // A failing request logs its body and headers too.
    Server().Script({{"path", "/v1/api/app/auth"}, {"times", 1}, {"status", 500},
                     {"headers", {{"Set-Cookie", "sid=leak123; Path=/"}}},
                     {"body", R"({"code":500,"message":"mobile 09123334455 failed"})"}});
    Api::APIHandler::GetUserProfile([&](const auto&) { ++step; });
    ASSERT_TRUE(RunUntil([&] { return step == 6; }));

    // Gathered after the last request, so the list holds the cookies and the session id as they
    // stand at the end, together with the two fixed values the test sent through.
    std::vector<std::string> secrets{mobile, "leak123"};
    for (const auto& c : Auth::SessionCookies::Jar()->Cookies()) {
        secrets.push_back(c.value);
    }
    auto session = foundation::LocalDB::Queries::User::GetSession();
    // Without a stored session its id would be left out of the search, so the test stops here
    // instead of passing with less checked.
    ASSERT_TRUE(session);
    secrets.push_back(session->id);
    // An empty or nearly empty capture would pass the search below without proving anything.
    ASSERT_GE(log.Lines().size(), 10u);
    for (const auto& line : log.Lines()) {
        for (const auto& s : secrets) {
            // An empty string is found at position 0 of any line, so a blank secret is reported as
            // such instead of as a leak.
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(line.text.find(s), std::string::npos) << "secret in: " << line.text;
        }
        EXPECT_EQ(line.text.find("refreshExpiresAt"), std::string::npos) << line.text;
        // A 4-digit code may stand inside an id or a date by chance: look for it as a number where a code is named.
        std::string lower = line.text;
        // The cast matters: tolower is undefined for negative values, and the bytes of non-ASCII
        // text can be negative as plain char.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("otp") != std::string::npos) {
            // Requires a non-digit or the edge of the line on both sides. For a code 1234,
            // "otp=1234" is caught while "otp id 912345" is not.
            EXPECT_FALSE(std::regex_search(line.text, std::regex("(^|[^0-9])" + otp + "([^0-9]|$)")))
                << "code in: " << line.text;
        }
    }
}

} // namespace
} // namespace pool::testing
