/*
 * Advances a pool table by one fixed timestep in Q32.32 arithmetic, working directly on the
 * manager's public ball lists. Update finds the contacts due within the step, moves the touching
 * balls to their impact times, exchanges velocities, then spends each ball's leftover
 * frameRemainingTime. Pockets, cushions, pocket pull and overlap removal follow in that order,
 * because a ball marked onHole is left out of the cushion and overlap passes. The contact list
 * filled by the search is shared by the later stages and stays readable until the next step.
 * Results are meant to be compared raw, so the order of balls, rails and operations is part of the
 * outcome.
 */
#include "ReferenceStep.h"

#include <algorithm>
#include <bit>

#include "sim/math/SqrtThreshold.h"
#include "sim/physics/CushionGrid.h"
#include "sim/physics/PoolMath2D.h"
#include "sim/table/CushionSegments.h"
#include "sim/table/PoolConstants.h"

namespace simtest {

using namespace sim;

namespace {
using C = PoolConstants;
constexpr F64 kSkipMargin(42949672); // 0.01 m
constexpr F64 kDropDistance(85899345); // 0.02
constexpr F64 kPullStep(410169376);    // 0.0955
constexpr F64Vec3 kUp(0, 0, Fixed64::One);

// Per-step changes for one dt and radius: slide and roll are speeds, while slideSpin and spinDecay
// are spin rates, already divided by the ball's diameter.
struct StepFactors {
    F64 slide;
    F64 slideSpin;
    F64 roll;
    F64 spinDecay;
};

constexpr StepFactors Factors(F64 dt, F64 radius) {
    const F64 slideSpin = (5 * C::Mu_slide) * C::gr * dt;
    const F64 spinDecay = (5 * C::Mu_spin) * C::gr * dt;
    if (radius == C::BALL_RADIUS) {
        // The divisor must be a compile-time constant for DivPreciseBy, so only the standard
        // radius can take this branch; other radii use the ordinary division below.
        constexpr int64_t d = (2 * C::BALL_RADIUS).Raw;
        return {C::Mu_slide * C::gr * dt, F64(Fixed64::DivPreciseBy<d>(slideSpin.Raw)), C::Mu_roll * C::gr * dt,
                F64(Fixed64::DivPreciseBy<d>(spinDecay.Raw))};
    }
    return {C::Mu_slide * C::gr * dt, slideSpin / (2 * radius), C::Mu_roll * C::gr * dt, spinDecay / (2 * radius)};
}

// Worked out at compile time for the commonest call, a standard ball over a whole step; partial
// steps around a contact compute their own factors.
constexpr StepFactors kFullStep = Factors(C::PHYSICS_TIMESTEP, C::BALL_RADIUS);

void Erase(std::vector<PoolBall*>& list, PoolBall* ball) {
    list.erase(std::remove(list.begin(), list.end(), ball), list.end());
}

// Undoes a pocketing. Clearing onHole matters as much as IsPocketed, since the contact, cushion
// and overlap passes skip balls that have it set. The ball joins gm.balls only if absent: a
// duplicate entry would be moved twice per step.
void ReturnToTable(PoolGameManager& gm, PoolBall* ball, F64Vec3 position) {
    ball->Position = position;
    ball->IsPocketed = false;
    ball->onHole = false;
    Erase(gm.ballsInRack, ball);
    if (std::find(gm.balls.begin(), gm.balls.end(), ball) == gm.balls.end()) {
        gm.balls.push_back(ball);
    }
}
} // namespace

void ReferenceBallUpdate(PoolBall& b, F64 dt) {
    // A ball at rest has no slip, speed or spin to change, so only its time budget moves. The
    // limits on dt and radius keep the shortcut to ordinary inputs; a negative dt, for one, would
    // turn the friction steps around.
    if (b.Velocity == F64Vec3() && b.RotationSpeed == F64Vec3() && dt.Raw >= 0 && dt <= F64::One && b.Radius.Raw > 0 &&
        b.Radius < F64::FromInt(1 << 20)) {
        b.frameRemainingTime = b.frameRemainingTime - dt;
        return;
    }
    const bool standardBall = b.Radius == C::BALL_RADIUS;
    const StepFactors s = dt == C::PHYSICS_TIMESTEP && standardBall ? kFullStep : Factors(dt, b.Radius);
    b.RotationSpeed.z(F64::Clamp(b.RotationSpeed.z(), F64::FromInt(-68), F64::FromInt(68)));
    const F64Vec3 c = F64Vec3::Cross(-kUp, b.RotationSpeed);
    // Velocity of the ball's lowest point against the cloth. In pure rolling along x at speed v,
    // the spin is (0, -v/R, 0), c is (-v/R, 0, 0) and u comes out zero. Side spin about z drops
    // out of the cross product.
    const F64Vec3 u = b.Velocity + b.Radius * c;
    // Compares squares to avoid a root. The + 1 raw unit makes the strict test inclusive, so a
    // slip exactly at the threshold counts as rolling.
    if (!SqrtBelow<C::skid_threshhold.Raw + 1>::Test(F64Vec3::LengthSqr(u).Raw)) {
        const F64Vec3 n = F64Vec3::Normalize(u);
        b.Velocity = b.Velocity - s.slide * n;
        // Friction slows the ball and turns its spin toward rolling at once. The slip loses
        // Mu_slide * gr * dt through velocity and 2.5 times that through spin, 3.5 times in all.
        b.RotationSpeed = b.RotationSpeed - s.slideSpin * F64Vec3::Cross(kUp, n);
    } else {
        const F64 v = F64Vec3::Length(b.Velocity);
        if (v > 0) {
            // Stops at zero, so rolling friction can't push a slow ball backwards.
            const F64 slower = F64::Max(F64(), v - s.roll);
            b.Velocity = F64Vec3::Normalize(b.Velocity) * slower;
        }
        if (standardBall) {
            constexpr int64_t r = C::BALL_RADIUS.Raw;
            // Rebuilds the rolling spin from the new velocity, which brings the slip back to zero;
            // the side spin is carried over untouched.
            b.RotationSpeed = F64Vec3(Fixed64::DivPreciseBy<r>(b.Velocity.RawY),
                                      Fixed64::DivPreciseBy<r>(Fixed64::Neg(b.Velocity.RawX)), b.RotationSpeed.RawZ);
        } else {
            b.RotationSpeed = F64Vec3(b.Velocity.y() / b.Radius, (-b.Velocity.x()) / b.Radius, b.RotationSpeed.z());
        }
    }
    b.RotationSpeed.z(F64::MoveTowards(b.RotationSpeed.z(), F64(), s.spinDecay));
    b.Position = b.Position + b.Velocity * dt;
    // Snaps speeds under 0.001 to exactly zero, after the position has used them. isNoMovement
    // compares with exact zero, so without this and the matching spin test a shot could linger on
    // tiny residues.
    if (SqrtBelow<F64::Ratio1000(1).Raw>::Test(F64Vec3::LengthSqr(b.Velocity).Raw)) {
        b.Velocity = F64Vec3();
    }
    if (SqrtBelow<F64::Ratio1000(1).Raw>::Test(F64Vec3::LengthSqr(b.RotationSpeed).Raw)) {
        b.RotationSpeed = F64Vec3();
    }
    b.frameRemainingTime = b.frameRemainingTime - dt;
}

// Solves |dp + dv t| = 2 * radius as a quadratic in t. With dp = (1, 0), dv = (-2, 0) and radius
// 0.25: a = 4, b = -4, c = 0.75, disc = 4, so t1 = 0.25 and t2 = 0.75, and the balls touch at
// 0.25. On failure the time stays -1 and the point zero.
bool ReferenceWillCollide(F64Vec2 pos1, F64Vec2 vel1, F64Vec2 pos2, F64Vec2 vel2, F64 radius, F64 deltaTime,
                          F64Vec2& collisionPoint, F64& collisionTime) {
    collisionPoint = F64Vec2();
    collisionTime = -F64::One;
    const F64Vec2 dp = pos2 - pos1;
    const F64Vec2 dv = vel2 - vel1;
    const F64 s = radius + radius;
    const F64 a = F64Vec2::Dot(dv, dv);
    if (a.Raw == 0 && deltaTime < F64::MaxValue) {
        return false;
    }
    const F64 b = 2 * F64Vec2::Dot(dp, dv);
    const F64 c = F64Vec2::Dot(dp, dp) - s * s;
    const F64 disc = b * b - (4 * a) * c;
    if (disc < 0) {
        return false;
    }
    const F64 q = F64::Sqrt(disc);
    const F64 t1 = (-b - q) / (2 * a);
    const F64 t2 = (-b + q) / (2 * a);
    F64 t;
    if (t1 >= 0 && t1 <= deltaTime) {
        // Reached with t1 negative when the balls already overlap; t2 is then the moment they
        // would part. Centres 0.4 apart in the example above give t1 = -0.05 and t2 = 0.45.
        t = t1;
    } else if (t2 >= 0 && t2 <= deltaTime) {
        t = t2;
    } else {
        return false;
    }
    collisionTime = t;
    collisionPoint = ((pos1 + vel1 * t) + (pos2 + vel2 * t)) / F64::FromInt(2);
    return true;
}

void ReferenceStep::Update() {
    const F64 dt = C::PHYSICS_TIMESTEP;
    BallInHandUpdate();
    for (PoolBall* ball : gm.balls) {
        ball->frameRemainingTime = dt;
    }
    // Must follow the reset of frameRemainingTime and precede any motion, since impact times count
    // from the start of the step.
    FindFutureCollisions(dt);
    for (const CollisionInfo& c : contacts) {
        // Ball 0 is the cue ball. The first contact in list order that involves it wins, and later
        // ones leave firstHitBall alone.
        if (c.ballA->Id == 0 && gm.firstHitBall == nullptr) {
            gm.firstHitBall = c.ballB;
        } else if (c.ballB->Id == 0 && gm.firstHitBall == nullptr) {
            gm.firstHitBall = c.ballA;
        }
        ReferenceBallUpdate(*c.ballA, c.collisionTime);
        ReferenceBallUpdate(*c.ballB, c.collisionTime);
    }
    // Needs the balls at their impact positions, because the normal is taken from the centres; the
    // leftover motion below then uses the exchanged velocities.
    ResolveCollisions();
    for (PoolBall* ball : gm.balls) {
        ReferenceBallUpdate(*ball, ball->frameRemainingTime);
    }
    CheckPockets();
    ResolveBoundaryCollisions(dt);
    ResolveHoleGravity(dt);
    PushBallsApart();
    // With the cue ball pocketed the turn stays open; BallInHandUpdate puts it back at the start
    // of a later step, and the turn can end then. Clearing onShot first keeps this block from
    // running again for the same shot.
    if (gm.onShot && isNoMovement() && gm.cueBall != nullptr && !gm.cueBall->IsPocketed) {
        gm.onShot = false;
        gm.lastTurnAnyPocketed = !gm.turnPocketedBalls.empty();
        gm.HandleEndTurn();
        gm.shotNumber += 1;
        gm.OnTurnEnd.Raise();
    }
}

// Returns the live balls by ascending x, in a member buffer that the next call overwrites. The
// index order is kept between calls, so the insertion sort has little to do when balls have barely
// moved.
const std::vector<PoolBall*>& ReferenceStep::SortedByX() {
    const std::vector<PoolBall*>& live = gm.balls;
    const size_t n = live.size();
    // The saved indices are slots in the live list, so any change in its members or their order
    // makes them meaningless, and after a removal they could point past its end.
    if (lastLive != live) {
        lastLive = live;
        order.resize(n);
        for (size_t i = 0; i < n; ++i) {
            order[i] = static_cast<uint32_t>(i);
        }
    }
    xs.resize(n);
    for (size_t i = 0; i < n; ++i) {
        xs[i] = live[i]->Position.RawX;
    }
    // Equal x falls back to the list index, so the order doesn't depend on the previous call. For
    // xs {5, 2, 2} the result is 1, 2, 0.
    const auto before = [this](uint32_t a, uint32_t b) { return xs[a] < xs[b] || (xs[a] == xs[b] && a < b); };
    for (size_t i = 1; i < n; ++i) {
        const uint32_t k = order[i];
        size_t j = i;
        for (; j > 0 && before(k, order[j - 1]); --j) {
            order[j] = order[j - 1];
        }
        order[j] = k;
    }
    sorted.resize(n);
    for (size_t i = 0; i < n; ++i) {
        sorted[i] = live[order[i]];
    }
    return sorted;
}

void ReferenceStep::FindFutureCollisions(F64 dt) {
    contacts.clear();
    const std::vector<PoolBall*>& byX = SortedByX();
    const F64 reach = 2 * C::BALL_RADIUS;
    for (size_t i = 0; i < byX.size(); ++i) {
        PoolBall* a = byX[i];
        for (size_t j = i + 1; j < byX.size(); ++j) {
            PoolBall* b = byX[j];
            if (a->onHole || b->onHole) {
                continue;
            }
            F64Vec2 point;
            F64 time;
            // Equal velocities make the quadratic's a zero, which ReferenceWillCollide rejects
            // under the same dt condition, so the call can be spared.
            const bool sameVelocity = a->Velocity.RawX == b->Velocity.RawX && a->Velocity.RawY == b->Velocity.RawY &&
                                      dt < F64::MaxValue;
            if (!sameVelocity && ReferenceWillCollide(a->Position.ToVec2(), a->Velocity.ToVec2(), b->Position.ToVec2(),
                                                      b->Velocity.ToVec2(), C::BALL_RADIUS, dt, point, time)) {
                contacts.push_back({a, b, point, time});
                // Raised on detection, while both balls still carry their velocities from before
                // the impact.
                a->Collision(CollisonType::Ball);
                b->Collision(CollisonType::Ball);
            } else if (F64::Abs(b->Position.x() - a->Position.x()) > reach) {
                // Ends the row only after this pair was tested and found without contact. A
                // contact farther than reach doesn't stop the scan, so which pairs get tested
                // depends on the sort order.
                break;
            }
        }
    }
}

void ReferenceStep::ResolveCollisions() {
    for (const CollisionInfo& c : contacts) {
        PoolBall& a = *c.ballA;
        PoolBall& b = *c.ballB;
        const F64Vec3 d = b.Position - a.Position;
        const F64 dist = F64Vec3::Length(d);
        const F64Vec3 n = F64Vec3::Normalize(d / dist);
        // Signed: a gap left by rounding or a further contact draws the balls together, an overlap
        // parts them, half the correction each.
        const F64 overlap = (C::BALL_DIAMETER - dist) / 2;
        a.Position = a.Position - n * overlap;
        b.Position = b.Position + n * overlap;
        const F64 va = F64Vec3::Dot(a.Velocity, n);
        const F64 vb = F64Vec3::Dot(b.Velocity, n);
        // Skipped only when neither ball has a component toward the other; the positions above are
        // corrected regardless.
        if (va <= 0 && vb >= 0) {
            continue;
        }
        // Equal masses swap their normal components and keep the tangential ones: va = 2 and vb =
        // 0 become 0 and 2.
        a.Velocity = (a.Velocity - n * va) + n * vb;
        b.Velocity = (b.Velocity - n * vb) + n * va;
    }
}

void ReferenceStep::ResolveBoundaryCollisions(F64 dt) {
    static constexpr int64_t kStandardNear = (C::BALL_RADIUS + C::fakeBallRadius + kSkipMargin).Raw;
    static const CushionGrid standard(CushionSegments(), kStandardNear);
    const std::vector<F64Vec4>& rails = gm.railCapsules;
    // The grid is built once from the standard segments, so it may stand in for the scan only
    // while it serves this table's rails at this distance; a ball of another radius also takes the
    // full scan.
    const bool gridServes = standard.Serves(rails, kStandardNear);
    for (PoolBall* ball : gm.balls) {
        if (ball->onHole || ball->IsPocketed) {
            continue;
        }
        const F64Vec2 p = ball->Position.ToVec2();
        const F64 reach = ball->Radius + C::fakeBallRadius;
        const int64_t near = (reach + kSkipMargin).Raw;
        F64 best = F64::MaxValue;
        F64Vec2 contact;
        F64Vec2 normal;
        const auto visit = [&](const F64Vec4& seg) {
            // Rails whose widened bounding box misses the ball are farther away than near, hence
            // beyond reach, and can't be the contact.
            if (p.RawX < std::min(seg.RawX, seg.RawZ) - near || p.RawX > std::max(seg.RawX, seg.RawZ) + near ||
                p.RawY < std::min(seg.RawY, seg.RawW) - near || p.RawY > std::max(seg.RawY, seg.RawW) + near) {
                return;
            }
            const F64Vec2 start(seg.RawX, seg.RawY);
            const F64Vec2 end(seg.RawZ, seg.RawW);
            F64Vec2 q;
            const F64 dist = PoolMath2D::ClosestPointOnLineSegmentToPoint(p, start, end, q);
            // Strictly less, so the first of two equally near rails wins, as at a shared corner.
            // Both loops below visit rails by rising index to keep that choice the same.
            if (dist < best) {
                best = dist;
                contact = q;
                if ((p - q).magnitude() > 0) {
                    normal = F64Vec2::Normalize(p - q);
                } else {
                    // With the centre exactly on the rail line there is no direction to normalize,
                    // so the rail's own perpendicular is used.
                    const F64Vec2 e = F64Vec2::Normalize(end - start);
                    normal = F64Vec2(-e.y(), e.x());
                }
            }
        };
        if (gridServes && near == kStandardNear) {
            // Each set bit is a rail index, taken lowest first and then cleared: binary 10100
            // visits rails 2 and 4.
            for (uint64_t candidates = standard.Candidates(p); candidates != 0; candidates &= candidates - 1) {
                visit(rails[static_cast<size_t>(std::countr_zero(candidates))]);
            }
        } else {
            for (const F64Vec4& seg : rails) {
                visit(seg);
            }
        }
        if (best < reach) {
            const F64 pen = reach - best;
            if (pen > 0) {
                // Pushes 0.001 beyond touching so the bounce can derive its normal from a centre
                // clear of the contact point. The bounce then sets the final distance to exactly
                // reach.
                const F64Vec2 pushed = p + normal * (pen + F64(4294967));
                ball->Position = F64Vec3(pushed.RawX, pushed.RawY, 0);
            }
            BounceOffTowardsPoint(dt, *ball, contact);
            gm.BallcollidedToWall = true;
            ball->Collision(CollisonType::Wall);
        }
    }
}

void ReferenceStep::BounceOffTowardsPoint(F64 dt, PoolBall& ball, F64Vec2 point) {
    const F64 r = ball.Radius;
    const F64Vec2 n = F64Vec2::Normalize(ball.Position.ToVec2() - point);
    const F64Vec2 newPos = point + n * (r + C::fakeBallRadius);
    F64Vec2 v = ball.Velocity.ToVec2();
    F64Vec3 w = ball.RotationSpeed;
    const F64Vec3 t(-n.y(), n.x(), F64());
    const F64 vn = F64Vec2::Dot(v, n);
    // Side spin as surface speed relative to ball speed; the added 0.1 keeps the divisor above
    // zero for a ball standing still. Surface speed 0.3 at ball speed 0.9 gives s = 0.3, tilting
    // the normal (0, 1) to the direction (-0.3, 1). The clamp limits the tilt to about 27 degrees.
    F64 s = (w.z() * C::BALL_RADIUS) / (v.magnitude() + F64::Ratio(1, 10));
    s = F64::Clamp(s, -F64::Half, F64::Half);
    const F64Vec2 e = F64Vec2::Normalize(F64Vec2(n.x() + s * t.x(), n.y() + s * t.y()));
    v = F64Vec2::Reflect(v, e);
    const F64 k = C::Mu_rail * F64::Abs(vn);
    v = v * (F64::One - k * dt);
    // Uses the side spin from before the rail reduces it on the next line.
    v = v + (t * (w.z() * C::BALL_RADIUS * C::Mu_slide)).ToVec2();
    w.z(F64::MoveTowards(w.z(), F64(), k / C::BALL_RADIUS));
    ball.Position = F64Vec3(newPos.RawX, newPos.RawY, 0);
    ball.Velocity = F64Vec3(v.RawX, v.RawY, 0);
    ball.RotationSpeed = w;
}

// A single pass that moves balls as it goes, so later pairs see earlier shifts while the x order
// stays as it was at the start.
void ReferenceStep::PushBallsApart() {
    const std::vector<PoolBall*>& byX = SortedByX();
    const F64 reach = 2 * C::BALL_RADIUS;
    for (size_t i = 0; i < byX.size(); ++i) {
        PoolBall* a = byX[i];
        for (size_t j = i + 1; j < byX.size(); ++j) {
            PoolBall* b = byX[j];
            if (a->onHole || b->onHole) {
                continue;
            }
            const F64Vec3 d = b->Position - a->Position;
            const int64_t square = F64Vec3::LengthSqr(d).Raw;
            // Spares the root for pairs clearly apart. A sum of squares turns negative only by
            // overflow, and such a pair still goes through Sqrt.
            const bool touching = square < 0 || square < SqrtBelow<C::BALL_DIAMETER.Raw>::bound;
            const F64 overlap = touching ? C::BALL_DIAMETER - F64(Fixed64::Sqrt(square)) : F64();
            if (overlap > 0) {
                const bool cueInPair = a == gm.cueBall || b == gm.cueBall;
                // Normally each ball gives way by half the overlap. With the ball in hand, the cue
                // ball yields all of it and the other ball stays put.
                if (!gm.ballInHand || !cueInPair) {
                    const F64Vec3 c = (F64Vec3::Normalize(d) * overlap) / F64::FromInt(2);
                    a->Position = a->Position - c;
                    b->Position = b->Position + c;
                } else if (a == gm.cueBall) {
                    a->Position = a->Position - F64Vec3::Normalize(d) * overlap;
                } else {
                    b->Position = b->Position + F64Vec3::Normalize(d) * overlap;
                }
            } else if (F64::Abs(b->Position.x() - a->Position.x()) > reach) {
                break;
            }
        }
    }
}

// Half-width of the strip around y = 0 that no pocket reaches. Pockets at y = 0.6 and -0.6 with z
// = 0.06 give 0.54. It is worked out afresh each step, since pocketPositions can change.
// Coordinates of 256 or more return 0, which exempts no ball from the checks.
int64_t ReferenceStep::ClearBand() const {
    constexpr int64_t kLimit = int64_t(1) << 40;
    int64_t band = kLimit;
    for (const F64Vec3& pocket : gm.pocketPositions) {
        const int64_t reach = F64::Max(pocket.z(), kDropDistance).Raw;
        if (pocket.RawY <= -kLimit || pocket.RawY >= kLimit || reach >= kLimit) {
            return 0;
        }
        band = std::min(band, (pocket.RawY < 0 ? -pocket.RawY : pocket.RawY) - reach);
    }
    return std::max<int64_t>(band, 0);
}

void ReferenceStep::CheckPockets() {
    ballsToRemove.clear();
    const int64_t band = ClearBand();
    for (PoolBall* ball : gm.balls) {
        if (ball->IsPocketed) {
            continue;
        }
        if (ball->Position.RawY > -band && ball->Position.RawY < band) {
            continue;
        }
        for (size_t k = 0; k < gm.pocketPositions.size(); ++k) {
            const F64Vec3 pocket = gm.pocketPositions[k];
            const F64 reach = F64::Max(pocket.z(), kDropDistance);
            if (F64::Abs(ball->Position.x() - pocket.x()) > reach || F64::Abs(ball->Position.y() - pocket.y()) > reach) {
                continue;
            }
            const F64 dist = F64Vec2::Distance(ball->Position.ToVec2(), pocket.ToVec2());
            // Capture happens once per ball: it loses half its speed, remembers its pocket for the
            // pull, and enters the turn's list. pocket.z() serves as the capture radius.
            if (!ball->onHole && dist < pocket.z()) {
                ball->onHole = true;
                ball->Velocity = ball->Velocity / F64::FromInt(2);
                ball->pocketPos = pocket;
                ball->pocketNumber = static_cast<int>(k);
                gm.turnPocketedBalls.push_back(ball);
            }
            // The ball leaves play only when it is both near the centre and slow, which may take
            // several steps after capture.
            if (dist < kDropDistance && F64Vec3::Length(ball->Velocity) < F64::Ratio(1, 10)) {
                if (ball->Id == 0) {
                    ball->Position = F64Vec3();
                } else {
                    gm.allPocketedBalls.push_back(ball);
                }
                ball->Pocket(pocket, static_cast<int>(k), "Check Pocket");
                gm.ballsInRack.push_back(ball);
                // Removal waits until the loop is over, because erasing from gm.balls here would
                // invalidate its iterators.
                ballsToRemove.push_back(ball);
            }
        }
    }
    for (PoolBall* ball : ballsToRemove) {
        const auto it = std::find(gm.balls.begin(), gm.balls.end(), ball);
        if (it != gm.balls.end()) {
            gm.balls.erase(it);
        }
    }
}

void ReferenceStep::ResolveHoleGravity(F64 dt) {
    for (PoolBall* ball : gm.balls) {
        if (!ball->onHole) {
            continue;
        }
        const F64Vec3 g = ball->pocketPos - ball->Position;
        const F64 dist = F64Vec2::Distance(ball->Position.ToVec2(), ball->pocketPos.ToVec2());
        // For pockets 0 to 3 a pulled ball is more than 0.1 away, so it moves the full 0.0955;
        // only the 0.07 limit of the others lets dist cap the step.
        const F64 limit = ball->pocketNumber < 4 ? F64::Ratio(1, 10) : F64::Ratio(70, 1000);
        if (dist > limit) {
            ball->Position = ball->Position + F64Vec3::Normalize(g) * F64::Min(kPullStep, dist);
            ball->Velocity = F64Vec3();
        }
        ball->RotationSpeed = F64Vec3();
        ball->Velocity = ball->Velocity + F64Vec3::Normalize(g) * (14 * dt);
        ball->HoleGravity();
    }
}

// Pocketed balls already removed from gm.balls don't count, and an empty list counts as still.
bool ReferenceStep::isNoMovement() const {
    return std::all_of(gm.balls.begin(), gm.balls.end(), [](const PoolBall* b) {
        return b->Velocity == F64Vec3() && b->RotationSpeed == F64Vec3();
    });
}

void ReferenceStep::BallInHandUpdate() {
    if (!isNoMovement()) {
        return;
    }
    if (gm.cueBall != nullptr && gm.cueBall->IsPocketed) {
        ReturnToTable(gm, gm.cueBall, F64Vec3());
    }
    // shotNumber rises only as a turn ends, so this covers the first shot alone.
    if (gm.ball8 != nullptr && gm.ball8->IsPocketed && gm.shotNumber == 0) {
        ReturnToTable(gm, gm.ball8, F64Vec3(PoolConstants::RACK_X_OFFSET, F64(), F64()));
        // Keeps the returned ball from counting as pocketed when Update closes the turn.
        Erase(gm.turnPocketedBalls, gm.ball8);
    }
}

} // namespace simtest
