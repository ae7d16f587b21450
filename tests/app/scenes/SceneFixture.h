#pragma once

#include "app/scenes/LoadSceneManager.h"
#include "engine/content/DownloadHandle.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace scenetest {

// A download of one 1000-byte file that has `received` bytes so far.
inline std::shared_ptr<engine::DownloadHandle> PartDownload(int64_t received) {
    auto download = std::make_shared<engine::DownloadHandle>("pack");
    engine::DownloadHandle::File file;
    file.relative = "atlases/pack.png";
    file.size = 1000;
    file.received = received;
    download->Files().push_back(file);
    download->Begin(1000);
    download->Received();
    return download;
}

// A frame loop of 1/60 s frames on a manual clock, the boot scene open as at launch and the lobby and match
// scenes registered (each builds one object named after it); "Broken" is not registered.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::LoadSceneManager::Reset();
        for (const char* name : {"Initialization", "MainMenu", "PoolGameplayScene"}) {
            engine::SceneManager::RegisterScene(
                name, [this, name](engine::Scene&) { built[name] = engine::Ref<engine::GameObject>(engine::GameObject::Create(name)); });
        }
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Initialization"));
        // Kept across loads, as the app root's object is.
        host = engine::GameObject::Create("[LoadSceneManager]");
        engine::GameObject::DontDestroyOnLoad(host);
    }
    void TearDown() override {
        if (host != nullptr) {
            engine::Object::Destroy(host);
            host = nullptr;
        }
        app::LoadSceneManager::Reset();
        engine::Tweens::Reset();
        engine::SceneManager::Reset();
        engine::SceneManager::ClearRegistrations();
    }
    void Frame() { loop.Step(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    template <class Done> int FramesUntil(Done done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (done()) {
                return i;
            }
        }
        return -1;
    }
    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }

    engine::ManualClock clock;
    engine::Application loop{&clock};
    engine::LogCapture log;
    engine::GameObject* host = nullptr;
    // The object each scene built last, absent once that scene is unloaded.
    std::map<std::string, engine::Ref<engine::GameObject>> built;
    bool Alive(const std::string& scene) const {
        auto it = built.find(scene);
        return it != built.end() && it->second;
    }
};

} // namespace scenetest
