// The boot's five steps against the stand-in server: the whole run, the settings kept for the next launch, the
// back-off between attempts as the server saw it, and the socket step's retry on a connection still open.
#include "tests/net/rest/RestFixture.h"

#include "app/bootstrap/StartupRunner.h"
#include "app/operations/AuthenticateUserOperation.h"
#include "app/operations/CheckForceUpdateOperation.h"
#include "app/operations/GetAppSettingsOperation.h"
#include "app/operations/InitializeNetworkOperation.h"
#include "app/operations/InitializeSocketOperation.h"
#include "app/routing/IUIHost.h"
#include "app/routing/RouteContext.h"
#include "engine/core/Settings.h"
#include "foundation/storage/LocalDB.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NetworkManager.h"

namespace pool::testing {
namespace {

using Kavo::Navigation::Routing::IUIHost;
using Kavo::Navigation::Routing::RouteContext;
using Zolt::UI::Controller::UIShowType;
using Registry = Kavo::EventManager::Simulation;

// The sign-in page as a player uses it: "Login" signs up as a guest and hides.
class GuestLoginHost final : public IUIHost {
public:
    std::vector<std::string> shown;
    bool IsReady() const override { return true; }
    engine::Task<void> HideAllAsync(engine::CancellationToken) override { return engine::CompletedTask(); }
    engine::Task<void> ShowAsync(std::string, UIShowType, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    engine::Task<void> PushOverlayAsync(std::string, UIShowType, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    engine::Task<void> PopOverlayAsync(std::string, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    engine::Task<void> ShowAndWaitForHideAsync(std::string page, UIShowType, engine::CancellationToken) override {
        shown.push_back(page);
        co_await Api::APIHandlerAsync::SignupAsGuestAsync("Guest");
    }
};

class StartupOperationsTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        platform.version = "1.0.0";
        const std::string url = "--server-url=" + Server().BaseUrl();
        const char* argv[] = {"pool", url.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        Server().Http("POST", "/__test/releases", "", nullptr);
        Server().Http("POST", "/__test/socket/reset", "{}", nullptr);
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, host_, nullptr, nullptr, nullptr);
        host->AddComponent<NetworkManager>();
        ops = std::make_shared<app::StartupRunner::Operations>(app::StartupRunner::Operations{
            std::make_shared<app::InitializeNetworkOperation>(), std::make_shared<app::CheckForceUpdateOperation>(),
            std::make_shared<app::AuthenticateUserOperation>(nullptr), std::make_shared<app::GetAppSettingsOperation>(),
            std::make_shared<app::InitializeSocketOperation>()});
    }
    void TearDown() override {
        engine::Object::Destroy(host);
        MorvixSocket::ResetInstance();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        engine::Settings::Reset();
        RestFixture::TearDown();
    }

    template <class T>
    T Await(engine::Task<T> task, double seconds) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, seconds)) << "still running";
        return task.Result();
    }
    app::StartupRunResult Run(app::StartupRunner& runner) { return Await(runner.RunAsync({}), 40); }
    static std::string Failures(const app::StartupRunResult& r) {
        std::string out;
        for (const auto& f : r.Failures) {
            out += f.Name + ": " + f.Error + "\n";
        }
        return out;
    }
    std::vector<double> Times(const std::string& method, const std::string& path) {
        std::vector<double> t;
        for (const auto& r : Server().Requests()) {
            if (r["method"] == method && r["path"] == "/v1/api" + path) {
                t.push_back(r["t"].get<double>());
            }
        }
        return t;
    }

    std::shared_ptr<GuestLoginHost> host_ = std::make_shared<GuestLoginHost>();
    std::shared_ptr<app::StartupRunner::Operations> ops;
};

TEST_F(StartupOperationsTest, AFreshInstallSignsInThroughTheLoginPageAndTheNextLaunchFetchesNoSettings) {
    app::StartupRunner first(ops);
    int completed = 0;
    first.OnAllCompleted.Subscribe([&] { ++completed; });
    const app::StartupRunResult result = Run(first);
    ASSERT_TRUE(result.Success) << Failures(result);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(host_->shown, std::vector<std::string>{"Login"}); // nobody was signed in
    ASSERT_NE(Auth::Authenticator::User(), nullptr);
    EXPECT_TRUE(MorvixSocket::Instance().IsConnected());
    EXPECT_TRUE(foundation::LocalDB::Queries::Settings::GetTableSettings().has_value());
    EXPECT_TRUE(foundation::LocalDB::Queries::Settings::GetSettingsVersion().has_value());
    EXPECT_FALSE(std::filesystem::is_empty(dataDir_));
    EXPECT_EQ(Times("GET", "/public/settings").size(), 1u);

    // Again, as the retry button or the way back to the boot runs it: the session is kept, the stored settings
    // are current.
    Server().Reset();
    app::StartupRunner second(ops);
    const app::StartupRunResult again = Run(second);
    ASSERT_TRUE(again.Success) << Failures(again);
    EXPECT_EQ(host_->shown.size(), 1u);
    EXPECT_TRUE(Times("GET", "/public/settings").empty());
    EXPECT_EQ(Times("GET", "/public/settings/versions").size(), 1u);
}

TEST_F(StartupOperationsTest, TheNetworkStepIsTriedAgainAfterHalfASecondThenAfterOneSecond) {
    Server().Script({{"method", "GET"}, {"path", "/v1/api/public/settings/versions"}, {"times", 2}, {"status", 500}});
    app::StartupRunner runner(ops);
    std::vector<std::pair<int, int>> retries;
    runner.OnStepRetry.Subscribe([&](const std::string&, int attempt, int all) { retries.emplace_back(attempt, all); });
    const app::StartupRunResult result = Run(runner);
    ASSERT_TRUE(result.Success) << Failures(result);
    EXPECT_EQ(retries, (std::vector<std::pair<int, int>>{{2, 3}, {3, 3}}));
    const std::vector<double> t = Times("GET", "/public/settings/versions");
    ASSERT_EQ(t.size(), 3u);
    // Lower bounds only: a loaded machine may add time, never take it away.
    EXPECT_GE(t[1] - t[0], 500.0 - 5);
    EXPECT_GE(t[2] - t[1], 1000.0 - 5);
}

TEST_F(StartupOperationsTest, TheSocketStepFailsWhenTheStateIsLostAndPassesOnRetryOverTheOpenConnection) {
    app::StartupRunner runner(ops);
    ASSERT_TRUE(Run(runner).Success);
    MorvixSocket::Instance().Disconnect();
    RunFor(0.2);
    std::string rule = R"({"event":"state","mode":"drop","count":1})";
    ASSERT_EQ(Server().Http("POST", "/__test/socket/rule", rule, nullptr), 200);
    app::InitializeSocketOperation socket;
    const app::OpResult lost = Await(socket.RunAsync({}), 20);
    EXPECT_EQ(lost.Error, "Retryable: socket init returned false.");
    ASSERT_TRUE(MorvixSocket::Instance().IsConnected());
    // The same connection: the step must ask for the state itself.
    const app::OpResult retried = Await(socket.RunAsync({}), 20);
    EXPECT_TRUE(retried.Success) << retried.Error;
}

} // namespace
} // namespace pool::testing
