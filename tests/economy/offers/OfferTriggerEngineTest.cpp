#include "OfferEngineFixture.h"

using namespace offertest;
using Strings = std::vector<std::string>;

namespace {

TEST_F(OfferEngineTest, DefeatsQueueTheRescueThatFitsAndTheLobbyShowsIt) {
    struct Case {
        const char* what;
        int coins;
        double freeAgo, videoAgo; // seconds since the last claims, negative: never
        const char* table;
        const char* queued;
        const char* page;
        bool startsPaidCooldown;
    };
    const Case cases[] = {
        {"poor, nothing free", 150, Minute, Minute, "table01", "OFFER_BANKRUPTCY_PAID", "SpecialOffer", true},
        {"poor, free coins due", 150, 7 * Hour, Minute, "table01", "RESCUE_LADDER_FREE", "FreeCoins", false},
        {"poor, a video left", 150, Minute, 2 * Hour, "table01", "RESCUE_LADDER_AD", "FreeCoins", false},
        {"high stake lost", 4999, Minute, Minute, "table03", "OFFER_HIGH_STAKE_RECOVERY", "SpecialOffer", true},
        {"low stake lost", 4999, Minute, Minute, "table02", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::ResetForTests();
        Store::Clear();
        events.clear();
        Stats(1, c.coins);
        Rewards(c.freeAgo, c.videoAgo);
        Start();
        Defeat(c.table);
        if (!*c.queued) {
            EXPECT_FALSE(Engine::HasPendingOffer());
            EXPECT_TRUE(log->Contains("No eligible offers for PostMatchDefeat."));
            continue;
        }
        ASSERT_EQ(PendingKeys(), Strings{c.queued});
        EXPECT_TRUE(ShowPending());
        EXPECT_EQ(Asked(), Strings{c.page});
        EXPECT_EQ(PendingKeys(), Strings{std::string(c.queued) + "*"});
        EXPECT_EQ(Store::GetShownCountEver(c.queued), 1);
        EXPECT_EQ(Store::Data().GlobalLastPaidModalTimestamp.has_value(), c.startsPaidCooldown);
        ui::UIController::CloseCurrentDialog();
        Run(0.5);
    }
}

TEST_F(OfferEngineTest, PaidCooldownHoldsTenMinutesAndUntilAMatch) {
    Stats(1, 150);
    NothingFree();
    Start();
    Defeat();
    ASSERT_TRUE(ShowPending());
    CloseOfferPage(specialClosed);

    // Rich enough for the starter bundle, which waits behind the cooldown.
    Stats(3, 5000, 3, 0);
    Lobby();
    EXPECT_TRUE(log->Contains("[OfferTriggerEngine] Global paid cooldown active — skipping paid offer 'OFFER_STARTER_01'."));
    EXPECT_TRUE(log->Contains("All eligible offers for LobbyEntered were blocked by cooldown/dialog visibility."));
    EXPECT_FALSE(Engine::HasPendingOffer());
    clock.Advance(11 * Minute);
    Lobby();
    EXPECT_FALSE(Engine::HasPendingOffer()); // ten minutes are not enough without a match since
    // A free-coins rescue is not paid: it passes the cooldown.
    Stats(1, 150);
    Rewards(7 * Hour, Minute);
    entryFailed.Raise(500);
    EXPECT_EQ(PendingKeys(), Strings{"RESCUE_LADDER_FREE"});
    match::PoolGameView::OnMatchFinished.Raise(true, "Normal", "table01", "Bot");
    Stats(3, 5000, 4, 1);
    Lobby();
    EXPECT_EQ(PendingKeys(), (Strings{"RESCUE_LADDER_FREE", "OFFER_STARTER_01"}));
}

TEST_F(OfferEngineTest, ClosingAPageCountsAgainstTheOfferItShowed) {
    Stats(1, 150);
    NothingFree();
    Start();
    Defeat();
    ASSERT_TRUE(ShowPending()); // the bankruptcy offer's page is open
    // Meanwhile a free-coins rescue is queued last.
    Rewards(7 * Hour, Minute);
    entryFailed.Raise(500);
    ASSERT_EQ(PendingKeys(), (Strings{"OFFER_BANKRUPTCY_PAID*", "RESCUE_LADDER_FREE"}));
    CloseOfferPage(specialClosed);
    EXPECT_EQ(Dismisses("OFFER_BANKRUPTCY_PAID"), 1);
    EXPECT_EQ(Dismisses("RESCUE_LADDER_FREE"), 0);
    EXPECT_EQ(PendingKeys(), Strings{"RESCUE_LADDER_FREE"});
    // A page opened from the lobby's button, with no offer handed to it, counts nothing.
    specialClosed.Raise("");
    EXPECT_TRUE(log->Contains("Offer dialog closed but no last-shown offer key — dismiss not tracked."));
    EXPECT_EQ(Dismisses("RESCUE_LADDER_FREE"), 0);
}

TEST_F(OfferEngineTest, ThreeDismissalsSuppressTheOfferForTwoWeeks) {
    Stats(1, 150);
    NothingFree();
    Start();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Defeat();
        ASSERT_EQ(PendingKeys(), Strings{"OFFER_BANKRUPTCY_PAID"});
        ASSERT_TRUE(ShowPending());
        CloseOfferPage(specialClosed);
        clock.Advance(Day); // past the offer's own 23 hours; each defeat ends the paid cooldown
        NothingFree();
    }
    EXPECT_TRUE(Store::IsSuppressed("OFFER_BANKRUPTCY_PAID"));
    Defeat();
    EXPECT_TRUE(log->Contains("Rule 'OFFER_BANKRUPTCY_PAID' is suppressed — skipping."));
    EXPECT_FALSE(Engine::HasPendingOffer());
    clock.Advance(14 * Day);
    NothingFree();
    Defeat();
    EXPECT_EQ(PendingKeys(), Strings{"OFFER_BANKRUPTCY_PAID"});
}

TEST_F(OfferEngineTest, OneEntryPerKeyAndGatesCheckedAgainWhenShown) {
    Stats(1, 150);
    Rewards(7 * Hour, Minute);
    Start();
    entryFailed.Raise(500);
    entryFailed.Raise(500);
    EXPECT_EQ(PendingKeys(), Strings{"RESCUE_LADDER_FREE"});
    // Shown meanwhile (on another road): its six hours have not passed, so the lobby does not show it again.
    Store::RecordOfferShown("RESCUE_LADDER_FREE", "");
    EXPECT_FALSE(ShowPending());
    EXPECT_TRUE(Asked().empty());
    EXPECT_FALSE(Engine::HasPendingOffer());
    EXPECT_TRUE(log->Contains("ShowPendingOffer — 'RESCUE_LADDER_FREE' no longer passes its gates, discarding."));
}

TEST_F(OfferEngineTest, AShowingCountsOnlyOnceThePageHasOpened) {
    // The VIP page does not load in this fixture.
    Stats(1, 5000);
    Interactions(0, 0);
    Start();
    Lobby(); // no emotes and no sentences held: the social refill
    ASSERT_EQ(PendingKeys(), Strings{"OFFER_SOCIAL_REFILL_VIP"});
    EXPECT_TRUE(ShowPending());
    EXPECT_EQ(Asked(), Strings{"VIPOffer"});
    EXPECT_EQ(Store::GetShownCountEver("OFFER_SOCIAL_REFILL_VIP"), 0);
    EXPECT_FALSE(Store::Data().GlobalLastPaidModalTimestamp);
    EXPECT_TRUE(Store::IsGlobalPaidCooldownElapsed());
    EXPECT_TRUE(log->Contains("[OfferPresenter] Page 'VIPOffer' did not open — offer 'OFFER_SOCIAL_REFILL_VIP' not recorded as shown."));
    EXPECT_EQ(PendingKeys(), Strings{"OFFER_SOCIAL_REFILL_VIP"}); // may be shown again
}

TEST_F(OfferEngineTest, TheHistoryOnDiskHoldsAcrossARestart) {
    Stats(1, 5000, 1, 1);
    Start();
    match::PoolGameView::OnMatchFinished.Raise(true, "Normal", "table01", "Bot");
    matchResultShown.Raise();
    ASSERT_EQ(PendingKeys(), Strings{"OFFER_FIRST_WIN"});
    ASSERT_TRUE(ShowPending());
    CloseOfferPage(specialClosed);
    Restart();
    clock.Advance(30 * Day);
    match::PoolGameView::OnMatchFinished.Raise(true, "Normal", "table01", "Bot");
    matchResultShown.Raise();
    EXPECT_FALSE(Engine::HasPendingOffer()); // the first-win pack is shown once ever
    EXPECT_EQ(Dismisses("OFFER_FIRST_WIN"), 1);
}

TEST_F(OfferEngineTest, WelcomeBackMeasuresFromThePreviousLogin) {
    Stats(1, 5000);
    Start();
    Engine::ResetForTests();
    clock.Advance(8 * Day);
    Start(); // writes today's login, after reading the one of eight days ago
    Lobby();
    EXPECT_EQ(PendingKeys(), Strings{"OFFER_WELCOME_BACK"});
    // A sign-in right after the start does not hide it either.
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(nullptr);
    EXPECT_EQ(Engine::BuildEligibilityContext(nullptr, nullptr).DaysSinceLastLogin, 8);
}

TEST_F(OfferEngineTest, TheLevelUpOfferIsRecordedForItsLevel) {
    Stats(10, 5000);
    Start();
    skyRewardsClosed.Raise();
    ASSERT_EQ(PendingKeys(), Strings{"OFFER_LEVELUP_MILESTONE"});
    ASSERT_TRUE(ShowPending());
    EXPECT_TRUE(Store::WasShownForMilestone("OFFER_LEVELUP_MILESTONE", 10));
    CloseOfferPage(specialClosed);
    clock.Advance(Day);
    match::PoolGameView::OnMatchFinished.Raise(true, "Normal", "table01", "Bot");
    skyRewardsClosed.Raise();
    EXPECT_FALSE(Engine::HasPendingOffer());
}

TEST_F(OfferEngineTest, ATableUnlockWaitsForItsEvaluation) {
    Stats(1, 5000);
    Start();
    Lobby(); // a fresh install: the tables open now are the baseline, not news
    EXPECT_FALSE(Users::GetPendingTableUnlock());
    EXPECT_EQ(Users::GetPreviouslyUnlockedTables(), Strings{"table01"});
    Stats(6, 5000); // two tables open at once; the cheaper comes first
    Defeat();       // a detection at another trigger point
    EXPECT_EQ(Users::GetPendingTableUnlock(), "table02");
    skyRewardsClosed.Raise();
    ASSERT_EQ(PendingKeys(), Strings{"OFFER_TABLE_UNLOCK_BUNDLE"});
    ASSERT_TRUE(ShowPending());
    EXPECT_TRUE(Store::WasShownForMilestone("OFFER_TABLE_UNLOCK_BUNDLE", 1));
    CloseOfferPage(specialClosed);
    skyRewardsClosed.Raise(); // consumed
    EXPECT_FALSE(Engine::HasPendingOffer());
}

TEST_F(OfferEngineTest, FreeClaimsAreCountedOnTheUtcDay) {
    // Now is 2026-12-29T12:00Z. A claim at 01:00 Tehran time on the 29th was 21:30Z on the 28th.
    struct Case {
        const char* date;
        int today;
    };
    const Case cases[] = {
        {"2026-12-29T01:00:00+03:30", 0},     {"2026-12-29T03:29:59+03:30", 0}, {"2026-12-29T03:30:00+03:30", 1},
        {"2026-12-30T02:00:00+03:30", 1},     {"2026-12-29T00:00:00Z", 1},      {"2026-12-29T11:00:00", 1},
        {"2026-12-28T23:59:59.9999999Z", 0}, {"not a date", 0},                 {"", 0},
    };
    for (const Case& c : cases) {
        Api::UserRewards r;
        r.lastFreeCoinsDate = c.date;
        Users::UpdateRewards(r);
        EXPECT_EQ(Engine::GetFreeRewardsClaimedToday(), c.today) << c.date;
    }
}

TEST_F(OfferEngineTest, StartsOnSignInAndEvaluatesTheSessionStartOnce) {
    Stats(1, 5000);
    Engine::ConnectTriggerSources({&matchResultShown, &shopOpened, &inventoryPreview, &shopPreview, &entryFailed,
                                   &skyRewardsClosed, &specialClosed, &vipClosed, &lobbyReady, &bootComplete});
    bootComplete.Raise(); // before the engine runs: lost, as every trigger before the start
    Engine::TryEvaluateSessionStart();
    EXPECT_TRUE(log->Contains("TryEvaluateSessionStart — engine not initialized yet; deferring."));
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(nullptr);
    EXPECT_TRUE(log->Contains("Engine not initialized — initializing now (late sign-in path)."));
    ASSERT_TRUE(Engine::IsInitialized());
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(nullptr);
    EXPECT_EQ(Store::GetDailySessionsCount(), 2); // one per sign-in, not one per subscription
    // Three sessions today and two free claims: the VIP offer for busy players, once per process.
    Api::UserRewards r;
    r.lastFreeCoinsDate = r.lastVideoAdsDate = engine::DateTime::UtcNow().ToRoundTrip();
    Users::UpdateRewards(r);
    Tavrin::Network::Auth::Authenticator::OnUserSignedIn.Raise(nullptr);
    bootComplete.Raise();
    EXPECT_EQ(PendingKeys(), Strings{"OFFER_VIP_HIGH_ENGAGEMENT"});
    log->Clear();
    bootComplete.Raise();
    EXPECT_FALSE(log->Contains("evaluating SessionStarted"));
}

TEST_F(OfferEngineTest, SignOutForgetsTheHistoryAndThePendingOffers) {
    Stats(1, 150);
    NothingFree();
    Start();
    Defeat();
    ASSERT_TRUE(Engine::HasPendingOffer());
    Tavrin::Network::Auth::Authenticator::OnUserSignedOut.Raise();
    EXPECT_FALSE(Engine::HasPendingOffer());
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "offer_frequency_store"));
    EXPECT_TRUE(Engine::IsInitialized());
    matchResultShown.Raise();
    EXPECT_TRUE(log->Contains("Match result shown but no pending match context — skipping evaluation."));
}

} // namespace
