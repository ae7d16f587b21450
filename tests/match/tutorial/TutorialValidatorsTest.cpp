// The nine step validators and the fallback, judged on hand-made shots and pocketed lists.
#include "match/tutorial/TutorialValidators.h"

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolBall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using hud::TutorialStep;
using hud::TutorialValidators;

// Fixed-point raw value with 32 fraction bits: 3 becomes 12884901888. Whole numbers come out
// exact, which the cases right on a limit depend on.
std::int64_t Raw(double v) { return static_cast<std::int64_t>(std::llround(v * 4294967296.0)); }

// A shot aimed at `degrees` from +x with start speed `speed`.
GameSockets::PoolShot Aimed(double degrees, double speed = 1.0, std::int64_t topSpin = 0) {
    // Speed has no field of its own: it is the length of the direction vector. Aimed(0, 3) gives
    // the raw values of 3 and 0, while Aimed(90) points along +y with length 1.
    GameSockets::PoolShot shot;
    const double r = degrees * 3.14159265358979 / 180.0;
    shot.shotDirectionX = Raw(speed * std::cos(r));
    shot.shotDirectionY = Raw(speed * std::sin(r));
    shot.topSpin = topSpin;
    return shot;
}

// A zero direction has no angle. The aiming steps must fail it instead of reading it as 0 degrees.
GameSockets::PoolShot Still() { return {}; }

// What one hand-made ball gets: its id and the pocket it lies in.
struct Pocketed {
    int ball;
    int pocket;
};

// One shot, the balls down after it and the verdict expected for the step; the text names the case
// when it fails.
struct Case {
    const char* what;
    TutorialStep step;
    GameSockets::PoolShot shot;
    // May hold other balls beside the step's own, as in the bank case where the cue ball is down
    // too.
    std::vector<Pocketed> pocketed;
    bool success;
};

