#pragma once

#include "tests/foundation/TempFolder.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "foundation/events/Simulation.h"
#include "match/view/GameplayModel.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace match::testing {

// One frame-loop world for a match test: a test clock, the shipped content, a fresh data folder and stored
// preferences, no signed-in user, a zero server offset, and a scene with the gameplay model and two player icons.
class MatchTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        engine::Paths::SetContentPath(std::filesystem::path(POOL_SOURCE_DIR) / "content");
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        engine::Random::InitState(1234);
        Tavrin::Network::Auth::Authenticator::Reset();
        MorvixExtensions::offset = 0;
        engine::GameObject* scene = engine::GameObject::Create("PoolGameplayScene");
        model = scene->AddComponent<GameplayModel>();
        icon1 = engine::GameObject::Create("Player1Icon", scene)->AddComponent<PlayerIconVisualizerUI>();
        icon1->isClient = true;
        icon2 = engine::GameObject::Create("Player2Icon", scene)->AddComponent<PlayerIconVisualizerUI>();
        model->player1Icon = icon1;
        model->player2Icon = icon2;
    }
    void TearDown() override {
        // The sign-in proxy a test made must not outlive the event hubs at process exit.
        Tavrin::Network::Auth::Authenticator::Reset();
        Kavo::EventManager::Simulation::Clear();
        engine::Paths::Reset();
    }

    // One frame of `seconds`.
    void Frame(double seconds = 1.0 / 60.0) { app.Step(seconds); }
    // Frames until `done` holds; false when it did not within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 6000, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            Frame(seconds);
        }
        return done();
    }
    void RunFor(double seconds, double frame = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            Frame(frame);
        }
    }

    foundation::testing::TempFolder data;
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    GameplayModel* model = nullptr;
    PlayerIconVisualizerUI* icon1 = nullptr;
    PlayerIconVisualizerUI* icon2 = nullptr;
};

} // namespace match::testing
