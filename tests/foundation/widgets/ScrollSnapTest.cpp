/*
 * Tests the snapping carousel: a drag, a swipe or a call with an index must bring one cell to rest
 * at its target and report it through OnItemChanged. The fixture wires a ScrollSnap by hand to a
 * horizontal calculator and a pool that supplies the cards. Its tests move the content, run frames
 * and compare the content's x with TargetX. Further tests call the calculators directly with
 * hand-made pointer events. The last one checks that NestedScrollRect passes a drag across its own
 * axis to its parent.
 */
#include "../ui/PageFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/widgets/WidgetComponents.h"
#include "foundation/widgets/scroll/NestedScrollRect.h"
#include "foundation/widgets/scroll/ScrollSnap.h"

#include <cmath>
#include <limits>

using namespace pagetest;
using namespace Scroll;

namespace {

// TargetX and Drag compute with these, so kCell must stay equal to the card's width in kCard; the
// layout takes kSpacing directly.
constexpr float kCell = 200, kSpacing = 20;

const char* kCard = R"({"name": "Card", "components": [
  {"type": "RectTransform", "sizeDelta": [200, 120]}, {"type": "Image", "color": "#FFFFFF"},
  {"type": "ScrollSnapItem"}]})";

// A horizontal carousel of five cards, built like the lobby's table list: a scroll view with a viewport, content in
// a horizontal layout, a centre mark, items from a pool.
class ScrollSnapTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // The card template names the component type ScrollSnapItem, so the types are registered
        // before the content is opened.
        foundation::RegisterWidgetComponents();
        OpenFixtureContent("", {{"Card.json", kCard}}, R"("Card": {"type": "template", "file": "Card.json"})");
        engine::GameObject* canvasObject = engine::CreateUiObject("Canvas", nullptr);
        canvasObject->AddComponent<engine::Canvas>();
        view = engine::CreateUiObject("Carousel", canvasObject);
        Rect(view)->SetSizeDelta({600, 200});
        // Kept inactive while it is put together; it is switched on below, once the calculator,
        // the pool and the centre mark are set.
        view->SetActive(false);
        engine::GameObject* viewport = engine::CreateUiObject("Viewport", view);
        Rect(viewport)->SetAnchors({0, 0}, {1, 1});
        Rect(viewport)->SetSizeDelta({0, 0});
        engine::GameObject* content = engine::CreateUiObject("Content", viewport);
        Rect(content)->SetAnchors({0, 0}, {0, 1}); // from the viewport's left edge, where the target positions count from
        Rect(content)->SetPivot({0, 0.5f});
        Rect(content)->SetSizeDelta({0, 0});
        auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
        layout->spacing = kSpacing;
        // The cards keep their own 200 units instead of being stretched, which the distances in
        // TargetX depend on.
        layout->childForceExpandWidth = false;
        layout->childForceExpandHeight = false;
        layout->childAlignment = engine::TextAnchor::MiddleLeft;
        engine::GameObject* center = engine::CreateUiObject("Center", view);
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = Rect(content);
        scroll->viewport = Rect(viewport);
        scroll->vertical = false;
        // The content may stand anywhere, so the scroll view does not pull it back from places the
        // tests put it in.
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        view->AddComponent<engine::CanvasGroup>();
        snap = view->AddComponent<ScrollSnap>();
        snap->calculator = std::make_shared<HorizontalScrollSnapCalculator>();
        auto factory = std::make_shared<ScrollSnapItemFactorySO>();
        factory->loopItem = "Card";
        snap->scrollingItemPool = std::make_shared<ScrollSnapItemPoolSO>();
        snap->scrollingItemPool->_factory = factory;
        snap->scrollingItemPool->Enable();
        snap->_centerObject = Rect(center);
        snap->alienOffset = 0;
        view->SetActive(true);
        changes = engine::ScopedSubscription(snap->OnItemChanged,
                                             snap->OnItemChanged.Subscribe([this](int i) { changed.push_back(i); }));
    }
    static engine::RectTransform* Rect(engine::GameObject* go) {
        return static_cast<engine::RectTransform*>(go->GetTransform());
    }
    float ContentX() const { return scroll->content->AnchoredPosition().x; }
    void SetContentX(float x) { scroll->content->SetAnchoredPosition({x, scroll->content->AnchoredPosition().y}); }
    // Each further cell lies one cell and one spacing, 220 units, to the left. Cell 0 rests at
    // -100, cell 2 at -(400 + 40) - 100 = -540.
    float TargetX(int cell) const { return -(kCell * cell + kSpacing * cell) - 0.5f * kCell; }
    // A drag to the left of `steps` cell steps (a step is a cell and half the spacing), released at once.
    void Drag(float steps, float pointerDx = -30) {
        engine::PointerEventData e;
        e.pressPosition = {400, 100};
        snap->OnBeginDrag(e);
        // Only the begin and end events are sent, and the content is moved by hand between them. A
        // step is 200 + 10 = 210 units, so 1.2 steps move it by 252.
        SetContentX(ContentX() - steps * (kCell + kSpacing * 0.5f));
        e.position = {400 + pointerDx, 100};
        // The release carries the pointer's last movement as well as its position; its size is
        // what the fast swipe test varies.
        e.delta = {pointerDx, 0};
        snap->OnEndDrag(e);
    }

    engine::GameObject* view = nullptr;
    engine::ScrollRect* scroll = nullptr;
    ScrollSnap* snap = nullptr;
    // Declared before the subscription that writes to it, so it is destroyed after it.
    std::vector<int> changed;
    engine::ScopedSubscription changes;
};

} // namespace

