// The mode decision, the four strategies' first match, and the offline provider.
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"

#include "engine/core/DateTime.h"
#include "engine/core/Errors.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDB.h"
#include "match/tutorial/TutorialModeService.h"
#include "match/modes/MatchRootFactory.h"
#include "match/modes/MorvixSocketStrategy.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/training/TrainingModeService.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/SocketAcknowledgements.h"

#include <gtest/gtest.h>

namespace match::testing {
namespace {

using Registry = Kavo::EventManager::Simulation;

// Adds a signed-in account and a registered RouteContext to the common match environment, the two
// pieces of outside state that these tests have to arrange for themselves.
class ModesTest : public MatchTestEnv {
protected:
    void TearDown() override {
        // The registration outlives the test object, so it is cleared here; otherwise a later test
        // would find this test's AppState.
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance().reset();
        MatchTestEnv::TearDown();
    }
    // The two kinds of account differ only in xp, 0 or 120. The mode decision therefore takes zero
    // xp as the sign of a new user.
    void SignIn(bool newUser) {
        Tavrin::Network::Api::UserDataModel account;
        account.user.emplace();
        account.user->id = "p1";
        account.stats.emplace();
        account.stats->xp = newUser ? 0 : 120;
        Tavrin::Network::Auth::Authenticator::SetUser(std::make_shared<Tavrin::Network::Models::User>(&account));
    }
    // Registers a context that holds just the AppState; its other collaborators are null.
    void InstallAppState(std::shared_ptr<app::AppState> state) {
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    }
};

TEST_F(ModesTest, TheModeIsTutorialThenTrainingThenOfflineElseOnline) {
    struct Case {
        const char* name;
        bool firstInteraction;
        bool signedInNew;
        int trainingPref; // -1 unset
        bool offlineProvider;
        bool anyProvider;
        GameMode expected;
    };
    // The first row meets the conditions of tutorial, training and offline together, so it fixes
    // their order. The next two each take away one of the tutorial's two conditions and fall to
    // training. A preference of 2 or none then falls to offline, which shows that training needs
    // exactly 1.
    const Case cases[] = {
        {"a new user's first launch beats everything", true, true, 1, true, true, GameMode::Tutorial},
        {"not the first interaction", false, true, 1, true, true, GameMode::Training},
        {"a user who is not new", true, false, 1, true, true, GameMode::Training},
        {"training only for 1", false, false, 2, true, true, GameMode::Offline},
        {"training unset", false, false, -1, true, true, GameMode::Offline},
        {"a provider that is not the offline one", false, false, 0, false, true, GameMode::Online},
        {"no provider at all", false, false, 0, false, false, GameMode::Online},
    };
    OfflineGameProvider offline;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row stored; the row with training unset would otherwise still
        // read the 2 written just before it.
        engine::Prefs::DeleteAll();
        if (!c.firstInteraction) {
            // Only false is ever written. The first row depends on an unset value counting as the
            // first interaction.
            app::AppLaunchContext::SetFirstInteraction(false);
        }
        if (c.trainingPref >= 0) {
            engine::Prefs::SetInt("IsTrainingMode", c.trainingPref);
        }
        SignIn(c.signedInNew);
        // A provider that does hold a match but is not an OfflineGameProvider. Its row expects
        // Online, so having a provider, or a match inside it, is not enough to select offline
        // play. The other members are inert stubs that satisfy the interface.
        struct OnlineLike final : IGameProvider {
            std::shared_ptr<GameSockets::Match> m = std::make_shared<GameSockets::Match>();
            void SetMatch(std::shared_ptr<GameSockets::Match> v) override { m = std::move(v); }
            GameSockets::Match* GetMatch() const override { return m.get(); }
            void SetUpdateView(std::shared_ptr<UpdateViewSocket>) override {}
            UpdateViewSocket* GetUpdateView() const override { return nullptr; }
            void SendLeaveRequest(AckCallback) override {}
            void SendReadyRequest(const std::string&, const std::string&, const std::string&, AckCallback) override {}
            engine::Task<void> SendMoveWithTimeout(const GameSockets::PoolShot&, AckCallback) override { return {}; }
            engine::Task<void> SendBotMoveWithTimeout(const GameSockets::PoolShot&, AckCallback) override { return {}; }
            engine::Task<void> InteractWithTimeout(const std::string&, const std::string&,
                                                   std::function<void(const InteractAcknowledgement*)>) override {
                return {};
            }
            void SendBroadcast(const GameSockets::CastRoot&) override {}
            engine::Task<void> RequestMatchState(MatchRootCallback, const std::string&) override { return {}; }
            bool CheckAck(const Acknowledgement&, std::string&, MatchRootPtr&, bool&) override { return false; }
            bool CheckAck(const Acknowledgement&, std::string&, MatchRootPtr&) override { return false; }
            void GetServerTime(std::function<void(const MorvixServerTime&)>) override {}
        } online;
        // Null wins when the row has no provider at all. The cast gives the inner conditional a
        // common type, as the two provider classes are otherwise unrelated pointers.
        IGameProvider* provider = !c.anyProvider ? nullptr : c.offlineProvider ? &offline : static_cast<IGameProvider*>(&online);
        // The view says Online in each row, yet the expected mode varies: the decision does not
        // come from the view's own mode but is returned through the second argument.
        CoreView view(GameMode::Online, model, provider);
        GameMode mode = GameMode::Online;
        auto factory = MatchRootFactory::GetMatchRootFactory(view, mode);
        EXPECT_EQ(mode, c.expected);
        EXPECT_NE(factory, nullptr);
    }
}

TEST_F(ModesTest, OfflineStartsWithPlayerOneOnTurnNow) {
    // A nonzero offset in milliseconds separates the two clocks: a start stamped with plain local
    // time would be 2500 too small.
    MorvixExtensions::offset = 2500;
    OfflineGameProvider offline;
    CoreView view(GameMode::Offline, model, &offline);
    // Left without a value because the factory call fills it in; nothing may read it before that.
    GameMode mode;
    auto factory = MatchRootFactory::GetMatchRootFactory(view, mode);
    ASSERT_EQ(mode, GameMode::Offline);
    auto root = factory->CreateMatchRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->status, "STARTED");
    EXPECT_EQ(root->nowPlaying, 1);
    EXPECT_EQ(root->turnStartedAt, clock.UtcUnixMs() + 2500) << "now on the server clock";
    EXPECT_EQ(root->updatedAt, root->turnStartedAt);
    EXPECT_EQ(root->gameTypeTable, "TABLE_OFFLINE_BOT");
}

