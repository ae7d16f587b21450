// The guest-registration prompt: its cooldown from the stored tick text, who is asked where, the tracker of social
// use and the popup from the shipped template.
#include "tests/lobby/PromptFixture.h"

#include "foundation/widgets/WidgetComponents.h"
#include "lobby/addmobile/AddMobileToProfileDialog.h"
#include "lobby/guestregistration/GuestConversionMatchTracker.h"
#include "lobby/guestregistration/GuestRegistrationPopup.h"
#include "lobby/guestregistration/GuestRegistrationPromptService.h"

namespace prompttest {
namespace {

using lobby::GuestRegistrationPopup;
using lobby::GuestRegistrationPromptService;
using Service = GuestRegistrationPromptService;

// Adds the pages these tests reach to the prompt fixture. The add-mobile page is registered too
// because the popup's yes button opens it.
class GuestRegistrationTest : public PromptFixture {
protected:
    void SetUp() override {
        PromptFixture::SetUp();
        lobby::RegisterGuestRegistrationPopup();
        lobby::RegisterAddMobileToProfilePage();
        foundation::RegisterWidgetComponents();
    }
    // Loads a new popup for each call and lets it open for half a second. It returns null after a
    // recorded failure, so callers assert on the result before using it.
    GuestRegistrationPopup* Show() {
        auto* popup = Load<GuestRegistrationPopup>("GuestRegistrationPopup");
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr) {
            ui::UIController::ShowDialog(popup, ui::UIShowType::OVER_CURRENT);
            Run(0.5);
        }
        return popup;
    }
};

// The cooldown runs while less than three days have passed since the stored ticks. 2 days 23 hours
// is 71 of 72 hours and still holds, while exactly 3 days is over. A time in the future counts as
// less than three days ago and holds as well. Text that is not wholly a 64-bit number is treated
// as if the prompt had never been shown.
TEST_F(GuestRegistrationTest, TheCooldownHoldsForThreeDaysFromTheStoredTicks) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        bool onCooldown;
    } cases[] = {
        {"never shown", std::nullopt, false},
        {"empty", std::string(), false},
        {"not a number", std::string("yesterday"), false},
        {"trailing text", DaysAgo(1) + "x", false},
        {"beyond 64 bits", std::string("99999999999999999999"), false},
        {"2 days 23 hours ago", DaysAgo(2 + 23.0 / 24), true},
        {"exactly 3 days ago", DaysAgo(3), false},
        {"a week ago", DaysAgo(7), false},
        {"an hour in the future", DaysAgo(-1.0 / 24), true},
    };
    for (const Case& c : cases) {
        // Clears the value of the previous case; otherwise "never shown" would depend on the order
        // of the table.
        engine::Prefs::DeleteAll();
        if (c.stored) {
            engine::Prefs::SetString(Service::LastPromptKey, *c.stored);
        }
        EXPECT_EQ(Service::IsOnCooldown(), c.onCooldown) << c.what;
    }
}

// The lobby prompt needs a signed-in user without a mobile number and no running cooldown; the
// prompt after a match needs social use on top. An empty number counts as none. In the table,
// cooled means that no cooldown is running.
TEST_F(GuestRegistrationTest, OnlySignedInGuestsAreAskedAndAfterAMatchOnlyAfterSocialUse) {
    struct Case {
        const char* what;
        bool signedIn;
        const char* mobile;
        bool social;
        bool cooled;
        bool lobby;
        bool postMatch;
    } cases[] = {
        {"nobody signed in", false, nullptr, true, true, false, false},
        {"registered", true, "09121234567", true, true, false, false},
        {"guest, no social use", true, nullptr, false, true, true, false},
        {"guest with an empty number, social use", true, "", true, true, true, true},
        {"guest on cooldown", true, nullptr, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Social use is remembered by the service for the whole process, so without this reset the
        // "no social use" row would inherit it from the rows before.
        Service::Reset();
        Tavrin::Network::Auth::Authenticator::SetUser(nullptr);
        engine::Prefs::DeleteAll();
        if (c.signedIn) {
            SignIn(c.mobile);
        }
        if (c.social) {
            Service::NotifySocialActionUsed();
        }
        if (!c.cooled) {
            // One day ago lies well inside the three days, so the cooldown is running.
            engine::Prefs::SetString(Service::LastPromptKey, DaysAgo(1));
        }
        EXPECT_EQ(Service::IsEligibleForLobbyPrompt(), c.lobby) << c.what;
        EXPECT_EQ(Service::IsEligibleForPostMatchPrompt(), c.postMatch) << c.what;
    }
}

TEST_F(GuestRegistrationTest, TheTrackerNotesAnEmoteOrSentenceOncePerProcess) {
    lobby::GuestConversionMatchTracker::InteractionEvent sent;
    // The source is set before the tracker is created, and the tracker is destroyed at the end of
    // the test while this local event still exists.
    lobby::GuestConversionMatchTracker::UseInteractionSource(&sent);
    auto* tracker = lobby::GuestConversionMatchTracker::EnsureCreated();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetGameObject()->Name(), "[GuestConversionMatchTracker]");
    EXPECT_EQ(lobby::GuestConversionMatchTracker::EnsureCreated(), tracker);
    auto* second = engine::GameObject::Create("second");
    second->AddComponent<lobby::GuestConversionMatchTracker>();
    // The surplus tracker is given a frame to go before the instance is compared.
    Frame();
    EXPECT_EQ(lobby::GuestConversionMatchTracker::Instance(), tracker) << "a second tracker goes";
    // Creating the tracker must not count as social use by itself; the flag may change with the
    // event alone.
    EXPECT_FALSE(Service::SocialActionUsed());
    sent.Raise(true, "pack_1", "COIN");
    EXPECT_TRUE(Service::SocialActionUsed());
    engine::Object::Destroy(tracker->GetGameObject());
    Frame();
}

