/*
 * Drives the main menu controller in the loaded lobby scene and checks what it does through three
 * traces: the navigations counted by a router the tests install, the recorded page loads, and the
 * log. A test stores its records, calls EnterLobby, raises an event or invokes a button, and then
 * runs frames, because much of the reaction comes in later frames. The router is put in the
 * registry before the scene loads, so that the navigations the controller starts arrive at the one
 * being counted. HeldBootstrapper lets a test keep that router busy for as long as it wants.
 */
#include "LobbySceneFixture.h"

#include "app/routing/AppRouter.h"
#include "app/routing/EmptyIntent.h"
#include "app/routing/IBootstrapper.h"
#include "app/routing/RoutePlanExecutor.h"
#include "economy/missions/MissionsManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/models/User.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/widgets/PatrolMove.h"
#include "lobby/mainmenu/LobbyPageButtons.h"
#include "lobby/mainmenu/PatrolMovePlayPauseButton.h"
#include "lobby/mainmenu/PlayerProfileGadget.h"
#include "match/offline/OfflineGameProvider.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"
#include "engine/task/CompletionSource.h"

using namespace lobbytest;
using lobby::MainMenuController;

namespace {

using Kavo::Navigation::Routing::AppRouter;
using Registry = Kavo::EventManager::Simulation;

// A start-up that runs until the test lets it end: it holds the router busy.
class HeldBootstrapper final : public Kavo::Navigation::Routing::IBootstrapper {
public:
    // The single source behind the start-up: the run, both retries and UntilSuccess wait on it, so
    // one Finish releases them all.
    engine::CompletionSource<> done;
    bool IsDone() const override { return finished; }
    engine::Task<void> RunAsync(engine::CancellationToken) override { return Wait(); }
    engine::Task<void> RetryFailedAsync(engine::CancellationToken) override { return Wait(); }
    engine::Task<void> RetryAllAsync(engine::CancellationToken) override { return Wait(); }
    engine::Task<void> UntilSuccess() const override { return done.GetTask(); }
    // The flag is set before the result, so code that resumes from the result already reads IsDone
    // as true.
    void Finish() {
        finished = true;
        done.TrySetResult();
    }

private:
    // Each call starts its own coroutine on the same source. One started after Finish has nothing
    // left to wait for.
    engine::Task<void> Wait() { co_await done.GetTask(); }
    bool finished = false;
};

// Adds a router of its own and event recording to the lobby fixture. The scene isn't loaded by
// SetUp: a test calls EnterLobby itself once its records are in place, and ShowOrHide is tested
// without a scene at all.
class MainMenuControllerTest : public LobbySceneFixture {
protected:
    // The context comes from the registry, where the base set-up has to have left it, and the
    // router and its plan executor share that one context. Recording starts last, so the list of
    // events begins with what the test does.
    void SetUp() override {
        LobbySceneFixture::SetUp();
        auto context = Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
        router = std::make_shared<AppRouter>(context, std::make_shared<Kavo::Navigation::Routing::RoutePlanExecutor>(context));
        Registry::SingletonRegister<AppRouter>::instance() = router;
        RecordEvents();
    }
    // The router leaves the registry first. The user and the socket are reset here while the scene
    // is still loaded; the base fixture resets them again once the scene is gone.
    void TearDown() override {
        Registry::SingletonRegister<AppRouter>::instance().reset();
        Tavrin::Network::Auth::Authenticator::Reset();
        MorvixSocket::ResetInstance();
        LobbySceneFixture::TearDown();
    }
    // Compares the whole entry, so "load:Missions" counts for "Missions" and not for a longer page
    // name. A hit says that the page was asked for, not that it is on screen, and it stays a hit
    // until events is cleared.
    bool Asked(const std::string& page) const {
        return std::find(events.begin(), events.end(), "load:" + page) != events.end();
    }
    // Looks a component up by its path below the controller's object, so EnterLobby must have set
    // controller first. A missing path gives null; the tests assert on the result, which also
    // reports an object without the component.
    template <class T>
    T* Find(const char* path) {
        engine::GameObject* root = controller->GetGameObject();
        engine::Transform* t = root->GetTransform()->Find(path);
        return t ? t->GetGameObject()->GetComponent<T>() : nullptr;
    }
    // Kept beside the registry's copy so that a test can read the navigation count and the last
    // intent.
    std::shared_ptr<AppRouter> router;
    MainMenuController* controller = nullptr;
};

// The three cases set the rank of the prompts: a pending unlock beats the guest prompt, which
// appears on its own when no unlock waits. In the third case the guest prompt isn't lost but put
// off. Entering the lobby gives ready = 1 and the unlock popup; closing that popup gives ready =
// 2, and then GuestRegistrationPopup is asked for.
TEST_F(MainMenuControllerTest, EachShowingOfTheTablePageRaisesLobbyReadyAndShowsAtMostOnePrompt) {
    SetLevel(3);
    struct Case {
        const char* what;
        bool unlockPending, guestDue;
        bool guestPrompt, unlockPopup;
    } cases[] = {
        {"nothing due", false, false, false, false},
        {"a guest prompt due", false, true, true, false},
        {"an unlock pending and a guest prompt due", true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a freshly loaded lobby, so the scene manager is emptied and the scene
        // registered again, and the events of the previous case are dropped.
        engine::SceneManager::Reset();
        lobby::RegisterMainMenuScene();
        events.clear();
        int ready = 0;
        // Subscribed before EnterLobby, or the first raise would be missed. The handler holds a
        // reference to ready; as s is declared after ready it is destroyed first, so the event
        // never keeps a handler to a dead counter.
        engine::ScopedSubscription s(MainMenuController::OnLobbyReady, MainMenuController::OnLobbyReady.Subscribe([&] { ++ready; }));
        // The flag is captured by value because the member is static and keeps the lambda after
        // this test's case table is gone.
        MainMenuController::IsGuestPromptDue = [due = c.guestDue] { return due; };
        if (c.unlockPending) {
            UserQ::SetPendingTableUnlock(std::string("table02"));
        }
        controller = EnterLobby();
        ASSERT_TRUE(controller);
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(Asked("GuestRegistrationPopup"), c.guestPrompt);
        EXPECT_EQ(CurrentName() == "TableUnlockedPopup", c.unlockPopup);
        EXPECT_EQ(log->Contains("[MainMenuController] Lobby ready but table unlock pending"), c.unlockPending);
        if (c.unlockPopup) {
            // Its close is the lobby's cue for a deferred offer; the table page shown again is the next lobby ready,
            // which no longer finds the unlock.
            events.clear();
            ui::UIController::CloseCurrentDialog();
            Run(0.6);
            EXPECT_TRUE(log->Contains("[MainMenuController] TableUnlockedPopup closed — showing deferred offer if any."));
            EXPECT_EQ(ready, 2);
            EXPECT_TRUE(Asked("GuestRegistrationPopup"));
        }
        // The table page is destroyed and made emptied before the next case opens a page of its
        // own.
        engine::Object::Destroy(tables->GetGameObject());
        made.clear();
        Frame();
    }
}

// ShowOrHide answers from the page it is given: no scene is loaded here and controller stays null.
// OkPopup and YesNoPopup keep the visuals because the lobby is still seen behind them, while
// Settings and MatchResult hide them.
TEST_F(MainMenuControllerTest, TheScenesVisualsShowForTheTablePageAndPopupsAndHideForOtherPages) {
    struct Case {
        const char* page;
        bool show;
    } cases[] = {{"GameTable", true}, {"OkPopup", true}, {"YesNoPopup", true}, {"Settings", false},
                 {"MatchResult", false}};
    for (const auto& c : cases) {
        pagetest::TestPage* page = MakePage(c.page);
        EXPECT_EQ(MainMenuController::ShowOrHide(page), c.show) << c.page;
        engine::Object::Destroy(page->GetGameObject());
    }
    Frame();
}

TEST_F(MainMenuControllerTest, WhenTheLastPageClosesWithNoNavigationRunningTheColdStartBringsTheTablesBack) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    // Taken after the lobby is entered and compared as a difference, so the check counts just the
    // navigation that the close brings.
    const int before = router->NavigationCount();
    tables->Close();
    Run(0.5);
    EXPECT_EQ(router->NavigationCount(), before + 1);
    EXPECT_EQ(router->LastIntentId(), "cold_start");
}

// Both passes start the same way: an empty navigation hangs on the held start-up, and
// ShowDefaultScreen is called meanwhile. With no page opened, the count goes from 1 to 2 and the
// last intent is "cold_start". With Settings opened during the wait, the count stays at 1 and the
// last intent is still "empty", since a page is there and the default screen is no longer needed.
TEST_F(MainMenuControllerTest, TheColdStartWaitsForARunningNavigationAndAPageOpenedMeanwhileCancelsIt) {
    for (const bool pageOpensMeanwhile : {false, true}) {
        SCOPED_TRACE(pageOpensMeanwhile);
        // A new bootstrapper, state, context and router for each pass, so the navigation count
        // starts again from zero and the second pass doesn't find a start-up that is already
        // finished.
        auto held = std::make_shared<HeldBootstrapper>();
        auto fresh = std::make_shared<app::AppState>();
        auto context = std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, fresh, held, nullptr);
        router = std::make_shared<AppRouter>(context, std::make_shared<Kavo::Navigation::Routing::RoutePlanExecutor>(context));
        Registry::SingletonRegister<AppRouter>::instance() = router;
        // The scene is loaded in the first pass and kept for the second; only the router behind it
        // is exchanged.
        if (!controller) {
            controller = EnterLobby();
        }
        ASSERT_TRUE(controller);
        // Not awaited, as it can't end before Finish is called. It is the one navigation in the
        // counts below.
        router->NavigateAsync(std::make_shared<Kavo::Navigation::Intents::EmptyIntent>()).Forget();
        // A running navigation has an id. Without this check the test could pass with a router
        // that was never busy.
        ASSERT_FALSE(router->NavigationID().empty());
        controller->ShowDefaultScreen(); // the last page closed while the start-up runs
        Run(0.5);
        EXPECT_EQ(router->NavigationCount(), 1) << "nothing while the router is busy";
        // The page has to be up before Finish, because it must be found when the waiting cold
        // start gets its turn.
        if (pageOpensMeanwhile) {
            pagetest::TestPage* page = MakePage("Settings");
            ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
            Frame();
        }
        held->Finish();
        Run(0.5);
        EXPECT_EQ(router->NavigationCount(), pageOpensMeanwhile ? 1 : 2);
        EXPECT_EQ(router->LastIntentId(), pageOpensMeanwhile ? "empty" : "cold_start");
        Run(0.3);
    }
}