TEST_F(ModesTest, TrainingLaysOutTheTrainingTable) {
    engine::Prefs::SetInt("IsTrainingMode", 1);
    // Needed because the tutorial outranks training: a first launch by a new user would win even
    // with the preference set.
    app::AppLaunchContext::SetFirstInteraction(false);
    CoreView view(GameMode::Training, model);
    GameMode mode;
    auto root = MatchRootFactory::GetMatchRootFactory(view, mode)->CreateMatchRoot();
    ASSERT_EQ(mode, GameMode::Training);
    EXPECT_EQ(root->status, "TRAINING");
    EXPECT_EQ(root->state->onTableBalls, (std::vector<int>{0, 1, 2, 3, 9, 10}));
    EXPECT_TRUE(log.Contains("🎯 Training Mode Activated!"));
    EXPECT_TRUE(TrainingModeService::IsTrainingMode());
    TrainingModeService::SetIsTrainingMode(false);
    // The default of 5 tells a stored 0 from a missing key, so switching training off must write
    // the value and not merely delete it.
    EXPECT_EQ(engine::Prefs::GetInt("IsTrainingMode", 5), 0);
}

TEST_F(ModesTest, TutorialGivesTheViewItsServiceAndTheRestoredStep) {
    for (bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "tutorial already completed" : "fresh");
        app::AppState state;
        state.SetTutorialCompleted(completed);
        foundation::LocalDB::Queries::UpdateAppState(&state);
        // Completion is recorded in the stored app state and in the preference, so the two agree
        // in both rounds.
        engine::Prefs::SetInt("TutorialComplete", completed ? 1 : 0);
        SignIn(true);
        CoreView view(GameMode::Tutorial, model);
        GameMode mode;
        auto root = MatchRootFactory::GetMatchRootFactory(view, mode)->CreateMatchRoot();
        // The mode is Tutorial even when the tutorial is already completed. Completion changes
        // only the step that is restored, not the choice of mode.
        ASSERT_EQ(mode, GameMode::Tutorial);
        // By the time the root is returned the view must hold the service; the checks below call
        // through it.
        ASSERT_NE(view.tutorialService, nullptr);
        EXPECT_EQ(root->status, "TUTORIAL");
        if (completed) {
            // A restored step outside 1 to 9: the cue ball alone at the centre.
            EXPECT_EQ(view.tutorialService->InitialTutorialStep(), hud::TutorialStep::Complete);
            EXPECT_EQ(root->state->onTableBalls, std::vector<int>{0});
            EXPECT_TRUE(log.Contains("🎓 Tutorial Override: Loading Complete"));
        } else {
            EXPECT_EQ(view.tutorialService->InitialTutorialStep(), hud::TutorialStep::Shot1_Straight);
            EXPECT_EQ(root->state->onTableBalls, (std::vector<int>{0, 1}));
            EXPECT_TRUE(log.Contains("🎓 Tutorial Override: Loading Shot1_Straight"));
        }
    }
}

