#include "sim/physics/PoolPhysicsStep.h"

#include <algorithm>
#include <bit>

#include "sim/game/PoolGameManager.h"
#include "sim/physics/PoolCollision2D.h"
#include "sim/math/SqrtThreshold.h"
#include "sim/physics/CushionGrid.h"
#include "sim/physics/PoolMath2D.h"
#include "sim/table/CushionSegments.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {
using C = PoolConstants;
constexpr F64 kSkipMargin(42949672); // 0.01 m

// The least g >= 0 with Mul(g, g) >= the separation's touching bound: a pair that far apart along one axis does
// not touch (each square is at least that, none negative while the differences stay below 2^45 raw).
constexpr int64_t ApartAlongOneAxis() {
    constexpr int64_t bound = SqrtBelow<C::BALL_DIAMETER.Raw>::bound;
    int64_t lo = 0, hi = int64_t(1) << 40;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (Fixed64::Mul(mid, mid) >= bound) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}
constexpr int64_t kApart = ApartAlongOneAxis();
constexpr uint64_t kNoWrap = uint64_t(1) << 45;

constexpr uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

} // namespace

template <bool kVelocities> void PoolPhysicsStep::SortByX() {
    // The stable sort of the live list by raw x is the sort by (x, list index), a strict order with one
    // answer, so it may start from the last answer: balls move little between two sorts.
    const std::vector<PoolBall*>& live = gm.balls;
    const size_t n = live.size();
    const auto refill = [](Hot& h) {
        const PoolBall& b = *h.ball;
        h.x = b.Position.RawX;
        h.y = b.Position.RawY;
        if (!kVelocities) { // the contact search is in the plane
            h.z = b.Position.RawZ;
        }
        if (kVelocities) {
            h.vx = b.Velocity.RawX;
            h.vy = b.Velocity.RawY;
        }
        h.onHole = b.onHole;
    };
    const auto before = [](const Hot& a, const Hot& b) { return a.x < b.x || (a.x == b.x && a.index < b.index); };
    bool holes = false;
    // The rows hold every list index once, so they match the list exactly when each row's ball is still at
    // its index.
    bool inOrder = true;
    size_t k = 0;
    if (hot.size() == n && n != 0) {
        Hot* const rows = hot.data();
        PoolBall* const* const list = live.data();
        for (; k < n && list[rows[k].index] == rows[k].ball; ++k) {
            refill(rows[k]);
            holes |= rows[k].onHole;
            inOrder = inOrder && (k == 0 || before(rows[k - 1], rows[k]));
        }
    }
    if (k != n) { // another list: from its own order
        hot.resize(n);
        for (size_t i = 0; i < n; ++i) {
            hot[i].ball = live[i];
            hot[i].index = static_cast<uint32_t>(i);
            refill(hot[i]);
            holes |= hot[i].onHole;
        }
        inOrder = false;
    }
    anyOnHole = holes;
    if (inOrder) {
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        if (before(hot[i - 1], hot[i])) {
            continue;
        }
        const Hot key = hot[i];
        size_t j = i;
        for (; j > 0 && before(key, hot[j - 1]); --j) {
            hot[j] = hot[j - 1];
        }
        hot[j] = key;
    }
}

std::vector<CollisionInfo>& PoolPhysicsStep::FindFutureCollisions(F64 dt) {
    collisions.clear();
    SortByX<true>();
    if (anyOnHole) {
        FindContacts<true>(dt);
    } else {
        FindContacts<false>(dt);
    }
    return collisions;
}

