// The aim preview against the table itself: for each layout and aim, what the preview says the cue ball meets
// first (ball or cushion, and where) is what the simulation's first contact is when that shot is struck.

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Physics2D.h"
#include "match/aim/AimGeometry.h"
#include "match/table/RailColliders.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/FloatToInt.h"
#include "sim/physics/PoolMath2D.h"
#include "sim/table/PoolConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using engine::Vector2;
using match::AimGeometry::Target;

namespace {

int64_t Raw(float meters) { return sim::FloatToInt<int64_t>(meters * 4294967296.0f); }
Vector2 Pos(const sim::PoolBall& b) { return {b.Position.X().Float(), b.Position.Y().Float()}; }
Vector2 Dir(float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::cos(a), std::sin(a)};
}

struct BallAt {
    int id;
    float x, y;
};

// What the simulation's cue ball meets first.
struct FirstContact {
    enum class Kind { None, Ball, Rail, Pocket } kind = Kind::None;
    int ballId = -1;
    Vector2 cueAtContact;       // ball: the cue ball's centre at the moment of contact
    std::vector<int> segments;  // rail: the segments the cue ball rests against after the bounce
    Vector2 cueAfterBounce;
    float stepTravel = 0;       // how far the cue ball moved in the contact's step
    int pocket = -1;            // pocket: the pocket that caught it before it touched anything
};

class AimAgreementTest : public ::testing::Test {
protected:
    void Layout(const std::vector<BallAt>& balls) {
        std::vector<int> ids;
        std::vector<int64_t> xs, ys;
        for (const BallAt& b : balls) {
            ids.push_back(b.id);
            xs.push_back(Raw(b.x));
            ys.push_back(Raw(b.y));
        }
        gm = std::make_unique<sim::PoolGameManager>("Training");
        ASSERT_TRUE(gm->InitializeBallsFromLayout(ids, xs, ys).Ok());
        if (rails != nullptr) {
            engine::Object::Destroy(rails);
        }
        rails = match::RailColliders::Create(gm->railCapsules, nullptr);
    }

    Target Preview(Vector2 d) {
        engine::RaycastHit2D hit;
        return match::AimGeometry::Find(*gm, d, nullptr, order, hit);
    }

    // Strikes along d at `speed` m/s without spin and steps until the cue ball touches something.
    FirstContact Strike(Vector2 d, float speed) {
        FirstContact out;
        sim::PoolBall* cue = gm->cueBall;
        gm->StrikeCueBall(sim::F64Vec2(Raw(d.x * speed), Raw(d.y * speed)), sim::F64(0), sim::F64(0));
        for (int step = 0; step < 3000 && gm->onShot; ++step) {
            std::vector<Vector2> before;
            for (const sim::PoolBall* b : gm->allBalls) {
                before.push_back(Pos(*b));
            }
            const Vector2 cueBefore = Pos(*cue);
            gm->Update();
            out.stepTravel = Vector2::Distance(cueBefore, Pos(*cue));
            for (const sim::CollisionInfo& c : gm->collisions()) {
                const sim::PoolBall* other = c.ballA == cue ? c.ballB : c.ballB == cue ? c.ballA : nullptr;
                if (other == nullptr) {
                    continue;
                }
                size_t index = 0;
                while (gm->allBalls[index] != other) {
                    ++index;
                }
                // The contact point is the midpoint of the two centres, and the object ball was at rest.
                const Vector2 mid{c.collisionPoint.X().Float(), c.collisionPoint.Y().Float()};
                out.kind = FirstContact::Kind::Ball;
                out.ballId = other->Id;
                out.cueAtContact = mid * 2.0f - before[index];
                return out;
            }
            if (cue->onHole || cue->IsPocketed) {
                out.kind = FirstContact::Kind::Pocket;
                out.pocket = cue->pocketNumber;
                return out;
            }
            if (gm->BallcollidedToWall) {
                out.kind = FirstContact::Kind::Rail;
                out.cueAfterBounce = Pos(*cue);
                const float touching = (sim::PoolConstants::BALL_RADIUS + sim::PoolConstants::fakeBallRadius).Float();
                for (size_t i = 0; i < gm->railCapsules.size(); ++i) {
                    const sim::F64Vec4& s = gm->railCapsules[i];
                    sim::F64Vec2 q;
                    const float dist =
                        sim::PoolMath2D::ClosestPointOnLineSegmentToPoint(
                            sim::F64Vec2(cue->Position.RawX, cue->Position.RawY), sim::F64Vec2(s.RawX, s.RawY),
                            sim::F64Vec2(s.RawZ, s.RawW), q)
                            .Float();
                    if (dist <= touching + 0.001f) {
                        out.segments.push_back(static_cast<int>(i));
                    }
                }
                return out;
            }
        }
        return out;
    }