// The flag _reloadOnNextSignIn ties a sign-out to the sign-in after it: the sign-out sets it, the
// first sign-in uses it up, and a sign-in that finds it unset does nothing. So the navigation
// count reads 0 after the early sign-in and 1 after the two that follow the sign-out.
TEST_F(MainMenuControllerTest, ASignOutShowsTheLoginAndOnlyTheNextSignInReconnectsAndReloadsOnce) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    auto user = std::make_shared<Tavrin::Network::Models::User>();
    // A sign-in that follows no sign-out changes nothing.
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(user);
    Frame();
    EXPECT_EQ(router->NavigationCount(), 0);
    EXPECT_FALSE(controller->_reloadOnNextSignIn);

    // An expired token and the sign-out are raised one after the other, and together they still
    // lead to a single reload later.
    Tavrin::Network::Auth::Authenticator::OnTokenExpired.Raise();
    Tavrin::Network::Auth::Authenticator::OnUserSignedOut.Raise();
    Run(0.3);
    EXPECT_TRUE(controller->_reloadOnNextSignIn);
    EXPECT_TRUE(Asked("Login"));
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(user);
    // Raised a second time on purpose: the flag is already used up, so no second reload may
    // follow.
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(user);
    Run(0.3);
    EXPECT_EQ(router->NavigationCount(), 1);
    EXPECT_EQ(router->LastIntentId(), "reload_current_scene");
    EXPECT_TRUE(log->Contains("[MainMenu] Connecting socket on sign-up"));
    EXPECT_FALSE(controller->_reloadOnNextSignIn);
}

