/*
 * Checks where the layout code puts things, with expected numbers worked out by hand for an 800 x
 * 600 screen: canvas scaling, anchors and offsets, the row, column and grid groups, and a slider
 * driven by the pointer. The group tests call ForceRebuild and read the corners at once, while the
 * scaler, slider and text tests run frames first. World corners are read in the order bottom left,
 * top left, top right, with y growing upwards. The last test counts text layouts instead of
 * measuring positions.
 */
#include "UiFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;
using enginetest::UiFixture;

namespace {
class LayoutTest : public UiFixture {};

Vector2 BottomLeft(RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return c[0].XY();
}
} // namespace

TEST_F(LayoutTest, RootCanvasFollowsTheScalerReferenceResolution) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1600, 1200};
    scaler->matchWidthOrHeight = 0.5f;
    Frame();
    // 800 / 1600 and 600 / 1200 are both 0.5, so the match weight makes no difference here. The
    // canvas is then 800 / 0.5 = 1600 units wide.
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-5);
    EXPECT_NEAR(Rect(canvasObject)->Size().x, 1600, 0.01);
    // A stretched child fills the screen in screen pixels.
    GameObject* full = CreateUiObject("Full", canvasObject);
    // With anchors on opposite corners and no size delta the child has the canvas's own 1600 x
    // 1200 units, which the scale of 0.5 turns into 800 x 600 on screen.
    Rect(full)->SetAnchors({0, 0}, {1, 1});
    Rect(full)->SetSizeDelta({0, 0});
    Vector3 c[4];
    Rect(full)->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 800, 0.01);
    EXPECT_NEAR(c[2].y, 600, 0.01);
}

TEST_F(LayoutTest, AnchorsPivotOffsetsAndSizeChanges) {
    GameObject* panel = Box("Panel", canvasObject, 100, 100, 400, 200);
    GameObject* child = CreateUiObject("Child", panel);
    auto* rt = Rect(child);
    int changes = 0;
    rt->SizeChanged().Subscribe([&] { ++changes; });
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The offsets are insets from the panel's edges: 400 - 10 - 30 = 360 wide and 200 - 20 - 40 =
    // 140 high, starting at 100 + 10 and 100 + 20.
    EXPECT_NEAR(rt->Size().x, 360, 1e-4);
    EXPECT_NEAR(rt->Size().y, 140, 1e-4);
    EXPECT_NEAR(BottomLeft(rt).x, 110, 1e-4);
    EXPECT_NEAR(BottomLeft(rt).y, 120, 1e-4);
    // A lower bound, since the three setters above may each report a change of size.
    EXPECT_GE(changes, 1);
    const int before = changes;
    Rect(panel)->SetSizeDelta({500, 200}); // the parent grows: the stretched child grows with it
    // 500 - 10 - 30. No frame runs in between, so the new size and its notification must arrive
    // from within SetSizeDelta.
    EXPECT_NEAR(rt->Size().x, 460, 1e-4);
    EXPECT_GT(changes, before);
    // Moving through the plain transform keeps the anchored position in step.
    rt->SetLocalPosition({rt->LocalPosition().x + 5, rt->LocalPosition().y, 0});
    // The offsets of 10 and -30 put the middle at -10 from the anchors' middle; the move by 5
    // makes it -5. Widening the panel did not change the offsets.
    EXPECT_NEAR(rt->AnchoredPosition().x, 5 + (10 - 30) / 2.f, 1e-4);
}

TEST_F(LayoutTest, HorizontalVerticalAndGridGroupsPlaceTheirChildren) {
    GameObject* row = Box("Row", canvasObject, 0, 0, 400, 100);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {5, 5, 5, 5};
    h->childForceExpandWidth = false;
    h->childControlHeight = true;
    for (const char* n : {"a", "b", "c"}) {
        Box(n, row, 0, 0, 50, 20);
    }
    h->ForceRebuild();
    const auto& kids = row->Children();
    // Each child starts a width and a spacing after the one before: 5, then 5 + 50 + 10 = 65, then
    // 125.
    EXPECT_NEAR(BottomLeft(Rect(kids[0].get())).x, 5, 1e-4);
    EXPECT_NEAR(BottomLeft(Rect(kids[1].get())).x, 65, 1e-4);
    EXPECT_NEAR(BottomLeft(Rect(kids[2].get())).x, 125, 1e-4);
    EXPECT_NEAR(Rect(kids[0].get())->Size().y, 90, 1e-4); // controlled and expanded across
    // Both paddings, three widths and two gaps make 180, not the 400 the row really has.
    EXPECT_NEAR(h->PreferredSize().x, 5 + 50 * 3 + 20 + 5, 1e-4);

    GameObject* column = Box("Column", canvasObject, 500, 0, 100, 400);
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    v->childForceExpandHeight = false;
    Box("x", column, 0, 0, 100, 30);
    Box("y", column, 0, 0, 100, 30);
    v->ForceRebuild();
    // From the top down: the first child's top edge is the column's top.
    Vector3 c[4];
    Rect(column->Children()[0].get())->GetWorldCorners(c);
    EXPECT_NEAR(c[1].y, 400, 1e-4);
    Rect(column->Children()[1].get())->GetWorldCorners(c);
    // One child of 30 and a gap of 4 below the top: 400 - 34.
    EXPECT_NEAR(c[1].y, 366, 1e-4);

    GameObject* grid = Box("Grid", canvasObject, 0, 200, 230, 300);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    for (int i = 0; i < 5; ++i) {
        Box("cell", grid, 0, 0, 1, 1);
    }
    g->ForceRebuild();
    // Two cells and a gap take 210 of the 230; a third would need 320, so cell 2 starts the next
    // row at x 0. The cells take cellSize, whatever size their boxes had.
    EXPECT_NEAR(BottomLeft(Rect(grid->Children()[1].get())).x, 110, 1e-4);
    EXPECT_NEAR(BottomLeft(Rect(grid->Children()[2].get())).x, 0, 1e-4); // two columns fit in 230
    EXPECT_NEAR(Rect(grid->Children()[4].get())->Size().x, 100, 1e-4);
}