    // Checks one aim; `what` names it in failures.
    void ExpectAgreement(Vector2 d, float speed, const std::string& what) {
        const Target preview = Preview(d);
        const FirstContact sim = Strike(d, speed);
        switch (preview.kind) {
        case Target::Kind::Ball:
            ASSERT_EQ(sim.kind, FirstContact::Kind::Ball) << what;
            EXPECT_EQ(sim.ballId, preview.ball->Id) << what;
            EXPECT_LT(Vector2::Distance(sim.cueAtContact, preview.ghost), 2e-4f)
                << what << ": ghost (" << preview.ghost.x << ", " << preview.ghost.y << "), simulation ("
                << sim.cueAtContact.x << ", " << sim.cueAtContact.y << ")";
            break;
        case Target::Kind::Rail: {
            if (sim.kind == FirstContact::Kind::Pocket) {
                // The preview knows no pockets: aimed into one it shows the cushion behind its mouth.
                const sim::F64Vec3& p = gm->pocketPositions[sim.pocket];
                EXPECT_LT(Vector2::Distance(preview.railCentre, {p.X().Float(), p.Y().Float()}),
                          p.Z().Float() + sim::PoolConstants::BALL_DIAMETER.Float())
                    << what;
                break;
            }
            ASSERT_EQ(sim.kind, FirstContact::Kind::Rail) << what;
            const int segment = match::RailColliders::SegmentIndex(preview.rail);
            EXPECT_NE(std::find(sim.segments.begin(), sim.segments.end(), segment), sim.segments.end())
                << what << ": preview segment " << segment;
            // The table finds a cushion at the end of a step and pushes the ball back along the normal, so the
            // ball rests within one step's travel of the preview's contact centre.
            EXPECT_LT(Vector2::Distance(sim.cueAfterBounce, preview.railCentre), sim.stepTravel + 1e-3f) << what;
            break;
        }
        case Target::Kind::None:
            EXPECT_EQ(sim.kind, FirstContact::Kind::None) << what;
            break;
        }
    }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<sim::PoolGameManager> gm;
    engine::GameObject* rails = nullptr;
    std::vector<const sim::PoolBall*> order;
};

// Aims at ball `target` so that the ghost ball sits `offset` ball diameters to its side (0 is a full hit).
Vector2 AimWithCut(const std::vector<BallAt>& balls, int target, float offset) {
    const BallAt& cue = balls[0];
    const BallAt* t = nullptr;
    for (const BallAt& b : balls) {
        if (b.id == target) {
            t = &b;
        }
    }
    const Vector2 toBall = Vector2{t->x - cue.x, t->y - cue.y};
    const Vector2 side = Vector2{-toBall.y, toBall.x}.Normalized();
    const float diameter = sim::PoolConstants::BALL_DIAMETER.Float();
    return (toBall + side * (offset * diameter)).Normalized();
}

struct Case {
    const char* name;
    std::vector<BallAt> balls;
    int target;   // aimed at this ball with the cut below, or 0 for `degrees`
    float offset; // ghost offset in diameters
    float degrees;
    Target::Kind expected;
    int expectedBall;
};

} // namespace

