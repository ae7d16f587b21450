/*
 * Checks a tab bar's selection rules and sliding indicator, and the cell handling of a catalogue
 * grid. The tab tests share one three-tab bar, whose selection events are collected in a list and
 * compared as a whole history. The grid tests supply a minimal cell and grid that write binds and
 * returns to a journal, so the order of the base class's calls can be checked as well as its
 * results. Both build on one fixture that registers the components and lets a frame pass over an
 * empty canvas.
 */
#include "../ui/PageFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/widgets/CatalogCellBase.h"
#include "foundation/widgets/CatalogGridBase.h"
#include "foundation/widgets/UITabBar.h"
#include "foundation/widgets/WidgetComponents.h"

using namespace pagetest;
using foundation::Tab;
using foundation::UITabBar;

namespace {

class WidgetTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        foundation::RegisterWidgetComponents();
        canvas = engine::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        Frame();
    }
    // Places an object by its parent's lower-left corner. Both anchors sit on that point, so the
    // size delta is the real size and the position does not depend on how large the parent is.
    engine::GameObject* At(const char* name, engine::GameObject* parent, float x, float y, float w = 100,
                           float h = 40) {
        engine::GameObject* go = engine::CreateUiObject(name, parent);
        auto* rt = static_cast<engine::RectTransform*>(go->GetTransform());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return go;
    }
    engine::GameObject* canvas = nullptr;
};

class TabBarTest : public WidgetTest {
protected:
    // Three tabs at x 100, 250, 400; the last one without an indicator target.
    UITabBar* Build() {
        engine::GameObject* root = At("Bar", canvas, 0, 0, 600, 100);
        root->SetActive(false); // the bar binds its tabs when it wakes
        auto* bar = root->AddComponent<UITabBar>();
        const char* ids[] = {"cues", "avatars", "frames"};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* t = At(ids[i], root, 100 + 150.f * i, 50);
            t->AddComponent<engine::Image>();
            auto* tab = t->AddComponent<Tab>();
            tab->tabId = ids[i];
            // Leaving the third target unset gives the tests a tab that can be chosen but has
            // nowhere to send the indicator.
            if (i < 2) {
                tab->indicatorTarget = static_cast<engine::RectTransform*>(t->GetTransform());
            }
            bar->tabs.emplace_back(tab);
        }
        engine::GameObject* indicator = At("Indicator", root, 100, 10, 100, 6);
        bar->indicator = static_cast<engine::RectTransform*>(indicator->GetTransform());
        // Waking comes after the tabs and the indicator are filled in, because the binding on
        // waking needs the complete list.
        root->SetActive(true);
        Frame();
        // Subscribed after the bar has woken and a frame has passed, so anything reported during
        // start-up stays out of the list and the tests begin with it empty.
        sub = engine::ScopedSubscription(bar->TabSelected,
                                         bar->TabSelected.Subscribe([this](const std::string& id) { chosen.push_back(id); }));
        return bar;
    }
    float IndicatorX(UITabBar* bar) const { return bar->indicator->Position().x; }
    std::vector<std::string> chosen;
    // Declared after chosen and therefore destroyed before it, which suits a handler that writes
    // into that list.
    engine::ScopedSubscription sub;
};

} // namespace

TEST_F(TabBarTest, SelectingReportsOnceAndSkipsTheCurrentTabButNotAfterAnUnknownId) {
    UITabBar* bar = Build();
    struct Step {
        std::string id;
        std::vector<std::string> chosen;
    };
    // Expected lists are cumulative, since chosen is never cleared; a row equal to the one before
    // it means that no event was raised. The rows also depend on one another: "avatars" is
    // accepted the second time because "gems" has replaced it as the current id.
    const Step steps[] = {
        {"avatars", {"avatars"}},
        {"avatars", {"avatars"}},             // the current tab: nothing
        {"", {"avatars"}},                    // empty: nothing
        {"gems", {"avatars"}},                // no such tab: no event, but the current id moves
        {"avatars", {"avatars", "avatars"}},  // so the previous tab is accepted again
        {"frames", {"avatars", "avatars", "frames"}},
        {"frames", {"avatars", "avatars", "frames", "frames"}}, // no target: never "current" for the skip
    };
    for (const Step& s : steps) {
        bar->SelectTab(s.id, true);
        EXPECT_EQ(chosen, s.chosen) << "after " << s.id;
    }
    // The id does move to a tab without a target. The repeat of "frames" was still reported, so a
    // matching id alone is not enough for the skip.
    EXPECT_EQ(bar->CurrentTabId(), "frames");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Tab Selected: frames"));
}

