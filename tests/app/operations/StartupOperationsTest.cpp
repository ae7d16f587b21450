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
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/state/RouteContext.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"
#include "foundation/storage/LocalDBSettings.h"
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
    // Pages asked for through ShowAndWaitForHideAsync, in order, so its size counts how often the
    // player was sent to sign in.
    std::vector<std::string> shown;
    // False: the player leaves the page without signing in.
    bool signIn = true;
    // Whether the shown page would close on Escape or its backdrop.
    std::vector<bool> escapeEnabled;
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
    // Plays a whole visit to the page: a short-lived UserInterface is announced through
    // onDialogOpen, then the guest sign-up is awaited if signIn is set. The task completes in both
    // cases, so its completion alone does not tell the caller that a user exists.
    engine::Task<void> ShowAndWaitForHideAsync(std::string page, UIShowType, engine::CancellationToken) override {
        shown.push_back(page);
        // The page stack announcing the page as it opens.
        engine::GameObject* object = engine::GameObject::Create(page);
        auto* ui = object->AddComponent<Zolt::UI::Controller::UserInterface>();
        ui->SetPageName(page);
        Zolt::UI::Controller::UIController::onDialogOpen.Raise(ui);
        // Read after the Raise, so that a change made by a subscriber while the page opens is
        // seen.
        escapeEnabled.push_back(ui->EnableEscape());
        engine::Object::Destroy(object);
        if (signIn) {
            co_await Api::APIHandlerAsync::SignupAsGuestAsync("Guest");
        }
    }
};

// Runs the five real boot steps with a fake sign-in page. Process-wide state, such as the
// registered route context, the socket and the offer engine, is set up or used here and has to be
// cleared between tests.
class StartupOperationsTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        // The installed version that the popup tests measure their release lists against.
        platform.version = "1.0.0";
        const std::string url = "--server-url=" + Server().BaseUrl();
        const char* argv[] = {"pool", url.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        Server().Http("POST", "/__test/releases", "", nullptr);
        Server().Http("POST", "/__test/socket/reset", "{}", nullptr);
        // Only the UI host is filled in; the boot passes without the other services. host_ is the
        // fake sign-in page, while host, used two lines further down, is the object that carries
        // the NetworkManager.
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, host_, nullptr, nullptr, nullptr);
        host->AddComponent<NetworkManager>();
        // The position in this list is the index that FailedOpIndexes reports: 0 network, 1 force
        // update, 2 sign-in, 3 settings, 4 socket. Reordering the steps changes the sets the tests
        // expect.
        ops = std::make_shared<app::StartupRunner::Operations>(app::StartupRunner::Operations{
            std::make_shared<app::InitializeNetworkOperation>(), std::make_shared<app::CheckForceUpdateOperation>(),
            std::make_shared<app::AuthenticateUserOperation>(nullptr), std::make_shared<app::GetAppSettingsOperation>(),
            std::make_shared<app::InitializeSocketOperation>()});
    }
    // The object with the NetworkManager goes before the socket instance is reset, and the base
    // fixture is torn down last, after everything that was built on top of it.
    void TearDown() override {
        engine::Object::Destroy(host);
        MorvixSocket::ResetInstance();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        engine::Settings::Reset();
        Tavrin::OfferEngine::OfferTriggerEngine::ResetForTests();
        RestFixture::TearDown();
    }

    // Keeps the loop running until the task is done or the seconds have passed, then hands out its
    // result. A timeout shows up as "still running".
    template <class T>
    T Await(engine::Task<T> task, double seconds) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, seconds)) << "still running";
        return task.Result();
    }
    // The limit leaves ample room for the waits between attempts, which come to 1.5 s for a step
    // that needs all three.
    app::StartupRunResult Run(app::StartupRunner& runner) { return Await(runner.RunAsync({}), 40); }
    static std::string Failures(const app::StartupRunResult& r) {
        std::string out;
        for (const auto& f : r.Failures) {
            out += f.Name + ": " + f.Error + "\n";
        }
        return out;
    }
    // When the server received each matching request, by its own record and in milliseconds. The
    // path is given without the "/v1/api" prefix and must match exactly, so "/public/settings"
    // does not count requests for "/public/settings/versions".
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
    // The settings must also have left something on disk, since the next launch relies on them.
    EXPECT_FALSE(std::filesystem::is_empty(dataDir_));
    EXPECT_EQ(Times("GET", "/public/settings").size(), 1u);

    // Again, as the retry button or the way back to the boot runs it: the session is kept, the stored settings
    // are current.
    Server().Reset();
    // A new runner over the same steps: the session and the stored settings live outside the
    // runner. The server's record was cleared just before, so the counts below belong to this run
    // alone.
    app::StartupRunner second(ops);
    const app::StartupRunResult again = Run(second);
    ASSERT_TRUE(again.Success) << Failures(again);
    EXPECT_EQ(host_->shown.size(), 1u);
    EXPECT_TRUE(Times("GET", "/public/settings").empty());
    // The version is still asked for once, which is how the step learns that the stored settings
    // are current and the full fetch can be left out.
    EXPECT_EQ(Times("GET", "/public/settings/versions").size(), 1u);
}