// The card joins two sources: the player's stats and the level rows from the settings. Level 3
// with 450 XP finds a row from 300 to 699 and shows "450  /  699". Level 9 finds none, so the
// level text is empty and the XP stands alone as "1250".
TEST_F(MainMenuControllerTest, ThePlayerCardShowsNameIdLevelAndXpFromTheStoredRecords) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    lobby::PlayerProfileGadget* card = controller->_profileGadget.Get();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->PlayerName()->GetText(), "آرش");
    EXPECT_EQ(card->PlayerId()->GetText(), "player100007");
    EXPECT_EQ(card->Level()->GetText(), "1");
    EXPECT_EQ(card->XP()->GetText(), "40  /  99");
    struct Case {
        int level, xp;
        const char* levelText;
        const char* xpText;
        float min, max;
    } cases[] = {{3, 450, "3", "450  /  699", 300, 699}, {9, 1250, "", "1250", 300, 699}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Tavrin::Network::Api::UserStats stats;
        stats.level = c.level;
        stats.xp = c.xp;
        UserQ::UpdateStats(stats);
        // Storing new stats doesn't count as a refresh here; this call is what the test relies on
        // to bring them to the card.
        controller->OnTaskClaimedRefreshLobby("t", "i");
        EXPECT_EQ(card->Level()->GetText(), c.levelText);
        EXPECT_EQ(card->XP()->GetText(), c.xpText);
        EXPECT_EQ(card->XpProgress()->MinValue(), c.min) << "a level without a row leaves the bar";
        EXPECT_EQ(card->XpProgress()->MaxValue(), c.max);
    }
    // With the stored records gone, the refresh has to manage without a profile: the name falls
    // back to a generated one and the id becomes empty.
    foundation::LocalDB::ClearAllCachedData();
    card->Refresh();
    EXPECT_FALSE(card->PlayerName()->GetText().empty()) << "a made-up name without a stored profile";
    EXPECT_EQ(card->PlayerId()->GetText(), "");
}

