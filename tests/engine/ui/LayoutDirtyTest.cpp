/*
 * Checks that the UI is laid out again after a change that layout reads, and otherwise left alone.
 * CountingList counts its passes, the fixture puts three rows under it and lets the first layouts
 * run, and PassesOver turns the counter into passes per stretch of frames. Two tests run tables of
 * changes: change, one frame, further frames expected to cost nothing, then a look at the result.
 * The cases of a table share one scene and build on each other, so their order matters. Another
 * test compares the draw targets UiSystem gives for a canvas and for one nested in it.
 */
#include "UiFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::UiFixture;

namespace {

// A vertical list that counts its layout passes.
class CountingList final : public VerticalLayoutGroup {
public:
    // Counts before handing over to the real layout, so a pass that moves nothing is counted too.
    void ApplyLayout() override {
        ++passes;
        VerticalLayoutGroup::ApplyLayout();
    }
    // Runs up from construction and is not reset; PassesOver compares two readings.
    int passes = 0;
};

// The members are public because the lambdas of the case table reach them through a
// LayoutDirtyTest&, which the test's own derived class could not do with protected ones.
class LayoutDirtyTest : public UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        list = Box("List", canvasObject, 0, 0, 300, 400);
        group = list->AddComponent<CountingList>();
        group->childControlHeight = true;
        group->childControlWidth = true;
        // Without the expansion the rows keep their preferred 50 instead of sharing the list's
        // 400; the expected offsets rest on that.
        group->childForceExpandHeight = false;
        for (int i = 0; i < 3; ++i) {
            AddRow("Row " + std::to_string(i));
        }
        // The passes caused by building the list must be over before a test starts counting.
        Frame();
        Frame();
    }
    // Runs no frame itself, so a row added by a test is laid out in the frame the test then
    // counts.
    GameObject* AddRow(const std::string& name) {
        GameObject* row = CreateUiObject(name.c_str(), list);
        row->AddComponent<LayoutElement>()->preferredHeight = 50;
        GameObject* label = CreateUiObject("Label", row);
        label->AddComponent<Text>()->SetText(name);
        rows.push_back(row);
        return row;
    }
    // From the list's top edge down to the row's.
    float Top(GameObject* row) {
        // Corner 1 is the top left one. Both are world positions, so moving the whole list cancels
        // out and the scrolled case still reads 80 + 10.
        Vector3 l[4], r[4];
        Rect(list)->GetWorldCorners(l);
        Rect(row)->GetWorldCorners(r);
        return l[1].y - r[1].y;
    }
    RectTransform* RectOf(GameObject* go) { return Rect(go); }
    int PassesOver(int frames) {
        const int before = group->passes;
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
        return group->passes - before;
    }

    GameObject* list = nullptr;
    CountingList* group = nullptr;
    // In the order AddRow made them. Hiding or destroying a row leaves its entry here, so the
    // other indexes keep their meaning.
    std::vector<GameObject*> rows;
};

TEST_F(LayoutDirtyTest, AnUnchangedCanvasIsNotLaidOutAgain) {
    EXPECT_EQ(PassesOver(10), 0);
    EXPECT_EQ(Rect(rows[2])->Size().y, 50);
    // Two rows of 50 lie above the third, with no spacing yet.
    EXPECT_EQ(Top(rows[2]), 100);
}

