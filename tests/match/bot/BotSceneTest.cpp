// The computer player in the real match scene: a whole offline game from the shipped baseline against a scripted
// player 1, and the bot taking a turn that a state gives it.
#include "tests/foundation/TempFolder.h"
#include "tests/match/support/TableCheck.h"

#include "app/routing/AppRouter.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "hud/match/MatchSceneHUD.h"
#include "match/table/PowerIndicatorController.h"
#include "foundation/events/Simulation.h"
#include "match/view/GameplayModel.h"
#include "match/bot/BotModule.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/InputState.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "net/auth/Authenticator.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/SimLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace match::testing {
namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;

// Runs whole matches in the real gameplay scene, one 1/60 s frame at a time on a manual clock.
// Load builds a fresh scene around an offline provider and finds its view, so it has to run before
// Table, Frame-driven play or anything else that uses the view. From there a test either lets
// PlayGame strike for player 1 through the input state or hands the view a prepared match state,
// then steps frames until something happens. Outcomes are read from the captured log and from the
// match-finished event, which the fixture collects in results.
class BotSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved data and preferences live in a temporary folder, so a run does not depend on what
        // an earlier one stored; only the content comes from the source tree.
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        engine::Paths::SetContentPath(std::filesystem::path(POOL_SOURCE_DIR) / "content");
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        Tavrin::Network::Auth::Authenticator::Reset();
        // The simulation's own log is swallowed here, and the sink that was set before is kept so
        // that TearDown can put it back.
        previousSimSink = sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
        finished = PoolGameView::OnMatchFinished.Subscribe(
            [this](bool won, const std::string& cause, const std::string&, const std::string& kind) {
                // One string per finished match, for example "won WINNER Bot" for won = true,
                // cause WINNER and kind Bot. The third argument is ignored.
                results.push_back(std::string(won ? "won " : "lost ") + cause + " " + kind);
            });
        hud::RegisterMatchHUD();
        PoolGameplayScene::Register();
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed first, before the scene is taken
        // down and the fixture goes away.
        PoolGameView::OnMatchFinished.Unsubscribe(finished);
        engine::SceneManager::Reset();
        Registry::Clear();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        Registry::SingletonRegister<AppRouter>::instance().reset();
        sim::SimLog::SetSink(previousSimSink);
        engine::Paths::Reset();
    }

    // A fresh offline scene; its first frame sets the match up.
    void Load(uint32_t seed) {
        engine::SceneManager::Reset();
        // Seeded after the old scene is gone and before the new one loads, so every draw from the
        // load onwards follows from this seed. The repeat-game test rests on this order.
        engine::Random::InitState(seed);
        auto state = std::make_shared<app::AppState>();
        state->SetGameProvider(std::make_shared<OfflineGameProvider>());
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name));
        // Looked up anew on each load, because the reset above ended the scene that the previous
        // pointer came from.
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
        ASSERT_NE(view, nullptr);
        Frame();
        ASSERT_NE(view->GameManager(), nullptr);
    }
    void Frame() {
        // The application steps first and the event registry ticks after it, so events queued for
        // the registry are handled once the frame's updates have run.
        app.Step(1.0 / 60.0);
        Registry::Tick();
    }
    sim::PoolGameManager& Table() { return *view->GameManager(); }

    // The shots struck so far, as the view logs them.
    std::vector<std::string> Strikes() const {
        std::vector<std::string> out;
        for (const engine::LogLine& line : log.Lines()) {
            // rfind with position 0 matches only at the start of the line. Strokes of both players
            // count, back to the last time the log was cleared.
            if (line.text.rfind("<color=yellow> {", 0) == 0) {
                out.push_back(line.text);
            }
        }
        return out;
    }

    struct Game {
        // Stays empty when the frame limit runs out before anyone wins.
        std::optional<int> winner;
        int humanShots = 0;
        int botShots = 0;
        std::vector<std::string> strikes;
    };

    // Player 1 is scripted: half a second after the table settles on its turn it aims where the planner would
    // and releases a firm stroke through the input state, as the touch input does. The scene plays player 2.
    Game PlayGame(uint32_t seed) {
        // Strikes reads the whole captured log, so lines of an earlier game have to go before this
        // one starts.
        log.Clear();
        Load(seed);
        Game game;
        const sim::PoolBotSkillProfile scripted(GameSockets::PoolSkillProfile{2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
                                                std::optional<GameSockets::BotJitter>{});
        // Counts the frames in a row in which no shot is rolling and the bot is not taking a turn;
        // any busy frame sets it back to zero.
        int still = 0;
        // At 60 frames a second this allows 216,000 frames, one hour of game time, so a game that
        // never produces a winner still ends the loop.
        for (int frame = 0; frame < 60 * 60 * 60 && !Table().winner; ++frame) {
            Frame();
            const BotModule* bot = view->GetBotModule();
            const bool busy = Table().onShot || (bot != nullptr && bot->IsSimulating());
            still = busy ? 0 : still + 1;
            if (!view->IsMyTurn() || still < 30 || view->CheckForInputLock()) {
                continue;
            }
            // These starting values stand if the planner finds nothing and leaves them alone: the
            // stroke then goes along the positive x axis, with no pocket chosen.
            sim::PoolBall* ball = nullptr;
            int pocket = -1;
            sim::F64Vec2 aim(sim::F64::One, sim::F64());
            sim::ShotType type{};
            Table().TrySelectBotShot(scripted, ball, pocket, aim, type);
            if (Table().ShouldDeclare()) {
                // A required call has to name a real pocket, so a plan without one (-1) is
                // declared as pocket 0.
                Table().declaredPocket = pocket >= 0 ? pocket : 0;
            }
            InputState& input = *view->GetInputState();
            input.AimDirection = {aim.X().Float(), aim.Y().Float()};
            // Shot number 0 is the break, struck at full power; later strokes use 0.55.
            input.Power = Table().shotNumber == 0 ? 1.0f : 0.55f;
            input.Spin = {};
            view->StrikeShot(true);
            input.Power = 0;
            ++game.humanShots;
            // The next stroke has to wait for another 30 quiet frames, even if the table does not
            // turn busy at once.
            still = 0;
        }
        // Two more seconds let the scene report the end of the match, which the test reads from
        // results.
        for (int i = 0; i < 120; ++i) {
            Frame();
        }
        game.winner = Table().winner;
        game.strikes = Strikes();
        // The log does not tell the players apart here, so the bot's share is whatever the script
        // did not strike itself.
        game.botShots = static_cast<int>(game.strikes.size()) - game.humanShots;
        return game;
    }

    foundation::testing::TempFolder data;
    // Declared before app, which is given its address: members are built in this order and
    // destroyed in reverse, so the clock outlives the application.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    // Not owned; it belongs to the loaded scene and is valid until the next Load or TearDown.
    PoolGameView* view = nullptr;
    std::vector<std::string> results;
    engine::HandlerId finished = 0;
    sim::SimLog::Sink previousSimSink;
};