TEST_F(ScrollSnapTest, ADragMovesByWholeCellsPlusOneForMoreThanTheSensitivity) {
    struct Case {
        float steps;
        int cell;
    };
    // The whole part of the steps counts as cells, and the rest adds one if it is large enough.
    // 1.2 leaves 0.2, which is too little, so the result is 1. 1.35 leaves 0.35 and gives 1 + 1 =
    // 2, and 0.5 gives 0 + 1. 0.2 falls back to cell 0.
    for (const Case& c : {Case{1.2f, 1}, Case{1.35f, 2}, Case{0.5f, 1}, Case{0.2f, 0}}) {
        SCOPED_TRACE(c.steps);
        // The rows share one carousel, so the cards and the recorded changes of the row before are
        // cleared away first.
        snap->ResetItems();
        snap->InstantiateScrollingItems(5);
        changed.clear();
        EXPECT_FLOAT_EQ(ContentX(), TargetX(0));
        Drag(c.steps);
        // Long enough for the snap, which takes half a second at the default speed.
        Run(1.0);
        EXPECT_EQ(snap->CellIndex(), c.cell);
        EXPECT_NEAR(ContentX(), TargetX(c.cell), 0.1f);
        EXPECT_FALSE(snap->IsLerping());
        EXPECT_EQ(changed, std::vector<int>{c.cell}) << "the first snap reports even cell 0";
    }
}

TEST_F(ScrollSnapTest, IndexesAreClampedAndOnlyANewCellIsReported) {
    snap->GoToIndex(3);
    snap->ScrollToIndex(3);
    Run(0.3);
    EXPECT_EQ(snap->CellIndex(), 0) << "no items yet: nothing happens";
    EXPECT_TRUE(changed.empty());
    snap->InstantiateScrollingItems(5);
    // The five cards have the indexes 0 to 4, so 99 is brought down to 4, and -3 below is brought
    // up to 0.
    snap->SnapToIndex(99);
    Run(1.0);
    EXPECT_EQ(snap->CellIndex(), 4);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "newCellIndex : 4"));
    snap->SnapToIndex(-3);
    Run(1.0);
    EXPECT_EQ(snap->CellIndex(), 0);
    snap->SnapToIndex(0);
    Run(1.0);
    EXPECT_EQ(changed, (std::vector<int>{4, 0})) << "the cell already current is not reported again";
    // No frame runs before the check: GoToIndex moves the content at once, where SnapToIndex takes
    // time.
    snap->GoToIndex(2);
    EXPECT_FLOAT_EQ(ContentX(), TargetX(2)) << "a jump";
}

