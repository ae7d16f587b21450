/*
 * Checks how pages are loaded from templates, opened, animated and closed, and how the backdrop
 * follows the pages that want it. The fixture opens a content catalogue with four small JSON pages
 * and starts recording events before a test body runs. A test typically gets a page through Load,
 * hands it to UIController and moves time forward with Frame or Run, because opening and closing
 * finish over later frames. What happened is then read from the shared events list and log, and
 * from the page's own alpha and active state.
 */
#include "PageFixture.h"

#include "engine/content/TemplateParts.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/ui/UIFactory.h"

#include <algorithm>

using namespace pagetest;
using ui::UIController;
using ui::UIShowType;
using Strings = std::vector<std::string>;

namespace {

// HideOnly is the one setting that differs from the Released template: closing this page
// deactivates its object, and a later load returns that same object.
const char* kPlainPage = R"({"name": "Kept", "active": false,
  "components": [{"type": "Canvas"}, {"type": "UserInterface", "closeMode": "HideOnly"}]})";
const char* kReleasedPage = R"({"name": "Released", "active": false,
  "components": [{"type": "Canvas"}, {"type": "UserInterface"}]})";
// No UserInterface component here, so the template can be instantiated but the load has no page to
// return.
const char* kNoPage = R"({"name": "NoPage", "components": [{"type": "Canvas"}]})";
// An animator with a "show" clip of 0.5 s and no "hide" trigger.
const char* kShowOnly = R"({"name": "ShowOnly", "active": false,
  "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}, {"type": "UserInterface", "enableAd": false},
    {"type": "Animator", "controller": {"parameters": [{"name": "show", "type": "trigger"}],
      "clips": {"In": {"length": 0.5, "tracks": [{"property": "alpha", "keys": [[0, 0], [0.5, 1]]}]}},
      "layers": [{"states": [{"name": "Idle"}, {"name": "In", "clip": "In"}],
                  "transitions": [{"from": "*", "to": "In", "conditions": [{"parameter": "show"}]}]}]}},
    {"type": "AnimatorClass"}]})";

class PageLoadTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        OpenFixtureContent("", {{"Kept.json", kPlainPage}, {"Released.json", kReleasedPage}, {"NoPage.json", kNoPage},
                                {"ShowOnly.json", kShowOnly}},
                           R"("Kept": {"type": "template", "file": "Kept.json"},
                              "Released": {"type": "template", "file": "Released.json"},
                              "NoPage": {"type": "template", "file": "NoPage.json"},
                              "ShowOnly": {"type": "template", "file": "ShowOnly.json"})");
        RecordEvents();
    }
    static float Alpha(ui::IUserInterface* page) { return page->GetComponent<engine::CanvasGroup>()->alpha; }
};

} // namespace

TEST_F(PageLoadTest, TheFactoryKeepsPagesThatCloseByHidingUnderTheirNameIgnoringCase) {
    auto* kept = Load<ui::UserInterface>("Kept");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->PageName(), "Kept");
    UIController::ShowDialog(kept, UIShowType::STACK);
    Run(0.2);
    kept->Close();
    Run(0.2);
    EXPECT_FALSE(kept->GetGameObject()->ActiveSelf());
    auto* again = Load<ui::UserInterface>("KEPT");
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->PageName(), "KEPT") << "named as asked";

    auto* released = Load<ui::UserInterface>("Released");
    // The raw pointer cannot tell that the page was destroyed, so a Ref is taken before the close;
    // it tests false once the object is gone.
    engine::Ref<ui::UserInterface> releasedRef(released);
    UIController::ShowDialog(released, UIShowType::STACK);
    Run(0.2);
    released->Close();
    Run(0.2);
    EXPECT_FALSE(releasedRef) << "given back to the content system";
    auto* fresh = Load<ui::UserInterface>("Released");
    // Checked against null and not against the old pointer: a new page may land at the same
    // address, so comparing the two would prove nothing.
    ASSERT_TRUE(fresh);
    EXPECT_EQ(events.front(), "load:Kept");
    // The event carries the spelling that was asked for and 1 for success, so the second load of
    // the kept page is recorded as KEPT.
    EXPECT_NE(std::find(events.begin(), events.end(), "loaded:KEPT:1"), events.end());
}

