#pragma once

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/PlatformShell.h"
#include "foundation/currency/Economy.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"

#include "StandInServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pool::testing {

namespace Api = Tavrin::Network::Api;
namespace Auth = Tavrin::Network::Auth;
using Kavo::Core::WebCore;
using Kavo::Api::ResponseStatus;

// A real frame loop, a stand-in server, a private data folder and a fake device, with every static of the REST
// layer back to the state of a fresh process.
class RestFixture : public ::testing::Test {
protected:
    // The server outlives the single test, so SetUp has to reset it or scripts and recorded
    // requests would carry over to the next test.
    static void SetUpTestSuite() { server_ = new StandInServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // mkdtemp writes the unique suffix into this buffer, so it must be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/rest-data-XXXXXX";
        dataDir_ = mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dataDir_);
        engine::PlatformShell::Install(&platform);
        platform.language = "Persian";
        platform.version = "1.0.6";
        // The resets come first because the lines below install the storage, states and cookie
        // store into these same statics.
        ResetStatics();
        Server().Reset();
        host = engine::GameObject::Create("Network");
        initializer = host->AddComponent<Tavrin::Network::NetworkInitializer>();
        initializer->configSO = std::make_shared<Tavrin::Network::Config::NetworkConfigSO>();
        initializer->configSO->BASE_URL = Server().BaseUrl();
        std::vector<Qarn::Economy::CurrencyDefinition> currencies{{"COIN", "Coin", 1000000000, 0, false},
                                                                  {"CASH", "Cash", 1000000000, 0, false}};
        Qarn::Economy::Configuration::Load().UpdateCurrencies(&currencies);
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance() = std::make_shared<app::AppState>();
        Kavo::EventManager::Simulation::SingletonRegister<app::AppLaunchContext>::instance() =
            std::make_shared<app::AppLaunchContext>();
        WebCore::SetCookieStore(Auth::SessionCookieStore());
    }

    void TearDown() override {
        ResetStatics();
        engine::PlatformShell::Install(nullptr);
        engine::Paths::Reset();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    static void ResetStatics() {
        WebCore::Reset();
        Api::APIHandler::Reset();
        Api::APIListener::ClearAll();
        Auth::Authenticator::Reset();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Auth::SessionCookies::Forget();
        Qarn::Economy::Economy::Reset();
        // Requests made one after another go out at once; the spacing test sets it back to 1.
        WebCore::rateLimitTime = 0.0f;
    }

    // The facade initialised against the stand-in.
    void InitializeRest() {
        // A failed ASSERT leaves only this function. When it is called from SetUp, GoogleTest
        // still skips the test body after such a fatal failure.
        ASSERT_TRUE(Api::APIHandler::Initialize(Server().BaseUrl(), "dev-1", "1.0.6", initializer));
        WebCore::SetCookieStore(Auth::SessionCookieStore());
    }

    // The limit only ends a wait that failed: a sanitizer build on a loaded machine takes well over 10 s for a page
    // whose requests go one second apart.
    template <class F>
    bool RunUntil(F done, double limitSeconds = 30.0) {
        // The condition is tested before the deadline, so one that already holds succeeds without
        // stepping a frame.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            app.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The limit is one second longer than the wait, so the condition ends the loop and not the
    // timeout: RunFor(0.1) stops at 0.1 s with a limit of 1.1 s.
    void RunFor(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        RunUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
    }

    // Calls `start` with a callback and waits for it; returns the reply.
    template <class R, class Start>
    R Call(Start start) {
        std::optional<R> got;
        int calls = 0;
        start([&](const R& r) {
            got = r;
            ++calls;
        });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); })) << "no reply";
        // A few more frames give a duplicate callback time to show up; stopping at the first reply
        // would hide it.
        RunFor(0.02);
        EXPECT_EQ(calls, 1);
        // After a timeout the test goes on with a default reply, so its own expectations fail
        // instead of an empty optional being read.
        return got.value_or(R{});
    }

    static StandInServer& Server() { return *server_; }
    // The last recorded request.
    nlohmann::json LastRequest() {
        auto all = Server().Requests();
        return all.empty() ? nlohmann::json() : all.back();
    }
    // The headers are one flat array of name, value, name, value, hence the step of 2. Names match
    // without regard to case, and the first match wins. A missing header and an empty one both
    // give "".
    static std::string Header(const nlohmann::json& request, const std::string& name) {
        const auto& h = request["headers"];
        for (size_t i = 0; i + 1 < h.size(); i += 2) {
            std::string n = h[i];
            if (std::equal(n.begin(), n.end(), name.begin(), name.end(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                return h[i + 1];
            }
        }
        return "";
    }

    engine::Application app;
    engine::FakePlatform platform;
    engine::GameObject* host = nullptr;
    Tavrin::Network::NetworkInitializer* initializer = nullptr;
    std::filesystem::path dataDir_;
    static inline StandInServer* server_ = nullptr;
};

} // namespace pool::testing
