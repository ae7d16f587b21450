/*
 * Pins down how UIController keeps its page stack: what it asks of the current and the new page in
 * the different show modes, when a page leaves the stack, and when the one beneath comes back. The
 * pages are TestPage objects whose calls go into journal, while events holds what is raised, so a
 * test can check the two apart. Closing pops the stack at once but the close itself ends later,
 * which is why checks come both before and after Run. The stack and the current page are separate:
 * a page shown with SHOW_PREVIOUS is current without being pushed.
 */
#include "PageFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "foundation/ui/UIFactory.h"

#include <SDL_keycode.h>

using namespace pagetest;
using ui::UIController;
using ui::UIShowType;
using Strings = std::vector<std::string>;

namespace {

class PageStackTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        RecordEvents(); // before the stack's own handlers, so each event is noted before what it causes
        UIController::uiFactory(); // the host whose handlers keep the stack
    }
    // A shown and settled as the current page.
    TestPage* ShowA() {
        // The run lets the opening finish. Clearing both lists afterwards leaves a test with just
        // what it causes itself; the page's shows counter is not reset and stands at 1.
        TestPage* a = MakePage("A");
        UIController::ShowDialog(a, UIShowType::STACK);
        Run(0.1);
        journal.clear();
        events.clear();
        return a;
    }
};

} // namespace

TEST_F(PageStackTest, EveryShowModeWithAndWithoutACurrentPage) {
    struct Case {
        UIShowType mode;
        bool withCurrent;
        Strings journal; // what the stack asked of A and B
        Strings stack;
        std::string current;
    };
    // With A current, STACK hides A, REPLACE_CURRENT closes it, and OVER_CURRENT and SHOW_PREVIOUS
    // leave it alone. SHOW_PREVIOUS is the mode where stack and current page disagree: B is
    // current while the stack still reads A, or is empty when B was shown alone.
    const Case cases[] = {
        {UIShowType::DONT_SHOW_IF_OTHERS_SHOWING, true, {"B.Destroy"}, {"A"}, "A"},
        {UIShowType::REPLACE_CURRENT, true, {"A.Close", "B.Show"}, {"B"}, "B"},
        {UIShowType::STACK, true, {"A.Hide", "B.Show"}, {"A", "B"}, "B"},
        {UIShowType::SHOW_PREVIOUS, true, {"B.Show"}, {"A"}, "B"},
        {UIShowType::OVER_CURRENT, true, {"B.Show"}, {"A", "B"}, "B"},
        {UIShowType::DONT_SHOW_IF_OTHERS_SHOWING, false, {"B.Show"}, {"B"}, "B"},
        {UIShowType::REPLACE_CURRENT, false, {"B.Show"}, {"B"}, "B"},
        {UIShowType::STACK, false, {"B.Show"}, {"B"}, "B"},
        {UIShowType::SHOW_PREVIOUS, false, {"B.Show"}, {}, "B"},
        {UIShowType::OVER_CURRENT, false, {"B.Show"}, {"B"}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ui::ToString(c.mode)) + (c.withCurrent ? " over A" : " alone"));
        // Null when the case runs alone. ShowA also empties the journal, so it has to run before B
        // is shown.
        engine::Ref<TestPage> aRef(c.withCurrent ? ShowA() : nullptr);
        TestPage* b = MakePage("B");
        engine::Ref<TestPage> bRef(b);
        UIController::ShowDialog(b, c.mode);
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(StackNames(), c.stack);
        EXPECT_EQ(CurrentName(), c.current);
        if (c.current == "B") {
            EXPECT_TRUE(b->IsShowing());
            EXPECT_EQ(b->ShowType(), c.mode);
        }
        Run(0.5);
        if (c.mode == UIShowType::DONT_SHOW_IF_OTHERS_SHOWING && c.withCurrent) {
            EXPECT_FALSE(bRef) << "the refused page is released";
        }
        // Clear the screen for the next case.
        for (int i = 0; i < 3 && UIController::CurrentWindow(); ++i) {
            UIController::CloseCurrentDialog();
            Run(0.5);
        }
        // A page that was already released has left its Ref null and is skipped, so nothing is
        // destroyed twice.
        for (TestPage* p : {aRef.Get(), bRef.Get()}) {
            if (p) {
                engine::Object::Destroy(p->GetGameObject());
            }
        }
        Frame();
        // Ends the whole test on failure, since a page left on the stack would distort the cases
        // that follow.
        ASSERT_TRUE(StackNames().empty());
        journal.clear();
    }
}

TEST_F(PageStackTest, AKeptPageShownAgainMovesToTheTopAndTheOthersKeepTheirOrder) {
    TestPage* a = ShowA();
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::STACK);
    Run(0.1);
    journal.clear();
    UIController::ShowDialog(a, UIShowType::STACK); // the factory hands out the same object for a kept page
    EXPECT_EQ(journal, (Strings{"B.Hide", "A.Show"}));
    EXPECT_EQ(StackNames(), (Strings{"B", "A"}));
    EXPECT_EQ(CurrentName(), "A");
    // A was moved and not added a second time: the stack went from A, B to B, A, still two pages,
    // and the top page's order is that size.
    EXPECT_EQ(a->GetCanvas()->sortingOrder, 2);
}