TEST_F(TabBarTest, TheIndicatorJumpsOrSlidesAndANewChoiceTakesOverTheSlide) {
    UITabBar* bar = Build();
    bar->SelectTab("avatars", true);
    EXPECT_FLOAT_EQ(IndicatorX(bar), bar->tabs[1]->GetTransform()->Position().x);
    // The indicator was built at y 10 and the tabs at y 50, so the jump visibly changed its
    // height. The value is kept to show that the later slides leave it alone.
    const float y = bar->indicator->Position().y;
    EXPECT_FLOAT_EQ(y, bar->tabs[1]->GetTransform()->Position().y) << "a jump takes the whole position";
    bar->SelectTab("cues", false);
    // 20 / 60 is a third, so of the 150 units between the two tabs about 50 are covered in this
    // frame. The checks ask just for a place strictly between them.
    Frame(1.0 / 60); // a third of the way each frame at speed 20
    const float part = IndicatorX(bar);
    EXPECT_GT(part, bar->tabs[0]->GetTransform()->Position().x);
    EXPECT_LT(part, bar->tabs[1]->GetTransform()->Position().x);
    bar->tabs[1]->Button()->Press(); // a tap: the slide turns round
    // A second is ample for the slide, and the exact comparison below means that it must land on
    // the target, not merely come near it.
    Run(1.0);
    EXPECT_FLOAT_EQ(IndicatorX(bar), bar->tabs[1]->GetTransform()->Position().x);
    EXPECT_FLOAT_EQ(bar->indicator->Position().y, y) << "a slide moves only x";
    bar->SelectTab("frames", false); // reported, the indicator stays
    Run(0.5);
    EXPECT_FLOAT_EQ(IndicatorX(bar), bar->tabs[1]->GetTransform()->Position().x);
    EXPECT_EQ(chosen.back(), "frames");
}

namespace {

// Records its binds in a journal owned by someone else. The pointer must be set before the first
// Bind, because OnBind uses it without a test for null.
class TestCell : public foundation::CatalogCellBase<int> {
public:
    std::vector<std::string>* journal = nullptr;
    void OnBind(const int& item) override { journal->push_back("bind " + std::to_string(item)); }
};

// Cells made on request and destroyed on return; selection drawn by the highlight.
class TestGrid : public foundation::CatalogGridBase<int, TestCell> {
public:
    std::vector<std::string> journal;
    // The cell is made without a parent; placing it under the content, in item order, is left to
    // the base grid. The journal pointer is set here, before the cell is handed over for binding.
    TestCell* RequestCellForItem(const int&) override {
        engine::GameObject* go = engine::CreateUiObject("Cell", nullptr);
        engine::GameObject* highlight = engine::CreateUiObject("Highlight", go);
        auto* cell = go->AddComponent<TestCell>();
        cell->selectedHighlight = highlight;
        cell->journal = &journal;
        return cell;
    }
    // The item is noted before Reset, which clears it. A cell that was never bound would be
    // written as -1.
    void ReturnCell(TestCell* cell) override {
        journal.push_back("return " + std::to_string(cell->GetData().value_or(-1)));
        cell->Reset();
        engine::Object::Destroy(cell->GetGameObject());
    }
    void BindCell(TestCell* cell, const int& item) override { cell->Bind(item); }
    engine::HandlerId SubscribeClick(TestCell* cell, ClickHandler handler) override { return cell->Subscribe(handler); }
    void UnsubscribeClick(TestCell* cell, engine::HandlerId id) override { cell->Unsubscribe(id); }
    void SetSelected(TestCell* cell, bool selected) override { cell->SetSelected(selected); }
};

bool Selected(TestCell* cell) { return cell->selectedHighlight->ActiveSelf(); }

} // namespace