// The cooldown starts when the popup is shown, not when a button is pressed, so a player who
// leaves without answering is not asked again straight away.
TEST_F(GuestRegistrationTest, ThePopupStartsTheCooldownAndEachButtonGivesItsResult) {
    SignIn(nullptr);
    GuestRegistrationPopup* popup = Show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(engine::Prefs::GetString(Service::LastPromptKey), std::to_string(now.ticks));
    // Checks the file as well as the value in memory, since a prompt time that was not saved would
    // be lost if the app were killed.
    EXPECT_NE(PrefsOnDisk().find(std::to_string(now.ticks)), std::string::npos) << "written at once";
    EXPECT_TRUE(Service::IsOnCooldown());
    EXPECT_FALSE(Service::IsEligibleForLobbyPrompt());

    std::vector<GuestRegistrationPopup::Result> results;
    // Empty texts leave the default button labels in place, as the next two checks show.
    popup->Configure("", "", "", "", [&](GuestRegistrationPopup::Result r) { results.push_back(r); });
    EXPECT_EQ(Zolt::UI::Controller::Example::UIExtension::GetText(popup->yesButton.Get()), "ثبت شماره");
    EXPECT_EQ(Zolt::UI::Controller::Example::UIExtension::GetText(popup->noButton.Get()), "بعداً");
    popup->YesButtonClicked();
    Run(1.0);
    // Comparing the whole list also proves that the closing that follows the button does not add a
    // second, Close result.
    EXPECT_EQ(results, std::vector<GuestRegistrationPopup::Result>{GuestRegistrationPopup::Result::Register});
    EXPECT_EQ(CurrentName(), "AddMobileToProfile") << "the add-mobile page opens stacked";
}

TEST_F(GuestRegistrationTest, LaterAndAnyOtherCloseGiveTheirResults) {
    SignIn(nullptr);
    // Each round loads its own popup and collects into its own list, so one result per way of
    // closing is expected.
    for (bool later : {true, false}) {
        GuestRegistrationPopup* popup = Show();
        ASSERT_NE(popup, nullptr);
        std::vector<GuestRegistrationPopup::Result> results;
        popup->Configure("عنوان", "پیام", "بله", "نه", [&](GuestRegistrationPopup::Result r) { results.push_back(r); });
        EXPECT_EQ(Zolt::UI::Controller::Example::UIExtension::GetText(popup->noButton.Get()), "نه");
        if (later) {
            popup->NoButtonClicked();
        } else {
            // Escape stands for closing without an answer and has to be told apart from Later.
            popup->OnEscape();
        }
        Run(1.0);
        EXPECT_EQ(results, std::vector<GuestRegistrationPopup::Result>{later ? GuestRegistrationPopup::Result::Later
                                                                            : GuestRegistrationPopup::Result::Close});
    }
}

class GuestRegistrationGoldenTest : public GuestRegistrationTest {
protected:
    void SetUp() override {
        // The size is set before the base SetUp, so that the page framework comes up at the size
        // of the golden image.
        width = 1280;
        height = 720;
        GuestRegistrationTest::SetUp();
    }
};

TEST_F(GuestRegistrationGoldenTest, ThePopupAsTheLobbyShowsIt) {
    SignIn(nullptr);
    ASSERT_NE(Show(), nullptr);
    // Another half second on top of the one in Show, so that the picture is taken once the popup
    // has come to rest.
    Run(0.5);
    ExpectGolden("tests/lobby/guestregistration/golden/guest_registration.png");
}

} // namespace
} // namespace prompttest
