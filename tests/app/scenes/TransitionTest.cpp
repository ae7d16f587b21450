/*
 * Runs scene loads behind the shipped transition screens and checks when the cover closes, when
 * the scene arrives and when the cover opens again. Manager puts a LoadSceneManager on the kept
 * object and steps frames until its screen exists; loads started through AddressableSceneLoader
 * then run behind that screen. Watch notes the game time at which a log line is first seen and
 * When reads it back, so Watch has to be called in the frame loop of a test that uses When. The
 * progress bar and the puzzle pieces are tested by direct calls, without a load.
 */
#include "SceneFixture.h"

#include "app/scenes/AddressableSceneLoader.h"
#include "app/scenes/SceneComponents.h"
#include "app/scenes/SceneTransitionPuzzlePiecesController.h"
#include "app/scenes/SceneTransitionScreenFade.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <filesystem>

using app::AddressableSceneLoader;
using app::LoadSceneManager;
using app::SceneTransition;
using scenetest::SceneFixture;

namespace {

// The shipped transition templates on the shipped content, drawn offscreen.
class TransitionTest : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        SceneFixture::SetUp();
        // The components are registered before a template that names them can be instantiated from
        // the content.
        app::RegisterSceneComponents();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        screen = std::make_unique<engine::OffscreenRenderer>(320, 180);
        // The media frame is built on the renderer, so the renderer is made first, and TearDown
        // drops the media frame first.
        media = std::make_unique<engine::MediaFrame>(loop, *screen);
    }
    void TearDown() override {
        media.reset();
        SceneFixture::TearDown();
        // The catalogue stays open until the base fixture has finished its own teardown.
        engine::ContentCatalogue::Shared().Close();
    }
    // LoadSceneManager on the kept object with the transition template, once its screen is made.
    SceneTransition* Manager(const std::string& transition) {
        auto* manager = host->AddComponent<LoadSceneManager>();
        // The reference is set before the next frame runs, so the manager has it when it makes its
        // screen. If no screen appears, the expectation below fails and the caller gets null.
        manager->_transition = engine::AssetReference(transition);
        EXPECT_GT(FramesUntil([] { return LoadSceneManager::LoadedTransition() != nullptr; }), 0);
        return LoadSceneManager::LoadedTransition();
    }
    // The alpha is 1 when the screen is fully covered and 0 when the scene is fully visible.
    float CoverAlpha(SceneTransition* t) { return t->GetGameObject()->GetComponent<engine::CanvasGroup>()->alpha; }
    // The game time at which a line was first written, or -1.
    float When(const std::string& line) {
        auto it = seen.find(line);
        // Game time is not negative, so a result of at least 0 also proves that the line was
        // written.
        return it == seen.end() ? -1 : it->second;
    }
    void Watch(const std::vector<std::string>& lines) {
        for (const auto& l : log.Lines()) {
            for (const auto& w : lines) {
                // The whole text has to match. The log is scanned from its start at each call, and
                // the check of seen keeps the first time from being overwritten by later calls.
                if (l.text == w && !seen.count(w)) {
                    seen[w] = engine::Time::GameTime();
                }
            }
        }
    }

    std::unique_ptr<engine::OffscreenRenderer> screen;
    std::unique_ptr<engine::MediaFrame> media;
    std::map<std::string, float> seen;
};

const std::vector<std::string> kSteps{"OnSceneLoaded", "FadeInStarted", "FadeIn Completed"};

} // namespace