TEST_F(PageStackTest, ShowingTheCurrentPageAgainDoesNothing) {
    TestPage* a = ShowA();
    events.clear();
    UIController::ShowDialog(a, UIShowType::STACK);
    // A null page is ignored as well: it neither hides nor replaces the current one.
    UIController::ShowDialog(nullptr, UIShowType::STACK);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(StackNames(), Strings{"A"});
}

TEST_F(PageStackTest, DontShowIfOthersShowingDestroysTheNewPageAlsoWhileTheCurrentOneIsClosing) {
    TestPage* a = ShowA();
    events.clear();
    a->Close(); // its closing animation has not ended: it is still the current page
    TestPage* b = MakePage("B");
    engine::Ref<TestPage> bRef(b);
    UIController::ShowDialog(b, UIShowType::DONT_SHOW_IF_OTHERS_SHOWING);
    // No frame has run since a->Close(), so A's "out" event is still due. B was not shown, yet
    // destroying it raises "out" and "clear".
    EXPECT_EQ(journal, (Strings{"A.Close", "B.Destroy"}));
    EXPECT_EQ(events, (Strings{"closing:A", "out:B", "clear"}));
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(b->IsShowing());
}

TEST_F(PageStackTest, CloseDialogIgnoresCaseButTheCloseHandlerPopsOnlyAnExactName) {
    TestPage* top = MakePage("OkPopup");
    UIController::ShowDialog(top, UIShowType::STACK);
    Run(0.1);
    // A page of nearly the same name over it that is not on the stack.
    TestPage* other = MakePage("okpopup");
    // SHOW_PREVIOUS makes this page current without pushing it, so the stack holds "OkPopup" while
    // the current page is "okpopup".
    UIController::ShowDialog(other, UIShowType::SHOW_PREVIOUS);
    Run(0.1);
    EXPECT_EQ(StackNames(), Strings{"OkPopup"});
    UIController::CloseDialog("OKPOPUP"); // the current page, "okpopup"
    EXPECT_FALSE(other->IsShowing());
    EXPECT_EQ(StackNames(), Strings{"OkPopup"}) << "\"okpopup\" closing does not pop \"OkPopup\"";
    Run(0.3);
    EXPECT_EQ(CurrentName(), "OkPopup") << "re-shown after the close";

    TestPage* over = MakePage("Over");
    UIController::ShowDialog(over, UIShowType::OVER_CURRENT);
    Run(0.1);
    journal.clear();
    // The name is compared with the current page alone. Over is current, so this call does nothing
    // although OkPopup is on the stack, and IsDialogShowing below answers by the same rule.
    UIController::CloseDialog("okpopup"); // open but not current
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(UIController::IsDialogShowing("OVER"));
    EXPECT_FALSE(UIController::IsDialogShowing("OkPopup"));
}

TEST_F(PageStackTest, ThePreviousPageIsShownAgain015SecondsAfterTheTopOneStartsClosing) {
    TestPage* a = ShowA();
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::STACK);
    Run(0.1);
    journal.clear();
    b->Close();
    EXPECT_EQ(StackNames(), Strings{"A"});
    // 0.14 s falls just short of the 0.15 s delay; the 0.02 s frame further down brings the total
    // to 0.16 s and sets off the re-show.
    Frame(0.14);
    EXPECT_EQ(a->shows, 1);
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    Frame(0.02);
    EXPECT_EQ(a->shows, 2);
    // On a page with an animator this type keeps the pose as it was, where STACK would reset it.
    EXPECT_EQ(a->ShowType(), UIShowType::SHOW_PREVIOUS);
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(a->GetCanvas()->sortingOrder, 1) << "the stack's size after the pop";
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
}

TEST_F(PageStackTest, StackThenCloseRaisesEveryEventInItsOrder) {
    events.clear();
    TestPage* a = MakePage("A");
    UIController::ShowDialog(a, UIShowType::STACK);
    Run(0.1);
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::STACK);
    Run(0.1);
    b->Close();
    Run(0.3);
    // A is hidden and not closed when B opens, so it raises "out:A" with no "closing:A" before it.
    // "open:B" precedes "out:A", and the two events of A at the end come from the delayed re-show.
    EXPECT_EQ(events, (Strings{"open:A", "in:A", "open:B", "out:A", "in:B", "closing:B", "out:B", "open:A",
                               "in:A"}));
    const Strings expectedLog = {"open A", "Show A", "open B", "Hide A", "Show B", "close B", "Hide B", "open A",
                                 "Show A"};
    // The complete Info log is compared, so one more Info message on this path makes the test
    // fail.
    EXPECT_EQ(log->Texts(engine::LogLevel::Info), expectedLog);
}

