#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->GetTransform()); }

// A 1280 x 720 screen with one canvas: a title, and a scroll view of 500 rows (a background, a name and a coin
// count each), laid out by a vertical group in a content that fits its height: the shop's and leaderboard's shape.
// About ten rows show in the viewport; the rest are below it. Above it, on a canvas of its own, a toast.
struct ListScene {
    explicit ListScene(int rows = 500) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SdlSystem::InitVideo();
        Input::Reset();
        Input::SetPollSdl(false);
        renderer = std::make_unique<OffscreenRenderer>(1280, 720);
        frame = std::make_unique<MediaFrame>(app, *renderer);
        frame->present = false;
        GameObject* canvasObject = CreateUiObject("Canvas", nullptr);
        canvasObject->AddComponent<Canvas>();
        GameObject* title = CreateUiObject("Title", canvasObject);
        Rect(title)->SetAnchors({0, 1}, {1, 1});
        Rect(title)->SetSizeDelta({0, 80});
        Rect(title)->SetAnchoredPosition({0, -40});
        title->AddComponent<Text>()->SetText("فروشگاه");

        GameObject* view = CreateUiObject("Scroll View", canvasObject);
        Rect(view)->SetAnchors({0.1f, 0.05f}, {0.9f, 0.85f});
        Rect(view)->SetSizeDelta({0, 0});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->inertia = false;
        GameObject* content = CreateUiObject("Content", view);
        content_ = Rect(content);
        content_->SetAnchors({0, 1}, {1, 1});
        content_->SetPivot({0.5f, 1});
        content_->SetSizeDelta({0, 0});
        auto* group = content->AddComponent<VerticalLayoutGroup>();
        group->spacing = 4;
        group->childControlHeight = true;
        group->childControlWidth = true;
        group->childForceExpandHeight = false;
        content->AddComponent<ContentSizeFitter>()->verticalFit = true;
        scroll->content = content_;
        for (int i = 0; i < rows; ++i) {
            GameObject* row = CreateUiObject("Row", content);
            row->AddComponent<Image>()->color = Color{0.2f, 0.2f, 0.3f, 1};
            auto* element = row->AddComponent<LayoutElement>();
            element->preferredHeight = 56;
            GameObject* name = CreateUiObject("Name", row);
            Rect(name)->SetAnchors({0.4f, 0}, {1, 1});
            Rect(name)->SetSizeDelta({0, 0});
            name->AddComponent<Text>()->SetText("بازیکن " + std::to_string(i + 1));
            GameObject* coins = CreateUiObject("Coins", row);
            Rect(coins)->SetAnchors({0, 0}, {0.4f, 1});
            Rect(coins)->SetSizeDelta({0, 0});
            coins->AddComponent<Text>()->SetText(std::to_string(1000 * (i + 1)) + " سکه");
        }
        GameObject* toastCanvas = CreateUiObject("Toast Canvas", nullptr);
        toastCanvas->AddComponent<Canvas>()->sortingOrder = 10;
        toast = CreateUiObject("Toast", toastCanvas);
        Rect(toast)->SetSizeDelta({400, 60});
        toast->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};
        toast->AddComponent<Text>()->SetText("ذخیره شد");
        app.Step(1.0 / 60.0);
        app.Step(1.0 / 60.0);
    }
    ~ListScene() {
        frame.reset();
        Input::Reset();
    }

    ManualClock clock;
    Application app{&clock};
    std::unique_ptr<OffscreenRenderer> renderer;
    std::unique_ptr<MediaFrame> frame;
    ScrollRect* scroll = nullptr;
    RectTransform* content_ = nullptr;
    GameObject* toast = nullptr;
};

// A whole frame (input step, updates, layout, drawing offscreen) when nothing changed.
void BM_ListFrameUnchanged(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) {
        scene.app.Step(1.0 / 60.0);
    }
    state.SetLabel("500-row scroll list, us per frame");
}
BENCHMARK(BM_ListFrameUnchanged)->Unit(benchmark::kMicrosecond);

// A whole frame while an object of another canvas (the toast) is switched on or off every frame.
void BM_ListFrameUnrelatedToggle(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) {
        scene.toast->SetActive(!scene.toast->ActiveSelf());
        scene.app.Step(1.0 / 60.0);
    }
    state.SetLabel("500-row scroll list, us per frame");
}
BENCHMARK(BM_ListFrameUnrelatedToggle)->Unit(benchmark::kMicrosecond);

// A whole frame with 10 rows (about what the viewport shows) and with 500 (the rest hidden below the viewport).
void BM_ListFrameRows(benchmark::State& state) {
    ListScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.app.Step(1.0 / 60.0);
    }
    state.SetLabel("us per frame");
}
BENCHMARK(BM_ListFrameRows)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole frame while the list scrolls: the content moves every frame.
void BM_ListFrameScrolling(benchmark::State& state) {
    ListScene scene;
    float t = 0, step = 0.002f;
    for (auto _ : state) {
        t += step;
        if (t > 1 || t < 0) {
            step = -step;
            t += 2 * step;
        }
        scene.scroll->SetNormalizedPosition({0, t});
        scene.app.Step(1.0 / 60.0);
    }
    state.SetLabel("500-row scroll list, us per frame");
}
BENCHMARK(BM_ListFrameScrolling)->Unit(benchmark::kMicrosecond);

// The canvases' share of a frame without the drawing: fitting, layout and the walks (the input step and the draw
// step each prepare once).
void BM_ListPrepareUnchanged(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) {
        UiSystem::Prepare(1280, 720);
        UiSystem::Prepare(1280, 720);
    }
    state.SetLabel("500-row scroll list, us per frame");
}
BENCHMARK(BM_ListPrepareUnchanged)->Unit(benchmark::kMicrosecond);

// The canvases' share of a frame while an object of another canvas is switched on or off every frame.
void BM_ListPrepareUnrelatedToggle(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) {
        scene.toast->SetActive(!scene.toast->ActiveSelf());
        UiSystem::Prepare(1280, 720);
        UiSystem::Prepare(1280, 720);
    }
    state.SetLabel("500-row scroll list, us per frame");
}
BENCHMARK(BM_ListPrepareUnrelatedToggle)->Unit(benchmark::kMicrosecond);

// The pointer's targets of the canvas, as a press looks them up.
void BM_ListPointerTargets(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) {
        for (Canvas* c : UiSystem::DrawOrder()) {
            benchmark::DoNotOptimize(UiSystem::Targets(c));
        }
    }
}
BENCHMARK(BM_ListPointerTargets)->Unit(benchmark::kMicrosecond);

} // namespace
