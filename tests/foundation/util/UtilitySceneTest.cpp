/*
 * Exercises the scene helpers against live objects: animation playback, pixel conversion, changes
 * over an object tree, download checks, the clipboard and sprite copies. Coroutine helpers are
 * started on a host behaviour and advance only while Run steps the manual clock; the others act at
 * once. Several tests also read the captured log, because a bad argument is answered with a log
 * line rather than an exception.
 */
#include "foundation/util/Utility.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldRenderers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace foundation {
namespace {

struct Host : engine::Behaviour {};

class UtilitySceneTest : public ::testing::Test {
protected:
    void SetUp() override { host = engine::GameObject::Create("host")->AddComponent<Host>(); }
    void Run(double seconds) {
        // The small slack keeps rounding in the repeated additions of 0.05 from adding one frame
        // too many, which would blur the time windows checked below.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            app.Step(0.05);
        }
    }
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    Host* host = nullptr;
};

TEST_F(UtilitySceneTest, PlayAnimationFindsTheLayerWithTheStateAndWaitsItsLength) {
    // Idle is in both layers but Spin only in the second, so the search has to go past the first
    // layer. Layers count from zero, hence layer 1 in the log.
    auto parsed = engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
      "clips": {"Spin": {"length": 0.5, "tracks": [{"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]}},
      "layers": [{"states": [{"name": "Idle"}]}, {"states": [{"name": "Idle"}, {"name": "Spin", "clip": "Spin"}]}]})"));
    ASSERT_TRUE(parsed.Ok()) << parsed.GetError().Text();
    auto controller = parsed.Value();
    auto* animator = host->GetGameObject()->AddComponent<engine::Animator>();
    animator->SetController(controller);
    struct Case {
        engine::Animator* animator;
        std::string state;
        double doneBefore, doneAfter; // seconds from the start
        const char* line;
    };
    // Each pair of times brackets the moment of completion. Spin ends after the 0.2 s delay plus
    // its 0.5 s clip, at 0.7, between 0.65 and 0.85. Without a playable state only the delay
    // counts, so 0.2 falls between 0.15 and 0.25.
    const Case cases[] = {
        {animator, "Spin", 0.65, 0.85, "State 'Spin' exists in layer 1."},
        {animator, "Jump", 0.15, 0.25, "State 'Jump' does not exist in any layer."},
        {nullptr, "Spin", 0.15, 0.25, "Animator or state name is not set."},
        {animator, "", 0.15, 0.25, "Animator or state name is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Two cases expect the same line, so an old entry would let the second pass without
        // logging anything.
        log.Clear();
        int done = 0;
        host->StartRoutine(Utility::PlayAnimation(0.2f, c.animator, c.state, [&] { ++done; }));
        Run(c.doneBefore);
        EXPECT_EQ(done, 0);
        Run(c.doneAfter - c.doneBefore);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.line));
    }
}

TEST_F(UtilitySceneTest, PixelsBecomeCanvasUnitsByTheScalersMatch) {
    engine::GameObject* go = engine::CreateUiObject("Canvas", nullptr);
    auto* canvas = go->AddComponent<engine::Canvas>();
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    canvas->FitScreen(640, 720); // width halves, height stays
    struct Case {
        float match;
        Vector2Int expected;
    };
    // The canvas is half the reference width and its full height, so the factors are 0.5 and 1.
    // Match 0 takes the width and turns 100.9 into 50; match 0.5 mixes both to 0.75 and gives 75
    // and 38. Match 3 lies outside the range and behaves like 1.
    for (const Case& c : {Case{0, {50, 25}}, Case{1, {100, 50}}, Case{0.5f, {75, 38}}, Case{3, {100, 50}}}) {
        scaler->matchWidthOrHeight = c.match;
        canvas->FitScreen(640, 720);
        EXPECT_EQ(Utility::ConvertPixelToCanvasSize(canvas, 100.9f, 50.9f), c.expected) << c.match;
    }
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    // Without scaling only the fraction goes, towards zero: -50.9 becomes -50, not -51. A null
    // canvas is converted the same way.
    EXPECT_EQ(Utility::ConvertPixelToCanvasSize(canvas, 100.9f, -50.9f), (Vector2Int{100, -50}));
    EXPECT_EQ(Utility::ConvertPixelToCanvasSize(nullptr, 7.5f, 8.5f), (Vector2Int{7, 8}));

    const engine::Vector3 center = Utility::GetCanvasCenterPositon(canvas);
    const engine::Vector2 size = canvas->Rect()->Size();
    EXPECT_FLOAT_EQ(center.x, size.x * 0.5f);
    // The centre's y is negative because y grows upwards and the centre lies below the corner it
    // is measured from.
    EXPECT_FLOAT_EQ(center.y, -size.y * 0.5f);
    EXPECT_EQ(Utility::GetCanvasCenterPositon(nullptr).x, 0.f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Canvas is not assigned."));
}

TEST_F(UtilitySceneTest, RecursiveChangesReachEverySpriteRendererOfTheTree) {
    engine::SortingLayers::Add("Balls");
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* child = engine::GameObject::Create("Child", root);
    engine::GameObject* grandchild = engine::GameObject::Create("Grandchild", child);
    std::vector<engine::SpriteRenderer*> renderers;
    // The child in the middle gets no renderer, so the walk must carry on through objects that
    // have none.
    for (engine::GameObject* go : {root, grandchild}) {
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = 3;
        renderers.push_back(r);
    }
    // The number is added to the existing order, 3 + 2 = 5, which keeps the order among sprites of
    // one tree. SetSpriteSorting below sets the order outright.
    Utility::ChangeSortingLayerRecursively(root, "Balls", 2);
    Utility::ChangeRendererColorRecursively(root, {1, 0, 0, 0.5f});
    for (auto* r : renderers) {
        EXPECT_EQ(r->sortingOrder, 5);
        EXPECT_EQ(r->sortingLayerID, engine::SortingLayers::IdOf("Balls"));
        EXPECT_FLOAT_EQ(r->color.a, 0.5f);
    }
    Utility::SetSpriteSorting(renderers[0], 9);
    Utility::SetSpriteSorting(nullptr, 9);
    EXPECT_EQ(renderers[0]->sortingOrder, 9);

    Utility::ChangeLayerRecursively(root, "UI");
    EXPECT_EQ(grandchild->Layer(), engine::LayerMask::NameToLayer("UI"));
    Utility::ChangeLayerRecursively(nullptr, "UI");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "changing layer root is null"));
}