template <bool kHoles> void PoolPhysicsStep::FindContacts(F64 dt) {
    const F64 reach = 2 * C::BALL_RADIUS;
    const size_t n = hot.size();
    const Hot* const rows = hot.data(); // not resized below
    const bool unboundedStep = dt == F64::MaxValue;
    const bool boxServes = PoolCollision2D::BoxServes(C::BALL_RADIUS, dt);
    // In a bounded step a row meets only rows with another velocity, so a still row's loop over still rows
    // only prunes. Past the last moving row every pair is still: those rows start no pair.
    size_t begin = 0, end = n;
    if (!unboundedStep) {
        const auto still = [rows](size_t k) { return (rows[k].vx | rows[k].vy) == 0; };
        while (end != 0 && still(end - 1)) {
            --end;
        }
        // Before the first moving row f, a still row i farther than reach along x from row f - 1 is pruned
        // before f (no difference wraps while x stays within 2^62), and so is every row before it.
        size_t f = 0;
        while (f < end && still(f)) {
            ++f;
        }
        constexpr int64_t kNoWrapX = int64_t(1) << 62;
        if (!kHoles && f >= 2 && rows[0].x >= -kNoWrapX && rows[f - 1].x < kNoWrapX) {
            for (size_t i = f - 1; i-- > 0;) {
                if (rows[f - 1].x - rows[i].x > reach.Raw) {
                    begin = i + 1;
                    break;
                }
            }
        }
    }
    for (size_t i = begin; i < end; ++i) {
        if (kHoles && rows[i].onHole) {
            continue; // every pair of the row is skipped, and a skipped pair does not prune the row
        }
        const int64_t ax = rows[i].x, ay = rows[i].y, avx = rows[i].vx, avy = rows[i].vy;
        for (size_t j = i + 1; j < n; ++j) {
            const Hot& b = rows[j];
            if (kHoles && b.onHole) {
                continue;
            }
            const F64Vec2 dv(Fixed64::Sub(b.vx, avx), Fixed64::Sub(b.vy, avy));
            // equal velocities (two resting balls among them) never meet: no need to ask
            if ((dv.RawX | dv.RawY) != 0 || unboundedStep) {
                const F64Vec2 dp(Fixed64::Sub(b.x, ax), Fixed64::Sub(b.y, ay));
                if (!(boxServes && PoolCollision2D::SurelyMissesInStep(dp, dv, dt))) {
                    F64Vec2 point;
                    F64 time;
                    if (PoolCollision2D::WillCollide(F64Vec2(ax, ay), F64Vec2(avx, avy), F64Vec2(b.x, b.y),
                                                     F64Vec2(b.vx, b.vy), C::BALL_RADIUS, dt, point, time)) {
                        collisions.push_back({rows[i].ball, b.ball, point, time});
                        continue;
                    }
                }
            }
            if (F64::Abs(F64(b.x) - F64(ax)) > reach) {
                break;
            }
        }
    }
}

void PoolPhysicsStep::ResolveCollisions() {
    for (const CollisionInfo& c : collisions) {
        PoolBall& a = *c.ballA;
        PoolBall& b = *c.ballB;
        const F64Vec3 d = b.Position - a.Position;
        const F64 dist = F64Vec3::Length(d);
        const F64Vec3 n = F64Vec3::Normalize(d / dist);
        // BALL_DIAMETER, not twice BALL_RADIUS: they differ by one raw unit.
        const F64 overlap = (C::BALL_DIAMETER - dist) / 2;
        a.Position = a.Position - n * overlap;
        b.Position = b.Position + n * overlap;
        const F64 va = F64Vec3::Dot(a.Velocity, n);
        const F64 vb = F64Vec3::Dot(b.Velocity, n);
        if (va <= 0 && vb >= 0) {
            continue; // not approaching
        }
        a.Velocity = (a.Velocity - n * va) + n * vb;
        b.Velocity = (b.Velocity - n * vb) + n * va;
    }
}

namespace {
// The grid of the standard cushions for the standard ball; other rails or radii scan every segment.
constexpr int64_t kStandardNear = (C::BALL_RADIUS + C::fakeBallRadius + kSkipMargin).Raw;
const CushionGrid& StandardGrid() {
    static const CushionGrid standard(CushionSegments(), kStandardNear);
    return standard;
}
} // namespace

void PoolPhysicsStep::ResolveBoundaryCollisions(F64 dt) {
    const CushionGrid& standard = StandardGrid();
    const std::vector<F64Vec4>& rails = gm.railCapsules;
    if (gridServes < 0) { // the rails cannot change: once per table
        gridServes = standard.Serves(rails, kStandardNear) ? 1 : 0;
    }
    for (PoolBall* ball : gm.balls) {
        if (ball->onHole || ball->IsPocketed) {
            continue;
        }
        const F64Vec2 p = ball->Position.ToVec2();
        const F64 reach = ball->Radius + C::fakeBallRadius;
        // A segment can only be chosen when it is nearer than reach; those whose bounding box is farther
        // (with a margin far above the table-free root's error) are skipped without changing the result.
        const int64_t near = (reach + kSkipMargin).Raw;
        const bool standardScan = gridServes == 1 && near == kStandardNear;
        if (standardScan && ball->cushionsClear && ball->cushionsClearAt == p) {
            continue; // the same centre against the same cushions: nothing within reach again
        }
        const uint64_t gridCandidates = standardScan ? standard.Candidates(p) : 0;
        if (standardScan && gridCandidates == 0) { // no segment near: the scan below would find none
            ball->cushionsClear = true;
            ball->cushionsClearAt = p;
            continue;
        }
        ScanCushions(dt, *ball, standardScan, gridCandidates);
    }
}