TEST_F(StartupOperationsTest, LeavingTheLoginPageWithoutSigningInFailsTheStepAndTheRetryShowsItAgain) {
    app::StartupRunner runner(ops);
    host_->signIn = false;
    const app::StartupRunResult left = Run(runner);
    EXPECT_FALSE(left.Success);
    ASSERT_FALSE(left.Failures.empty());
    EXPECT_EQ(left.Failures[0].Error, "Authentication failed: NoSignedInUser");
    // The sign-in step at 2 failed, and the steps behind it, 3 and 4, count as failed too, so that
    // a retry runs them as well.
    EXPECT_EQ(runner.FailedOpIndexes(), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(host_->shown.size(), 3u); // each attempt asked again
    EXPECT_EQ(host_->escapeEnabled, std::vector<bool>(3, false));
    EXPECT_FALSE(Tavrin::OfferEngine::OfferTriggerEngine::IsInitialized());

    host_->signIn = true;
    const app::StartupRunResult retried = Await(runner.RetryFailedAsync({}), 40);
    EXPECT_TRUE(retried.Success) << Failures(retried);
    // Three attempts in the first run plus one in the retry, which succeeds at once.
    EXPECT_EQ(host_->shown.size(), 4u);
    EXPECT_NE(Auth::Authenticator::User(), nullptr);
    EXPECT_TRUE(Tavrin::OfferEngine::OfferTriggerEngine::IsInitialized()); // a fresh install's first session too
}

TEST_F(StartupOperationsTest, TheNetworkStepIsTriedAgainAfterHalfASecondThenAfterOneSecond) {
    // The first two version requests are answered with 500 and the third gets through, just within
    // the three attempts a step has. Unlike in Times, the path is written out in full here.
    Server().Script({{"method", "GET"}, {"path", "/v1/api/public/settings/versions"}, {"times", 2}, {"status", 500}});
    app::StartupRunner runner(ops);
    std::vector<std::pair<int, int>> retries;
    // The event carries the number of the attempt about to start and the total, so the first retry
    // reports 2 of 3.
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
    // A full boot comes first, so that the user and the settings are in place and only the socket
    // step is under test afterwards.
    ASSERT_TRUE(Run(runner).Success);
    MorvixSocket::Instance().Disconnect();
    // Gives the loop time to work through the disconnect before the step connects again.
    RunFor(0.2);
    // Loses a single "state" event: the first attempt connects but never gets its state, and the
    // rule is used up by the time of the second.
    std::string rule = R"({"event":"state","mode":"drop","count":1})";
    ASSERT_EQ(Server().Http("POST", "/__test/socket/rule", rule, nullptr), 200);
    // Run directly and not through a StartupRunner, so each RunAsync is one attempt and the first
    // failure can be looked at before the next.
    app::InitializeSocketOperation socket;
    const app::OpResult lost = Await(socket.RunAsync({}), 20);
    EXPECT_EQ(lost.Error, "Retryable: socket init returned false.");
    ASSERT_TRUE(MorvixSocket::Instance().IsConnected());
    // The same connection: the step must ask for the state itself.
    const app::OpResult retried = Await(socket.RunAsync({}), 20);
    EXPECT_TRUE(retried.Success) << retried.Error;
}

// The same boot with the shipped popups on an offscreen screen.
class UpdatePopupTest : public StartupOperationsTest {
protected:
    // The screen, the dialog components and the content are made ready before the base set-up,
    // since the boot it prepares opens real popups.
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        StartupOperationsTest::SetUp();
        // The event is static and the handler captures this fixture, so the id is kept and
        // TearDown unsubscribes before anything else is taken apart.
        opened = Zolt::UI::Controller::UIController::onDialogOpen.Subscribe(
            [this](Zolt::UI::Controller::IUserInterface* page) {
                // GuestLoginHost raises the same event for its page. Leaving it out keeps shows a
                // plain count of popups, which WaitForPopup relies on.
                if (page->PageName() != app::AuthenticateUserOperation::LoginPage) { // the fake sign-in page
                    shows.push_back(page->PageName());
                }
            });
    }
    void TearDown() override {
        Zolt::UI::Controller::UIController::onDialogOpen.Unsubscribe(opened);
        StartupOperationsTest::TearDown();
        // The frame was built on *renderer, so it goes first; the renderer lives on until the
        // fixture itself is destroyed.
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        engine::Input::Reset();
        engine::EventSystem::Reset();
    }
    void SetReleases(const std::string& min, const std::string& current) {
        Json list = Json::array();
        // Each channel gets the same versions, so the result does not depend on which of them the
        // boot looks up.
        for (const char* type : {"MYKET", "CAFEBAZAAR", "FREE"}) {
            list.push_back({{"type", type}, {"current", current}, {"min", min}, {"voiceChat", true}});
        }
        ASSERT_EQ(Server().Http("POST", "/__test/releases", list.dump(), nullptr), 200);
    }
    // The popup on top once it has opened.
    template <class P>
    P* WaitForPopup(size_t showsBefore) {
        // showsBefore is the number of popups seen so far; waiting for a larger count keeps a
        // popup that was already handled from being taken for the new one. The result is null when
        // the window on top is not a P.
        EXPECT_TRUE(RunUntil([&] { return shows.size() > showsBefore; }, 5)) << "no popup";
        return dynamic_cast<P*>(Zolt::UI::Controller::UIController::CurrentWindow());
    }

    using Json = nlohmann::json;
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    std::vector<std::string> shows;
    engine::HandlerId opened = 0;
};