TEST_F(AimAgreementTest, ThePreviewsFirstContactIsTheSimulations) {
    const std::vector<BallAt> eightOpen{{0, -0.6f, 0.05f}, {8, 0.3f, -0.1f}, {3, 0.8f, 0.3f}, {12, 0.9f, -0.4f}};
    const std::vector<Case> cases{
        {"straight", {{0, -0.6f, 0}, {1, 0.3f, 0}}, 1, 0.0f, 0, Target::Kind::Ball, 1},
        {"thin cut", {{0, -0.6f, 0.1f}, {3, 0.4f, -0.15f}}, 3, 0.85f, 0, Target::Kind::Ball, 3},
        {"half-ball cut", {{0, -0.6f, 0.1f}, {3, 0.4f, -0.15f}}, 3, -0.5f, 0, Target::Kind::Ball, 3},
        {"a ball behind another", {{0, -0.6f, 0}, {9, 0.2f, 0}, {2, 0.6f, 0}}, 2, 0.0f, 0, Target::Kind::Ball, 9},
        // Along the top cushion: the cue ball meets it before the ball beside it.
        {"near a cushion, rail first", {{0, 0.2f, 0.5f}, {5, 1.05f, 0.59f}}, 0, 0, 9.0f, Target::Kind::Rail, -1},
        {"near a cushion, ball first", {{0, 0.2f, 0.5f}, {5, 1.05f, 0.59f}}, 5, -0.3f, 0, Target::Kind::Ball, 5},
        {"ball against ball", {{0, 0.0f, 0.0f}, {6, 0.0745f, 0.0f}}, 6, 0.2f, 0, Target::Kind::Ball, 6},
        {"eight on an open table", eightOpen, 8, 0.2f, 0, Target::Kind::Ball, 8},
        {"into the side pocket's jaw", {{0, -0.4f, 0.2f}}, 0, 0, 55.0f, Target::Kind::Rail, -1},
        {"into a corner jaw", {{0, 0.9f, 0.3f}}, 0, 0, 38.0f, Target::Kind::Rail, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout(c.balls);
        const Vector2 d = c.target != 0 ? AimWithCut(c.balls, c.target, c.offset) : Dir(c.degrees);
        const Target preview = Preview(d);
        ASSERT_EQ(preview.kind, c.expected);
        if (c.expected == Target::Kind::Ball) {
            EXPECT_EQ(preview.ball->Id, c.expectedBall);
        }
        ExpectAgreement(d, 1.2f, c.name);
    }
}

TEST_F(AimAgreementTest, AgreesAllRoundACrowdedTable) {
    const std::vector<BallAt> balls{{0, -0.35f, 0.12f}, {1, 0.2f, 0.3f},   {2, 0.5f, -0.2f}, {9, 0.05f, -0.45f},
                                    {8, -0.9f, -0.3f},  {11, -1.0f, 0.45f}, {4, 1.1f, 0.55f}, {14, 0.75f, 0.05f}};
    int ballHits = 0, railHits = 0;
    for (int i = 0; i < 180; ++i) {
        Layout(balls);
        const Vector2 d = Dir(i * 2.0f + 0.37f);
        const Target preview = Preview(d);
        if (preview.kind == Target::Kind::Ball) {
            ++ballHits;
        } else if (preview.kind == Target::Kind::Rail) {
            ++railHits;
        }
        ExpectAgreement(d, 1.2f, "aim " + std::to_string(i * 2.0f + 0.37f) + " degrees");
    }
    EXPECT_GT(ballHits, 25);
    EXPECT_GT(railHits, 40);
}

TEST_F(AimAgreementTest, ABallJustPastTheCushionContactIsNotTheTarget) {
    // The cue ball meets the top cushion first; a ball lies a little further along, its ghost beyond the cue
    // ball's cushion contact but nearer than the cushion's surface point.
    const Vector2 cue{0.0f, 0.45f};
    const Vector2 d = Dir(30.0f);
    Layout({{0, cue.x, cue.y}});
    const Target railOnly = Preview(d);
    ASSERT_EQ(railOnly.kind, Target::Kind::Rail);
    const float contact = Vector2::Distance(cue, railOnly.railCentre);
    const Vector2 ghost = cue + d * (contact + 0.012f);
    const Vector2 ball = ghost + Dir(-10.0f) * sim::PoolConstants::BALL_DIAMETER.Float();
    ASSERT_LT(contact + 0.012f, Vector2::Distance(cue, railOnly.railPoint));
    Layout({{0, cue.x, cue.y}, {5, ball.x, ball.y}});
    EXPECT_EQ(Preview(d).kind, Target::Kind::Rail);
    ExpectAgreement(d, 0.5f, "ball past the cushion contact");
}