// Apart from the loop above, which then keeps its values in registers.
void PoolPhysicsStep::ScanCushions(F64 dt, PoolBall& ball, bool standardScan, uint64_t gridCandidates) {
    const std::vector<F64Vec4>& rails = gm.railCapsules;
    const F64Vec2 p = ball.Position.ToVec2();
    const F64 reach = ball.Radius + C::fakeBallRadius;
    const int64_t near = (reach + kSkipMargin).Raw;
    F64 best = F64::MaxValue;
    F64Vec2 contact;
    F64Vec2 normal;
    const auto visit = [&](const F64Vec4& seg) {
        if (p.RawX < std::min(seg.RawX, seg.RawZ) - near || p.RawX > std::max(seg.RawX, seg.RawZ) + near ||
            p.RawY < std::min(seg.RawY, seg.RawW) - near || p.RawY > std::max(seg.RawY, seg.RawW) + near) {
            return;
        }
        const F64Vec2 start(seg.RawX, seg.RawY);
        const F64Vec2 end(seg.RawZ, seg.RawW);
        F64Vec2 q;
        const F64 dist = PoolMath2D::ClosestPointOnLineSegmentToPoint(p, start, end, q);
        if (dist < best) {
            best = dist;
            contact = q;
            if ((p - q).magnitude() > 0) {
                normal = F64Vec2::Normalize(p - q);
            } else {
                // centre on the segment's line: its left-hand normal
                const F64Vec2 e = F64Vec2::Normalize(end - start);
                normal = F64Vec2(-e.y(), e.x());
            }
        }
    };
    if (standardScan) {
        // the candidates in segment order: lowest bit first
        for (uint64_t candidates = gridCandidates; candidates != 0; candidates &= candidates - 1) {
            visit(rails[static_cast<size_t>(std::countr_zero(candidates))]);
        }
    } else {
        for (const F64Vec4& seg : rails) {
            visit(seg);
        }
    }
    ball.cushionsClear = standardScan && !(best < reach);
    ball.cushionsClearAt = p;
    if (best < reach) {
        const F64 pen = reach - best;
        if (pen > 0) {
            const F64Vec2 pushed = p + normal * (pen + F64(4294967));
            ball.Position = F64Vec3(pushed.RawX, pushed.RawY, 0);
        }
        BounceOffTowardsPoint(dt, ball, contact);
        gm.BallcollidedToWall = true;
        ball.Collision(CollisonType::Wall);
    }
}

void PoolPhysicsStep::BounceOffTowardsPoint(F64 dt, PoolBall& ball, F64Vec2 point) {
    const F64 r = ball.Radius;
    const F64Vec2 n = F64Vec2::Normalize(ball.Position.ToVec2() - point);
    const F64Vec2 newPos = point + n * (r + C::fakeBallRadius);
    F64Vec2 v = ball.Velocity.ToVec2();
    F64Vec3 w = ball.RotationSpeed;
    const F64Vec3 t(-n.y(), n.x(), F64());
    const F64 vn = F64Vec2::Dot(v, n);
    // Side spin tilts the mirror normal.
    F64 s = (w.z() * C::BALL_RADIUS) / (v.magnitude() + F64::Ratio(1, 10));
    s = F64::Clamp(s, -F64::Half, F64::Half);
    const F64Vec2 e = F64Vec2::Normalize(F64Vec2(n.x() + s * t.x(), n.y() + s * t.y()));
    v = F64Vec2::Reflect(v, e);
    const F64 k = C::Mu_rail * F64::Abs(vn);
    v = v * (F64::One - k * dt);
    v = v + (t * (w.z() * C::BALL_RADIUS * C::Mu_slide)).ToVec2();
    w.z(F64::MoveTowards(w.z(), F64(), k / C::BALL_RADIUS));
    ball.Position = F64Vec3(newPos.RawX, newPos.RawY, 0);
    ball.Velocity = F64Vec3(v.RawX, v.RawY, 0);
    ball.RotationSpeed = w;
}