TEST_F(LayoutTest, AGridStartingAtTheUpperRightFillsEachRowFromTheRight) {
    GameObject* grid = Box("Grid", canvasObject, 0, 0, 340, 300);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    // Three cells and two gaps take 320 of the 340. Counted from the right edge, the left edges
    // are 340 - 100 = 240, then 110 less each time: 130 and 20.
    g->spacing = {10, 10};
    g->childAlignment = TextAnchor::UpperRight;
    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    for (int i = 0; i < 4; ++i) {
        Box("cell", grid, 0, 0, 1, 1);
    }
    g->ForceRebuild();
    // Three columns: 0 1 2 from the right on the top row, 3 on the right of the second.
    const float x[] = {240, 130, 20, 240};
    // The second row's top lies a cell and a gap lower: 300 - 50 - 10 = 240.
    const float top[] = {300, 300, 300, 240};
    for (int i = 0; i < 4; ++i) {
        Vector3 c[4];
        Rect(grid->Children()[i].get())->GetWorldCorners(c);
        EXPECT_NEAR(c[0].x, x[i], 1e-4) << i;
        EXPECT_NEAR(c[1].y, top[i], 1e-4) << i;
    }
    // A single short row keeps to the right as well.
    grid->Children()[3]->SetActive(false);
    // Inactive cells take no place, so the remaining two form the whole grid and must keep their
    // spots at the right.
    grid->Children()[2]->SetActive(false);
    g->ForceRebuild();
    EXPECT_NEAR(BottomLeft(Rect(grid->Children()[0].get())).x, 240, 1e-4);
    EXPECT_NEAR(BottomLeft(Rect(grid->Children()[1].get())).x, 130, 1e-4);
}

TEST_F(LayoutTest, SliderValueFromPointerAndWholeNumbers) {
    GameObject* sliderObject = Box("Slider", canvasObject, 100, 100, 400, 40);
    auto* slider = sliderObject->AddComponent<Slider>();
    GameObject* area = CreateUiObject("Fill Area", sliderObject);
    Rect(area)->SetAnchors({0, 0}, {1, 1});
    Rect(area)->SetSizeDelta({0, 0});
    GameObject* fill = CreateUiObject("Fill", area);
    fill->AddComponent<Image>();
    // With no size delta the fill's width is purely the span of its anchors within the area.
    Rect(fill)->SetSizeDelta({0, 0});
    slider->fillRect = Rect(fill);
    sliderObject->AddComponent<Image>();
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frame();
    // The slider spans x from 100 to 500, so 200 gives 100 / 400 of the maximum 10, which is 2.5,
    // and 300 gives 5. All three events go into one frame, yet the press must report its own value
    // before the drag does.
    Input::InjectMouseButton(200, 120, true);  // a quarter along
    Input::InjectMouseMove(300, 120);           // under the drag threshold? no: 100 px, a drag to the middle
    Input::InjectMouseButton(300, 120, false);
    Frame();
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_GE(values.size(), 2u);
    EXPECT_NEAR(values.front(), 2.5f, 1e-4);
    EXPECT_NEAR(slider->Value(), 5, 1e-4);
    EXPECT_NEAR(Rect(fill)->Size().x, 200, 1e-3);
    // From here 3.4 is rounded to 3, and -5 is held at the minimum of 0.
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->Value(), 3);
    slider->SetValue(-5);
    EXPECT_EQ(slider->Value(), 0);
}

TEST_F(LayoutTest, UnchangedTextIsNotLaidOutAgain) {
    GameObject* label = Box("Label", canvasObject, 0, 0, 400, 100);
    auto* t = label->AddComponent<Text>();
    t->SetText("بازی آنلاین ۱۲۳ سکه");
    Frame();
    Frame();
    Frame();
    // Three frames with the same string share one layout; the new string then adds exactly one.
    EXPECT_EQ(t->LayoutCount(), 1);
    t->SetText("سکه");
    Frame();
    EXPECT_EQ(t->LayoutCount(), 2);
    EXPECT_GT(t->PreferredHeight(), 10);
}
