/*
 * Runs the popups, the label helper and the scene buttons through simulated frames and checks what
 * each one reports. A popup test loads its page, fills it with a callback, shows it through
 * UIController, lets half a second pass so that it settles, ends it and then compares the recorded
 * results. The order matters, since the callback has to be in place before the popup can close.
 * UIController, the scene registry, the scene loader and the button cooldown are static, so tests
 * that change them undo or reset what could leak into the next round.
 */
#include "PageFixture.h"

#include "app/scenes/LoadSceneManager.h"
#include "engine/content/TemplateParts.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/getnamepopup/GetNamePopup.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/dialogs/SceneButtons.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/yesnopopup/YesNoPopup.h"

#include <SDL_keycode.h>

#include <functional>
#include <optional>

using namespace pagetest;
using namespace Zolt::UI::Controller::Example;
using ui::UIController;
using ui::UIShowType;

namespace {

// How a test ends a popup.
enum class Way { Button, SecondButton, Back, Backdrop, CloseCurrent, Replaced };

class PopupTest : public PageFixture {
protected:
    // A fatal failure here makes gtest skip the test body, so tests that tap outside a panel can
    // count on the overlay being there. The extra frame lets the new overlay take part in the page
    // before a popup opens.
    void SetUp() override {
        PageFixture::SetUp();
        backdrop = engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
        ASSERT_TRUE(backdrop);
        Frame();
    }
    // Ends the page and waits until the close is over. A popup that is released on close no longer
    // exists when this returns, so callers may touch the page afterwards only if the factory keeps
    // it.
    void End(ui::UserInterface* page, Way way) {
        engine::GameObject* root = page->GetGameObject();
        switch (way) {
        case Way::Button:
            // The popup's dynamic type picks the button path, with OkPopup as the fallback. A
            // further popup type needs its own branch here, or its test would look for Panel/Ok.
            engine::FindPart<engine::Button>(root, dynamic_cast<GetNamePopup*>(page) ? "Panel/Save"
                                                   : dynamic_cast<YesNoPopup*>(page)  ? "Panel/Yes"
                                                                                      : "Panel/Ok")
                ->Press();
            break;
        case Way::SecondButton:
            // Meant for GetNamePopup and YesNoPopup only: any other type falls through to
            // Panel/No, and no case pairs OkPopup with this way.
            engine::FindPart<engine::Button>(root, dynamic_cast<GetNamePopup*>(page) ? "Panel/Cancel" : "Panel/No")
                ->Press();
            break;
        case Way::Back:
            // The key stays down for one frame so that the update sees it, then goes up again.
            // Left down, it would still be held when a later case wants a fresh press.
            engine::Input::InjectKey(SDLK_ESCAPE, true);
            Frame();
            engine::Input::InjectKey(SDLK_ESCAPE, false);
            break;
        case Way::Backdrop:
            Click(20, 20); // outside the panel
            break;
        case Way::CloseCurrent:
            UIController::CloseCurrentDialog();
            break;
        case Way::Replaced: {
            // The new page stays open after the popup has gone, so the caller has to close it
            // before the next case.
            TestPage* next = MakePage("Next");
            UIController::ShowDialog(next, UIShowType::REPLACE_CURRENT);
            break;
        }
        }
        // Half a second covers the closing animation, so release or deactivation can be checked
        // straight after this call.
        Run(0.5);
    }
    engine::GameObject* backdrop = nullptr;
};

// Collects results as text, so that enum results and optional names fit one list and one
// comparison. The callbacks hold a pointer to this object, so it must live until the popup has
// reported.
struct Reports {
    std::vector<std::string> values;
    template <class R>
    std::function<void(R)> Callback() {
        return [this](R r) { values.push_back(std::to_string(static_cast<int>(r))); };
    }
    std::function<void(std::optional<std::string>)> NameCallback() {
        // The quotes keep an accepted empty name, recorded as two quote marks, apart from a
        // cancelled one, recorded as none.
        return [this](std::optional<std::string> r) { values.push_back(r ? "\"" + *r + "\"" : "none"); };
    }
};

} // namespace

