// A scene switch through LoadSceneManager in a real window on an X server the test starts, behind the fading cover
// and behind the puzzle cover: a frame while the cover hides the switch and the frame of the new scene after it.

#include "GoldenImage.h"
#include "SceneFixture.h"
#include "Xvfb.h"

#include "app/scenes/AddressableSceneLoader.h"
#include "app/scenes/SceneComponents.h"
#include "app/scenes/SceneTransition.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <filesystem>

using app::AddressableSceneLoader;
using app::LoadSceneManager;
using app::SceneTransition;

namespace {

constexpr const char* kGolden = POOL_SOURCE_DIR "/tests/app/scenes/golden/";

// A scene that fills the screen with one colour and its name.
void BuildNamedScene(const char* title, engine::Color colour) {
    engine::GameObject* root = engine::CreateUiObject("Screen", nullptr);
    root->AddComponent<engine::Canvas>();
    auto* rect = static_cast<engine::RectTransform*>(root->GetTransform());
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    root->AddComponent<engine::Image>()->color = colour;
    engine::GameObject* label = engine::CreateUiObject("Title", root);
    static_cast<engine::RectTransform*>(label->GetTransform())->SetSizeDelta({900, 120});
    auto* text = label->AddComponent<engine::Text>();
    text->SetText(title);
    text->fontSize = 72;
    text->horizontalAlignment = engine::HorizontalAlign::Center;
}

class TransitionWindowTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        media = std::make_unique<engine::MediaFrame>(loop, *window);
        media->present = false;
        app::RegisterSceneComponents();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        SceneFixture::SetUp();
        engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene&) {
            BuildNamedScene("لابی", {0.13f, 0.42f, 0.27f});
        });
        engine::SceneManager::RegisterScene("PoolGameplayScene", [](engine::Scene&) {
            BuildNamedScene("میز بازی", {0.45f, 0.16f, 0.2f});
        });
    }
    void TearDown() override {
        if (!server) {
            return;
        }
        // The kept objects go before the fonts do.
        for (const auto& object : kept) {
            if (object) {
                engine::Object::Destroy(object.Get());
            }
        }
        Frame();
        SceneFixture::TearDown();
        media.reset();
        window.reset();
        engine::ContentCatalogue::Shared().Close();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::SdlSystem::Shutdown();
    }
    // Frames of 1/30 s: half the drawing of 60 frames a second, the same moments.
    void Step() { loop.Step(1.0 / 30.0); }
    void WindowFrame() {
        Step();
        window->EndFrame();
    }
    void WindowFrames(int n) {
        for (int i = 0; i < n; ++i) {
            WindowFrame();
        }
    }
    SceneTransition* Manager(const std::string& transition) {
        engine::GameObject* object = engine::GameObject::Create("[LoadSceneManager " + transition + "]");
        engine::GameObject::DontDestroyOnLoad(object);
        kept.emplace_back(object);
        object->AddComponent<LoadSceneManager>()->_transition = engine::AssetReference(transition);
        for (int i = 0; i < 30 && LoadSceneManager::LoadedTransition() == nullptr; ++i) {
            WindowFrame();
        }
        return LoadSceneManager::LoadedTransition();
    }
    // The frame drawn now against its golden (POOL_UPDATE_GOLDEN=1 writes it).
    void ExpectScreen(const std::string& golden) {
        SCOPED_TRACE(golden);
        enginetest::ExpectMatchesGolden(*window, kGolden + golden, 12, 600);
    }
    // Switches to `scene` behind the transition; the covered frame is compared `coveredAfter` frames in.
    void SwitchBehind(SceneTransition* cover, const std::string& scene, int coveredAfter, const std::string& name) {
        AddressableSceneLoader loader;
        engine::Task<void> load = loader.LoadAsync(scene);
        WindowFrames(coveredAfter);
        ASSERT_FALSE(load.IsCompleted());
        EXPECT_EQ(ActiveScene(), scene) << "the new scene is up behind the cover";
        // A download of the next pack under way, as the cover shows it.
        cover->UpdateProgressbar(*scenetest::PartDownload(456));
        Step();
        ExpectScreen(name + "_covered.png");
        window->EndFrame();
        for (int i = 0; i < 300 && !load.IsCompleted(); ++i) {
            WindowFrame();
        }
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        Step();
        ExpectScreen(name + "_uncovered.png");
        window->EndFrame();
        EXPECT_FALSE(cover->GetGameObject()->ActiveSelf());
    }

    std::unique_ptr<enginetest::Xvfb> server;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<engine::MediaFrame> media;
    std::vector<engine::Ref<engine::GameObject>> kept;
};

} // namespace

// One test for both covers: the fonts of one process do not outlive the SDL shutdown between two tests.
TEST_F(TransitionWindowTest, ASceneSwitchBehindTheFadingCoverAndBehindThePuzzleCover) {
    SceneTransition* fade = Manager("SceneTransitionFade");
    ASSERT_NE(fade, nullptr);
    ASSERT_NO_FATAL_FAILURE(SwitchBehind(fade, "MainMenu", 18, "fade")); // 0.6 s in: covered, the lobby behind it

    LoadSceneManager::Reset();
    SceneTransition* puzzle = Manager("SceneTransitionPuzzle");
    ASSERT_NE(puzzle, nullptr);
    // 1.75 s in: the grid is away and the rain of pieces falls while the match scene loads behind it.
    SwitchBehind(puzzle, "PoolGameplayScene", 52, "puzzle");
}
