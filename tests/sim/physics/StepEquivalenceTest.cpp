#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../game/TableFixture.h"
#include "ReferenceStep.h"
#include "sim/math/Fixed64.h"
#include "sim/physics/PoolCollision2D.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using sim::PoolBall;
using sim::PoolGameManager;
using C = sim::PoolConstants;

namespace {

constexpr F64 kDt = C::PHYSICS_TIMESTEP;

struct BallStart {
    int id;
    F64Vec3 position;
    F64Vec3 velocity;
    F64Vec3 spin;
};

struct Layout {
    std::vector<BallStart> balls;
    bool ballInHand = false;
    // at step `pocketMovedAt` (when not negative) pocket `movedPocket` moves by `pocketShift`
    int pocketMovedAt = -1;
    size_t movedPocket = 0;
    F64Vec3 pocketShift;
};

F64 Metres(const char* s) { return F64::FromDecimal4(s); }

// A spot on the cloth, up to `edge` inside the cushion lines (negative: beyond them, into the jaws).
F64Vec3 Spot(simtest::Rng& rng, F64 edge) {
    const F64 hx = C::xLine1 - C::BALL_RADIUS - edge;
    const F64 hy = C::yLine2 - C::BALL_RADIUS - edge;
    return F64Vec3(rng.Between(-hx, hx), rng.Between(-hy, hy), F64());
}

F64Vec3 Heading(simtest::Rng& rng, F64 lo, F64 hi) {
    const F64 angle = rng.Between(F64(), F64::Pi2);
    const F64 speed = rng.Between(lo, hi);
    return F64Vec3(F64::Cos(angle) * speed, F64::Sin(angle) * speed, F64());
}

F64Vec3 Rolling(F64Vec3 v, simtest::Rng& rng, F64 side) {
    return F64Vec3(v.y() / C::BALL_RADIUS, (-v.x()) / C::BALL_RADIUS, rng.Between(-side, side));
}

F64Vec3 PocketSpot(int k) {
    static const PoolGameManager table("Offline");
    return table.pocketPositions[static_cast<size_t>(k)];
}

// Next ids after the cue ball, in a fixed order.
int IdAt(size_t k) { return static_cast<int>(k); }

// Balls scattered over the cloth, none overlapping, a share of them moving.
Layout Scatter(simtest::Rng& rng, int count, F64 lo, F64 hi, int movingOneIn) {
    Layout l;
    for (int tries = 0; static_cast<int>(l.balls.size()) < count && tries < 2000; ++tries) {
        const F64Vec3 p = Spot(rng, F64());
        bool free = true;
        for (const BallStart& b : l.balls) {
            free = free && F64Vec3::Length(b.position - p) > C::BALL_DIAMETER;
        }
        if (!free) {
            continue;
        }
        const bool moving = l.balls.empty() || rng.Int(1, movingOneIn) == 1;
        const F64Vec3 v = moving ? Heading(rng, lo, hi) : F64Vec3();
        const F64Vec3 w = moving ? (rng.Int(0, 1) ? Rolling(v, rng, F64::FromInt(20)) : F64Vec3(F64(), F64(), rng.Between(-F64::FromInt(60), F64::FromInt(60)))) : F64Vec3();
        l.balls.push_back({IdAt(l.balls.size()), p, v, w});
    }
    return l;
}

// Pairs aimed at each other, their centre lines `latLo`..`latHi` apart (either side), closing at `lo`..`hi`
// from where they would touch to a little farther than the cloth lets them roll.
Layout Approaches(simtest::Rng& rng, int pairs, F64 lo, F64 hi, F64 latLo, F64 latHi) {
    Layout l;
    for (int k = 0; k < pairs; ++k) {
        const F64Vec3 centre(rng.Between(Metres("-1.0"), Metres("1.0")), F64::FromInt(k - pairs / 2) * Metres("0.2"), F64());
        const F64 angle = rng.Between(F64(), F64::Pi2);
        const F64Vec3 dir(F64::Cos(angle), F64::Sin(angle), F64());
        const F64Vec3 side(-dir.y(), dir.x(), F64());
        const F64 speed = rng.Between(lo, hi);
        const F64 lateral = rng.Between(latLo, latHi) * (rng.Int(0, 1) ? 1 : -1);
        const F64 square = C::BALL_DIAMETER * C::BALL_DIAMETER - lateral * lateral;
        const F64 touching = square > 0 ? F64::Sqrt(square) : F64();
        const F64 along = touching + rng.Between(F64(), F64::Min(Metres("0.03"), speed / 8));
        const F64Vec3 a = centre - dir * (along / 2);
        const F64Vec3 b = centre + dir * (along / 2) + side * lateral;
        // one ball still, or both closing, or both moving with nearly the same velocity
        const int kind = rng.Int(0, 2);
        const F64Vec3 va = dir * speed;
        const F64Vec3 vb = kind == 0   ? F64Vec3()
                           : kind == 1 ? dir * (-speed)
                                       : va * F64::FromInt(8) - dir * speed + side * F64(rng.Raw(-4096, 4096));
        l.balls.push_back({IdAt(l.balls.size()), a, kind == 2 ? va * F64::FromInt(8) : va, Rolling(va, rng, F64())});
        l.balls.push_back({IdAt(l.balls.size()), b, vb, F64Vec3()});
    }
    return l;
}

// A cluster of touching balls (one diameter apart, a few raw units either way, or pressed up to `press` closer)
// at rest, and a ball rolling in.
Layout Cluster(simtest::Rng& rng, int rows, F64 lo, F64 hi, F64 press = F64()) {
    Layout l;
    l.balls.push_back({0, F64Vec3(), F64Vec3(), F64Vec3()});
    const F64Vec3 apex(rng.Between(Metres("-0.3"), Metres("0.5")), rng.Between(Metres("-0.2"), Metres("0.2")), F64());
    for (int a = 0; a < rows; ++a) {
        for (int b = 0; b <= a; ++b) {
            const F64 jitterX(rng.Raw(-8, 8)), jitterY(rng.Raw(-8, 8));
            const F64 spacing = C::BALL_DIAMETER - F64(rng.Raw(0, press.Raw));
            const F64 x = apex.x() + F64::FromInt(a) * (spacing * Metres("0.866")) + jitterX;
            const F64 y = apex.y() + (F64::FromInt(2 * b - a) * spacing) / 2 + jitterY;
            l.balls.push_back({IdAt(l.balls.size()), F64Vec3(x, y, F64()), F64Vec3(), F64Vec3()});
        }
    }
    // from up to a few centimetres before the apex, or farther when fast enough to get there
    const F64 speed = rng.Between(lo, hi);
    const F64 run = C::BALL_DIAMETER + rng.Between(F64(), F64::Min(Metres("0.5"), speed / 8));
    const F64 angle = rng.Between(-Metres("0.5"), Metres("0.5"));
    const F64Vec3 from = apex - F64Vec3(F64::Cos(angle) * run, F64::Sin(angle) * run, F64());
    const F64Vec2 aim = F64Vec2::Normalize((apex - from).ToVec2() + F64Vec2(F64(), rng.Between(-C::BALL_RADIUS, C::BALL_RADIUS)));
    l.balls[0].position = from;
    l.balls[0].velocity = F64Vec3(aim.x() * speed, aim.y() * speed, F64());
    l.balls[0].spin = Rolling(l.balls[0].velocity, rng, F64::FromInt(10));
    return l;
}

// Balls sent at the cushions and into the pockets' jaws, with every side spin.
Layout Rails(simtest::Rng& rng, int count) {
    Layout l;
    for (int k = 0; k < count; ++k) {
        const F64Vec3 p = Spot(rng, Metres("0.05"));
        F64Vec3 v = Heading(rng, Metres("0.05"), F64::FromInt(4));
        if (k % 2 == 0) { // at a pocket
            const F64Vec3 pocket = PocketSpot(rng.Int(0, 5));
            const F64Vec2 dir = F64Vec2::Normalize((pocket - p).ToVec2());
            const F64 speed = rng.Between(Metres("0.01"), F64::FromInt(3));
            v = F64Vec3(dir.x() * speed, dir.y() * speed, F64());
        }
        bool free = true;
        for (const BallStart& b : l.balls) {
            free = free && F64Vec3::Length(b.position - p) > C::BALL_DIAMETER;
        }
        if (free) {
            l.balls.push_back({IdAt(l.balls.size()), p, v, F64Vec3(F64(), F64(), rng.Between(-F64::FromInt(68), F64::FromInt(68)))});
        }
    }
    return l;
}

struct Kind {
    const char* name;
    Layout (*make)(simtest::Rng&);
};

Layout MakeScatter(simtest::Rng& r) { return Scatter(r, r.Int(2, 16), Metres("0.05"), F64::FromInt(5), 2); }
Layout MakeFew(simtest::Rng& r) { return Scatter(r, r.Int(5, 9), Metres("0.5"), F64::FromInt(3), 6); }
Layout MakeFast(simtest::Rng& r) { return Approaches(r, r.Int(1, 5), F64::FromInt(1), F64::FromInt(9), F64(), C::BALL_DIAMETER); }
Layout MakeSlow(simtest::Rng& r) {
    return Approaches(r, r.Int(1, 5), Metres("0.0008"), Metres("0.03"), F64(), C::BALL_DIAMETER / 4);
}
// side by side within a few millimetres of grazing, slowly
Layout MakeGlancing(simtest::Rng& r) {
    return Approaches(r, r.Int(1, 5), Metres("0.0008"), Metres("0.1"), C::BALL_DIAMETER - Metres("0.003"),
                      C::BALL_DIAMETER + Metres("0.0005"));
}
Layout MakeCluster(simtest::Rng& r) { return Cluster(r, r.Int(2, 5), Metres("0.01"), F64::FromInt(6)); }
Layout MakeCreep(simtest::Rng& r) { return Cluster(r, r.Int(2, 5), Metres("0.001"), Metres("0.05")); }
Layout MakeRails(simtest::Rng& r) { return Rails(r, r.Int(3, 12)); }
// balls at rest pressed into each other (the separation pushes them apart over the first steps), a slow one coming
Layout MakePressed(simtest::Rng& r) { return Cluster(r, r.Int(2, 5), Metres("0.001"), Metres("0.3"), Metres("0.002")); }
// a pocket moved towards the long axis early in the shot, balls rolling at where it goes
Layout MakeMovedPocket(simtest::Rng& r) {
    Layout l;
    l.pocketMovedAt = r.Int(0, 5);
    l.movedPocket = static_cast<size_t>(r.Int(0, 5));
    const F64Vec3 from = PocketSpot(static_cast<int>(l.movedPocket));
    const F64 towardsAxis = from.y() < 0 ? F64::One : -F64::One;
    l.pocketShift = F64Vec3(r.Between(-Metres("0.2"), Metres("0.2")), towardsAxis * r.Between(Metres("0.05"), Metres("0.4")), F64());
    const F64Vec3 to = from + l.pocketShift;
    for (int k = 0, count = r.Int(3, 10); k < count; ++k) {
        const F64Vec3 p(to.x() + r.Between(-Metres("0.3"), Metres("0.3")), to.y() + towardsAxis * r.Between(F64(), Metres("0.3")), F64());
        const F64Vec2 dir = F64Vec2::Normalize((to - p).ToVec2());
        const F64 speed = r.Between(Metres("0.01"), F64::FromInt(1));
        bool free = F64Vec3::Length(to - p) > Metres("0.02");
        for (const BallStart& b : l.balls) {
            free = free && F64Vec3::Length(b.position - p) > C::BALL_DIAMETER;
        }
        if (free) {
            l.balls.push_back({IdAt(l.balls.size()), p, F64Vec3(dir.x() * speed, dir.y() * speed, F64()), F64Vec3()});
        }
    }
    return l;
}
// a cluster crept into while one resting ball lies thousands of metres off the table, where coordinate
// differences are too large for the separation's shortcuts
Layout MakeFarOff(simtest::Rng& r) {
    Layout l = Cluster(r, r.Int(2, 4), Metres("0.001"), Metres("0.05"));
    const F64 far = F64::FromInt(r.Int(4097, 6000)) * (r.Int(0, 1) ? 1 : -1);
    const int axis = r.Int(0, 2);
    const F64Vec3 spot(axis == 1 ? F64() : far, axis == 0 ? F64() : far, F64());
    l.balls.push_back({IdAt(l.balls.size()), spot, F64Vec3(), F64Vec3()});
    return l;
}
// still balls in a row along x about one reach apart, and balls moving exactly along one axis (the other
// velocity component zero) into one of them, from past either end of the row or from beside it
Layout MakeAxisMovers(simtest::Rng& r) {
    Layout l;
    const int count = r.Int(3, 8);
    const F64 y0 = r.Between(Metres("-0.3"), Metres("0.3"));
    F64 x = r.Between(Metres("-1.0"), F64());
    for (int k = 0; k < count; ++k) {
        l.balls.push_back({IdAt(l.balls.size()), F64Vec3(x, y0, F64()), F64Vec3(), F64Vec3()});
        x = x + 2 * C::BALL_RADIUS + F64(r.Raw(-2, 2)) + (r.Int(0, 2) == 0 ? Metres("0.01") : F64());
    }
    for (int m = 0, movers = r.Int(1, 3); m < movers; ++m) {
        const F64Vec3 target = l.balls[static_cast<size_t>(r.Int(0, count - 1))].position;
        const F64 speed = r.Between(Metres("0.05"), F64::FromInt(3));
        const F64 gap = C::BALL_DIAMETER + r.Between(F64(), F64::Min(Metres("0.03"), speed / 50));
        const F64 offset = r.Between(-C::BALL_RADIUS, C::BALL_RADIUS);
        const F64 sign = r.Int(0, 1) ? F64::One : -F64::One;
        const bool alongY = r.Int(0, 1) == 1;
        const F64Vec3 p = alongY ? target + F64Vec3(offset, sign * gap, F64()) : target + F64Vec3(sign * gap, offset, F64());
        const F64Vec3 v = alongY ? F64Vec3(F64(), -sign * speed, F64()) : F64Vec3(-sign * speed, F64(), F64());
        bool free = true;
        for (const BallStart& b : l.balls) {
            free = free && F64Vec3::Length(b.position - p) > C::BALL_DIAMETER;
        }
        if (free) {
            l.balls.push_back({IdAt(l.balls.size()), p, v, Rolling(v, r, F64())});
        }
    }
    return l;
}
// a still ball, a still ball exactly one reach (2 R) farther along x and well off its line, and a moving ball
// at that same x touching the first: the contact search reaches the mover only because the row between them
// is not farther than reach
Layout MakeReachEdge(simtest::Rng& r) {
    Layout l;
    const F64Vec3 a(r.Between(Metres("-1.0"), Metres("1.0")), r.Between(Metres("-0.3"), Metres("0.3")), F64());
    const F64 reach = 2 * C::BALL_RADIUS;
    l.balls.push_back({0, a, F64Vec3(), F64Vec3()});
    l.balls.push_back({1, a + F64Vec3(reach, r.Between(Metres("0.1"), Metres("0.2")), F64()), F64Vec3(), F64Vec3()});
    const F64Vec3 v = Heading(r, Metres("0.05"), F64::FromInt(2));
    l.balls.push_back({2, a + F64Vec3(reach, F64(), F64()), v, Rolling(v, r, F64())});
    return l;
}
Layout MakeInHand(simtest::Rng& r) {
    Layout l = Cluster(r, r.Int(2, 4), Metres("0.01"), Metres("0.5"));
    l.ballInHand = true;
    l.balls[0].position = l.balls[1].position - F64Vec3(C::BALL_DIAMETER - F64(r.Raw(0, 1 << 20)), F64(), F64());
    return l;
}

std::unique_ptr<PoolGameManager> Build(const Layout& l) {
    auto gm = std::make_unique<PoolGameManager>("Tutorial");
    std::vector<int> ids;
    std::vector<int64_t> xs, ys;
    for (const BallStart& b : l.balls) {
        ids.push_back(b.id);
        xs.push_back(b.position.RawX);
        ys.push_back(b.position.RawY);
    }
    EXPECT_TRUE(gm->InitializeBallsFromLayout(ids, xs, ys).Ok());
    simtest::AddPlayers(*gm);
    gm->shotNumber = 3;
    for (const BallStart& b : l.balls) {
        PoolBall* ball = simtest::FindBall(*gm, b.id);
        ball->Velocity = b.velocity;
        ball->RotationSpeed = b.spin;
    }
    gm->ballInHand = l.ballInHand;
    gm->onShot = true;
    return gm;
}

int Id(const PoolBall* b) { return b == nullptr ? -1 : b->Id; }

std::vector<int> Ids(const std::vector<PoolBall*>& list) {
    std::vector<int> out;
    for (const PoolBall* b : list) {
        out.push_back(b->Id);
    }
    return out;
}

// Everything a step may change, raw, with the ball events seen so far.
std::string Difference(const PoolGameManager& a, const PoolGameManager& b, const std::vector<sim::CollisionInfo>& ca,
                       const std::vector<sim::CollisionInfo>& cb) {
    for (size_t i = 0; i < a.allBalls.size(); ++i) {
        const PoolBall& x = *a.allBalls[i];
        const PoolBall& y = *b.allBalls[i];
        const std::string id = "ball " + std::to_string(x.Id) + ": ";
        if (x.Position != y.Position) return id + "position";
        if (x.Velocity != y.Velocity) return id + "velocity";
        if (x.RotationSpeed != y.RotationSpeed) return id + "spin";
        if (x.frameRemainingTime != y.frameRemainingTime) return id + "remaining time";
        if (x.onHole != y.onHole || x.IsPocketed != y.IsPocketed || x.pocketNumber != y.pocketNumber ||
            x.pocketPos != y.pocketPos || x.OnHoleEventTriggered != y.OnHoleEventTriggered)
            return id + "pocket state";
    }
    if (Ids(a.balls) != Ids(b.balls)) return "live list";
    if (Ids(a.turnPocketedBalls) != Ids(b.turnPocketedBalls) || Ids(a.allPocketedBalls) != Ids(b.allPocketedBalls) ||
        Ids(a.ballsInRack) != Ids(b.ballsInRack))
        return "pocketed lists";
    if (Id(a.firstHitBall) != Id(b.firstHitBall)) return "first ball hit";
    if (a.onShot != b.onShot || a.shotNumber != b.shotNumber || a.BallcollidedToWall != b.BallcollidedToWall)
        return "shot state";
    if (ca.size() != cb.size()) return "contact count";
    for (size_t k = 0; k < ca.size(); ++k) {
        if (Id(ca[k].ballA) != Id(cb[k].ballA) || Id(ca[k].ballB) != Id(cb[k].ballB) ||
            ca[k].collisionPoint != cb[k].collisionPoint || ca[k].collisionTime != cb[k].collisionTime)
            return "contact " + std::to_string(k);
    }
    return "";
}

// Every ball event in the order raised: (ball, kind, velocity as floats).
struct EventLog {
    void Watch(PoolGameManager& gm) {
        for (PoolBall* b : gm.allBalls) {
            const int id = b->Id;
            b->OnCollision.Subscribe([this, id](sim::CollisonType t, sim::Vector3 v) {
                lines.push_back(std::to_string(id) + (t == sim::CollisonType::Ball ? " ball " : " wall ") +
                                std::to_string(v.x) + "," + std::to_string(v.y));
            });
            b->OnPocketed.Subscribe([this, id] { lines.push_back(std::to_string(id) + " pocketed"); });
            b->OnHoleGravity.Subscribe([this, id] { lines.push_back(std::to_string(id) + " falls"); });
        }
    }
    std::vector<std::string> lines;
};

const Kind kKinds[] = {
    {"scatter", MakeScatter},   {"few moving", MakeFew},      {"fast approach", MakeFast},
    {"slow approach", MakeSlow}, {"slow glancing", MakeGlancing}, {"cluster struck", MakeCluster},
    {"cluster crept into", MakeCreep}, {"rails and jaws", MakeRails}, {"cue ball in hand", MakeInHand},
    {"pocket moved", MakeMovedPocket}, {"ball far off the table", MakeFarOff}, {"cluster pressed together", MakePressed},
    {"movers along one axis", MakeAxisMovers}, {"mover one reach along x", MakeReachEdge},
};

// The game's step and the step as it stood before the speed work give the same raw table after every step.
TEST(StepEquivalence, GeneratedLayoutsMatchTheReferenceAfterEveryStep) {
    constexpr int kLayouts = 20;
    constexpr int kSteps = 700;
    int stepsCompared = 0;
    for (const Kind& kind : kKinds) {
        for (int seed = 0; seed < kLayouts; ++seed) {
            simtest::Rng rng(9000 + 131 * seed + static_cast<uint64_t>(kind.name[0]) * 7919 + std::string(kind.name).size());
            const Layout layout = kind.make(rng);
            if (layout.balls.size() < 2) {
                continue;
            }
            auto game = Build(layout);
            auto ref = Build(layout);
            simtest::ReferenceStep reference(*ref);
            EventLog gameEvents, refEvents;
            gameEvents.Watch(*game);
            refEvents.Watch(*ref);
            for (int step = 0; step < kSteps && (game->onShot || ref->onShot); ++step) {
                if (step == layout.pocketMovedAt) {
                    for (PoolGameManager* table : {game.get(), ref.get()}) {
                        F64Vec3& pocket = table->pocketPositions[layout.movedPocket];
                        pocket = pocket + layout.pocketShift;
                    }
                }
                game->Update();
                reference.Update();
                ++stepsCompared;
                const std::string diff = Difference(*game, *ref, game->collisions(), reference.collisions());
                ASSERT_EQ(diff, "") << kind.name << " layout " << seed << " step " << step;
                ASSERT_EQ(gameEvents.lines, refEvents.lines) << kind.name << " layout " << seed << " step " << step;
            }
        }
    }
    EXPECT_GT(stepsCompared, 20000);
}

// The box before the time of impact leans on Sqrt being within 2^-16 of the root plus two raw units.
TEST(TimeOfImpactBox, SqrtStaysWithinTheErrorTheBoxAllowsFor) {
    simtest::Rng rng(31);
    for (int bits = 1; bits < 63; ++bits) {
        for (int k = 0; k < 3000; ++k) {
            const int64_t x = static_cast<int64_t>(rng.Next() >> (64 - bits)) | (int64_t(1) << (bits - 1));
            const int64_t q = sim::Fixed64::Sqrt(x);
            // compare q^2 with x 2^32, both exact in 128 bits: |q - r| <= r / 2^16 + 2 with r = sqrt(x 2^32)
            const __int128 target = static_cast<__int128>(x) << 32;
            const __int128 lo = q - 2 - (q >> 16) - 1;
            const __int128 hi = q + 2 + (q >> 16) + 1;
            ASSERT_TRUE(lo < 0 || lo * lo <= target) << x;
            ASSERT_GE(hi * hi, target) << x;
        }
    }
}

// Below the slowest speed the box serves the root's error is a large part of the table: these pairs, a ball at
// rest and one crawling at a few 1e-5 m/s from 0.1 to 0.3 m away, are reported touching at once. The box must
// leave them to the full computation.
TEST(TimeOfImpactBox, LeavesCrawlingPairsTheRootCallsTouchingToTheRoot) {
    const struct {
        int64_t dx, dy, vx, vy;
    } pairs[] = {
        {1357979088, 26040169, 102470, 61058},
        {273653075, 1329118254, 71248, -14665},
        {-195537455, 536367865, -193775, -70638},
        {779387151, 61052830, -9245, 118063},
    };
    for (const auto& p : pairs) {
        const F64Vec2 dp{F64(p.dx), F64(p.dy)};
        const F64Vec2 dv{F64(p.vx), F64(p.vy)};
        F64Vec2 point;
        F64 time;
        EXPECT_TRUE(simtest::ReferenceWillCollide(F64Vec2(), F64Vec2(), dp, dv, C::BALL_RADIUS, kDt, point, time)) << p.dx;
        EXPECT_EQ(time, F64());
        EXPECT_GT(F64Vec2::Length(dp), Metres("0.1"));
        EXPECT_FALSE(sim::PoolCollision2D::SurelyMisses(dp, dv, C::BALL_RADIUS, kDt)) << p.dx;
    }
}

// Pairs just outside the box on one axis, at every relative speed from a raw unit up, glancing or closing:
// where the box says the pair misses, the full computation finds no contact either.
TEST(TimeOfImpactBox, SkipsOnlyPairsTheRootFindsNoContactFor) {
    const F64 s = C::BALL_RADIUS + C::BALL_RADIUS;
    const struct {
        const char* name;
        int64_t speedLo, speedHi; // raw, per axis
        int64_t beyondLo, beyondHi; // raw distance past s + |dv| dt
        bool everyOctave = false;   // speeds spread over the octaves of the range
    } cases[] = {
        {"crawling, at the box's edge", 1, 1 << 26, -(1 << 24), 1 << 24, true},
        {"just below and above the slowest the box serves", (1 << 24) - 4096, (1 << 24) + 4096, -(1 << 23), 1 << 23},
        {"slow, a few raw units past the box", 1 << 24, 1 << 30, 4294967 - 64, 4294967 + 64},
        {"rolling speeds", 1 << 28, int64_t(4) << 32, -(1 << 24), 1 << 24},
        {"break speeds", int64_t(4) << 32, int64_t(20) << 32, -(1 << 24), 1 << 24},
    };
    simtest::Rng rng(77);
    for (const auto& c : cases) {
        int skipped = 0, contacts = 0;
        for (int k = 0; k < 20000; ++k) {
            const F64 dt = k % 4 == 0 ? F64(rng.Raw(0, F64::One.Raw)) : kDt;
            // the pair's relative velocity, along the gap axis at least partly toward each other
            const int64_t drawn = rng.Raw(c.speedLo, c.speedHi);
            const int64_t along = c.everyOctave ? std::max(c.speedLo, drawn >> rng.Int(0, 26)) : drawn;
            const int64_t across = rng.Raw(-c.speedHi, c.speedHi) >> rng.Int(0, 30);
            const int64_t gap = s.Raw + sim::Fixed64::Mul(along, dt.Raw) + rng.Raw(c.beyondLo, c.beyondHi);
            const int64_t offset = rng.Raw(-(s.Raw + (1 << 22)), s.Raw + (1 << 22)); // grazing to head on
            const bool onX = k % 2 == 0;
            const int sign = k % 3 == 0 ? 1 : -1;
            const F64Vec2 dp = onX ? F64Vec2(F64(sign * gap), F64(offset)) : F64Vec2(F64(offset), F64(sign * gap));
            const F64Vec2 dv = onX ? F64Vec2(F64(-sign * along), F64(across)) : F64Vec2(F64(across), F64(-sign * along));
            const F64Vec2 p1(F64(rng.Raw(-F64::One.Raw, F64::One.Raw)), F64(rng.Raw(-F64::Half.Raw, F64::Half.Raw)));
            const F64Vec2 v1(F64(rng.Raw(-(int64_t(3) << 32), int64_t(3) << 32)), F64(rng.Raw(-(int64_t(3) << 32), int64_t(3) << 32)));
            const F64Vec2 p2 = p1 + dp;
            const F64Vec2 v2 = v1 + dv;
            F64Vec2 point;
            F64 time;
            const bool contact =
                simtest::ReferenceWillCollide(p1, v1, p2, v2, C::BALL_RADIUS, dt, point, time);
            const bool skip = sim::PoolCollision2D::SurelyMisses(p2 - p1, v2 - v1, C::BALL_RADIUS, dt);
            ASSERT_FALSE(skip && contact) << c.name << " pair " << k;
            skipped += skip;
            contacts += contact;
        }
        // both sides of the edge occur: the box skips pairs, and pairs next to it still meet
        EXPECT_GT(skipped, 500) << c.name;
        if (c.beyondLo < 0) {
            EXPECT_GT(contacts, 20) << c.name;
        }
    }
}

} // namespace
