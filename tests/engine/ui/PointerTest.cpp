/*
 * Drives the UI with injected mouse, touch and key events and checks which handlers run. Input is
 * queued through Input::Inject..., and a call to Frame() or Click() then steps the application so
 * that the events are handled; expectations come after that step. The scenes are built from the
 * fixture's Box rectangles in screen pixels, so whether a point hits an object can be worked out
 * from the numbers. Handlers report through local counters captured by reference or through a
 * recording component.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

#include <SDL2/SDL.h>

using namespace engine;
using enginetest::UiFixture;

namespace {

class PointerTest : public UiFixture {
protected:
    // The listener keeps a reference to `clicks`, so the counter must outlive the last press of
    // the button. The button covers x to x + 200 and y to y + 100.
    Button* MakeButton(const char* name, GameObject* parent, float x, float y, int& clicks) {
        GameObject* go = Box(name, parent, x, y, 200, 100);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
};

} // namespace

// Below covers 100..300 by 100..200 and Above 150..350 by 120..220, so (200, 150) lies in both and
// (110, 110) in Below alone.
TEST_F(PointerTest, ClickReachesTheTopmostInteractableButtonOnly) {
    int below = 0, above = 0;
    MakeButton("Below", canvasObject, 100, 100, below);
    Button* top = MakeButton("Above", canvasObject, 150, 120, above); // drawn later: on top
    Frame();
    Click(200, 150); // where both overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Click(110, 110); // only the lower one is there
    EXPECT_EQ(below, 1);
    // A top button that is not interactable still covers the one below it.
    top->SetInteractable(false);
    // Neither counter moves: the disabled button takes the hit without running its handler, and
    // the click does not fall through to the one underneath.
    Click(200, 150);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    // A press that ends outside the button is no click.
    top->SetInteractable(true);
    // Press and release are queued together and handled in one frame; (500, 500) lies outside both
    // buttons, so the press on Above comes to nothing.
    Input::InjectMouseButton(200, 150, true);
    Input::InjectMouseButton(500, 500, false);
    Frame();
    EXPECT_EQ(above, 1);
}

// Both buttons fill the same rectangle, so the canvas order alone decides. The fixture's canvas is
// raised to 5 against the popup's 2, which makes the button named Low the one that gets the click,
// although the popup was created later.
TEST_F(PointerTest, HigherSortingOrderCanvasIsOnTop) {
    int low = 0, high = 0;
    MakeButton("Low", canvasObject, 100, 100, low);
    GameObject* popupCanvas = CreateUiObject("Popup", nullptr);
    popupCanvas->AddComponent<Canvas>()->sortingOrder = 2;
    MakeButton("High", popupCanvas, 100, 100, high);
    canvas->sortingOrder = 5;
    Frame();
    Click(150, 150);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 0);
}

// The two flags of the group differ in what happens to the click. Without blocksRaycasts the
// panel's button is passed over and the one below gets it; with blocksRaycasts but not
// interactable the button still catches the click, and neither handler runs.
TEST_F(PointerTest, CanvasGroupThatBlocksNoRaycastsLetsClicksThroughAndOneNotInteractableStopsThem) {
    int below = 0, above = 0;
    MakeButton("Below", canvasObject, 100, 100, below);
    GameObject* panel = Box("Panel", canvasObject, 0, 0, 800, 600);
    auto* group = panel->AddComponent<CanvasGroup>();
    MakeButton("Above", panel, 100, 100, above);
    Frame();
    Click(150, 150);
    EXPECT_EQ(above, 1);
    group->blocksRaycasts = false;
    Click(150, 150);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    group->blocksRaycasts = true;
    group->interactable = false;
    Click(150, 150);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

// Three listeners are attached: the counter from MakeButton, one that throws, and a second
// counter. A count of 2 shows that the one after the failure ran too, and the exception still
// reaches the caller of Press().
TEST_F(PointerTest, ClickHandlersRunEvenWhenOneFails) {
    int clicks = 0;
    Button* b = MakeButton("B", canvasObject, 0, 0, clicks);
    b->onClick.AddListener([] { throw std::runtime_error("handler failed"); });
    b->onClick.AddListener([&clicks] { ++clicks; });
    Frame();
    EXPECT_THROW(b->Press(), std::exception);
    EXPECT_EQ(clicks, 2);
    // This also drops the listener that MakeButton added, so the next press neither throws nor
    // counts.
    b->onClick.RemoveAllListeners();
    b->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, DragScrollsTheViewAndInertiaDecays) {
    GameObject* view = Box("Scroll View", canvasObject, 100, 100, 300, 300);
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = CreateUiObject("Content", view);
    auto* crt = Rect(content);
    // Anchored along the view's top edge with the pivot at its own top, the content is as wide as
    // the view and 1200 high. Its anchored y is 0 when the tops meet and grows as the content
    // moves up, so y can be read as the distance scrolled.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1200});
    crt->SetAnchoredPosition({0, 0});
    scroll->content = crt;
    scroll->horizontal = false;
    Frame();

    // Drag up by 200 px over a few frames.
    Input::InjectMouseButton(250, 150, true);
    Frame();
    // Each move gets a frame of its own, so the scroll view sees the pointer travel over time and
    // can work out a velocity; the y positions are 190, 230, 270, 310 and 350.
    for (int i = 1; i <= 5; ++i) {
        Input::InjectMouseMove(250, 150 + 40.f * i);
        Frame();
    }
    EXPECT_TRUE(scroll->IsDragging());
    // The drag starts where it crossed the threshold (the first 40 px move), so the content follows 160 px.
    EXPECT_NEAR(crt->AnchoredPosition().y, 160, 0.5);
    EXPECT_GT(scroll->Velocity().y, 100);
    Input::InjectMouseButton(250, 350, false);
    Frame();
    EXPECT_FALSE(scroll->IsDragging());

    // After release the content keeps moving, slower each frame, and stops.
    float lastY = crt->AnchoredPosition().y;
    float lastSpeed = scroll->Velocity().y;
    EXPECT_GT(lastSpeed, 0);
    // At 160 the content has 740 left before its end, so these ten frames must show pure inertia:
    // the position strictly rising while the speed strictly falls.
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_GT(crt->AnchoredPosition().y, lastY);
        EXPECT_LT(scroll->Velocity().y, lastSpeed);
        lastY = crt->AnchoredPosition().y;
        lastSpeed = scroll->Velocity().y;
    }
    // At most 600 frames, ten seconds at the default step, so a velocity that never reached zero
    // would fail the check below and not hang the test.
    for (int i = 0; i < 600 && scroll->Velocity().y != 0; ++i) {
        Frame();
    }
    EXPECT_EQ(scroll->Velocity().y, 0);
    // Never past the end: 1200 of content in a 300 view scrolls at most 900.
    EXPECT_LE(crt->AnchoredPosition().y, 900.5f);
}

namespace {
// Writes down the order of the drag callbacks it receives, with the values the test compares: the
// press height in the begin entry, the delta of the latest drag and the wheel turn seen at the
// end.
struct DragRecorder : public Cloneable<DragRecorder, Behaviour>,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
    std::vector<std::string> seen;
    Vector2 lastDelta, endScroll;
    void OnBeginDrag(PointerEventData& e) override {
        seen.push_back("begin@" + std::to_string(int(e.pressPosition.y)));
    }
    void OnDrag(PointerEventData& e) override {
        seen.push_back("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData& e) override {
        seen.push_back("end");
        endScroll = e.scrollDelta;
    }
};
} // namespace

// The recorder sits on the same object as a ScrollRect, so its entries show that the events are
// not used up by the first component there.
TEST_F(PointerTest, DragEventsReachEveryHandlerOnTheObjectAfterTheThreshold) {
    GameObject* view = Box("View", canvasObject, 0, 0, 400, 400);
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view, 0, 0, 400, 800);
    scroll->content = Rect(content);
    auto* rec = view->AddComponent<DragRecorder>();
    Frame();
    Input::InjectMouseButton(100, 100, true);
    Input::InjectMouseMove(100, 105); // under the 10 px threshold: no drag yet
    Frame();
    EXPECT_TRUE(rec->seen.empty());
    Input::InjectMouseMove(100, 130);
    Input::InjectMouseMove(100, 140);
    Input::InjectMouseButton(100, 140, false);
    Frame();
    // The begin entry holds the press height, 100, and not the 130 at which the threshold was
    // crossed. The two moves were queued in one frame and still give a drag each, the second with
    // the delta 140 - 130 = 10.
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"begin@100", "drag", "drag", "end"}));
    EXPECT_EQ(rec->lastDelta, Vector2(0, 10));
    EXPECT_EQ(rec->endScroll, Vector2(0, 0));
    // The mouse wheel's turn in the frame rides along on the pointer's events (scroll-snap lists read it).
    Input::InjectMouseButton(100, 100, true);
    Input::InjectMouseMove(100, 130);
    Frame();
    // The wheel is turned in the same frame as the release, so the end event carries -2; the first
    // drag ended without a turn and carried zero.
    Input::InjectMouseWheel(0, -2);
    Input::InjectMouseButton(100, 130, false);
    Frame();
    EXPECT_EQ(rec->endScroll, Vector2(0, -2));
}

TEST_F(PointerTest, EscapeRaisesCancelInTheFrame) {
    bool seen = false;
    struct Watcher : public Cloneable<Watcher, Behaviour> {
        bool* seen = nullptr;
        void Update() override {
            if (Input::GetButtonDown("Cancel")) {
                *seen = true;
            }
        }
    };
    // Update writes through this pointer, so it has to be set before the frame in which the key
    // goes down.
    GameObject::Create("watcher")->AddComponent<Watcher>()->seen = &seen;
    Frame();
    Input::InjectKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_TRUE(seen);
}

TEST_F(PointerTest, TouchFingersPressButtonsToo) {
    int clicks = 0;
    MakeButton("B", canvasObject, 100, 100, clicks);
    bool fingerOverUi = false;
    // overUi is read inside the callback, so the finger must already have been tested against the
    // UI when subscribers are told of it.
    Input::OnFingerDown().Subscribe([&](const Finger& f) { fingerOverUi = f.overUi; });
    Frame();
    Input::InjectTouch(7, PointerPhase::Down, 150, 150);
    Input::InjectTouch(7, PointerPhase::Up, 150, 150);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(fingerOverUi);
}