TEST_F(ModesTest, OnlineTakesTheRunningMatchAndLeavesWhenTheServerSaysFree) {
    OfflineGameProvider channelHolder; // any provider with a match channel
    CoreView view(GameMode::Online, model, &channelHolder);
    auto app = std::make_shared<app::AppState>();
    InstallAppState(app);
    {
        MorvixSocketStrategy strategy(view);
        // Neither the provider's match nor the AppState has a started match yet, so there is no
        // root to give. Null is a normal answer here, not an error.
        EXPECT_EQ(strategy.CreateMatchRoot(), nullptr) << "nothing running: the spectator path";

        GameSockets::MatchRoot stored;
        stored.matchId = "from-app-state";
        app->SetLastStartedMatch(stored);
        // With nothing started on the provider's match, the one kept in the AppState is used.
        EXPECT_EQ(strategy.CreateMatchRoot()->matchId, "from-app-state");
        GameSockets::MatchRoot live;
        live.matchId = "from-socket";
        // The stored match is still in place, so the next result shows the order: the provider's
        // own started match is taken before the AppState's.
        channelHolder.GetMatch()->LastStartedMatch = live;
        EXPECT_EQ(strategy.CreateMatchRoot()->matchId, "from-socket");

        MorvixSocket::Instance().state.OnFree.Raise();
        // Three roots have been requested by now. Subscribing on each request would raise the
        // count to 3.
        EXPECT_EQ(view.backToMenu, 1) << "subscribed once, however often the match was asked for";
    }
    MorvixSocket::Instance().state.OnFree.Raise();
    EXPECT_EQ(view.backToMenu, 1) << "the subscription ends with the strategy";
    // The unchanged count alone could also come from a handler that stayed attached and did
    // nothing; this shows it was really removed.
    EXPECT_FALSE(MorvixSocket::Instance().state.OnFree.HasHandlers());
}

TEST_F(ModesTest, TheEndOfTheStrategyNeitherMakesASocketNorTouchesALaterOne) {
    OfflineGameProvider channelHolder;
    CoreView view(GameMode::Online, model, &channelHolder);
    InstallAppState(std::make_shared<app::AppState>());
    {
        MorvixSocketStrategy strategy(view);
        strategy.CreateMatchRoot();
        // Drops the socket while the strategy is still subscribed to it, so the strategy's
        // destructor has to cope with a socket that no longer exists.
        MorvixSocket::ResetInstance();
    }
    // Existing() only looks. Asking through Instance() would create a socket and hide the very
    // thing being checked.
    EXPECT_EQ(MorvixSocket::Existing(), nullptr) << "the scene's end made a socket";

    auto strategy = std::make_unique<MorvixSocketStrategy>(view);
    strategy->CreateMatchRoot();
    MorvixSocket::ResetInstance();
    int laterFree = 0;
    // Instance() makes a new socket after the reset, and this handler belongs to it alone. The
    // strategy subscribed to the old one, so its destruction must not unsubscribe anything here.
    MorvixSocket::Instance().state.OnFree.Subscribe([&laterFree] { ++laterFree; });
    strategy.reset();
    MorvixSocket::Instance().state.OnFree.Raise();
    EXPECT_EQ(laterFree, 1) << "a later socket's handler was removed";
    // The strategy never moved its subscription to the new socket, so raising the event there does
    // not send the view back to the menu.
    EXPECT_EQ(view.backToMenu, 0);
    // The handler refers to the local laterFree, so the socket must be gone before this function
    // returns.
    MorvixSocket::ResetInstance();
}