TEST_F(ScrollSnapTest, TheSnapMovesAtItsSpeedAndBlocksThePointerUntilItArrives) {
    snap->InstantiateScrollingItems(5);
    auto* group = view->GetComponent<engine::CanvasGroup>();
    snap->SnapToIndex(2);
    // The block holds from the call itself, before a frame has run.
    EXPECT_FALSE(group->blocksRaycasts);
    Frame(0.25); // half of the half second the default speed of 2 takes
    // The way from -100 to -540 is half done, so the content stands near -320.
    EXPECT_NEAR(ContentX(), TargetX(0) + (TargetX(2) - TargetX(0)) * 0.5f, 1.f);
    // 0.25 and 0.3 seconds together go past the half second, so the content has arrived and the
    // pointer is let in again.
    Run(0.3);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(changed, std::vector<int>{2});
}

TEST_F(ScrollSnapTest, AFastSwipeSnapsAfterTheSwipeTimeCountingFromWhereTheContentDrifted) {
    snap->_fastSwipe = true;
    snap->InstantiateScrollingItems(5);
    // 0.1 steps are 21 units, which would not reach another cell by distance.
    Drag(0.1f, -40); // short in time, fast in delta
    Run(0.2);
    EXPECT_FALSE(snap->IsLerping()) << "waits the swipe time";
    // Counted from the release the drag would be 0.1 steps. Counted from here it is 2.1, whose
    // whole part gives cell 2 and whose rest is too small to add one.
    SetContentX(TargetX(0) - 2.1f * (kCell + kSpacing * 0.5f)); // the scroll view's inertia carried it on
    // The first 0.2 seconds fall inside the swipe time, and these reach past its end.
    Run(0.2);
    EXPECT_TRUE(snap->IsLerping());
    Run(1.0);
    EXPECT_EQ(snap->CellIndex(), 2);
}

TEST_F(ScrollSnapTest, ItemsNearTheCentreGetTheActiveLookAndResetGivesThemBack) {
    auto fade = std::make_shared<TransformFadeScaleSO>();
    fade->_fadeOutScale = {0.7f, 0.7f, 1};
    fade->_activeItemScale = {1, 1, 1};
    auto fades = std::make_shared<TransformFadeSO>();
    fades->fadeSOs.push_back(fade);
    auto items = snap->InstantiateScrollingItems(5);
    // The cards share one fade list, so differences in scale come from their distance to the
    // centre mark.
    for (auto& item : items) {
        item->fadeSO = fades;
    }
    snap->startingIndex = 0;
    snap->SnapToIndex(1);
    Run(1.0);
    const float centreX = snap->_centerObject->Position().x;
    EXPECT_NEAR(items[1]->GetTransform()->Position().x, centreX, 1.f) << "cell 1 sits on the centre mark";
    EXPECT_NEAR(items[1]->GetTransform()->LocalScale().x, 1.f, 0.01f);
    // 0.85 is the middle between 0.7 and 1. Card 3 is two cells from the mark and has to be nearer
    // the faded-out end.
    EXPECT_LT(items[3]->GetTransform()->LocalScale().x, 0.85f);
    snap->ResetItems();
    EXPECT_TRUE(snap->ItemsList().empty());
    // The cards go back to the pool and are not destroyed.
    EXPECT_EQ(snap->scrollingItemPool->IdleCount(), 5u);
    snap->InstantiateScrollingItems(5);
    EXPECT_EQ(snap->scrollingItemPool->IdleCount(), 0u) << "the pool hands the same items out again";
}