TEST_F(WidgetTest, AGridBindsInOrderSelectsTheFirstAndGivesEveryCellBack) {
    engine::GameObject* go = At("Grid", canvas, 0, 0, 600, 400);
    auto* grid = go->AddComponent<TestGrid>();
    // With no content the call reports an error and makes no cells. The journal is compared from
    // its start below, so a bind or a return made here would be noticed.
    grid->Populate(std::vector<int>{7, 8, 9});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "TestGrid: Content is not assigned."));
    EXPECT_TRUE(grid->ActiveCells().empty());
    grid->content = static_cast<engine::RectTransform*>(go->GetTransform());

    grid->Populate(std::vector<int>{7, 8, 9});
    EXPECT_EQ(grid->journal, (std::vector<std::string>{"bind 7", "bind 8", "bind 9"}));
    auto cells = grid->ActiveCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2]->GetTransform()->Parent(), go->GetTransform());
    EXPECT_EQ(cells[2]->GetTransform()->GetSiblingIndex(), 2);
    EXPECT_TRUE(Selected(cells[0]));
    EXPECT_FALSE(Selected(cells[1]));
    EXPECT_FALSE(Selected(cells[2]));

    std::vector<int> clicked;
    grid->ItemClicked.Subscribe([&](const int& item) { clicked.push_back(item); });
    Frame();
    // The click goes in at the cell and comes out of the grid's own event with the cell's item, 8,
    // through the handler that the grid attached by SubscribeClick.
    cells[1]->OnButtonClicked();
    EXPECT_EQ(clicked, std::vector<int>{8});
    EXPECT_TRUE(Selected(cells[0])) << "the base grid does not select on a click";
    grid->SelectCell(cells[1]);
    // Choosing the same cell twice must leave it selected; the call is not a toggle.
    grid->SelectCell(cells[1]);
    EXPECT_FALSE(Selected(cells[0]));
    EXPECT_TRUE(Selected(cells[1]));
    grid->SelectCell(nullptr);
    EXPECT_FALSE(Selected(cells[1]));

    grid->journal.clear();
    grid->Populate(std::vector<int>{4});
    // All the old cells go back, in order, before the first new one is bound.
    EXPECT_EQ(grid->journal, (std::vector<std::string>{"return 7", "return 8", "return 9", "bind 4"}));
    grid->journal.clear();
    grid->Populate(std::vector<int>{});
    EXPECT_EQ(grid->journal, std::vector<std::string>{"return 4"});
    EXPECT_TRUE(grid->ActiveCells().empty());
    // An empty list still returns the old cell and also drops the selection, so the grid does not
    // keep pointing at a destroyed cell.
    EXPECT_EQ(grid->SelectedCell(), nullptr);
}

TEST_F(WidgetTest, ACellClickedBeforeItIsBoundRaisesNothingAndResetDropsItsListeners) {
    engine::GameObject* go = engine::CreateUiObject("Cell", canvas);
    engine::GameObject* highlight = engine::CreateUiObject("Highlight", go);
    auto* cell = go->AddComponent<TestCell>();
    std::vector<std::string> journal;
    cell->journal = &journal;
    cell->selectedHighlight = highlight;
    Frame();
    int clicks = 0;
    // Subscribing works before there is an item; the click that follows is swallowed because the
    // cell has nothing to pass on.
    cell->Subscribe([&](const int&) { ++clicks; });
    cell->OnButtonClicked();
    EXPECT_EQ(clicks, 0);
    cell->Bind(3);
    cell->OnButtonClicked();
    EXPECT_EQ(clicks, 1);
    cell->SetSelected(true);
    cell->Reset();
    EXPECT_FALSE(cell->GetData().has_value());
    EXPECT_FALSE(highlight->ActiveSelf());
    // Binding again shows that the cell is usable after Reset, so the count staying at 1 is due to
    // the dropped listener and not to a missing item.
    cell->Bind(4);
    cell->OnButtonClicked();
    EXPECT_EQ(clicks, 1) << "no listeners after a reset";
}