// The indicator and the animator's flag go on and off together. The click clears both although the
// stored task is still unclaimed, so they mark something not yet looked at rather than the state
// of the task itself.
TEST_F(MainMenuControllerTest, TheMissionsButtonFlagsUnclaimedTasksAndAClickClearsItAndOpensThePage) {
    Tavrin::Network::Api::UserTask daily;
    daily.id = "daily_u";
    daily.type = "DAILY";
    daily.items = {{"daily_play", 1, 0, 3, 3, true, false}};
    // Stored before the lobby is entered, because the button's state is checked right after
    // entering, with no update raised in between.
    UserQ::UpdateTasks(std::vector<Tavrin::Network::Api::UserTask>{daily});
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    auto* missions = Find<lobby::ShowMissionsUIButton>("LobbyCanvas/Missions");
    ASSERT_TRUE(missions);
    EXPECT_TRUE(missions->claimIndicator->ActiveSelf());
    EXPECT_TRUE(missions->callToActionAnimator->GetBool("claimbale_available"));
    auto* board = Find<lobby::ShowLeaderboardUIButton>("LobbyCanvas/Leaderboard");
    ASSERT_TRUE(board);
    missions->Button()->onClick.Invoke();
    board->Button()->onClick.Invoke(); // within the shared half second: ignored
    Run(0.3);
    EXPECT_FALSE(missions->claimIndicator->ActiveSelf());
    EXPECT_FALSE(missions->callToActionAnimator->GetBool("claimbale_available"));
    EXPECT_TRUE(Asked("Missions"));
    EXPECT_FALSE(Asked("Leaderboard"));
    // The stored task claimed elsewhere: the indicator follows the missions manager's update.
    daily.items[0].isClaimed = true;
    UserQ::UpdateTasks(std::vector<Tavrin::Network::Api::UserTask>{daily});
    // Switched on by hand because the click has already cleared it. Otherwise the last check would
    // hold even if the button ignored the update.
    missions->SetIndicatorActive(true);
    economy::MissionsManager::OnTasksUpdated.Raise();
    EXPECT_FALSE(missions->claimIndicator->ActiveSelf());
}