TEST_F(PageLoadTest, AMissingPageOrATemplateWithoutAPageYieldsNothing) {
    EXPECT_EQ(Load<ui::UserInterface>("Nowhere"), nullptr);
    EXPECT_EQ(Load<ui::UserInterface>("NoPage"), nullptr);
    Frame();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "UIFactory: 'NoPage' has no IUserInterface component."));
    // This test has opened no other page, so a count of zero means the NoPage object was let go
    // although Load returned null.
    EXPECT_EQ(engine::ContentCatalogue::Shared().LiveInstances(), 0u) << "the instance was released";
    EXPECT_EQ(events, (Strings{"load:Nowhere", "loaded:Nowhere:0", "load:NoPage", "loaded:NoPage:0"}));
    UIController::ShowDialogAsync("Nowhere", UIShowType::STACK);
    Run(0.2);
    EXPECT_EQ(UIController::CurrentWindow(), nullptr);
    // The single error is the one about NoPage, so neither attempt to open Nowhere was logged at
    // Error level.
    EXPECT_TRUE(log->Texts(engine::LogLevel::Error).size() == 1) << "a missing page is a warning only";
}

TEST_F(PageLoadTest, OpeningWaitsForTheShowClipAndAPageWithoutHideClosesOnTheNextFrame) {
    auto* page = Load<ui::UserInterface>("ShowOnly");
    ASSERT_TRUE(page);
    events.clear();
    UIController::ShowDialog(page, UIShowType::STACK);
    Frame(0.1); // the trigger waits two frame times (set on this frame), then the 0.5 s clip
    // At 0.5 s in total the clip is still playing because of the trigger's wait, so no "in" event
    // is due yet. The next 0.2 s bring the total to 0.7 s, past the end of the clip.
    Run(0.4);
    EXPECT_EQ(events, Strings{"open:ShowOnly"});
    Run(0.2);
    EXPECT_EQ(events, (Strings{"open:ShowOnly", "in:ShowOnly"}));
    EXPECT_FLOAT_EQ(Alpha(page), 1.f);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "intestetial ad disabled here"));
    events.clear();
    page->Close();
    EXPECT_EQ(events, Strings{"closing:ShowOnly"});
    Frame();
    EXPECT_EQ(events, (Strings{"closing:ShowOnly", "out:ShowOnly", "clear"})) << "no hide clip: done on the next frame";
}

// Calls Show on the page directly, because UIController::ShowDialog ignores a page that is already
// current. The outcome depends on the show type, so SetShowType has to come first: SHOW_PREVIOUS
// leaves alpha at 1, while STACK drops it to 0 at once, before a frame has run, and the clip then
// fades it in again.
TEST_F(PageLoadTest, ShowingAgainResetsTheAnimatorPoseExceptWithShowPrevious) {
    auto* ok = Load<ui::UserInterface>("OkPopup");
    ASSERT_TRUE(ok);
    UIController::ShowDialog(ok, UIShowType::STACK);
    Run(0.6);
    ASSERT_FLOAT_EQ(Alpha(ok), 1.f);
    ok->SetShowType(UIShowType::SHOW_PREVIOUS);
    ok->Show();
    EXPECT_FLOAT_EQ(Alpha(ok), 1.f) << "shown again as it was";
    ok->SetShowType(UIShowType::STACK);
    ok->Show();
    EXPECT_FLOAT_EQ(Alpha(ok), 0.f) << "back to the pose before its show clip";
    Run(0.6);
    EXPECT_FLOAT_EQ(Alpha(ok), 1.f);
}