// Each change lays the canvas out once, in the next frame; the frame after it has nothing to do. Changes layout
// does not read (positions, colours, alphas) lay out nothing.
TEST_F(LayoutDirtyTest, WhatLayoutReadsLaysItOutOnceAndNothingElseDoes) {
    struct Case {
        const char* name;
        std::function<void(LayoutDirtyTest&)> change;
        bool laysOut;
        std::function<void(LayoutDirtyTest&)> check;
    };
    // Heights and spacing carry over: after the first two cases row 0 is 80 high and the spacing
    // is 10, so row 2 starts at 80 + 10 + 50 + 10 = 150, and at 90 once row 1 is hidden. The cases
    // that add an Image or a CanvasGroup expect a pass for the new component; they prepare the
    // ones after them, which change just its colour or alpha. No case after "a row destroyed" may
    // use rows[3].
    const Case cases[] = {
        {"element height (a public field)", [](LayoutDirtyTest& t) { t.rows[0]->GetComponent<LayoutElement>()->preferredHeight = 80; },
         true, [](LayoutDirtyTest& t) { EXPECT_EQ(t.Top(t.rows[1]), 80); }},
        {"group spacing", [](LayoutDirtyTest& t) { t.group->spacing = 10; }, true,
         [](LayoutDirtyTest& t) { EXPECT_EQ(t.Top(t.rows[2]), 80 + 50 + 20); }},
        {"a row hidden", [](LayoutDirtyTest& t) { t.rows[1]->SetActive(false); }, true,
         [](LayoutDirtyTest& t) { EXPECT_EQ(t.Top(t.rows[2]), 80 + 10); }},
        {"a row added", [](LayoutDirtyTest& t) { t.AddRow("Row 3"); }, true,
         [](LayoutDirtyTest& t) { EXPECT_EQ(t.Top(t.rows[3]), 80 + 10 + 50 + 10); }},
        {"a row destroyed", [](LayoutDirtyTest& t) { Object::Destroy(t.rows[3]); }, true,
         [](LayoutDirtyTest& t) { EXPECT_EQ(t.Top(t.rows[2]), 80 + 10); }},
        {"the list's width", [](LayoutDirtyTest& t) { t.RectOf(t.list)->SetSizeDelta({200, 400}); }, true,
         [](LayoutDirtyTest& t) { EXPECT_EQ(t.RectOf(t.rows[0])->Size().x, 200); }},
        {"a text's content", [](LayoutDirtyTest& t) { t.rows[0]->GetComponentInChildren<Text>()->SetText("longer text"); }, true,
         [](LayoutDirtyTest&) {}},
        {"a text's size", [](LayoutDirtyTest& t) { t.rows[0]->GetComponentInChildren<Text>()->fontSize = 30; }, true, [](LayoutDirtyTest&) {}},
        {"the same text again", [](LayoutDirtyTest& t) { t.rows[0]->GetComponentInChildren<Text>()->SetText("longer text"); },
         false, [](LayoutDirtyTest&) {}},
        {"the list moved (scrolled)", [](LayoutDirtyTest& t) { t.RectOf(t.list)->SetAnchoredPosition({0, 120}); }, false,
         [](LayoutDirtyTest& t) { EXPECT_EQ(t.Top(t.rows[2]), 80 + 10); }},
        {"a colour", [](LayoutDirtyTest& t) { t.rows[0]->AddComponent<Image>(); }, true, [](LayoutDirtyTest&) {}},
        {"the colour again", [](LayoutDirtyTest& t) { t.rows[0]->GetComponent<Image>()->color = Color{1, 0, 0, 1}; },
         false, [](LayoutDirtyTest&) {}},
        {"a group's alpha", [](LayoutDirtyTest& t) { t.list->GetOrAddComponent<CanvasGroup>(); }, true, [](LayoutDirtyTest&) {}},
        {"the alpha again", [](LayoutDirtyTest& t) { t.list->GetComponent<CanvasGroup>()->alpha = 0.5f; }, false,
         [](LayoutDirtyTest&) {}},
    };
    for (const Case& c : cases) {
        c.change(*this);
        EXPECT_EQ(PassesOver(1), c.laysOut ? 1 : 0) << c.name;
        // Also shows that the pass does not mark the canvas as changed again by what it writes
        // itself.
        EXPECT_EQ(PassesOver(3), 0) << c.name << ": again without a change";
        c.check(*this);
    }
}