TEST_F(BotSceneTest, AWholeOfflineGameAgainstTheBotReachesAWinnerTheSameWayTwice) {
    const Game first = PlayGame(20261227);
    ASSERT_TRUE(first.winner) << first.humanShots << " + " << first.botShots << " shots without a winner";
    EXPECT_GT(first.botShots, 0) << "the bot played its turns";
    EXPECT_LE(first.humanShots + first.botShots, 200);
    EXPECT_TRUE(log.Contains("[BOT-SHOT] type="));
    // Checked before the second game, because PlayGame clears the log but not results, and the
    // second match adds an entry of its own.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], *first.winner == 1 ? "won WINNER Bot" : "lost TURN_TIMEOUT Bot");

    const Game second = PlayGame(20261227);
    EXPECT_EQ(second.winner, first.winner);
    // Compares the logged lines in full and in order, so a stroke that differs in any logged value
    // fails even when the winner and the shot count agree.
    EXPECT_EQ(second.strikes, first.strikes) << "the same seed, the same shots";
}

TEST_F(BotSceneTest, AStateThatGivesTheBotTheTurnIsPlayedByTheScene) {
    Load(5);
    ASSERT_NE(view->GetBotModule(), nullptr);
    // A mid-game table from the referee with the bot (player 2, stripes) on turn.
    auto root = std::make_shared<GameSockets::MatchRoot>(*view->onlineBaselineRoot);
    GameSockets::PoolState& s = *root->state;
    // The three lists run in parallel: index 1 is ball 9 at (0.9, -0.4). Together with the
    // pocketed list they account for ids 0 to 15 once each, and 9 is the only stripe left for the
    // bot to play.
    s.onTableBalls = std::vector<int>{0, 9, 1, 8};
    s.ballPositionsX = std::vector<std::int64_t>{R(0.2f), R(0.9f), R(-0.6f), R(-0.9f)};
    s.ballPositionsY = std::vector<std::int64_t>{R(-0.1f), R(-0.4f), R(0.3f), R(0.0f)};
    s.pocketedBalls = std::vector<int>{2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15};
    s.tableType = "Decided";
    s.p1Color = sim::ColorType::Solids;
    s.p2Color = sim::ColorType::Stripes;
    s.shotNumber = 9;
    s.ballInHand = false;
    s.firstShot = false;
    root->nowPlaying = 2;
    view->MatchStateProxy(root);
    // Starting the turn may take a few frames after the state arrives, so up to ten are allowed.
    for (int i = 0; i < 10 && !view->GetBotModule()->IsSimulating(); ++i) {
        Frame();
    }
    EXPECT_FALSE(view->IsMyTurn());
    EXPECT_TRUE(view->GetBotModule()->IsSimulating()) << "the synced state starts the bot's turn";
    // Thirty seconds leave room for the bot's thinking pause and its aim before the stroke.
    for (int i = 0; i < 60 * 30 && Strikes().empty(); ++i) {
        Frame();
    }
    ASSERT_EQ(Strikes().size(), 1u);
    EXPECT_TRUE(log.Contains("[BOT-SHOT] type=Direct ball=9 pocket=3 | "));
}