TEST_F(UpdatePopupTest, BelowTheMinimumThePopupComesBackUntilItsButtonOpensTheStoreAndTheBootStops) {
    using Zolt::UI::Controller::Example::OkPopup;
    // The installed 1.0.0 is below the minimum 1.2.0, so the update is forced.
    SetReleases("1.2.0", "1.2.0");
    app::StartupRunner runner(ops);
    engine::Task<app::StartupRunResult> run = runner.RunAsync({});
    // Closing the popup is no way out: the first is awaited with a count of 0 and the second with
    // 1, and each closing must bring up another.
    for (size_t closed = 0; closed < 2; ++closed) {
        OkPopup* popup = WaitForPopup<OkPopup>(closed);
        ASSERT_NE(popup, nullptr);
        popup->Close(); // the back key: no update taken
    }
    OkPopup* popup = WaitForPopup<OkPopup>(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shows, (std::vector<std::string>{"OkPopup", "OkPopup", "OkPopup"}));
    EXPECT_TRUE(platform.openedUrls.empty());
    popup->OkButtonClicked();
    const app::StartupRunResult result = Await(run, 10);
    EXPECT_FALSE(result.Success);
    // Failures names only the step that failed, while the indexes below also hold the three steps
    // that did not get their turn.
    ASSERT_EQ(result.Failures.size(), 1u);
    EXPECT_EQ(result.Failures[0].Error, "Force update required: installed version is below the server minimum.");
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    EXPECT_NE(platform.openedUrls[0].find(platform.packageId), std::string::npos) << platform.openedUrls[0];
    EXPECT_EQ(runner.FailedOpIndexes(), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(Auth::Authenticator::User(), nullptr); // the sign-in step never ran
}

TEST_F(UpdatePopupTest, ANewerVersionIsOfferedOnceAndTheBootGoesOnWhateverThePlayerChooses) {
    using Zolt::UI::Controller::Example::YesNoPopup;
    // 1.0.0 meets the minimum exactly and is below 1.1.0, so the update is offered but not forced.
    SetReleases("1.0.0", "1.1.0");
    struct Case {
        const char* choice;
        size_t storeOpens;
    };
    for (const Case& c : {Case{"no", 0}, Case{"close", 0}, Case{"yes", 1}}) {
        SCOPED_TRACE(c.choice);
        // The platform and the list of popups outlive a pass, so both are emptied to let each
        // choice be counted from zero.
        platform.openedUrls.clear();
        shows.clear();
        app::StartupRunner runner(ops);
        engine::Task<app::StartupRunResult> run = runner.RunAsync({});
        YesNoPopup* popup = WaitForPopup<YesNoPopup>(0);
        ASSERT_NE(popup, nullptr);
        const std::string choice = c.choice;
        if (choice == "yes") {
            popup->YesButtonClicked();
        } else if (choice == "no") {
            popup->NoButtonClicked();
        } else {
            popup->Close();
        }
        const app::StartupRunResult result = Await(run, 20);
        EXPECT_TRUE(result.Success) << Failures(result);
        // Exactly one popup per boot: neither refusing nor closing brings the offer back.
        EXPECT_EQ(shows, std::vector<std::string>{"YesNoPopup"});
        EXPECT_EQ(platform.openedUrls.size(), c.storeOpens);
    }
}

} // namespace
} // namespace pool::testing