TEST_F(UtilitySceneTest, NeedToDownloadCombinesTheAnswersOfEveryAddress) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("pool_util_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "text");
    std::ofstream(root / "text/a.json") << "{}";
    std::ofstream(root / "catalogue.json") << R"({"entries": {"a": {"type": "text", "file": "text/a.json"}}})";
    ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(root));
    struct Case {
        std::vector<std::string> keys;
        bool need;
    };
    // No addresses at all counts as needing a download, and one missing address is enough. It is
    // tried in both positions, so that neither the first nor the last answer alone can decide.
    const Case cases[] = {{{}, true}, {{"a"}, false}, {{"missing", "a"}, true}, {{"a", "missing"}, true}};
    for (const Case& c : cases) {
        // Stays empty until the callback runs, which tells no answer apart from an answer of
        // false.
        std::optional<bool> answer;
        host->StartRoutine(Utility::NeedToDownload(c.keys, [&](bool need) { answer = need; }));
        Run(0.3);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.need) << c.keys.size();
    }
    // The catalogue is shared by the whole process, so it is closed before its files are removed.
    engine::ContentCatalogue::Shared().Close();
    std::filesystem::remove_all(root);
}

TEST_F(UtilitySceneTest, ClipboardAndPivotCopies) {
    Utility::SetClipboard("کد دعوت 1234");
    EXPECT_EQ(Utility::Clipboard(), "کد دعوت 1234");
    uint32_t px[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    auto sprite = engine::Sprite::FromTexture(engine::Texture::FromPixels(2, 2, px));
    // The copy shares the texture of the original and differs in its pivot; a null sprite gives
    // null back.
    auto moved = Utility::CreateSpriteWithNewPivot(sprite, {0, 1});
    EXPECT_EQ(moved->GetTexture(), sprite->GetTexture());
    EXPECT_FLOAT_EQ(moved->Pivot().y, 1.f);
    EXPECT_EQ(Utility::CreateSpriteWithNewPivot(nullptr, {0, 0}), nullptr);
}

} // namespace
} // namespace foundation