TEST_F(ModesTest, TheOfflineProviderAnswersLocallyOrNotAtAll) {
    OfflineGameProvider p;
    ASSERT_NE(p.GetMatch(), nullptr);
    // The match object exists from construction so that callers can reach it, but no started match
    // is recorded in it.
    EXPECT_EQ(p.GetMatch()->LastStartedMatch, std::nullopt);
    EXPECT_EQ(p.GetUpdateView(), nullptr);
    EXPECT_EQ(p.AddOnConnect([] {}), 0u) << "connection events are accepted and ignored";

    int leaveAnswers = 0;
    p.SendLeaveRequest([&](const Acknowledgement& a) {
        ++leaveAnswers;
        EXPECT_TRUE(a.is_null());
    });
    // A missing callback is accepted, and the count below stays at 1. That count is read straight
    // after the calls, so the answer to the first request must come before SendLeaveRequest
    // returns.
    p.SendLeaveRequest(nullptr);
    EXPECT_EQ(leaveAnswers, 1);

    EXPECT_THROW(p.SendReadyRequest("", "", "", nullptr), engine::NotImplementedException);
    EXPECT_THROW(p.SendBroadcast(GameSockets::CastRoot{}), engine::NotImplementedException);
    // Calls that return a task report the missing support through a faulted task and do not throw
    // themselves, unlike the two void calls above. A caller that never looks at the task will not
    // notice the failure.
    for (engine::Task<void> t : {p.SendMoveWithTimeout({}, nullptr), p.SendBotMoveWithTimeout({}, nullptr),
                                 p.InteractWithTimeout("", "", nullptr), p.RequestMatchState(nullptr, "")}) {
        EXPECT_TRUE(t.IsFaulted());
        EXPECT_THROW(std::rethrow_exception(t.Exception()), engine::NotImplementedException);
    }

    MorvixExtensions::offset = 60000;
    std::optional<MorvixServerTime> time;
    p.GetServerTime([&](const MorvixServerTime& t) { time = t; });
    // The callback must have run inside the call; a delayed answer would leave the optional empty,
    // and the lines below dereference it.
    ASSERT_TRUE(time.has_value());
    EXPECT_TRUE(time->ack);
    EXPECT_EQ(time->error, "");
    // The time is sent as text. Parsing it back compares the instant, local clock plus 60000 ms,
    // without tying the test to the text's format.
    EXPECT_EQ(engine::DateTime::Parse(time->data)->UnixMs(), clock.UtcUnixMs() + 60000);
}

TEST_F(ModesTest, TheOfflineProviderReadsAcknowledgements) {
    OfflineGameProvider p;
    struct Case {
        const char* json;
        bool accepted;
        const char* error;
        bool forceRetry;
        bool hasData;
    };
    // Acceptance needs both ack true and no error text, and a null error counts the same as an
    // empty one. The third row is refused despite ack true because it names an error, yet its data
    // is still read, which is where forceRetry comes from. Input of the wrong shape is refused
    // with a message and does not throw.
    const Case cases[] = {
        {R"({"ack": true, "error": null, "data": {"matchId": "m"}})", true, "", false, true},
        {R"({"ack": true, "error": "", "data": null})", true, "", false, false},
        {R"({"ack": true, "error": "err_game_match_moveIsNotValid", "data": {"forceRetry": true}})", false,
         "err_game_match_moveIsNotValid", true, true},
        {R"({"ack": false, "error": null})", false, "", false, false},
        {R"({"ack": "yes"})", false, "unreadable acknowledgement: ack: expected boolean, got string", false, false},
        {"null", false, "unreadable acknowledgement: expected object, got null", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        MatchRootPtr data;
        // Starts as true so that the rows expecting false prove CheckAck writes the flag even when
        // there is no data to take it from.
        bool forceRetry = true;
        EXPECT_EQ(p.CheckAck(Acknowledgement::parse(c.json), error, data, forceRetry), c.accepted);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(forceRetry, c.forceRetry);
        EXPECT_EQ(data != nullptr, c.hasData);
        std::string error2;
        MatchRootPtr data2;
        // The overload without the retry flag must reach the same verdict. It gets its own outputs
        // so that nothing left by the first call can influence it.
        EXPECT_EQ(p.CheckAck(Acknowledgement::parse(c.json), error2, data2), c.accepted);
    }
}

} // namespace
} // namespace match::testing