// Comparing the whole list with a single expected entry catches a missing result and a doubled one
// as well as a wrong value.
TEST_F(PopupTest, EachWayOfClosingReportsExactlyOneResult) {
    struct Case {
        const char* page;
        Way way;
        std::string typed;
        std::string expected;
    };
    // Closing without a choice gives 0 for OkPopup, 2 for YesNoPopup and no name for GetNamePopup.
    // The numbers mean different things per popup: 0 is a dismissal in OkPopup but the Yes button
    // in YesNoPopup.
    const Case cases[] = {
        {"OkPopup", Way::Button, "", "1"},
        {"OkPopup", Way::Back, "", "0"},
        {"OkPopup", Way::Backdrop, "", "0"},
        {"OkPopup", Way::CloseCurrent, "", "0"},
        {"OkPopup", Way::Replaced, "", "0"},
        {"YesNoPopup", Way::Button, "", "0"},
        {"YesNoPopup", Way::SecondButton, "", "1"},
        {"YesNoPopup", Way::Back, "", "2"},
        {"YesNoPopup", Way::Backdrop, "", "2"},
        {"GetNamePopup", Way::Button, "سارا", "\"سارا\""},
        {"GetNamePopup", Way::Button, "", "\"\""},
        {"GetNamePopup", Way::SecondButton, "x", "none"},
        {"GetNamePopup", Way::Back, "", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " way " + std::to_string(static_cast<int>(c.way)));
        Reports reports;
        ui::UserInterface* page = Load<ui::UserInterface>(c.page);
        ASSERT_TRUE(page);
        // The Ref turns false once the popup is destroyed, which the raw pointer cannot show.
        // After End only the Ref may be consulted.
        engine::Ref<ui::UserInterface> ref(page);
        if (auto* ok = dynamic_cast<OkPopup*>(page)) {
            ok->FullFill("پیام", "متن پیام", reports.Callback<OkPopup::Result>());
        } else if (auto* yn = dynamic_cast<YesNoPopup*>(page)) {
            yn->Configure("پرسش", "ادامه می‌دهید؟", "", "", reports.Callback<YesNoPopup::Result>());
        } else if (auto* name = dynamic_cast<GetNamePopup*>(page)) {
            name->FullFill("نام", "نام تازه", reports.NameCallback());
        }
        UIController::ShowDialog(page, UIShowType::OVER_CURRENT);
        Run(0.5);
        if (auto* name = dynamic_cast<GetNamePopup*>(page)) {
            // Typed only after the popup has opened, because opening clears the field and earlier
            // text would be lost.
            name->nameInput->SetText(c.typed);
        }
        End(page, c.way);
        EXPECT_EQ(reports.values, std::vector<std::string>{c.expected});
        EXPECT_FALSE(ref) << "a shipped popup is released at the end of its close";
        // Closes what the case left open, such as the page from Way::Replaced, so that the next
        // popup opens over nothing. The limit of three rounds keeps a page that refuses to close
        // from hanging the test.
        for (int i = 0; i < 3 && UIController::CurrentWindow(); ++i) {
            UIController::CloseCurrentDialog();
            Run(0.5);
        }
    }
}