TEST_F(PageStackTest, OverCurrentReshowsTheLowerPageUnlessItClosedToo) {
    TestPage* a = ShowA();
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::OVER_CURRENT);
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf()) << "stays visible under B";
    Run(0.1);
    journal.clear();
    b->Close();
    Frame(0.05);
    // After 0.05 s the re-show of A that B's close set off is still pending. A leaves the stack as
    // it closes, so the re-show has no page left to bring back.
    a->Close(); // before the re-show
    Run(0.3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Show"), 0);
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(CurrentName(), "(none)");
}

TEST_F(PageStackTest, TheBackInputClosesBothPagesShowingInOneFrame) {
    TestPage* a = ShowA();
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::OVER_CURRENT);
    Run(0.1);
    events.clear();
    engine::Ref<TestPage> aRef(a), bRef(b);
    // OVER_CURRENT left A showing, so both pages react to the key in the same frame. A closes
    // first and is off the stack before B closes, which leaves B's close nothing to show again.
    engine::Input::InjectKey(SDLK_ESCAPE, true);
    Frame();
    EXPECT_EQ(events, (Strings{"closing:A", "closing:B"}));
    EXPECT_TRUE(StackNames().empty()) << "the lower page leaves the stack as it closes";
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    Run(0.5);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(UIController::CurrentWindow(), nullptr);
    EXPECT_EQ(events.back(), "clear");
    EXPECT_EQ(std::count(events.begin(), events.end(), "open:A"), 0) << "a released page is never shown again";
}

// A page opened with STACK while the current page still plays its closing animation (a popup's result opening
// the next page at once): the closing page still ends its close and is released, it is not hidden and left behind.
TEST_F(PageStackTest, APageStackedOverAClosingOneLetsItFinishItsClose) {
    TestPage* a = ShowA();
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::OVER_CURRENT);
    Run(0.1);
    engine::Ref<TestPage> bRef(b);
    b->Close();
    TestPage* c = MakePage("C");
    // B is still the current page but already popped, so the stack goes from A to A, C. The run
    // also outlasts the 0.15 s after B's close, and C has to stay current through it instead of
    // giving way to A.
    UIController::ShowDialog(c, UIShowType::STACK);
    Run(0.5);
    EXPECT_FALSE(bRef) << "the closed page was released";
    EXPECT_EQ(StackNames(), (Strings{"A", "C"}));
    EXPECT_EQ(CurrentName(), "C");
    EXPECT_TRUE(a->IsShowing()) << "only the current page is hidden by a stacked one";
}

TEST_F(PageStackTest, APageThatIgnoresTheBackInputStays) {
    TestPage* a = MakePage("A");
    a->enableEscape = false;
    UIController::ShowDialog(a, UIShowType::STACK);
    Run(0.1);
    engine::Input::InjectKey(SDLK_ESCAPE, true);
    Frame();
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    // A close would turn IsShowing false; the extra 0.2 s also catches one that came later than
    // the key press.
    Run(0.2);
    EXPECT_TRUE(a->IsShowing());
    EXPECT_EQ(CurrentName(), "A");
}

TEST_F(PageStackTest, AReleasedPageIsDroppedFromTheStackAndTheCurrentPage) {
    TestPage* a = ShowA();
    TestPage* b = MakePage("B");
    UIController::ShowDialog(b, UIShowType::STACK);
    Run(0.1);
    // Destroyed without Close, and no frame runs before the checks: the controller has to notice
    // at once that its pages are gone, or CloseCurrentDialog below would call into a dead page.
    engine::Object::Destroy(a->GetGameObject()); // released behind the stack's back
    engine::Object::Destroy(b->GetGameObject());
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(UIController::CurrentWindow(), nullptr);
    EXPECT_FALSE(UIController::IsDialogShowing());
    UIController::CloseCurrentDialog(); // nothing to call
    EXPECT_EQ(UIController::CurrentWindowSortOrder(), 0);
}

TEST_F(PageStackTest, LoadingASceneEmptiesTheStackAndTheNextUseMakesANewHost) {
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
    ShowA();
    // The cast reaches the component behind the factory interface, so that a Ref can tell when the
    // scene load destroys the host.
    engine::Ref<engine::Behaviour> host(dynamic_cast<engine::Behaviour*>(UIController::uiFactory()));
    engine::SceneManager::LoadSceneAsync("Empty");
    Run(0.1);
    EXPECT_FALSE(host);
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(UIController::CurrentWindow(), nullptr);
    auto* again = dynamic_cast<engine::Behaviour*>(UIController::uiFactory());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetGameObject()->Name(), "UIController");
    // Registrations belong to SceneManager and not to the fixture, so "Empty" is removed here for
    // the tests that follow.
    engine::SceneManager::ClearRegistrations();
}