// A nested canvas that starts drawing on its own leaves its parent's walk at once, though no object changed.
TEST_F(LayoutDirtyTest, ANestedCanvasTakingItsOwnSortingLeavesTheParentsWalk) {
    GameObject* popup = Box("Popup", canvasObject, 10, 10, 50, 50);
    auto* nested = popup->AddComponent<Canvas>();
    auto* image = popup->AddComponent<Image>();
    Frame();
    // Counts the entries instead of looking for one, so a graphic listed twice in a canvas's
    // targets fails as well.
    auto targetsOf = [](Canvas* c, Graphic* g) {
        int n = 0;
        for (const UiSystem::Target& t : UiSystem::Targets(c)) {
            n += t.graphic == g ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(targetsOf(canvas, image), 1);
    nested->overrideSorting = true;
    // No frame runs between setting the flag and asking, so Targets has to notice the flag by
    // itself. The image must change sides: gone from the parent's targets and present once in the
    // nested canvas's.
    EXPECT_EQ(targetsOf(canvas, image), 0);
    EXPECT_EQ(targetsOf(nested, image), 1);
    nested->overrideSorting = false;
    EXPECT_EQ(targetsOf(canvas, image), 1);
}

// A canvas's walk and layout are its own: a change of another canvas's tree leaves them alone (no layout pass); a
// change its walk passes through (a nested canvas drawn with it, an object moved in) is seen in the next frame. A
// nested canvas drawing on its own keeps its tree out of the walk, but its size may be what the groups read. (Sizes
// and texts changed anywhere still lay out every canvas.)
TEST_F(LayoutDirtyTest, ATreeChangeReachesOnlyTheCanvasWhoseWalkHoldsIt) {
    GameObject* otherCanvas = CreateUiObject("Toast Canvas", nullptr);
    otherCanvas->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* toast = Box("Toast", otherCanvas, 0, 0, 100, 40);
    GameObject* popup = Box("Popup", canvasObject, 400, 0, 100, 100);
    popup->AddComponent<Canvas>()->overrideSorting = true;
    GameObject* popupBody = Box("Body", popup, 0, 0, 50, 50);
    GameObject* badge = Box("Badge", rows[0], 0, 0, 20, 20);
    badge->AddComponent<Canvas>(); // drawn with the list's canvas
    Frame();
    Frame();
    // Set by the case that adds an Image to the toast and read by the later ones that move the
    // toast in and out, so that case has to stay ahead of them.
    Image* moved = nullptr;
    // Looks at the targets of the fixture's main canvas; the popup's and the toast's own canvases
    // are not searched.
    auto inWalk = [this](Graphic* g) {
        for (const UiSystem::Target& t : UiSystem::Targets(canvas)) {
            if (t.graphic == g) {
                return true;
            }
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        // Passes of the main canvas's list expected in the first frame after the change.
        int passes;
        std::function<bool()> check;
    };
    // The marker made under the toast is the Children()[0] that the next case moves away. Moving
    // the toast into the list brings its image into the main canvas's walk and costs a pass;
    // moving it out costs another.
    const Case cases[] = {
        {"another canvas's object switched off", [&] { toast->SetActive(false); }, 0, [&] { return true; }},
        {"and on again", [&] { toast->SetActive(true); }, 0, [&] { return true; }},
        {"a component added there", [&] { moved = toast->AddComponent<Image>(); }, 0, [&] { return !inWalk(moved); }},
        {"an object made there", [&] { GameObject::Create("Marker", toast); }, 0, [&] { return true; }},
        {"an object moved there", [&] { toast->Children()[0]->GetTransform()->SetParent(Rect(otherCanvas)); }, 0,
         [&] { return true; }},
        {"inside a nested canvas drawing on its own", [&] { popupBody->AddComponent<Image>(); }, 1,
         [&] { return !inWalk(popupBody->GetComponent<Image>()); }},
        {"inside a nested canvas drawn with this one", [&] { Box("Dot", badge, 0, 0, 5, 5)->AddComponent<Image>(); },
         1, [&] { return inWalk(badge->Children()[0]->GetComponent<Image>()); }},
        {"an object moved in from another canvas", [&] { Rect(toast)->SetParent(Rect(list)); }, 1,
         [&] { return inWalk(moved); }},
        {"and out again", [&] { Rect(toast)->SetParent(Rect(otherCanvas)); }, 1, [&] { return !inWalk(moved); }},
        {"the nested canvas drawing on its own switched off", [&] { popup->SetActive(false); }, 1,
         [&] { return true; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(PassesOver(1), c.passes) << c.name;
        EXPECT_EQ(PassesOver(2), 0) << c.name << ": again without a change";
        EXPECT_TRUE(c.check()) << c.name;
    }
}

} // namespace
