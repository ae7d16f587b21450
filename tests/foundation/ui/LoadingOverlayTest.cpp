/*
 * Drives a LoadingOverlay through the page events of UIController and watches whether it blocks
 * taps and shows its spinner. A started load puts its name in the static _pendingLoads, and the
 * overlay blocks until no name is left there; a name goes when its page opens or its load fails. A
 * button beneath the overlay counts the taps that get through. One test goes through
 * ShowDialogAsync, the others raise the events by hand.
 */
#include "PageFixture.h"

#include "engine/content/TemplateParts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace pagetest;
using ui::LoadingOverlay;
using ui::UIController;
using ui::UIShowType;

namespace {

class LoadingOverlayTest : public PageFixture {
protected:
    void SetUp() override {
        // The base has to run first: it builds the frame loop and clears the names an earlier test
        // left pending.
        PageFixture::SetUp();
        // Three small templates cover different loads: a page that is only hidden on close, one
        // with the default close mode, and one without a UserInterface, which cannot be shown as a
        // page.
        OpenFixtureContent("", {{"Kept.json", R"({"name": "Kept", "active": false, "components": [{"type": "Canvas"},
                                   {"type": "UserInterface", "closeMode": "HideOnly"}]})"},
                                {"Released.json", R"({"name": "Released", "active": false, "components": [
                                   {"type": "Canvas"}, {"type": "UserInterface"}]})"},
                                {"NoPage.json", R"({"name": "NoPage", "components": [{"type": "Canvas"}]})"}},
                           R"("Kept": {"type": "template", "file": "Kept.json"},
                              "Released": {"type": "template", "file": "Released.json"},
                              "NoPage": {"type": "template", "file": "NoPage.json"})");
        // A button under everything, to see whether taps get through.
        engine::GameObject* under = engine::CreateUiObject("Under", nullptr);
        under->AddComponent<engine::Canvas>()->sortingOrder = -10;
        engine::GameObject* button = engine::CreateUiObject("Button", under);
        auto* rt = static_cast<engine::RectTransform*>(button->GetTransform());
        // Anchors from corner to corner and no extra size make the button fill its canvas, so the
        // tap at (300, 200) on the 640 x 360 screen lands on it.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>()->onClick.AddListener([this] { ++tapsThrough; });
        overlayObject = engine::ContentCatalogue::Shared().Instantiate("LoadingOverlay");
        ASSERT_TRUE(overlayObject);
        overlay = overlayObject->GetComponent<LoadingOverlay>();
        Frame();
    }
    bool Blocking() const { return overlay->mCanvas->Enabled(); }
    bool SpinnerShown() const { return overlay->spinner->ActiveSelf(); }
    // A page named `name` opening.
    void Opens(const std::string& name) {
        // The event is raised directly, without the page stack, so just the overlay's reaction is
        // tested and the page can go right after.
        TestPage* page = MakePage(name);
        UIController::onDialogOpen.Raise(page);
        engine::Object::Destroy(page->GetGameObject());
    }

    engine::GameObject* overlayObject = nullptr;
    // Belongs to overlayObject, so Blocking() and SpinnerShown() may be called only while that
    // object lives. The last test destroys it and asks the new overlay directly.
    LoadingOverlay* overlay = nullptr;
    int tapsThrough = 0;
};

} // namespace

TEST_F(LoadingOverlayTest, BlocksTapsFromTheStartOfALoadUntilThePageOpens) {
    EXPECT_FALSE(Blocking());
    // This tap must get through, or the swallowed one below would prove nothing.
    Click(300, 200);
    EXPECT_EQ(tapsThrough, 1);
    UIController::onPageLoadStart.Raise("Shop");
    EXPECT_TRUE(Blocking());
    Click(300, 200);
    EXPECT_EQ(tapsThrough, 1) << "swallowed";
    Run(0.5);
    UIController::onPageLoadComplete.Raise("Shop", true);
    EXPECT_TRUE(Blocking()) << "loaded is not open yet";
    Opens("Shop");
    EXPECT_FALSE(Blocking());
    EXPECT_FALSE(SpinnerShown());
    Click(300, 200);
    EXPECT_EQ(tapsThrough, 2);
}

