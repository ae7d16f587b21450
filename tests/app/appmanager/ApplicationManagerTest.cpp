// The app root headless: the boot scene on an offscreen screen with the shipped content, a frame loop on a manual
// clock and the stand-in server. The whole boot with a stored session, the VPN gate before any request, a consent
// page that cannot load, the hand-over of a second boot scene, the currencies on sign-in, and the way on after a
// sign-in on the entry's sign-in page.
#include "StandInServer.h"

#include "app/appmanager/AppRoot.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/RouteContext.h"
#include "voice/VoiceChatManager.h"
#include "app/appmanager/ApplicationManager.h"
#include "app/consent/ConsentDialog.h"
#include "app/routing/AppRouter.h"
#include "app/routing/IUIHost.h"
#include "app/routing/RoutePlanExecutor.h"
#include "app/scenes/AddressableSceneLoader.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformShell.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/events/Simulation.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"
#include "net/socket/MorvixSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Registry = Kavo::EventManager::Simulation;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;
const char* const CompleteLine = "[ApplicationManager] Bootstrap complete; OnBootstrapComplete raised.";

class ApplicationManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new pool::testing::StandInServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        char tmpl[] = "/tmp/appmanager-XXXXXX";
        dataDir = mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dataDir);
        engine::Prefs::UseFile(dataDir / "prefs.json");
        engine::PlatformShell::Install(&platform);
        platform.version = "1.0.0";
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        Server().Reset();
        Server().Http("POST", "/__test/releases", "", nullptr);
        url = "--server-url=" + Server().BaseUrl();
        const char* argv[] = {"pool", url.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        Kavo::Core::WebCore::rateLimitTime = 0.0f;
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        completed = app::ApplicationManager::OnBootstrapComplete.Subscribe([this] { ++completions; });
    }
    void TearDown() override {
        app::ApplicationManager::OnBootstrapComplete.Unsubscribe(completed);
        if (launched) {
            app::AppRoot::TearDownProcess();
            engine::ContentCatalogue::Shared().Close();
        }
        frame.reset();
        MorvixSocket::ResetInstance();
        Kavo::Core::WebCore::Reset();
        Tavrin::Network::Api::APIHandler::Reset();
        Tavrin::Network::Api::APIListener::ClearAll();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Tavrin::Network::Auth::SessionCookies::Forget();
        Tavrin::OfferEngine::OfferTriggerEngine::ResetForTests();
        Qarn::Economy::Economy::Reset();
        engine::Settings::Reset();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::PlatformShell::Install(nullptr);
        engine::Paths::Reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // Consent given and the first interaction behind the player, on an earlier launch.
    void Consent() {
        engine::Prefs::SetInt("CONSENT_ACCEPTED", 1);
        engine::Prefs::SetString("CONSENT_VERSION", "1.0");
        app::AppLaunchContext::SetFirstInteraction(false);
    }
    // The shipped content, the process parts and the boot scene loading.
    void Launch(const fs::path& content = fs::path(POOL_SOURCE_DIR) / "content") {
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(content));
        launched = true;
        app::AppRoot::SetUpProcess(renderer.get());
        app::AppRoot::OpenBootScene();
    }
    // One frame of 1/60 s on the manual clock; a short sleep lets the I/O threads hand over.
    void Frame() {
        clock.Advance(1.0 / 60.0);
        app.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    template <class F> bool FramesUntil(F done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // Frames until the boot has completed `times` times; the player closes the rewards inbox the entry opens for a
    // new guest's welcome reward. Whether the inbox showed.
    bool UntilBootCompletes(int times, bool* inboxShown = nullptr) {
        return FramesUntil(
            [&] {
                if (UIController::IsDialogShowing("SkyRewards")) {
                    if (inboxShown != nullptr) {
                        *inboxShown = true;
                    }
                    UIController::CurrentWindow()->Close();
                }
                return completions >= times;
            },
            8000);
    }
    size_t Requests() const { return Server().Requests().size(); }
    size_t Lines(const std::string& text) const {
        size_t n = 0;
        for (const engine::LogLine& l : log.Lines()) {
            n += l.text.find(text) != std::string::npos;
        }
        return n;
    }
    // A guest signed up before the launch: its session is in the cookie jar, nobody is signed in.
    void StoredGuestSession() {
        auto* host = engine::GameObject::Create("Signup");
        auto* initializer = host->AddComponent<Tavrin::Network::NetworkInitializer>();
        initializer->configSO = std::make_shared<Tavrin::Network::Config::NetworkConfigSO>();
        initializer->configSO->BASE_URL = Server().BaseUrl();
        ASSERT_TRUE(Tavrin::Network::Api::APIHandler::Initialize(Server().BaseUrl(), "dev-1", "1.0.0", initializer));
        Kavo::Core::WebCore::SetCookieStore(Tavrin::Network::Auth::SessionCookieStore());
        auto signup = Tavrin::Network::Api::APIHandlerAsync::SignupAsGuestAsync("Stored");
        ASSERT_TRUE(FramesUntil([&] { return signup.IsCompleted(); }, 8000));
        ASSERT_NE(Tavrin::Network::Auth::Authenticator::User(), nullptr);
        engine::Object::Destroy(host);
        Frame();
        Kavo::Core::WebCore::Reset();
        Tavrin::Network::Api::APIHandler::Reset();
        Tavrin::Network::Auth::Authenticator::Reset();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Qarn::Economy::Economy::Reset();
    }

    static pool::testing::StandInServer& Server() { return *server_; }

    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log{false};
    engine::FakePlatform platform;
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    fs::path dataDir;
    std::string url;
    bool launched = false;
    int completions = 0;
    engine::HandlerId completed = 0;
    static inline pool::testing::StandInServer* server_ = nullptr;
};

TEST_F(ApplicationManagerTest, AStoredSessionBootsThroughTheStepsToTheLobbyAndSaysSoOnce) {
    Consent();
    StoredGuestSession();
    Launch();
    bool inbox = false;
    ASSERT_TRUE(UntilBootCompletes(1, &inbox)) << "the boot did not complete";
    EXPECT_TRUE(inbox) << "the welcome reward waits in the inbox";
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Lines(CompleteLine), 1u);
    EXPECT_EQ(Lines("Showing consent dialog"), 0u);
    EXPECT_EQ(Lines("All steps completed"), 1u);
    const auto& router = Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance();
    ASSERT_TRUE(router);
    EXPECT_EQ(router->LastIntentId(), "open_claimables");
    EXPECT_EQ(Kavo::Navigation::Routing::RouteContext::ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(MorvixSocket::Instance().IsConnected());
    // No voice server in the settings: no voice, said once, and no error for it.
    EXPECT_EQ(Morvix::MorvixApp::Network::Voice::VoiceChatManager::Instance(), nullptr);
    EXPECT_EQ(Lines("No voice server configured; voice chat unavailable."), 1u);
    // The currencies of the sign-in, at the app's limits.
    auto coin = Qarn::Economy::Configuration::Load().GetCurrency("COIN");
    auto cash = Qarn::Economy::Configuration::Load().GetCurrency("CASH");
    ASSERT_TRUE(coin && cash);
    EXPECT_EQ(coin->Max, app::ApplicationManager::CoinMax);
    EXPECT_EQ(cash->Max, app::ApplicationManager::CashMax);
    EXPECT_EQ(coin->Max, 20000000);
    EXPECT_EQ(cash->Max, 200000);

    // The boot scene loaded again: the copy hands over and removes itself, the first root boots again and the
    // steps are not run again.
    app::ApplicationManager* first = app::ApplicationManager::Instance();
    engine::SceneManager::LoadSceneAsync(app::ApplicationManager::SceneName);
    ASSERT_TRUE(UntilBootCompletes(2));
    EXPECT_EQ(app::ApplicationManager::Instance(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<app::ApplicationManager>().size(), 1u);
    EXPECT_EQ(Lines("All steps completed"), 1u);
}

TEST_F(ApplicationManagerTest, AConfiguredVoiceServerGivesOneVoiceManagerThatFollowsTheMatchesFromTheBoot) {
    const std::string voice = "--voice-server-url=ws://127.0.0.1:9/";
    const char* argv[] = {"pool", url.c_str(), voice.c_str()};
    engine::Settings::ParseCommandLine(3, argv);
    Consent();
    StoredGuestSession();
    Launch();
    ASSERT_TRUE(UntilBootCompletes(1));
    auto* manager = Morvix::MorvixApp::Network::Voice::VoiceChatManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Lines("Initialized. ServerUrl=ws://127.0.0.1:9/"), 1u);
    EXPECT_EQ(Lines("Bootstrap complete; subscribed to Match.OnMatchStart / OnMatchPlayed / OnMatchEnd."), 1u);
    EXPECT_EQ(Lines("cannot bind match events"), 0u);
    app::AppRoot::TearDownProcess();
    launched = false;
    engine::ContentCatalogue::Shared().Close();
    EXPECT_EQ(Morvix::MorvixApp::Network::Voice::VoiceChatManager::Instance(), nullptr);
}

TEST_F(ApplicationManagerTest, AVpnShowsItsPopupBeforeAnyRequestAndItGoesWithinHalfASecondOfTheVpnGoingOff) {
    Consent();
    const engine::NetworkInterfaceInfo tun{"tun0", "tun0", engine::NetworkInterfaceType::Tunnel, true};
    platform.interfaces = {{"eth0", "eth0", engine::NetworkInterfaceType::Ethernet, true}, tun};
    Launch();
    auto popupShown = [] { return UIController::IsDialogShowing("OkPopup"); };
    ASSERT_TRUE(FramesUntil(popupShown, 600));
    for (int i = 0; i < 120; ++i) { // two seconds with the VPN on
        Frame();
    }
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(Requests(), 0u) << "a request went out while the VPN was on";
    EXPECT_EQ(Lines("VPN detected. Showing warning popup."), 1u);

    // The player closes it with the VPN still on: it comes back.
    UIController::CurrentWindow()->Close();
    ASSERT_TRUE(FramesUntil([&] { return Lines("VPN still active after popup close") == 1 && popupShown(); }, 120));
    EXPECT_EQ(Requests(), 0u);

    platform.interfaces.pop_back();
    int frames = 0;
    while (Lines("VPN disconnected. Closing warning popup.") == 0 && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_LE(frames, 31) << "the popup stayed " << frames << " frames of 1/60 s after the VPN went off";
    EXPECT_TRUE(FramesUntil([&] { return Requests() > 0; }, 5000)) << "the boot did not go on";
}

TEST_F(ApplicationManagerTest, AConsentPageThatCannotLoadStopsTheBootInsteadOfCountingAsConsent) {
    const fs::path content = dataDir / "content";
    fs::create_directories(content);
    std::ofstream(content / "catalogue.json") << R"({"entries": {}})";
    Launch(content);
    ASSERT_TRUE(FramesUntil([&] { return Lines("The consent page failed to load") > 0; }, 300));
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Lines("Runner started"), 0u);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(app::ConsentDialog::IsConsentAccepted());
}

// The entry's sign-in page as a person uses it: it opens on the page stack and closes once the guest is in.
class SignInPageHost final : public Kavo::Navigation::Routing::IUIHost {
public:
    std::vector<std::string> shown;
    engine::Ref<Zolt::UI::Controller::UserInterface> page;
    bool IsReady() const override { return true; }
    engine::Task<void> HideAllAsync(engine::CancellationToken) override { return engine::CompletedTask(); }
    engine::Task<void> ShowAsync(std::string id, UIShowType type, engine::CancellationToken) override {
        shown.push_back(id);
        if (id == "Login") {
            engine::GameObject* object = engine::GameObject::Create("Login");
            object->AddComponent<engine::Canvas>();
            page = object->AddComponent<Zolt::UI::Controller::UserInterface>();
            page->SetPageName(id);
            page->animationIn = page->animationOut = false;
            UIController::ShowDialog(page.Get(), type);
        }
        return engine::CompletedTask();
    }
    engine::Task<void> PushOverlayAsync(std::string, UIShowType, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    engine::Task<void> PopOverlayAsync(std::string, engine::CancellationToken) override {
        return engine::CompletedTask();
    }
    engine::Task<void> ShowAndWaitForHideAsync(std::string id, UIShowType, engine::CancellationToken) override {
        shown.push_back(id);
        return engine::CompletedTask();
    }
};

TEST_F(ApplicationManagerTest, ASignInOnTheEntrysSignInPageStartsTheSocketAndGoesOnToTheEntry) {
    Consent();
    StoredGuestSession();
    Launch();
    ASSERT_TRUE(UntilBootCompletes(1));
    // The lobby asks for the profile when it shows; that reply sets the session cookie again, so it must be in before
    // the sign-out below (a guard, not a time).
    FramesUntil([&] { return Lines("[GetUserProfileApi] body") >= 2; }, 8000);
    // Signed out, the socket down; the boot runs again over a sign-in page of the test's.
    Tavrin::Network::Auth::Authenticator::Reset();
    Tavrin::Network::Auth::SessionCookies::Forget();
    MorvixSocket::Instance().Disconnect();
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    ASSERT_FALSE(MorvixSocket::Instance().IsConnected());
    auto host = std::make_shared<SignInPageHost>();
    const auto& old = Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    auto context = std::make_shared<Kavo::Navigation::Routing::RouteContext>(
        std::make_shared<app::AddressableSceneLoader>(), host, Registry::SingletonRegister<app::AppState>::instance(),
        nullptr, nullptr);
    ASSERT_TRUE(old && old->State()->IsNetworkInitialized());
    auto router = std::make_shared<Kavo::Navigation::Routing::AppRouter>(
        context, std::make_shared<Kavo::Navigation::Routing::RoutePlanExecutor>(context));
    Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() = context;
    app::ApplicationManager::Instance()
        ->Boot(Registry::SingletonRegister<app::AppState>::instance(), router)
        .Forget();
    ASSERT_TRUE(FramesUntil([&] { return static_cast<bool>(host->page); }, 8000)); // a guard: real requests go first
    EXPECT_EQ(router->LastIntentId(), "show_login");
    for (int i = 0; i < 60; ++i) { // the page stays up until somebody signs in
        Frame();
    }
    EXPECT_EQ(completions, 1);

    auto signup = Tavrin::Network::Api::APIHandlerAsync::SignupAsGuestAsync("Again");
    ASSERT_TRUE(FramesUntil([&] { return signup.IsCompleted(); }, 8000));
    host->page->Close();
    ASSERT_TRUE(UntilBootCompletes(2)) << "nothing navigated on after the sign-in";
    EXPECT_TRUE(MorvixSocket::Instance().IsConnected());
    EXPECT_NE(router->LastIntentId(), "show_login");
    EXPECT_EQ(router->NavigationCount(), 3); // empty, sign-in, the entry
    EXPECT_EQ(Lines(CompleteLine), 2u);
}

} // namespace