TEST_F(TransitionTest, TheSceneLoadsCoveredAndIsUncoveredNoSoonerThanTheMinimumTime) {
    SceneTransition* fade = Manager("SceneTransitionFade");
    ASSERT_NE(dynamic_cast<app::SceneTransitionScreenFade*>(fade), nullptr);
    EXPECT_FALSE(fade->GetGameObject()->ActiveSelf()) << "inactive between loads";
    AddressableSceneLoader loader;
    struct Case {
        std::string scene;
        float minTime;
        // With a minimum of 1 s the uncovering has to start between 1 s and 1 + 2/60 = 1.033 s.
        // With a minimum of 0 the 0.3 s fade-out sets the lower limit, and 0.4 s leaves six frames
        // of 1/60 s for the load.
        float uncoverFrom, uncoverBy; // seconds after the load was asked for
    };
    // The fade-out takes 0.3 s and the scene a frame or two: with no minimum the uncovering follows at once.
    for (const Case& c : {Case{"MainMenu", 1.0f, 1.0f, 1.0f + 2.0f / 60}, Case{"PoolGameplayScene", 0.0f, 0.3f, 0.4f}}) {
        SCOPED_TRACE(c.scene);
        fade->_minTransitionTime = c.minTime;
        log.Clear();
        // Both the log and the noted times are cleared, or the second case would read the times of
        // the first.
        seen.clear();
        const float start = engine::Time::GameTime();
        engine::Task<void> load = loader.LoadAsync(c.scene);
        // The screen is switched on within the LoadAsync call, before a frame has run.
        EXPECT_TRUE(fade->GetGameObject()->ActiveSelf());
        bool coveredWhileLoaded = false;
        ASSERT_GT(FramesUntil([&] {
                      Watch(kSteps);
                      if (!coveredWhileLoaded && ActiveScene() == c.scene) {
                          // The alpha is read only from the moment the new scene is active, and
                          // one reading above 0.9 is enough.
                          coveredWhileLoaded = CoverAlpha(fade) > 0.9f; // the uncovering may just have begun
                      }
                      return load.IsCompleted();
                  }),
                  0);
        EXPECT_TRUE(load.IsCompletedSuccessfully());
        EXPECT_TRUE(coveredWhileLoaded) << "the new scene came up behind the cover";
        // The scene's arrival and the start of the uncovering may be noted in the same frame, so
        // equal times pass. The fade itself takes time, so its end has to be later than its start.
        EXPECT_LE(When("OnSceneLoaded"), When("FadeInStarted"));
        EXPECT_LT(When("FadeInStarted"), When("FadeIn Completed"));
        // The small tolerance absorbs float rounding in the summed frame times.
        EXPECT_GE(When("FadeInStarted") - start, c.uncoverFrom - 1e-4f);
        EXPECT_LE(When("FadeInStarted") - start, c.uncoverBy + 1e-4f);
        EXPECT_EQ(LoadSceneManager::CurrentScene().name, c.scene);
        EXPECT_EQ(ActiveScene(), c.scene);
        EXPECT_FALSE(fade->GetGameObject()->ActiveSelf()) << "put away once the load is reported";
    }
}

TEST_F(TransitionTest, AFailedLoadIsUncoveredAndReportedAsFailed) {
    SceneTransition* fade = Manager("SceneTransitionFade");
    AddressableSceneLoader loader;
    engine::Task<void> load = loader.LoadAsync("Broken");
    ASSERT_GT(FramesUntil([&] {
                  Watch(kSteps);
                  return load.IsCompleted();
              }),
              0)
        << "the wait ends";
    EXPECT_NE(load.Exception(), nullptr);
    EXPECT_GE(When("FadeIn Completed"), 0) << "uncovered";
    // A failed load has to go through the uncovering as well, or the player would be left behind a
    // closed cover.
    EXPECT_FLOAT_EQ(CoverAlpha(fade), 0.0f);
    EXPECT_FALSE(fade->GetGameObject()->ActiveSelf());
    EXPECT_EQ(LoadSceneManager::CurrentScene().name, "") << "no scene was loaded";
}

TEST_F(TransitionTest, TheProgressBarShowsTheDownloadsFractionAsWholePercent) {
    SceneTransition* fade = Manager("SceneTransitionFade");
    engine::Slider* bar = fade->ProgressBar();
    ASSERT_NE(bar, nullptr);
    struct Case {
        int64_t received;
        std::string label;
    };
    // The download is 1000 bytes in all and halves round up: 456 is 45.6 and gives 46%, 995 is
    // 99.5 and gives 100%, 125 is 12.5 and gives 13%. The bar itself keeps the unrounded fraction.
    for (const Case& c : {Case{456, "46%"}, Case{0, "0%"}, Case{995, "100%"}, Case{125, "13%"}}) {
        fade->UpdateProgressbar(*scenetest::PartDownload(c.received));
        EXPECT_FLOAT_EQ(bar->Value(), static_cast<float>(c.received) / 1000) << c.label;
        // The argument includes inactive objects in the search; the screen is inactive here
        // because no load is running.
        EXPECT_EQ(bar->GetGameObject()->GetComponentInChildren<engine::Text>(true)->GetText(), c.label);
    }
    // A variant without a bar changes nothing.
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    auto* plain = bare->AddComponent<app::SceneTransitionScreenFade>();
    engine::DownloadHandle download("x");
    plain->UpdateProgressbar(download);
    EXPECT_EQ(plain->ProgressBar(), nullptr);
}

