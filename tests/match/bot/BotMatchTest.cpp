// A whole offline game from the shipped baseline: a scripted player 1 against the bot on player 2's side.
#include "tests/match/bot/BotRig.h"

#include "engine/core/Random.h"
#include "match/modes/OfflineStrategy.h"

namespace match::testing {
namespace {

using sim::SkillLevel;

class BotMatchTest : public BotRig {
protected:
    // shots and shooters run in parallel: entry i of shooters is the index of the player who
    // struck shot i. winner stays empty if the game did not finish.
    struct Result {
        std::optional<int> winner;
        std::vector<GameSockets::PoolShot> shots;
        std::vector<int> shooters;
    };

    // Player 1 plays the planner's choice at once with a firm, plain stroke; the bot plays its own turns.
    Result Play(uint32_t seed, int maxShots = 200) {
        // Seeding comes before the root is created, so random draws made while building the match
        // repeat too, not just those during play.
        engine::Random::InitState(seed);
        MatchRootPtr root = OfflineStrategy().CreateMatchRoot();
        const sim::PoolBotSkillProfile botProfile(*(*root->players)[1].skills, root->jitter);
        Start(root, botProfile);
        const sim::PoolBotSkillProfile scripted = Profile(SkillLevel::Medium);
        Result result;
        double restSince = -1;
        for (int frame = 0; frame < 200 * 60 * 60 && !Table().winner; ++frame) {
            Frame();
            // Every strike must also have been answered by a sync or a hard sync. With 3 strikes,
            // 2 syncs and 1 hard sync are enough; until then the rest timer is reset.
            const bool settled = !Table().onShot && !bot->IsSimulating() &&
                                 view->synced.size() + static_cast<size_t>(view->hardSyncs) >= view->struck.size();
            if (!settled) {
                restSince = -1;
                continue;
            }
            if (restSince < 0) {
                restSince = engine::Time::GameTime();
            }
            // The table must rest for half a second of game time before the next shot. Once
            // maxShots is reached no new shot starts, and frames run on until a winner or the
            // frame limit.
            if (engine::Time::GameTime() - restSince < 0.5 || static_cast<int>(view->struck.size()) >= maxShots) {
                continue;
            }
            const size_t before = view->struck.size();
            // Read before the strike, because the turn may have passed on by the time the shot is
            // recorded.
            const int shooter = Table().turnPlayer->index;
            if (Table().turnPlayer->isBot.value_or(false)) {
                bot->SimulateTurn();
                if (!RunUntil([&] { return !bot->IsSimulating(); }, 120 * 60)) {
                    ADD_FAILURE() << "the bot's turn did not end";
                    break;
                }
            } else {
                sim::PoolBall* ball = nullptr;
                int pocket = -1;
                sim::F64Vec2 aim;
                sim::ShotType type{};
                if (!Table().TrySelectBotShot(scripted, ball, pocket, aim, type)) {
                    aim = sim::F64Vec2(sim::F64::One, sim::F64());
                }
                // The pocket is declared before the strike. When the planner found no shot, pocket
                // is still -1 and pocket 0 is declared instead.
                if (Table().ShouldDeclare()) {
                    Table().declaredPocket = pocket >= 0 ? pocket : 0;
                }
                view->Shoot(aim.X().Float(), aim.Y().Float(), Table().shotNumber == 0 ? 1.0f : 0.55f);
            }
            // A turn that ends without a strike adds nothing, which keeps the two lists the same
            // length.
            if (view->struck.size() > before) {
                result.shots.push_back(view->struck.back());
                result.shooters.push_back(shooter);
            }
            restSince = -1;
        }
        RunUntil([&] { return !Table().onShot; });
        result.winner = Table().winner;
        return result;
    }
};

TEST_F(BotMatchTest, AWholeGameReachesAWinnerAndReplaysIdenticallyFromTheSameSeed) {
    const Result first = Play(20261227);
    ASSERT_TRUE(first.winner) << "no winner after " << first.shots.size() << " shots";
    EXPECT_LE(first.shots.size(), 200u);
    EXPECT_NE(std::find(first.shooters.begin(), first.shooters.end(), 2), first.shooters.end())
        << "the bot took turns";
    EXPECT_TRUE(log.Contains("[BOT-SHOT] type="));

    // The second game runs in the same fixture, so this also shows that nothing left from the
    // first one changes the play.
    const Result second = Play(20261227);
    EXPECT_EQ(second.winner, first.winner);
    EXPECT_EQ(second.shooters, first.shooters);
    EXPECT_EQ(second.shots, first.shots);
}

} // namespace
} // namespace match::testing