TEST_F(PageLoadTest, TheShippedPopupFadesAndScalesInAndOut) {
    auto* ok = Load<ui::UserInterface>("OkPopup");
    ASSERT_TRUE(ok);
    engine::Transform* panel = engine::FindPart(ok->GetGameObject(), "Panel")->GetTransform();
    UIController::ShowDialog(ok, UIShowType::STACK);
    // Two short frames use up the trigger's wait, so the 0.1 s frame after them lands inside the
    // clip, where alpha lies strictly between 0 and 1.
    Frame(0.02);
    Frame(0.02);
    Frame(0.1);
    const float midAlpha = Alpha(ok);
    EXPECT_GT(midAlpha, 0.f);
    EXPECT_LT(midAlpha, 1.f);
    EXPECT_LT(panel->LocalScale().x, 1.05f);
    Run(0.5);
    EXPECT_FLOAT_EQ(Alpha(ok), 1.f);
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.f);
    events.clear();
    ok->Close();
    Frame(0.1);
    EXPECT_LT(Alpha(ok), 1.f);
    EXPECT_EQ(events, Strings{"closing:OkPopup"}) << "still fading out";
    Run(0.2);
    EXPECT_EQ(events.back(), "clear");
}

TEST_F(PageLoadTest, TheBackdropLiesDirectlyUnderEachPageThatWantsIt) {
    UIController::uiFactory();
    engine::GameObject* backdropObject = engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
    ASSERT_TRUE(backdropObject);
    Frame();
    auto* backdrop = backdropObject->GetComponent<engine::Canvas>();
    auto* dim = backdropObject->GetComponent<engine::Image>();
    auto* tap = backdropObject->GetComponent<engine::Button>();
    EXPECT_FALSE(dim->Enabled());

    TestPage* a = MakePage("A");
    UIController::ShowDialog(a, UIShowType::STACK);
    EXPECT_TRUE(dim->Enabled());
    // One below the page's own order: A is alone on the stack and has order 1, so the backdrop
    // gets 0.
    EXPECT_EQ(backdrop->sortingOrder, 0);
    TestPage* b = MakePage("B");
    b->enableEscape = false;
    UIController::ShowDialog(b, UIShowType::OVER_CURRENT);
    EXPECT_EQ(b->GetCanvas()->sortingOrder, 2);
    // B has order 2, so the backdrop moves to 1, which is also A's order. The draw order checked
    // below shows how that tie must be settled: A, then the backdrop, then B.
    EXPECT_EQ(backdrop->sortingOrder, 1);
    EXPECT_FALSE(tap->Interactable()) << "a page the back input cannot close cannot be tapped away";
    const std::vector<engine::Canvas*> order = engine::UiSystem::DrawOrder();
    auto at = [&](engine::Canvas* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    EXPECT_LT(at(a->GetCanvas()), at(backdrop));
    EXPECT_LT(at(backdrop), at(b->GetCanvas()));

    TestPage* plain = MakePage("Plain");
    // Turned off before ShowDialog, since the backdrop is placed while a page opens; the check
    // below runs without a frame in between.
    plain->_overlayBackground = false;
    UIController::ShowDialog(plain, UIShowType::OVER_CURRENT);
    EXPECT_EQ(backdrop->sortingOrder, 1) << "left under B";
    plain->Close();
    Run(0.3);
    EXPECT_EQ(CurrentName(), "B") << "shown again when the page over it closed";
    TestPage* c = MakePage("C");
    engine::Ref<TestPage> cRef(c);
    UIController::ShowDialog(c, UIShowType::OVER_CURRENT);
    Run(0.2);
    EXPECT_TRUE(tap->Interactable());
    Click(10, 10); // on the backdrop: closes the current page
    EXPECT_FALSE(c->IsShowing());
    Run(0.3);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(CurrentName(), "B");
    while (UIController::CurrentWindow()) {
        // Closing from code works for B even though its enableEscape is false. The 0.3 s run
        // covers the 0.15 s wait before the page beneath is shown again, so the loop goes on from
        // B to A before it finds no current page.
        UIController::CloseCurrentDialog();
        Run(0.3);
    }
    EXPECT_FALSE(dim->Enabled()) << "cleared with the screen";
}