// Under this content a closed popup is deactivated instead of released, so the second Load returns
// the same object. Anything left from the first show, be it a result, a callback or typed text,
// would surface in the second.
TEST_F(PopupTest, AKeptPopupShownAgainReportsTheResultOfItsOwnShow) {
    OpenFixtureContent("HideOnly", {}, "");
    struct Case {
        const char* page;
        Way first, second;
        std::vector<std::string> expected;
    };
    // Each list holds one entry per show, in order. For OkPopup, the button gives 1 and then Back
    // gives 0; a leftover result would repeat the 1, and a leftover callback would add a third
    // entry.
    const Case cases[] = {
        {"OkPopup", Way::Button, Way::Back, {"1", "0"}},
        {"YesNoPopup", Way::Button, Way::Back, {"0", "2"}},
        {"YesNoPopup", Way::SecondButton, Way::CloseCurrent, {"1", "2"}},
        {"GetNamePopup", Way::Button, Way::SecondButton, {"\"علی\"", "none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Shared by both shows of a case, so the final comparison sees the whole sequence and not
        // just the last result.
        Reports reports;
        ui::UserInterface* first = nullptr;
        for (Way way : {c.first, c.second}) {
            ui::UserInterface* page = Load<ui::UserInterface>(c.page);
            ASSERT_TRUE(page);
            if (!first) {
                first = page;
            } else {
                EXPECT_EQ(page, first) << "the factory keeps it";
            }
            if (auto* ok = dynamic_cast<OkPopup*>(page)) {
                ok->FullFill("پیام", "متن", reports.Callback<OkPopup::Result>());
            } else if (auto* yn = dynamic_cast<YesNoPopup*>(page)) {
                yn->Configure("پرسش", "متن", "", "", reports.Callback<YesNoPopup::Result>());
            } else if (auto* name = dynamic_cast<GetNamePopup*>(page)) {
                name->FullFill("نام", "متن", reports.NameCallback());
            }
            UIController::ShowDialog(page, UIShowType::OVER_CURRENT);
            Run(0.5);
            if (auto* name = dynamic_cast<GetNamePopup*>(page)) {
                EXPECT_EQ(name->nameInput->GetText(), "") << "cleared each time it opens";
                EXPECT_TRUE(name->nameInput->IsFocused());
                // Also leaves text behind on purpose: the second show then proves that the field
                // is emptied on opening.
                name->nameInput->SetText("علی");
            }
            End(page, way);
            // Reading the page after End is allowed here only because this content keeps it alive.
            EXPECT_FALSE(page->GetGameObject()->ActiveSelf()) << "kept, deactivated";
        }
        EXPECT_EQ(reports.values, c.expected);
    }
}

TEST_F(PopupTest, TheResultArrivesAsTheCloseBeginsAndOnlyTheFirstCallbackHearsIt) {
    auto* ok = Load<OkPopup>("OkPopup");
    ASSERT_TRUE(ok);
    std::vector<std::string> heard;
    bool activeWhenHeard = false;
    ok->FullFill("a", "b", [&](OkPopup::Result r) {
        heard.push_back("first:" + std::to_string(static_cast<int>(r)));
        activeWhenHeard = ok->GetGameObject()->ActiveSelf();
    });
    // The two parts of the call act separately: the texts are replaced, while the null callback
    // leaves the earlier one in place.
    ok->FullFill("پیام دوم", "متن دوم", nullptr); // no callback: the first one stays
    EXPECT_EQ(UIExtension::GetText(ok->titleText.Get()), "پیام دوم");
    UIController::ShowDialog(ok, UIShowType::OVER_CURRENT);
    Run(0.5);
    // No frame runs between this call and the checks, so the result has to be delivered inside the
    // click itself, before the close animation advances.
    ok->OkButtonClicked();
    EXPECT_EQ(heard, std::vector<std::string>{"first:1"});
    EXPECT_TRUE(activeWhenHeard) << "the closing animation is still playing";
}

TEST_F(PopupTest, YesNoCaptionsFallBackToBaleAndKheyr) {
    auto* yn = Load<YesNoPopup>("YesNoPopup");
    ASSERT_TRUE(yn);
    // Empty captions select the default words, while captions given later through SetPopupContent
    // replace them.
    yn->Configure("t", "m", "", "", nullptr);
    EXPECT_EQ(UIExtension::GetText(yn->yesButton.Get()), "بله");
    EXPECT_EQ(UIExtension::GetText(yn->noButton.Get()), "خیر");
    yn->SetPopupContent("t2", "m2", "برو", "بمان");
    EXPECT_EQ(UIExtension::GetText(yn->yesButton.Get()), "برو");
    EXPECT_EQ(UIExtension::GetText(yn->noButton.Get()), "بمان");
    EXPECT_EQ(UIExtension::GetText(yn->messageText.Get()), "m2");
    // The popup was never shown, so no close will release it and the test has to destroy it.
    engine::Object::Destroy(yn->GetGameObject());
}

// Covers a popup that goes away without having been opened: its callback must stay silent, since
// the player never saw a question to answer.
TEST_F(PopupTest, AClosedPopupThatTheStackDestroysReportsNothing) {
    TestPage* a = MakePage("A");
    UIController::ShowDialog(a, UIShowType::STACK);
    Run(0.2);
    auto* ok = Load<OkPopup>("OkPopup");
    int reports = 0;
    ok->FullFill("t", "m", [&](OkPopup::Result) { ++reports; });
    // Page A is already showing, so this mode turns the popup away.
    UIController::ShowDialog(ok, UIShowType::DONT_SHOW_IF_OTHERS_SHOWING);
    Run(0.5);
    EXPECT_EQ(reports, 0);
}

TEST_F(PopupTest, AFailingCloseHandlerNeitherStopsTheCloseNorTakesTheResultAway) {
    // The subscription lasts as long as this scope, so the throwing listener cannot disturb the
    // closes of other tests.
    engine::ScopedSubscription failing(UIController::onDialogStartClosing,
                                       UIController::onDialogStartClosing.Subscribe([](ui::IUserInterface*) {
                                           throw std::runtime_error("a listener broke");
                                       }));
    auto* ok = Load<OkPopup>("OkPopup");
    ASSERT_TRUE(ok);
    engine::Ref<OkPopup> ref(ok);
    std::vector<int> reports;
    ok->FullFill("t", "m", [&](OkPopup::Result r) { reports.push_back(static_cast<int>(r)); });
    UIController::ShowDialog(ok, UIShowType::OVER_CURRENT);
    Run(0.5);
    // The listener's exception reaches the caller wrapped in an AggregateException, yet the next
    // check finds the result already delivered, without another frame.
    EXPECT_THROW(ok->OkButtonClicked(), engine::AggregateException) << "the failure is still reported";
    EXPECT_EQ(reports, std::vector<int>{1});
    // The close goes on over the following frames in spite of the exception, and finishing it must
    // not report a second time.
    Run(0.5);
    EXPECT_FALSE(ref) << "the popup closed and was released";
    EXPECT_EQ(reports, std::vector<int>{1});
}

// Two error popups over each other, the backdrop tapped twice while the top one still plays its closing animation.
TEST_F(PopupTest, APopupClosedAgainWhileItClosesReportsOnceAndLeavesThePageUnderIt) {
    std::vector<std::string> reports;
    auto* lower = Load<OkPopup>("OkPopup");
    ASSERT_TRUE(lower);
    lower->FullFill("t1", "m1", [&](OkPopup::Result r) { reports.push_back("lower:" + std::to_string(static_cast<int>(r))); });
    UIController::ShowDialog(lower, UIShowType::OVER_CURRENT);
    Run(0.5);
    auto* upper = Load<OkPopup>("OkPopup");
    ASSERT_TRUE(upper);
    // The lower popup is still in use, so the second Load has to build another instance; sharing
    // one would mix up the two callbacks.
    ASSERT_NE(upper, lower);
    upper->FullFill("t2", "m2", [&](OkPopup::Result r) { reports.push_back("upper:" + std::to_string(static_cast<int>(r))); });
    UIController::ShowDialog(upper, UIShowType::OVER_CURRENT);
    Run(0.5);
    Click(20, 20);
    // The frame between the taps makes them two separate clicks, with the second one landing
    // during the closing animation.
    Frame();
    Click(20, 20); // the upper popup is still the current page, closing
    Run(0.5);
    EXPECT_EQ(reports, std::vector<std::string>{"upper:0"}) << "one result per close";
    EXPECT_EQ(UIController::CurrentWindow(), lower) << "the page under it is shown again";
    EXPECT_EQ(UIController::Dialogs(), std::vector<ui::IUserInterface*>{lower});
    // The lower popup still owes its own result, which shows that the second tap neither closed it
    // nor used up its callback.
    UIController::CloseCurrentDialog();
    Run(0.5);
    EXPECT_EQ(reports, (std::vector<std::string>{"upper:0", "lower:0"}));
}

// Needs no page, so it builds a bare Application of its own, which has to exist before the objects
// are created.
TEST(UIExtensionTest, WritesTheObjectsOwnLabelFirstThenTheFirstBelowAndSaysWhenThereIsNone) {
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* child = engine::GameObject::Create("Child", root);
    auto* below = child->AddComponent<engine::Text>();
    // Root has no Text yet, so the write goes down to the child. Once root gets its own Text, that
    // one wins for writing and reading alike.
    UIExtension::SetText(root, "پایین");
    EXPECT_EQ(below->GetText(), "پایین");
    auto* own = root->AddComponent<engine::Text>();
    UIExtension::SetText(root, "خود");
    EXPECT_EQ(own->GetText(), "خود");
    EXPECT_EQ(UIExtension::GetText(root), "خود");
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    // With no Text anywhere the write is dropped with a warning, and reading gives an empty string
    // instead of failing.
    UIExtension::SetText(bare, "x");
    EXPECT_EQ(UIExtension::GetText(bare), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Text not found"));
}

TEST_F(PopupTest, SceneButtonsOpenTheirPageCloseTheCurrentOneAndLoadAScene) {
    std::vector<std::string> loads;
    engine::ScopedSubscription sub(UIController::onPageLoadStart,
                                   UIController::onPageLoadStart.Subscribe([&](const std::string& n) { loads.push_back(n); }));
    engine::GameObject* go = engine::CreateUiObject("Open", nullptr);
    go->AddComponent<engine::Image>();
    auto* show = go->AddComponent<ButtonShowUI>();
    EXPECT_EQ(show->UIToShow, UIType::MatchMaking);
    EXPECT_EQ(show->UIShowType, UIShowType::OVER_CURRENT);
    // The component needs a frame to start and hook its click; a press before that would reach
    // nothing.
    Frame();
    show->Button()->Press();
    Run(0.1);
    EXPECT_EQ(loads, std::vector<std::string>{"MatchMaking"}) << "no such page ships yet, but it was asked for";

    TestPage* a = MakePage("A");
    UIController::ShowDialog(a, UIShowType::STACK);
    Run(0.6); // past the shared cooldown
    auto* close = go->AddComponent<ButtonCloseUI>();
    Frame();
    // The direct call reaches this component alone, while the object still carries the page opener
    // as well.
    close->OnButtonClicked();
    EXPECT_FALSE(a->IsShowing());

    bool built = false;
    engine::SceneManager::RegisterScene("Lobby", [&](engine::Scene&) { built = true; });
    auto* scene = go->AddComponent<GotoSceneAsync>();
    scene->sceneName = "Lobby";
    // Before the app gives its scene loader, the button says so and loads nothing.
    GotoSceneAsync::SetCatalogueSceneLoader(nullptr);
    engine::PointerEventData unfilled;
    scene->OnClick(unfilled);
    Run(0.1);
    EXPECT_FALSE(built);
    EXPECT_TRUE(log->Contains("[GotoSceneAsync] No scene loader: Lobby is not loaded."));

    GotoSceneAsync::SetCatalogueSceneLoader([](const std::string& name) {
        // The false and true arguments are what the expected log line below prints as activation
        // off and transition on.
        app::LoadSceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Single, false, true);
    });
    engine::PointerEventData e;
    scene->OnClick(e);
    EXPECT_TRUE(e.used);
    Run(0.1);
    EXPECT_TRUE(built);
    EXPECT_TRUE(log->Contains(
        "LoadSceneManager LoadSceneAsync with params \n name :Lobby ,  mode : Single ,activteOnLoad : False , transition : True "));
    // Loader and scene registration are static and outlive the test. The scene's builder also
    // refers to the local flag, so it must be gone before the test returns.
    GotoSceneAsync::SetCatalogueSceneLoader(nullptr);
    engine::SceneManager::ClearRegistrations();
}

TEST_F(PopupTest, MyButtonCooldownIsSharedByEveryButtonAndStartsOpen) {
    struct Case {
        double gap;
        bool secondAccepted;
    };
    // The limit of half a second is inclusive: a gap of 0.49 is refused and exactly 0.5 is
    // accepted.
    const Case cases[] = {{0.3, false}, {0.49, false}, {0.5, true}, {0.8, true}};
    struct Counting : MyButton {
        int accepted = 0;
        void OnButtonClicked() override { ++accepted; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // Forgets the previous round's click. With -1, a press at time 0 already counts as a full
        // second after the last one, so the first press is accepted.
        MyButton::_lastClickTime = -1;
        engine::GameObject* one = engine::CreateUiObject("One", nullptr);
        engine::GameObject* two = engine::CreateUiObject("Two", nullptr);
        auto* b1 = one->AddComponent<Counting>();
        auto* b2 = two->AddComponent<Counting>();
        int direct = 0;
        // Added to the second button, whose press may be refused: at a gap of 0.3 its accepted
        // count stays 0 while this handler still counts 1.
        b2->AddListener([&] { ++direct; });
        Frame(); // the buttons start and hook their clicks
        b1->Button()->Press(); // the first click since start-up is accepted
        Frame(c.gap);
        b2->Button()->Press();
        EXPECT_EQ(b1->accepted, 1);
        EXPECT_EQ(b2->accepted, c.secondAccepted ? 1 : 0);
        EXPECT_EQ(direct, 1) << "a handler added with AddListener runs on every click";
        b2->RemoveAllListeners();
        // A whole second rules out the cooldown, so the unchanged count can only come from the
        // removed listener.
        Frame(1.0);
        b2->Button()->Press();
        EXPECT_EQ(direct, 1);
        engine::Object::Destroy(one);
        engine::Object::Destroy(two);
    }
}