// Whether a pair of rows would be pushed apart: the separation's own test, told without the root.
[[gnu::always_inline]] inline bool PoolPhysicsStep::Touching(const Hot& a, const Hot& b, F64Vec3& d, int64_t& square) {
    d = F64Vec3(Fixed64::Sub(b.x, a.x), Fixed64::Sub(b.y, a.y), Fixed64::Sub(b.z, a.z));
    // overlap = BALL_DIAMETER - Length(d) > 0 exactly when the square is below the bound, so the root is
    // taken only for touching pairs; one axis past kApart already puts the square above it
    const uint64_t gx = Magnitude(d.RawX), gy = Magnitude(d.RawY), gz = Magnitude(d.RawZ);
    const bool apart = (gx | gy | gz) < kNoWrap && (gy >= kApart || gx >= kApart);
    if (apart) {
        return false;
    }
    square = F64Vec3::LengthSqr(d).Raw;
    return square < 0 || square < SqrtBelow<C::BALL_DIAMETER.Raw>::bound;
}

// The first row in x order with a touching pair, n when none touches and the separation would change nothing.
// Only pairs closer than kApart along x are tested: with every coordinate below 2^44 no difference wraps, and
// a row that far along x from row i leaves every later row at least as far, all of them apart from i. The
// sweep pushes nothing in the rows before the one returned, so it may start there; it starts from the first
// row when a coordinate is out of range.
template <bool kHoles> size_t PoolPhysicsStep::FirstTouchingRow() const {
    const size_t n = hot.size();
    const Hot* const rows = hot.data();
    constexpr uint64_t kRange = uint64_t(1) << 44;
    const auto inRange = [](const Hot& h) { // |v| < 2^44 for the three coordinates
        return ((static_cast<uint64_t>(h.x) + kRange) | (static_cast<uint64_t>(h.y) + kRange) |
                (static_cast<uint64_t>(h.z) + kRange)) < 2 * kRange;
    };
    for (size_t i = 0; i < n; ++i) {
        const Hot& a = rows[i];
        if (kHoles && a.onHole) {
            continue;
        }
        if (!inRange(a)) {
            return 0;
        }
        for (size_t j = i + 1; j < n; ++j) {
            const Hot& b = rows[j];
            if (kHoles && b.onHole) {
                continue;
            }
            if (static_cast<uint64_t>(Fixed64::Sub(b.x, a.x)) >= static_cast<uint64_t>(kApart)) {
                break;
            }
            if (Magnitude(Fixed64::Sub(b.y, a.y)) >= static_cast<uint64_t>(kApart)) {
                continue; // apart along y, no difference wrapping
            }
            F64Vec3 d;
            int64_t square;
            if (Touching(a, b, d, square)) {
                // the rows before i are settled only if no later row is out of range either
                for (size_t k = i + 1; k < n; ++k) {
                    if (!rows[k].onHole && !inRange(rows[k])) {
                        return 0;
                    }
                }
                return i;
            }
        }
    }
    return n;
}

void PoolPhysicsStep::PushBallsApart() {
    SortByX<false>();
    const F64 reach = 2 * C::BALL_RADIUS;
    const size_t n = hot.size();
    Hot* const rows = hot.data();
    const auto moved = [](Hot& h) {
        h.x = h.ball->Position.RawX;
        h.y = h.ball->Position.RawY;
        h.z = h.ball->Position.RawZ;
    };
    for (size_t i = anyOnHole ? FirstTouchingRow<true>() : FirstTouchingRow<false>(); i < n; ++i) {
        Hot& a = rows[i];
        if (a.onHole) {
            continue; // every pair of the row is skipped
        }
        for (size_t j = i + 1; j < n; ++j) {
            Hot& b = rows[j];
            if (b.onHole) {
                continue;
            }
            F64Vec3 d;
            int64_t square;
            const F64 overlap = Touching(a, b, d, square) ? C::BALL_DIAMETER - F64(Fixed64::Sqrt(square)) : F64();
            if (overlap > 0) {
                PoolBall* ba = a.ball;
                PoolBall* bb = b.ball;
                const bool cueInPair = ba == gm.cueBall || bb == gm.cueBall;
                if (!gm.ballInHand || !cueInPair) {
                    const F64Vec3 c = (F64Vec3::Normalize(d) * overlap) / F64::FromInt(2);
                    ba->Position = ba->Position - c;
                    bb->Position = bb->Position + c;
                } else if (ba == gm.cueBall) {
                    // a placed cue ball gives way alone
                    ba->Position = ba->Position - F64Vec3::Normalize(d) * overlap;
                } else {
                    bb->Position = bb->Position + F64Vec3::Normalize(d) * overlap;
                }
                moved(a);
                moved(b);
            } else if (F64::Abs(F64(b.x) - F64(a.x)) > reach) {
                break;
            }
        }
    }
}

} // namespace sim