TEST_F(LoadingOverlayTest, TheSpinnerShowsAfterTheDelaySinceTheLastChange) {
    struct Case {
        float delay;
        double before, after;
    };
    for (const Case& c : {Case{1.f, 0.95, 1.05}, Case{0.5f, 0.45, 0.55}}) {
        SCOPED_TRACE(c.delay);
        overlay->spinnerDelaySeconds = c.delay;
        UIController::onPageLoadStart.Raise("Slow");
        // One long frame stops 0.05 s short of the delay and the next lands 0.05 s past it: 0.95
        // and 1.05 for a delay of 1.
        Frame(c.before);
        EXPECT_FALSE(SpinnerShown());
        EXPECT_FALSE(overlay->statusText->GetGameObject()->ActiveSelf());
        Frame(c.after - c.before);
        EXPECT_TRUE(SpinnerShown());
        EXPECT_TRUE(overlay->statusText->GetGameObject()->ActiveSelf());
        Opens("Slow");
        EXPECT_FALSE(SpinnerShown());
    }
    // Another load while waiting hides the spinner and starts the wait again.
    overlay->spinnerDelaySeconds = 1;
    // At the first check 1.2 s have passed since Slow but 0.6 s since Other, so a wait counted
    // from the first load would fail. At the second it is 1.1 s since Other, past the delay of 1.
    UIController::onPageLoadStart.Raise("Slow");
    Frame(0.6);
    UIController::onPageLoadStart.Raise("Other");
    Frame(0.6);
    EXPECT_FALSE(SpinnerShown());
    Frame(0.5);
    EXPECT_TRUE(SpinnerShown());
}

TEST_F(LoadingOverlayTest, NamesCountOnceIgnoringCaseAndEveryPendingPageKeepsItOn) {
    UIController::onPageLoadStart.Raise("");
    EXPECT_FALSE(Blocking()) << "an empty name is ignored";
    // Shop and SHOP are one entry, so a single opening, in yet another case, removes it. Inventory
    // then fails to load, which must clear it at once, since no page will open.
    UIController::onPageLoadStart.Raise("Shop");
    UIController::onPageLoadStart.Raise("SHOP");
    UIController::onPageLoadStart.Raise("Inventory");
    Opens("shop");
    EXPECT_TRUE(Blocking()) << "Inventory still loads";
    UIController::onPageLoadComplete.Raise("Inventory", false);
    EXPECT_FALSE(Blocking());
}

TEST_F(LoadingOverlayTest, EveryWayALoadEndsClearsIt) {
    UIController::uiFactory();
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Kept has to be showing before the cases run: the third asks for it again and the fourth is
    // refused because of it. The case that opens Released comes last, as it changes the current
    // page.
    auto* kept = Load<ui::UserInterface>("Kept");
    UIController::ShowDialog(kept, UIShowType::STACK);
    Run(0.2);
    const Case cases[] = {
        {"no such page", [] { UIController::ShowDialogAsync("Nowhere", UIShowType::OVER_CURRENT); }},
        {"no page component", [] { UIController::ShowDialogAsync("NoPage", UIShowType::OVER_CURRENT); }},
        {"the current page asked for again", [] { UIController::ShowDialogAsync("kept", UIShowType::OVER_CURRENT); }},
        {"refused while another shows",
         [] { UIController::ShowDialogAsync("Released", UIShowType::DONT_SHOW_IF_OTHERS_SHOWING); }},
        {"opened", [] { UIController::ShowDialogAsync("Released", UIShowType::OVER_CURRENT); }},
    };
    bool blockedAtStart = false;
    // Blocking is sampled inside the event, because a load that fails early may be over when
    // ShowDialogAsync returns. The handler refers to locals of this test, so the subscription must
    // end with the scope.
    engine::ScopedSubscription seen(UIController::onPageLoadStart, UIController::onPageLoadStart.Subscribe(
                                                                      [&](const std::string&) { blockedAtStart = Blocking(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset, a true from the case before would hide a load that never blocked.
        blockedAtStart = false;
        c.run();
        EXPECT_TRUE(blockedAtStart);
        Run(0.2);
        EXPECT_FALSE(Blocking());
        EXPECT_TRUE(LoadingOverlay::_pendingLoads.empty());
    }
    EXPECT_EQ(CurrentName(), "Released");
}

TEST_F(LoadingOverlayTest, ThePendingNamesOutliveTheOverlay) {
    UIController::onPageLoadStart.Raise("Shop");
    engine::Object::Destroy(overlayObject);
    Run(1.5); // the spinner wait ends with the overlay, silently
    // The set is static, so Shop stays in it without an overlay. PageFixture::SetUp empties it, or
    // the name would block the next test from its start.
    EXPECT_EQ(LoadingOverlay::_pendingLoads.size(), 1u);
    engine::GameObject* again = engine::ContentCatalogue::Shared().Instantiate("LoadingOverlay");
    Frame();
    EXPECT_TRUE(again->GetComponent<LoadingOverlay>()->mCanvas->Enabled()) << "a new overlay blocks at once";
}