// Only the first daily group has cards on the missions page; a second one's passed items light no dot.
TEST_F(MainMenuControllerTest, TheMissionsDotCountsOnlyTheCardsThePageShows) {
    // The two items differ only in their last flag: the one in the first group is claimed, the one
    // in the second is not. A count over both groups would light the dot, a count over the first
    // alone leaves it dark.
    Tavrin::Network::Api::UserTask shown, hidden;
    shown.id = "daily_a";
    hidden.id = "daily_b";
    shown.type = hidden.type = "DAILY";
    shown.items = {{"daily_play", 1, 0, 3, 3, true, true}};
    hidden.items = {{"daily_play", 1, 0, 3, 3, true, false}};
    UserQ::UpdateTasks(std::vector<Tavrin::Network::Api::UserTask>{shown, hidden});
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    auto* missions = Find<lobby::ShowMissionsUIButton>("LobbyCanvas/Missions");
    ASSERT_TRUE(missions);
    EXPECT_FALSE(missions->claimIndicator->ActiveSelf());
}

// The image shows what a press would do, not what is going on: the play sprite while the patrol
// stands still, the pause sprite while it moves. From a stopped patrol three toggles give playing,
// stopped, playing, with the sprites pause, play, pause.
TEST_F(MainMenuControllerTest, ThePlayPauseButtonDrivesTheLobbyEffectsPatrol) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    auto* toggle = Find<lobby::PatrolMovePlayPauseButton>("LobbyCanvas/EffectToggle");
    ASSERT_TRUE(toggle);
    foundation::PatrolMove* patrol = toggle->Patrol();
    ASSERT_TRUE(patrol);
    // Stopping the patrol directly gives a known start whatever the scene began with. The button
    // isn't told of it, so its visuals are refreshed by hand.
    patrol->Stop();
    toggle->RefreshVisuals();
    EXPECT_EQ(toggle->_stateImage->sprite, toggle->_playSprite);
    const engine::SpritePtr expected[] = {toggle->_pauseSprite, toggle->_playSprite, toggle->_pauseSprite};
    const bool playing[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        toggle->Toggle();
        Frame();
        EXPECT_EQ(patrol->IsPlaying(), playing[i]);
        EXPECT_EQ(toggle->_stateImage->sprite, expected[i]);
    }
}

// Two results are needed together: the state holds an offline provider, and the router has been
// given a "start_match" intent. The cast yields null for a provider of another type, so it checks
// the kind and not merely that one is set.
TEST_F(MainMenuControllerTest, OfflinePlayInstallsTheOfflineProviderAndEntersTheMatchThroughTheListener) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    controller->OnPlayOfflineClick();
    Frame();
    EXPECT_TRUE(std::dynamic_pointer_cast<match::OfflineGameProvider>(state->GameProvider()));
    EXPECT_EQ(router->LastIntentId(), "start_match");
}

TEST_F(MainMenuControllerTest, TheCoinBalanceFollowsTheEconomy) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    auto* amount = Find<engine::Text>("LobbyCanvas/Coins/Amount");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->GetText(), "2,450");
    // The amount is the new balance, not a sum to add: 2450 becomes 2950, not 5400. The text is
    // read two seconds later, when it has to have reached its final value.
    Qarn::Economy::Economy::SetBalance(Qarn::Economy::Economy::CreateCurrencyExchange(
        Qarn::Economy::Configuration::Load().GetCurrency(Qarn::Economy::CURRENCY::COIN), 2950));
    Run(2.0);
    EXPECT_EQ(amount->GetText(), "2,950");
}

TEST_F(MainMenuControllerTest, TheComingSoonNoticeAndTheSettingsButton) {
    controller = EnterLobby();
    ASSERT_TRUE(controller);
    controller->ShowComingSoonDialog();
    Run(0.6);
    // The cast gives null when another window, or none, is on top, so the assert also proves that
    // the notice is the current window.
    auto* popup = dynamic_cast<ui::Example::OkPopup*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleText->GetComponentInChildren<engine::Text>()->GetText(), "به زودی");
    EXPECT_EQ(popup->messageText->GetComponentInChildren<engine::Text>()->GetText(),
              "این بخش به زودی اضافه میشود، آماده بروزرسانی نسخه هیجان انگیز باشید.");
    // Called with the notice still open; the Settings page is asked for all the same.
    controller->OnOpenPageClick();
    Run(0.3);
    EXPECT_TRUE(Asked("Settings"));
}

} // namespace