TEST(ScrollCalculatorTest, TheVerticalAxisMirrorsTheHorizontalOne) {
    VerticalScrollSnapCalculator v;
    engine::PointerEventData e;
    e.pressPosition = {0, 100};
    e.position = {0, 40};
    // The pointer goes down from y 100 to 40, which gives -1. The overload below takes two points
    // instead of an event, and upward gives 1.
    EXPECT_EQ(v.GetScrollDirection(e), -1);
    EXPECT_EQ(v.GetScrollDirection({0, 0}, {0, 10}), 1);
    // The vertical calculator reads scrollDelta.y and the horizontal one delta.x. Both return the
    // size without the sign: -12 gives 12, and -25 gives 25 whatever the y of 3.
    e.scrollDelta = {0, -12};
    EXPECT_FLOAT_EQ(v.CalculateDeltaPosition(e), 12);
    HorizontalScrollSnapCalculator h;
    EXPECT_EQ(h.GetScrollDirection(e), -1); // press and position share x: not to the right
    e.delta = {-25, 3};
    EXPECT_FLOAT_EQ(h.CalculateDeltaPosition(e), 25);
}

TEST(ScrollCalculatorTest, ACellWithoutSizeCountsNoCellsForADrag) {
    engine::ManualClock clock;
    engine::Application app{&clock};
    auto* content = static_cast<engine::RectTransform*>(engine::CreateUiObject("Content", nullptr)->GetTransform());
    HorizontalScrollSnapCalculator h;
    VerticalScrollSnapCalculator v;
    for (ScrollSnapCalculator* c : {static_cast<ScrollSnapCalculator*>(&h), static_cast<ScrollSnapCalculator*>(&v)}) {
        content->SetAnchoredPosition({0, 0});
        // A size of zero and no spacing make a step of zero length. Dividing a drag by it would
        // give infinity, and no movement would give 0 / 0; both have to come out as 0 cells.
        c->Initalize(nullptr, {0, 0}, content, nullptr, 5, 0);
        // Made while the content stands at zero, so the move on the next line counts as a drag.
        c->SetScrollingData(std::make_shared<ScrollingData>(content));
        // Moves both axes, so one position serves as a drag for either calculator.
        content->SetAnchoredPosition({-300, 300});
        EXPECT_EQ(c->CalculateScrollingAmount(0.3f), 0);
        content->SetAnchoredPosition({0, 0}); // no movement over no size either
        EXPECT_EQ(c->CalculateScrollingAmount(0.3f), 0);
    }
}

namespace {

// Stands in as the parent and notes the drag events that reach it, in order.
struct DragJournal : engine::Behaviour, engine::IBeginDragHandler, engine::IDragHandler, engine::IEndDragHandler {
    std::vector<std::string> calls;
    void OnBeginDrag(engine::PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(engine::PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { calls.push_back("end"); }
};

} // namespace

TEST(NestedScrollRectTest, ADragAlongTheAxisItDoesNotScrollGoesToItsParent) {
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::GameObject* outer = engine::CreateUiObject("Page", nullptr);
    auto* parent = outer->AddComponent<DragJournal>();
    engine::GameObject* inner = engine::CreateUiObject("Row", outer);
    engine::GameObject* content = engine::CreateUiObject("Content", inner);
    auto* row = inner->AddComponent<NestedScrollRect>();
    row->content = static_cast<engine::RectTransform*>(content->GetTransform());
    row->vertical = false;
    struct Case {
        engine::Vector2 delta;
        bool routed;
    };
    // The row scrolls sideways only. A delta of (2, 12) is mainly vertical and goes to the parent,
    // while (12, 2) is the row's own.
    for (const Case& c : {Case{{2, 12}, true}, Case{{12, 2}, false}}) {
        parent->calls.clear();
        engine::PointerEventData e;
        e.delta = c.delta;
        e.position = {100, 100};
        // The route is chosen here from the delta and has to hold through OnDrag until OnEndDrag
        // clears it, so the next drag can choose afresh.
        row->OnBeginDrag(e);
        EXPECT_EQ(row->Routing(), c.routed);
        e.position = {100 + c.delta.x, 100 + c.delta.y};
        row->OnDrag(e);
        row->OnEndDrag(e);
        EXPECT_FALSE(row->Routing());
        // A routed drag reaches the parent complete, so it is not left with a begin that has no
        // end; otherwise the parent hears nothing.
        EXPECT_EQ(parent->calls, c.routed ? (std::vector<std::string>{"begin", "drag", "end"}) : std::vector<std::string>{});
    }
}