TEST(TutorialValidatorsTest, EachStepsPassAndFailEdges) {
    // Steps 1, 2, 3 and 5 have two ways to pass: the angle or speed within its limits, or the
    // step's ball down (1, 3, 9 and 13). Step 4 looks at the spin and is not helped by dropped
    // balls. The pro steps need the right ball in the right pocket and pass even without a
    // direction.
    const Case cases[] = {
        {"straight along +x, nothing dropped", TutorialStep::Shot1_Straight, Aimed(0), {}, true},
        {"10 degrees off +x", TutorialStep::Shot1_Straight, Aimed(9.99), {}, true},
        {"10.5 degrees off +x", TutorialStep::Shot1_Straight, Aimed(10.5), {}, false},
        {"10.5 degrees off, ball 1 dropped", TutorialStep::Shot1_Straight, Aimed(10.5), {{1, 4}}, true},
        {"below +x at 10.5 degrees", TutorialStep::Shot1_Straight, Aimed(-10.5), {}, false},
        {"wrong ball dropped", TutorialStep::Shot1_Straight, Aimed(90), {{2, 0}}, false},
        {"no direction at all", TutorialStep::Shot1_Straight, Still(), {}, false},
        {"cut 30 at 44 degrees", TutorialStep::Shot2_Cut30, Aimed(44), {}, true},
        {"cut 30 at 46 degrees", TutorialStep::Shot2_Cut30, Aimed(46), {}, false},
        {"cut 30 mirrored at -30", TutorialStep::Shot2_Cut30, Aimed(-30), {}, false},
        {"cut 30 at 46, ball 3 dropped", TutorialStep::Shot2_Cut30, Aimed(46), {{3, 2}}, true},
        {"cut 30 without direction", TutorialStep::Shot2_Cut30, Still(), {}, false},
        {"cut 60 at 71 degrees", TutorialStep::Shot3_Cut60, Aimed(71), {}, true},
        {"cut 60 at 73 degrees", TutorialStep::Shot3_Cut60, Aimed(73), {}, false},
        {"cut 60 at 73, ball 9 dropped", TutorialStep::Shot3_Cut60, Aimed(73), {{9, 5}}, true},
        {"cut 60 without direction", TutorialStep::Shot3_Cut60, Still(), {}, false},
        {"top spin exactly the threshold", TutorialStep::Shot4_TopSpin, Aimed(0, 1, 500000), {}, false},
        {"top spin just above", TutorialStep::Shot4_TopSpin, Aimed(0, 1, 500001), {}, true},
        {"back spin with balls dropped", TutorialStep::Shot4_TopSpin, Aimed(0, 1, -900000), {{1, 0}, {9, 3}}, false},
        {"speed exactly 3", TutorialStep::Shot5_Distance, Aimed(0, 3), {}, true},
        {"speed exactly 5 (3, 4)", TutorialStep::Shot5_Distance,
         [] {
             // 3 and 4 give a length of exactly 5 in whole numbers, so the upper limit is met
             // without rounding. Neither part alone is 5, so the case also shows that the length
             // counts.
             GameSockets::PoolShot s;
             s.shotDirectionX = Raw(3);
             s.shotDirectionY = Raw(4);
             return s;
         }(),
         {},
         true},
        {"speed 5.01", TutorialStep::Shot5_Distance, Aimed(0, 5.01), {}, false},
        {"speed 2.99", TutorialStep::Shot5_Distance, Aimed(0, 2.99), {}, false},
        {"speed 5.01, ball 13 dropped", TutorialStep::Shot5_Distance, Aimed(0, 5.01), {{13, 1}}, true},
        {"bank: ball 2 in pocket 0", TutorialStep::Pro_Shot6_Bank, Aimed(0), {{2, 0}}, false},
        {"bank: ball 2 in pocket 1", TutorialStep::Pro_Shot6_Bank, Still(), {{0, 3}, {2, 1}}, true},
        {"kick: ball 3 in pocket 2", TutorialStep::Pro_Shot7_Kick, Still(), {{3, 2}}, true},
        {"kick: ball 3 in pocket 1", TutorialStep::Pro_Shot7_Kick, Still(), {{3, 1}}, false},
        {"kiss: ball 4 in pocket 3", TutorialStep::Pro_Shot8_Kiss, Still(), {{4, 3}}, true},
        {"kiss: ball 3 in pocket 3", TutorialStep::Pro_Shot8_Kiss, Still(), {{3, 3}}, false},
        {"carrom: ball 4 in pocket 3", TutorialStep::Pro_Shot9_Carrom, Still(), {{4, 3}}, true},
        {"carrom: ball 4 in pocket 2", TutorialStep::Pro_Shot9_Carrom, Still(), {{4, 2}}, false},
        {"no step: anything passes", TutorialStep::None, Still(), {}, true},
        {"after completion: anything passes", TutorialStep::Complete, Still(), {}, true},
        {"an unknown step number", static_cast<TutorialStep>(42), Still(), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so no pocketed ball carries over to the next.
        sim::PoolGameManager gm("Offline");
        // The balls are owned here, while the manager's list holds plain pointers to them.
        std::vector<std::unique_ptr<sim::PoolBall>> balls;
        for (const Pocketed& p : c.pocketed) {
            balls.push_back(std::make_unique<sim::PoolBall>(p.ball, sim::F64Vec3(), sim::F64::FromInt(1), &gm));
            // Set by hand because no shot is simulated; the validators read the id and pocket from
            // the list.
            balls.back()->Id = p.ball;
            balls.back()->pocketNumber = p.pocket;
            gm.allPocketedBalls.push_back(balls.back().get());
        }
        const auto validator = TutorialValidators::GetValidator(c.step);
        const int n = static_cast<int>(c.step);
        // Numbers outside 1 to 9 get the fallback, which calls itself None and passes any shot:
        // step 42 gives None and true.
        EXPECT_EQ(validator->Step(), n >= 1 && n <= 9 ? c.step : TutorialStep::None);
        EXPECT_EQ(validator->IsSuccess(c.shot, gm), c.success);
        // The balls were declared after the manager and so are destroyed before it; emptying the
        // list first leaves it no pointers to dead balls.
        gm.allPocketedBalls.clear();
    }
}

} // namespace