TEST_F(BotSceneTest, AtTheEndOfTheMatchTheTableLocksAtOnceAndSaysHowItEnded) {
    // The person is player 1, the computer player 2. The black lies before a corner pocket with the cue ball behind
    // it on the line to the pocket; one solid elsewhere.
    struct Case {
        const char* what;
        int nowPlaying;
        sim::ColorType p1, p2;
        bool timeOut;     // the person lets the clock run out instead
        bool personShoots; // the person strikes at the black
        std::string text;
        // A fragment of the log line, cut off after the winner, so whatever follows in the line is
        // not compared.
        std::string logged;
    };
    // Player 2 wins in all three. In the first, a solid is still on the table when the person pots
    // the black; in the second, the bot's group is already the black, so potting it wins.
    const Case cases[] = {
        {"the person pots the black early", 1, sim::ColorType::Solids, sim::ColorType::Stripes, false, true,
         "باختی! توپ 8 را زود انداختی", "[PoolGameView] Match over: lost, the black potted early (winner=2"},
        {"the computer player pots the black and wins", 2, sim::ColorType::Solids, sim::ColorType::Black, false,
         false, "باختی! حریف توپ 8 را انداخت", "[PoolGameView] Match over: lost, the black potted (winner=2"},
        {"the person's time runs out", 1, sim::ColorType::Solids, sim::ColorType::Stripes, true, false,
         "باختی! وقت شما تمام شد", "[PoolGameView] Match over: lost, on time (winner=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty log, so the Contains checks below cannot be met by a line
        // from the case before.
        log.Clear();
        results.clear();
        Load(7);
        const sim::F64Vec3& pocket = Table().pocketPositions[0];
        // Filled in by the table builder with the direction in which the person's stroke is
        // played.
        float aimX = 0, aimY = 0;
        auto root = BlackBeforeAPocket(*view->onlineBaselineRoot, pocket.X().Float(), pocket.Y().Float(),
                                       c.nowPlaying, c.p1, c.p2, aimX, aimY);
        view->MatchStateProxy(root);
        Frame();
        InputState& input = *view->GetInputState();
        if (c.personShoots) {
            ASSERT_TRUE(view->IsMyTurn());
            input.AimDirection = {aimX, aimY};
            input.Power = 0.4f;
            view->StrikeShot(true);
            input.Power = 0;
        }
        if (c.timeOut) {
            // Moves the wall clock 200 seconds ahead in one go, while game time carries on frame
            // by frame.
            clock.SetUtcUnixMs(clock.UtcUnixMs() + 200000); // far past the turn and the extra time
        }
        // Up to 40 seconds, since in the second case the bot first has to think, aim and strike
        // before the match can end.
        for (int i = 0; i < 60 * 40 && !view->matchEndShown; ++i) {
            Frame();
        }
        ASSERT_TRUE(view->matchEndShown) << "the match never ended";
        ASSERT_EQ(Table().winner, std::optional<int>(2));
        EXPECT_EQ(view->matchEndText, c.text);
        const engine::GameObject* toast = view->GetGameplayModel()->toastObject.Get();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->ActiveSelf());
        EXPECT_EQ(view->GetGameplayModel()->toastText->GetText(), c.text);
        EXPECT_TRUE(log.Contains(c.logged));
        // Locked at once: the computer player has stopped and no stroke is played, now or a few seconds on.
        const int shots = Table().shotNumber;
        // Counted after the end, so the stroke that decided the match is included and any increase
        // means a later one got through.
        const size_t strikes = Strikes().size();
        for (int i = 0; i < 60 * 8; ++i) {
            EXPECT_TRUE(view->CheckForInputLock());
            // An ASSERT, so the first bad frame stops the test instead of repeating the failure
            // for up to 480 frames.
            ASSERT_FALSE(view->GetBotModule()->IsSimulating()) << "frame " << i;
            // Once a second, eight times in all, a stroke is tried through the same call that
            // worked before the end. The lock has to refuse each one.
            if (i % 60 == 0) {
                input.AimDirection = {1, 0};
                input.Power = 0.5f;
                view->StrikeShot(true);
                input.Power = 0;
            }
            Frame();
        }
        EXPECT_EQ(view->inputLockReason, "Game Over!");
        EXPECT_EQ(Table().shotNumber, shots);
        EXPECT_FALSE(Table().onShot);
        EXPECT_EQ(Strikes().size(), strikes);
        EXPECT_EQ(input.Mode, InputMode::None);
        EXPECT_TRUE(toast->ActiveSelf()) << "the end's notice stays";
        const GameplayModel& model = *view->GetGameplayModel();
        EXPECT_FALSE(model.cue->ActiveSelf()) << "the cue still shows";
        EXPECT_FALSE(model.aimLine->GetGameObject()->ActiveSelf()) << "the aim line still shows";
        EXPECT_FALSE(model.ballInHandCursor->ActiveSelf()) << "the ball-in-hand cursor still shows";
        // Unlike the cue and the aim line, the power bar is hidden by moving it to its out
        // position, so its x is compared instead of its active flag.
        EXPECT_NEAR(model.powerIndicatorParent->GetTransform()->Position().x,
                    view->GetPowerIndicator()->outPos.x, 1e-4f) << "the power bar still shows";
        // Together these two lines show that the return to the menu was logged without the leave
        // button being pressed.
        EXPECT_FALSE(log.Contains("Leave Button Clicked!"));
        EXPECT_TRUE(log.Contains("---> Back to Menu [Match Over!]"));
    }
}

} // namespace
} // namespace match::testing
