// Whole bot turns on the headless match core: the waits between thinking, aiming and striking, the break, the
// pocket call, ball in hand, and a turn through a disconnection.
#include "tests/match/bot/BotRig.h"

#include "engine/core/Random.h"
#include "match/modes/OfflineStrategy.h"
#include "sim/table/PoolConstants.h"

namespace match::testing {
namespace {

using sim::SkillLevel;
using C = sim::PoolConstants;
// Plays single bot turns on the headless core and checks when the bot plans, aims and strikes, and
// what it strikes. A test usually builds a table, calls Start, begins the turn with SimulateTurn
// and runs frames until the turn routine ends. The timings come from the fixture's record:
// decision times from the simulation log, input modes from the frame samples, and strikes from the
// view. Some tests change the winner, the match state or the connection in the middle of a turn to
// see that no outdated stroke is played. Timing limits are given in multiples of this frame
// length, because things are only seen once per frame.
constexpr float kFrame = 1.0f / 60.0f;

// The shot's direction is not a unit vector: its length is the speed of the stroke. The components
// are raw fixed-point values and are converted before use.
float Speed(const GameSockets::PoolShot& shot) {
    return std::hypot(sim::F64(shot.shotDirectionX).Float(), sim::F64(shot.shotDirectionY).Float());
}

// An easy direct pot for the bot (stripes): ball 9 in front of the bottom-right pocket.
MatchRootPtr DirectPotTable() {
    // Player 1 has solids and the bot stripes, with 9 the only stripe on the table. Shot number 6
    // keeps the turn from being treated as a break.
    return BotTable({{0, 0.2f, -0.1f}, {9, 0.9f, -0.4f}, {1, -0.6f, 0.3f}, {8, -0.9f, 0.0f}}, 2, 6, "Decided", 3, 4);
}

class BotTurnTest : public BotRig {};

TEST_F(BotTurnTest, TheBreakIsPlayedWithoutThinkingAtBreakPowerAndSpin) {
    const struct {
        SkillLevel aiming;
        // The side spin expected on the break, which depends on the aiming skill: none at Medium,
        // 0.1 at High.
        float side;
    } cases[] = {{SkillLevel::Medium, 0.0f}, {SkillLevel::High, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.aiming));
        MatchRootPtr root = OfflineStrategy().CreateMatchRoot();
        root->nowPlaying = 2;
        sim::PoolBotSkillProfile profile = Profile(SkillLevel::Medium, sim::BotJitterValues{0.0f, 0.1f, 0.15f});
        profile.Aiming = c.aiming;
        Start(root, profile);
        // The fixture gathers these over the whole test, so without clearing them the second case
        // would read the first one's aim and strike times.
        decisions.clear();
        samples.clear();
        strikeTime.reset();
        bot->SimulateTurn();
        ASSERT_TRUE(RunTurn());
        ASSERT_EQ(view->struck.size(), 1u);
        ASSERT_EQ(decisions.size(), 1u);
        ASSERT_TRUE(FirstAimTime() && LastAimTime() && strikeTime);
        EXPECT_LE(*FirstAimTime() - decisions[0], 2 * kFrame) << "no thinking wait on the break";
        // After the aim: its 0.05 s settle, no pause, then only the power pause 0.7 + 0.5 x Skill01(Medium).
        EXPECT_NEAR(*strikeTime - *LastAimTime(), 0.05f + 0.925f, 3 * kFrame);
        const GameSockets::PoolShot& shot = view->struck[0];
        // The power setting goes through a curve with exponent 1.5 before it is scaled. The stroke
        // then adds between 0.04 and 0.12 and multiplies by 4, so the allowed speeds span 0.32;
        // the 1e-3 absorbs rounding.
        const float power = std::pow(C::BREAK_POWER_MAX.Float(), 1.5f) * C::MAX_POWER.Float();
        EXPECT_GE(Speed(shot), (power + 0.04f) * 4 - 1e-3f);
        EXPECT_LE(Speed(shot), (power + 0.12f) * 4 + 1e-3f);
        // The largest spin error to expect. Skill01(Medium) is 0.45, as the 0.925 s power pause
        // above shows, so this is 0.45 x 0.15 x 0.3, about 0.02; 0.15 is the last jitter value of
        // the profile.
        const float e = BotModule::Skill01(SkillLevel::Medium) * 0.15f * 0.3f;
        EXPECT_NEAR(sim::F64(shot.topSpin).Float(), C::BREAK_TOPSPIN.Float(), e + 1e-6f);
        EXPECT_NEAR(sim::F64(shot.sideSpin).Float(), c.side, e + 1e-6f);
        EXPECT_TRUE(log.Contains("[BOT-SHOT] type=Break "));
    }
}

TEST_F(BotTurnTest, ThePauseAfterPlanningIsThePlanningTimeButAtLeastThreeSeconds) {
    // One value on each side of the three-second minimum: planning for 5 s gives a pause of 5 s,
    // planning for 0.2 s gives one of 3 s.
    for (const double planning : {5.0, 0.2}) {
        SCOPED_TRACE(planning);
        Start(DirectPotTable(), Profile(SkillLevel::Medium));
        // The fixture moves the clock ahead by this much when the bot logs its decision, so the
        // bot measures a long plan without the test really waiting. It has to be set before the
        // turn starts.
        planningSeconds = planning;
        decisions.clear();
        samples.clear();
        bot->SimulateTurn();
        ASSERT_TRUE(RunTurn());
        ASSERT_EQ(decisions.size(), 1u);
        ASSERT_TRUE(FirstAimTime());
        EXPECT_NEAR(*FirstAimTime() - decisions[0], std::max(3.0, planning), 2 * kFrame);
        EXPECT_EQ(view->struck.size(), 1u);
        EXPECT_TRUE(log.Contains("[BOT-SHOT] type=Direct ball=9 pocket=3 | "));
    }
}

TEST_F(BotTurnTest, TwoCallsInOneFrameStartOneTurn) {
    Start(DirectPotTable(), Profile(SkillLevel::Medium));
    bot->SimulateTurn();
    bot->SimulateTurn();
    // The second call came while the first turn was under way and must not add a routine; two of
    // them would plan and strike twice.
    EXPECT_EQ(owner->RunningRoutineCount(), 1u);
    ASSERT_TRUE(RunTurn());
    EXPECT_EQ(view->struck.size(), 1u);
    EXPECT_EQ(decisions.size(), 1u);
    // Once it ended, the next call starts a new turn.
    ASSERT_TRUE(RunUntil([&] { return !Table().onShot; }));
    EXPECT_FALSE(bot->IsSimulating());
}

TEST_F(BotTurnTest, NoShotWhenItIsNotTheBotsTurnOrTheMatchIsEnding) {
    bool endCalled = false;
    // Each pass leaves one reason not to shoot: first it is the person's turn with the match still
    // open, then it is the bot's turn but the end of the match has been called.
    for (const bool humanTurn : {true, false}) {
        MatchRootPtr root = DirectPotTable();
        root->nowPlaying = humanTurn ? 1 : 2;
        Start(root, Profile(SkillLevel::Medium));
        endCalled = !humanTurn;
        // Start sets up a bot without an end-of-match link, so the bot is replaced by one on the
        // same view that has it.
        BotSceneLinks links;
        links.startRoutine = [this](engine::Routine r) { return owner->StartRoutine(std::move(r)); };
        links.endMatchCalled = [&] { return endCalled; };
        bot = std::make_unique<BotModule>(*view, Profile(SkillLevel::Medium), *view->gameManager, links);
        bot->SimulateTurn();
        // This also returns true when the turn never began, so the extra second afterwards watches
        // for a late strike.
        ASSERT_TRUE(RunTurn());
        RunFor(1.0);
        EXPECT_TRUE(view->struck.empty());
        EXPECT_EQ(Input().Mode, InputMode::None);
    }
}

TEST_F(BotTurnTest, AMatchThatEndsBeforeOrDuringTheTurnTakesNoShot) {
    // The winning shot comes to rest before the server's end of the match arrives; a strike after either would be
    // refused by the server as a move outside the match.
    const struct {
        const char* name;
        bool winnerBeforeTurn;
        bool winnerDuringTurn;
        bool endCalledDuringTurn;
    } cases[] = {
        {"the table already has its winner", true, false, false},
        {"the table gets its winner while the bot thinks", false, true, false},
        {"the server ends the match while the bot thinks", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(DirectPotTable(), Profile(SkillLevel::Medium));
        bool endCalled = false;
        BotSceneLinks links;
        links.startRoutine = [this](engine::Routine r) { return owner->StartRoutine(std::move(r)); };
        links.endMatchCalled = [&] { return endCalled; };
        bot = std::make_unique<BotModule>(*view, Profile(SkillLevel::Medium), *view->gameManager, links);
        if (c.winnerBeforeTurn) {
            Table().winner = 2;
        }
        bot->SimulateTurn();
        RunFor(1.0); // within the thinking pause
        // Sets the winner only in the second case. Otherwise the table keeps what it has, so the
        // winner set before the turn in the first case is not wiped out.
        Table().winner = c.winnerDuringTurn ? std::optional<int>(2) : Table().winner;
        endCalled = c.endCalledDuringTurn;
        ASSERT_TRUE(RunTurn());
        RunFor(1.0);
        // The pause after planning lasts at least three seconds, so the change made after one
        // second comes before any stroke, and the bot has to notice it when it resumes.
        EXPECT_TRUE(view->struck.empty());
        EXPECT_FALSE(bot->IsSimulating());
    }
}

TEST_F(BotTurnTest, AStateLoadedDuringTheTurnIsPlayedFromAgainOrEndsTheTurnWithoutAStrike) {
    // The server's state replaces the table while the bot thinks (a recall after a reconnection, a shot caught up):
    // it must not strike what it planned on the old table.
    const struct {
        const char* name;
        int nowPlaying; // in the loaded state
        size_t strikes;
    } cases[] = {{"the turn passed to the person", 1, 0}, {"still the bot's turn, one shot later", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(DirectPotTable(), Profile(SkillLevel::Medium));
        const int before = Table().shotNumber;
        bot->SimulateTurn();
        RunFor(1.0); // within the thinking pause
        ASSERT_TRUE(bot->IsSimulating());
        const MatchRootPtr later = BotTable({{0, 0.2f, -0.1f}, {9, 0.9f, -0.4f}, {1, -0.6f, 0.3f}, {8, -0.9f, 0.0f}},
                                            c.nowPlaying, before + 1, "Decided", 3, 4);
        // The balls lie exactly where they were, so only the shot number and the player on turn
        // tell the bot that its plan is out of date.
        ASSERT_TRUE(Table().LoadMatchState(*later).Ok());
        // A replay has to finish in here: a new turn pauses for at least three seconds, longer
        // than the one second run afterwards.
        ASSERT_TRUE(RunTurn());
        RunFor(1.0);
        ASSERT_EQ(view->struck.size(), c.strikes);
        // Expected in both cases: even when the bot plays on, it first drops the old plan.
        EXPECT_TRUE(log.Contains("[BOT-SHOT] the table changed during the turn: nothing struck"));
        if (c.strikes == 1) {
            // A stroke carries the number after the table's. If before is 6, the loaded table
            // stands at 7 and the stroke is 8; a stroke from the old plan would be 7.
            EXPECT_EQ(view->struck[0].shotNumber, before + 2) << "the shot of the table as loaded";
        }
    }
}

// The straight line from the cue ball at (-0.8, 0) to the black at (0.8, 0.3) crosses x = 0 at y =
// 0.15, exactly where ball 10 lies, with 9 and 11 closing the space on either side.
TEST_F(BotTurnTest, APocketlessShotOnTheEightCallsARandomPocketButNeverTheLast) {
    // The bot is on the black, walled off by three of the opponent's balls: no pot, no contact, only a kick.
    MatchRootPtr root = BotTable({{0, -0.8f, 0.0f}, {8, 0.8f, 0.3f}, {9, 0.0f, 0.07f}, {10, 0.0f, 0.15f},
                                  {11, 0.0f, 0.23f}},
                                 2, 12, "Decided", 4, 2);
    std::vector<int> called;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Start(root, Profile(SkillLevel::Medium));
        // Seeded after Start, right before the turn, so the draws made in the turn depend on this
        // seed alone.
        engine::Random::InitState(seed);
        bot->SimulateTurn();
        ASSERT_TRUE(RunTurn());
        ASSERT_EQ(view->struck.size(), 1u);
        called.push_back(view->struck[0].declaredPocket);
    }
    // The plan has no pocket (-1), yet a stroke at the black needs a call, so the declared pocket
    // has to come from the random draw.
    EXPECT_TRUE(log.Contains("[BOT-SHOT] type=KickContact ball=8 pocket=-1 | ")) << ShotLines();
    for (int pocket : called) {
        EXPECT_GE(pocket, 0);
        EXPECT_LE(pocket, 4);
    }
    // Searches for two neighbours that differ, and reaches the end only if all ten calls are the
    // same. The seeds are fixed, so the outcome does not vary between runs.
    EXPECT_NE(std::adjacent_find(called.begin(), called.end(), std::not_equal_to<>()), called.end())
        << "the call is drawn, not fixed";
}

TEST_F(BotTurnTest, WithBallInHandTheBotWaitsPlacesThenPlaysFromThere) {
    Start(BotTable({{0, -1.1f, 0.5f}, {9, 0.7f, 0.2f}, {1, -0.3f, -0.3f}, {8, 0.0f, 0.45f}}, 2, 8, "Decided", 3, 4,
                   true),
          Profile(SkillLevel::Medium));
    // Has to match the cue ball in the layout above; the distance check below measures from here.
    const engine::Vector2 before{-1.1f, 0.5f};
    bot->SimulateTurn();
    ASSERT_TRUE(RunTurn());
    std::optional<float> placing;
    for (const Sample_& s : samples) {
        if (s.mode == InputMode::PlacingCueBall) {
            placing = s.time;
            break;
        }
    }
    ASSERT_TRUE(placing);
    EXPECT_GE(*placing, 3.0f) << "three seconds in hand before the drag";
    ASSERT_EQ(view->struck.size(), 1u);
    const GameSockets::PoolShot& shot = view->struck[0];
    // The stroke records where the cue ball lay when it was struck, so this is the spot the bot
    // really played from.
    const engine::Vector2 placed{sim::F64(shot.cueBallX).Float(), sim::F64(shot.cueBallY).Float()};
    EXPECT_GT(engine::Vector2::Distance(placed, before), 0.3f);
    EXPECT_EQ(bot->Placement().chosenBall != nullptr ? bot->Placement().chosenBall->Id : -1, 9);
    // The drag may end up to 2 cm away from the spot the placement planned, on each axis.
    EXPECT_NEAR(placed.x, bot->Placement().simulatedCueBallPosition.x, 0.02f);
    EXPECT_NEAR(placed.y, bot->Placement().simulatedCueBallPosition.y, 0.02f);
    EXPECT_TRUE(log.Contains("[BotPlacement] Placement sequence finished"));
}

TEST_F(BotTurnTest, AnAimFinishedWhileDisconnectedIsShownAgainASecondBeforeTheStrike) {
    Start(DirectPotTable(), Profile(SkillLevel::Medium));
    bot->SimulateTurn();
    ASSERT_TRUE(RunUntil([&] { return Input().Mode == InputMode::Aiming; }));
    // Lets the aim run for a moment, so that the connection drops in the middle of the sweep.
    RunFor(0.3);
    // The link given to the bot in Start reads this member on each call, so the change takes
    // effect without a new bot.
    disconnected = true;
    const size_t from = samples.size();
    RunFor(25.0);
    EXPECT_TRUE(view->struck.empty()) << "no strike while the socket is down";
    // The sweep stops being shown: the aim holds still, apart from the final angle being set once.
    std::vector<engine::Vector2> seen;
    for (size_t i = from; i < samples.size(); ++i) {
        // Keeps a target only when it differs from the one before, so a sweep that was still
        // showing would leave a long list. Two entries are allowed: the held aim and the final
        // angle.
        if (seen.empty() || seen.back() != samples[i].aimTarget) {
            seen.push_back(samples[i].aimTarget);
        }
    }
    EXPECT_LE(seen.size(), 2u);
    EXPECT_TRUE(bot->botAimCompletedWhileDisconnected);
    // The turn is still waiting for the connection, so the stroke below belongs to it and not to a
    // new turn.
    ASSERT_TRUE(bot->IsSimulating());

    disconnected = false;
    const float reconnectedAt = engine::Time::GameTime();
    ASSERT_TRUE(RunUntil([&] { return !view->struck.empty(); }, 300));
    EXPECT_GE(engine::Time::GameTime() - reconnectedAt, 1.0f);
    // Three frames of slack cover noticing the connection, the end of the one-second wait and the
    // stroke itself.
    EXPECT_LE(engine::Time::GameTime() - reconnectedAt, 1.0f + 3 * kFrame);
    const GameSockets::PoolShot& shot = view->struck[0];
    const engine::Vector2 aim = BotModule::DirFromAngleDeg(bot->lastAimFinalAngleDeg);
    const float speed = Speed(shot);
    // Dividing by the speed leaves a unit vector, which can be compared with the direction of the
    // final aim angle.
    EXPECT_NEAR(sim::F64(shot.shotDirectionX).Float() / speed, aim.x, 1e-5f);
    EXPECT_NEAR(sim::F64(shot.shotDirectionY).Float() / speed, aim.y, 1e-5f);
}

} // namespace
} // namespace match::testing