TEST_F(TransitionTest, PuzzlePiecesTurnBackInBatchesNearestFirst) {
    struct Case {
        float parallel;
        std::vector<int> batches;
    };
    // A batch is one piece more than parallelRotateCount: with 2, ten pieces turn as 3 + 3 + 3 +
    // 1, and with 0 they turn one by one.
    for (const Case& c : {Case{2, {3, 3, 3, 1}}, Case{0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}) {
        SCOPED_TRACE(c.parallel);
        engine::GameObject* root = engine::GameObject::Create("Puzzle");
        // The root stays inactive while it is put together, so the controller does not wake before
        // its fields and pieces are in place.
        root->SetActive(false);
        engine::GameObject* grid = engine::GameObject::Create("Grid");
        grid->GetTransform()->SetParent(root->GetTransform());
        engine::GameObject* pivot = engine::GameObject::Create("Pivot");
        pivot->GetTransform()->SetParent(grid->GetTransform());
        std::vector<engine::Transform*> byDistance; // nearest first
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* p = engine::GameObject::Create("Piece" + std::to_string(i));
            p->GetTransform()->SetParent(grid->GetTransform());
            // Piece0 lies at x = 10 and Piece9 at x = 1, with the pivot at the origin. Child order
            // is thus the reverse of the expected order, and the controller has to sort.
            p->GetTransform()->SetLocalPosition({static_cast<float>(10 - i), 0, 0}); // listed farthest first
            p->AddComponent<app::SceneTransitionPuzzlePieceItem>()->depthPivot = pivot->GetTransform();
            byDistance.insert(byDistance.begin(), p->GetTransform());
        }
        auto* puzzle = root->AddComponent<app::SceneTransitionPuzzlePiecesController>();
        puzzle->puzzleGrid = grid;
        puzzle->parallelRotateCount = c.parallel;
        puzzle->effectDuration = 6;
        puzzle->rotateSpeed = 600; // ten seconds: a started piece is still turning at the end
        root->SetActive(true);
        ASSERT_EQ(puzzle->transitionPuzzlePieces.size(), 10u);

        puzzle->onScreenFadeout.Invoke();
        std::vector<int> batches;
        int started = 0;
        for (int frame = 0; frame < 200 && started < 10; ++frame) {
            Frame();
            int now = 0;
            for (engine::Transform* t : byDistance) {
                // A piece counts while a tween runs on it and it is still turned by more than 90
                // degrees. Because the turn back is slow, earlier batches still count when the
                // next one starts, so the total only grows.
                now += engine::Tweens::IsTweening(t) && t->LocalEulerAngles().z > 90 ? 1 : 0;
            }
            // The growth since the last count is the size of the new batch: going from 3 to 6
            // turning pieces adds a 3. The first frames are left out because the turn over also
            // passes 90 degrees.
            if (frame > 5 && now > started) { // after the quick turn over
                batches.push_back(now - started);
                // The ones turning are the nearest.
                for (int i = 0; i < now; ++i) {
                    // With now pieces turning, the first now entries by distance must be the ones,
                    // which rules out a batch that skips a nearer piece.
                    EXPECT_TRUE(engine::Tweens::IsTweening(byDistance[i])) << i;
                }
                started = now;
            }
        }
        EXPECT_EQ(batches, c.batches);
        EXPECT_EQ(puzzle->transitionPuzzlePieces.front()->GetTransform(), byDistance.front()) << "sorted by depth";
        // Tweens are still running on the pieces, so they are dropped before their targets are
        // destroyed. The frame after that lets the destruction happen before the next case builds
        // its own puzzle.
        engine::Tweens::Reset();
        engine::Object::Destroy(root);
        Frame();
    }
}
