/*
 * Searches for shots that use a cushion or a second ball, and picks the one with the lowest score.
 * Each search resets the caller's plan to the highest possible score, then hands it by reference
 * to the checks, which overwrite it only with a strictly lower score that a simulation confirms.
 * The checks turn a bounce into a straight line by mirroring the goal across the line a ball's
 * centre follows along the cushion. That line comes from the rail list, which is built anew for
 * each search. An accepted candidate also leaves its geometry with the main planner for debugging.
 */
#include "sim/bot/DefaultBankPlanner.h"

#include <algorithm>

#include "sim/bot/PoolBotPlanner.h"
#include "sim/bot/PoolHelper.h"
#include "sim/bot/PoolMiniSimulator.h"
#include "sim/bot/SimFormat.h"
#include "sim/game/PoolGameManager.h"
#include "sim/physics/PoolMath2D.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {

using C = PoolConstants;
using F = SimFormat;

constexpr F64 kDeg = F64::FromDecimal4("0.01745329252");
// Mostly compared with squared lengths, where 0.0001 means a vector no longer than 0.01. Such a
// vector gives no dependable direction to normalize.
constexpr F64 kTiny = F64::FromDecimal4("0.0001");

F64Vec2 Pos(const PoolBall* b) { return b->Position.ToVec2(); }

// How far off straight a ball may come at a pocket, in degrees, by target selection.
int PocketApproachDegrees(SkillLevel s, bool side) {
    // From Low to Pro each level adds ten degrees, and a side pocket gets ten fewer than a corner
    // one. Any other level takes 15 or 35.
    switch (s) {
    case SkillLevel::Low: return side ? 15 : 25;
    case SkillLevel::Medium: return side ? 25 : 35;
    case SkillLevel::High: return side ? 35 : 45;
    case SkillLevel::Pro: return side ? 45 : 55;
    default: return side ? 15 : 35;
    }
}


} // namespace

std::vector<DefaultBankPlanner::RailData> DefaultBankPlanner::BuildRailData() const {
    std::vector<RailData> rails;
    rails.reserve(gm.railCapsules.size());
    const F64 offset = C::BALL_RADIUS + C::fakeBallRadius;
    for (size_t i = 0; i < gm.railCapsules.size(); ++i) {
        const F64Vec4& c = gm.railCapsules[i];
        const F64Vec2 r1(c.x(), c.y());
        const F64Vec2 r2(c.z(), c.w());
        const F64Vec2 along = r2 - r1;
        // A segment without length has no direction and so no normal. Index still holds the
        // position in railCapsules, so it can differ from the position in the returned list.
        if (F64Vec2::Dot(along, along) <= kTiny) {
            continue;
        }
        const F64Vec2 t = F64Vec2::Normalize(along);
        F64Vec2 n(-t.y(), t.x());
        // The table centre is the origin, so the normal is flipped when it points away from it. A
        // rail from (1,-2) to (-1,-2) first gives n = (0,-1); its dot product with (0,2) is -2, so
        // n becomes (0,1).
        if (F64Vec2::Dot(n, F64Vec2() - (r1 + r2) / F64::FromInt(2)) < F64()) {
            n = -n;
        }
        // Signed distance of the cushion line from the origin along the inward normal, negative
        // for a cushion that has the origin on its inner side. Adding the offset therefore moves
        // the line inward: -2 with an offset of 0.1 becomes -1.9.
        const F64 physical = F64Vec2::Dot(r1, n);
        rails.push_back({static_cast<int>(i), r1, r2, n, physical, physical + offset, offset});
    }
    return rails;
}

F64Vec2 DefaultBankPlanner::GetPocketAimPoint(int pocketIdx, const PoolBotSkillProfile& profile) const {
    F64Vec2 aim;
    F64 arcMin, arcMax;
    planner.TryGetPocketAimPoint(pocketIdx, profile, aim, arcMin, arcMax);
    return aim; // the pocket centre itself when the pocket sits at the table centre
}

// Moves p along the normal by twice its signed distance from the centre line. With n = (0,1) and a
// line at -2, the point (1,0) is 2 away and lands on (1,-4). The normal must have unit length.
F64Vec2 DefaultBankPlanner::Mirror(F64Vec2 p, const RailData& rail) {
    const F64Vec2 n = rail.InwardNormal;
    return p - n * (2 * (F64Vec2::Dot(p, n) - rail.CenterPathDist));
}

bool DefaultBankPlanner::TryMirrorBounce(F64Vec2 start, F64Vec2 target, const RailData& rail, F64Vec2& bouncePoint,
                                         F64Vec2& aim) {
    const F64Vec2 n = rail.InwardNormal;
    // The straight line from start to the image of target crosses the rail line at the bounce
    // point, with equal angles in and out. From (0,0) to (2,0) over a line at y = -2 the image is
    // (2,-4), so w = (2,-4), f = -4, t = 0.5 and the bounce is (1,-2).
    const F64Vec2 w = Mirror(target, rail) - start;
    if (F64Vec2::Dot(w, w) <= kTiny) {
        return false;
    }
    const F64 f = F64Vec2::Dot(w, n);
    // A path parallel to the rail never meets it, and the division below needs a nonzero f.
    if (F64::Abs(f) < kTiny) {
        return false;
    }
    const F64 t = (rail.CenterPathDist - F64Vec2::Dot(start, n)) / f;
    // The crossing must lie strictly between start and image, which holds only when start and
    // target are on the same side of the line. A point on the line itself fails too.
    if (!(t > F64() && t < F64::One)) {
        return false;
    }
    bouncePoint = start + w * t;
    aim = F64Vec2::Normalize(w);
    return true;
}

// Tells whether a ball centre at point can be touching this cushion within its length and away
// from the pockets. The out values are set on failure too: reason names the first test that
// failed, and lineError stays at the maximum if the rail has no length.
bool DefaultBankPlanner::IsOnValidRailSegment(F64Vec2 point, const RailData& rail, F64& segmentT, F64& lineError,
                                              std::string& reason) const {
    segmentT = F64();
    lineError = F64::MaxValue;
    reason = "unknown";
    const F64Vec2 along = rail.R2 - rail.R1;
    if (F64Vec2::Dot(along, along) <= kTiny) {
        reason = "zero-length-rail";
        return false;
    }
    const F64Vec2 n = rail.InwardNormal;
    // The segment is shifted inward to the line of ball centres, so segmentT is 0 beside R1 and 1
    // beside R2.
    const F64Vec2 a1 = rail.R1 + n * rail.BallCenterOffset;
    const F64Vec2 a2 = rail.R2 + n * rail.BallCenterOffset;
    segmentT = F64Vec2::Dot(point - a1, a2 - a1) / F64Vec2::Dot(a2 - a1, a2 - a1);
    lineError = F64::Abs(F64Vec2::Dot(point, n) - rail.CenterPathDist);
    // A bounce from TryMirrorBounce lies on the line by construction, so this tolerance only has
    // to absorb rounding; points from elsewhere are really tested by it.
    if (lineError > F64::FromDecimal4("0.002")) {
        reason = "point-not-on-effective-rail-line";
        return false;
    }
    if (segmentT < F64() || segmentT > F64::One) {
        reason = "point-outside-rail-segment";
        return false;
    }
    // Measured from each pocket centre, so a bounce within 1.2 pocket radii is refused even when
    // it lies on the segment.
    const F64 pocketLimit = C::POCKET_RADIUS * F64::FromDecimal4("1.2");
    for (const F64Vec3& pocket : gm.pocketPositions) {
        if (F64Vec2::DistanceFast(point, pocket.ToVec2()) < pocketLimit) {
            reason = "point-too-close-to-pocket";
            return false;
        }
    }
    // The table is centred on the origin, so the limits are half its size each way plus the slack:
    // a width of 2 would allow x from -1.05 to 1.05.
    const F64 slack = F64::FromDecimal4("0.05");
    if (point.x() < -C::TABLE_WIDTH / 2 - slack || point.x() > C::TABLE_WIDTH / 2 + slack) {
        reason = "point-outside-table-width";
        return false;
    }
    if (point.y() < -C::TABLE_HEIGHT / 2 - slack || point.y() > C::TABLE_HEIGHT / 2 + slack) {
        reason = "point-outside-table-height";
        return false;
    }
    reason = "valid";
    return true;
}

bool DefaultBankPlanner::IsValidBounce(F64Vec2 point, const RailData& rail) const {
    F64 segmentT, lineError;
    std::string reason;
    return IsOnValidRailSegment(point, rail, segmentT, lineError, reason);
}

// The same position along the shifted segment as segmentT, without the validity tests. The result
// may lie outside 0 to 1, and a rail too short to measure gives 0.
F64 DefaultBankPlanner::GetRailSegmentParameter(F64Vec2 point, const RailData& rail) const {
    const F64Vec2 n = rail.InwardNormal;
    const F64Vec2 a1 = rail.R1 + n * rail.BallCenterOffset;
    const F64Vec2 a2 = rail.R2 + n * rail.BallCenterOffset;
    const F64 lengthSqr = F64Vec2::Dot(a2 - a1, a2 - a1);
    if (lengthSqr <= kTiny) {
        return F64();
    }
    return F64Vec2::Dot(point - a1, a2 - a1) / lengthSqr;
}

std::string DefaultBankPlanner::FormatVector(F64Vec2 value) {
    return F::Format("({0:0.000},{1:0.000})", {F::Num(value.x().Float()), F::Num(value.y().Float())});
}

// Compares the direction from pocket to ball with the direction from pocket to table centre. It
// serves every pocket; indices from 4 up get the narrower side limits.
bool DefaultBankPlanner::IsSidePocketAngleAcceptable(int pocketIndex, F64Vec2 ballPos, F64Vec2 pocketPos,
                                                     const PoolBotSkillProfile& profile) const {
    const F64Vec2 toCentre = F64Vec2() - pocketPos;
    const F64Vec2 toBall = ballPos - pocketPos;
    // With the ball on the pocket point, or the pocket at the table centre, there is no angle to
    // judge and the shot passes.
    if (toCentre == F64Vec2() || toBall == F64Vec2()) {
        return true;
    }
    const int limit = PocketApproachDegrees(profile.TargetSelection, pocketIndex >= 4);
    // The cosine falls as the angle grows, so a larger dot product means a straighter approach. A
    // limit of 45 degrees asks for at least about 0.707.
    return F64Vec2::Dot(F64Vec2::Normalize(toCentre), F64Vec2::Normalize(toBall)) >= F64::Cos(limit * kDeg);
}

// aim must have unit length, or the shot would not be at MAX_POWER. ballId is the ball the cue
// ball should meet first, which for a combo is not the ball to be pocketed. Callers that do not
// ask about pocketing pass -1 and read only firstHitIs.
DefaultBankPlanner::Confirmation DefaultBankPlanner::Simulate(F64Vec2 aim, int ballId, int pocketedId) const {
    PoolMiniSimulator sim(gm);
    const PoolMiniSimulator::SimResult r = sim.SimulateShot(aim * C::MAX_POWER, ballId, 500);
    Confirmation c;
    c.firstHitIs = r.HitTargetBall && r.FirstBallHitId == ballId;
    c.pocketed = std::find(r.PocketedBallIds.begin(), r.PocketedBallIds.end(), pocketedId) != r.PocketedBallIds.end();
    c.scratched = r.CueBallScratched;
    return c;
}

// Every check runs its cheap tests and the score comparison before the simulation: the simulation works on
// its own copy of the table, so the order changes no result, only what is paid for rejected candidates.

void DefaultBankPlanner::CheckBankShot(PoolBall* ball, int pocketIndex, F64Vec2 pocketPos, const RailData& rail,
                                       const PoolBotSkillProfile& profile, BankPlan& bestPlan) {
    const SkillLevel ts = profile.TargetSelection;
    const F64Vec2 cue = Pos(gm.cueBall);
    const F64Vec2 b = Pos(ball);
    F64Vec2 p, unused;
    // In a bank the object ball makes the bounce, so the path is mirrored from the ball to the
    // pocket. The aim returned here is the ball's and not the cue ball's, hence unused.
    if (!TryMirrorBounce(b, pocketPos, rail, p, unused) || !IsValidBounce(p, rail)) {
        return;
    }
    if (PoolHelper::IsSegmentBlockedByBalls(gm, b, p, ball->Id, -1, ts) ||
        PoolHelper::IsSegmentBlockedByBalls(gm, p, pocketPos, ball->Id, -1, ts)) {
        return;
    }
    // k is the way the ball must leave. The cue ball's centre has to be one ball diameter behind
    // it at contact, and that ghost position is what the cue ball is aimed at.
    const F64Vec2 k = F64Vec2::Normalize(p - b);
    const F64Vec2 ghost = b - k * C::BALL_DIAMETER;
    if (!PoolHelper::IsDirectSegmentClear(gm, cue, ghost, 0, ball->Id, ts)) {
        return;
    }
    F64Vec2 u = ghost - cue;
    if (F64Vec2::Dot(u, u) <= kTiny) {
        return;
    }
    u = F64Vec2::Normalize(u);
    const F64 cut = F64Vec2::Dot(u, k);
    // cut is the cosine between the cue ball's path and the ball's: 1 is a full hit, and below
    // 0.2, beyond about 78 degrees, the contact is too thin. This also drops shots that would have
    // to strike the ball from its far side.
    if (cut < F64::FromDecimal4("0.2")) {
        return;
    }
    const F64 total = F64Vec2::DistanceFast(cue, ghost) + F64Vec2::DistanceFast(ghost, b) +
                      F64Vec2::DistanceFast(b, p) + F64Vec2::DistanceFast(p, pocketPos);
    if (!IsSidePocketAngleAcceptable(pocketIndex, b, pocketPos, profile)) {
        return;
    }
    // Path length weighted by thinness, lower being better. A length of 3 with a cut of 0.5 scores
    // 3 * 1.5 = 4.5, while a full hit scores just its length.
    const F64 score = total * (F64::One + (F64::One - cut));
    if (score >= bestPlan.Score || !Simulate(u, ball->Id, -1).firstHitIs) {
        return;
    }
    bestPlan.TargetBall = ball;
    bestPlan.Pocket = pocketIndex;
    bestPlan.ShotType = BankShotType::Bank;
    bestPlan.AimDir = u;
    bestPlan.ReflectionPoint = p;
    bestPlan.CutDot = cut;
    bestPlan.TotalDistance = total;
    bestPlan.Score = score;
    planner.SetIndirectDebug(cue, b, b, p, ball->Id, pocketIndex, pocketPos, BankShotType::Bank, ghost);
    planner.AddCandidatePoint(p);
    planner.AddCandidatePoint(ghost);
}

void DefaultBankPlanner::CheckKickShot(PoolBall* ball, int pocketIndex, F64Vec2 pocketPos, const RailData& rail,
                                       const PoolBotSkillProfile& profile, BankPlan& bestPlan) {
    const SkillLevel ts = profile.TargetSelection;
    const F64Vec2 cue = Pos(gm.cueBall);
    const F64Vec2 b = Pos(ball);
    const F64Vec2 m = pocketPos - b;
    if (m == F64Vec2()) {
        return;
    }
    // In a kick the cue ball makes the bounce and the ball goes straight to the pocket, so the
    // contact position is opposite the pocket.
    const F64Vec2 ghost = b - F64Vec2::Normalize(m) * C::BALL_DIAMETER;
    const F64 clearance = C::BALL_RADIUS + C::fakeBallRadius;
    // The cue ball must fit at the contact position without overlapping any cushion, not just the
    // one it bounces off. A ball resting against a cushion often fails here for pockets that need
    // a hit from the cushion side.
    for (const F64Vec4& c : gm.railCapsules) {
        F64Vec2 closest;
        if (PoolMath2D::ClosestPointOnLineSegmentToPoint(ghost, F64Vec2(c.x(), c.y()), F64Vec2(c.z(), c.w()), closest) <
            clearance) {
            return;
        }
    }
    F64Vec2 p, u;
    if (!TryMirrorBounce(cue, ghost, rail, p, u) || !IsValidBounce(p, rail)) {
        return;
    }
    // q is the ideal side to arrive from and v the side of the bounce point, both seen from the
    // ball. Their cosine must be at least that of 40 degrees, about 0.766, or the ball could not
    // be sent towards the pocket.
    const F64Vec2 q = F64Vec2::Normalize(b - pocketPos);
    const F64Vec2 v = F64Vec2::Normalize(p - b);
    const F64 c = F64Vec2::Dot(v, q);
    if (c <= F64() || c < F64::Cos(40 * F64::Pi / F64::FromInt(180))) {
        return;
    }
    if (PoolHelper::IsSegmentBlockedByBalls(gm, cue, p, 0, -1, ts) ||
        PoolHelper::IsSegmentBlockedByBalls(gm, p, ghost, 0, ball->Id, ts) ||
        PoolHelper::IsSegmentBlockedByBalls(gm, b, pocketPos, ball->Id, -1, ts)) {
        return;
    }
    // Only the cue ball's travel counts here, unlike the bank's total, which includes the ball's
    // way to the pocket.
    const F64 total = F64Vec2::DistanceFast(cue, p) + F64Vec2::DistanceFast(p, ghost);
    if (!IsSidePocketAngleAcceptable(pocketIndex, b, pocketPos, profile)) {
        return;
    }
    // The fixed factor makes kicks costlier. A travel of 2 with c = 0.9 scores 2 * 1.1 * 1.5 =
    // 3.3.
    const F64 score = total * (F64::FromInt(2) - c) * F64::FromDecimal4("1.5");
    if (score >= bestPlan.Score || !Simulate(u, ball->Id, -1).firstHitIs) {
        return;
    }
    bestPlan.Pocket = pocketIndex;
    bestPlan.TargetBall = ball;
    bestPlan.TotalDistance = total;
    bestPlan.AimDir = u;
    bestPlan.Score = score;
    bestPlan.ShotType = BankShotType::Kick;
    bestPlan.ReflectionPoint = p;
    planner.SetIndirectDebug(cue, b, ghost, p, ball->Id, pocketIndex, pocketPos);
    planner.AddCandidatePoint(p);
}

void DefaultBankPlanner::CheckComboShot(PoolBall* targetBall, int pocketIndex, F64Vec2 pocketPos,
                                        const PoolBotSkillProfile& profile, BankPlan& bestPlan) {
    const SkillLevel ts = profile.TargetSelection;
    const F64Vec2 cue = Pos(gm.cueBall);
    const F64Vec2 t = Pos(targetBall);
    const F64Vec2 m = pocketPos - t;
    if (m == F64Vec2()) {
        return;
    }
    // Where the contact ball's centre must be when it strikes the target ball. The chain is worked
    // out backwards from the pocket: this point first, then the contact ball's direction, then the
    // cue ball's own ghost position.
    const F64Vec2 targetGhost = t - F64Vec2::Normalize(m) * C::BALL_DIAMETER;
    for (PoolBall* contact : gm.balls) {
        // The cue ball and the target cannot serve as the ball in between; every other ball on the
        // table is tried.
        if (contact == nullptr || contact->IsPocketed || contact->Id == 0 || contact == targetBall) {
            continue;
        }
        const F64Vec2 cpos = Pos(contact);
        F64Vec2 k = targetGhost - cpos;
        if (F64Vec2::Dot(k, k) <= kTiny) {
            continue;
        }
        k = F64Vec2::Normalize(k);
        const F64Vec2 ghost = cpos - k * C::BALL_DIAMETER;
        F64Vec2 u = ghost - cue;
        if (F64Vec2::Dot(u, u) <= kTiny) {
            continue;
        }
        u = F64Vec2::Normalize(u);
        // Only the cue ball's hit on the contact ball is measured; the angle of the second
        // collision does not enter the score.
        const F64 cut = F64Vec2::Dot(u, k);
        if (cut < F64::FromDecimal4("0.2")) {
            continue;
        }
        if (!PoolHelper::IsDirectSegmentClear(gm, cue, ghost, 0, contact->Id, ts) ||
            PoolHelper::IsSegmentBlockedByBalls(gm, cpos, t, contact->Id, targetBall->Id, ts) ||
            PoolHelper::IsSegmentBlockedByBalls(gm, t, pocketPos, targetBall->Id, -1, ts)) {
            continue;
        }
        const F64 total = F64Vec2::DistanceFast(cue, ghost) + F64Vec2::DistanceFast(ghost, cpos) +
                          F64Vec2::DistanceFast(cpos, t) + F64Vec2::DistanceFast(t, pocketPos);
        if (!IsSidePocketAngleAcceptable(pocketIndex, t, pocketPos, profile)) {
            continue;
        }
        // Doubled because two collisions must go right: a length of 3 with a cut of 0.8 scores 3 *
        // 1.2 * 2 = 7.2.
        const F64 score = total * (F64::One + (F64::One - cut)) * F64::FromDecimal4("2.0");
        if (score >= bestPlan.Score) {
            continue;
        }
        const Confirmation sim = Simulate(u, contact->Id, targetBall->Id);
        // Stricter than the other checks: the target must also drop and the cue ball must stay on
        // the table.
        if (!sim.firstHitIs || !sim.pocketed || sim.scratched) {
            continue;
        }
        bestPlan.AimDir = u;
        bestPlan.Pocket = pocketIndex;
        bestPlan.TargetBall = targetBall;
        bestPlan.Score = score;
        bestPlan.ShotType = BankShotType::Combo;
        // A combo has no rail bounce, so this field carries the cue ball's contact position
        // instead.
        bestPlan.ReflectionPoint = ghost;
        bestPlan.CutDot = cut;
        bestPlan.TotalDistance = total;
        bestPlan.ContactBall = contact;
        planner.SetIndirectDebug(cue, t, targetGhost, ghost, targetBall->Id, pocketIndex, pocketPos, BankShotType::Combo,
                                 ghost);
        planner.AddCandidatePoint(ghost);
    }
}

void DefaultBankPlanner::CheckKickContactShot(PoolBall* ball, const RailData& rail, const PoolBotSkillProfile& profile,
                                              BankPlan& bestPlan) {
    const SkillLevel ts = profile.TargetSelection;
    const F64Vec2 cue = Pos(gm.cueBall);
    const F64Vec2 b = Pos(ball);
    F64Vec2 p, u;
    // Aims at the ball's centre and not at a ghost position, because any contact will do and no
    // pocket direction matters.
    if (!TryMirrorBounce(cue, b, rail, p, u) || !IsValidBounce(p, rail)) {
        return;
    }
    if (PoolHelper::IsSegmentBlockedByBalls(gm, cue, p, 0, ball->Id, ts) ||
        PoolHelper::IsSegmentBlockedByBalls(gm, p, b, 0, ball->Id, ts)) {
        return;
    }
    const F64 total = F64Vec2::DistanceFast(cue, p) + F64Vec2::DistanceFast(p, b);
    // The factor scales every kick contact alike, so it does not change which one wins within
    // TryFindKickContactPlan: a path of 2.5 scores 3.
    const F64 score = total * F64::FromDecimal4("1.2");
    if (score >= bestPlan.Score || !Simulate(u, ball->Id, -1).firstHitIs) {
        return;
    }
    bestPlan.AimDir = u;
    bestPlan.Pocket = -1;
    bestPlan.TotalDistance = total;
    bestPlan.TargetBall = ball;
    bestPlan.Score = score;
    bestPlan.ShotType = BankShotType::KickContact;
    bestPlan.ReflectionPoint = p;
    planner.SetIndirectDebug(cue, b, Mirror(b, rail), p, ball->Id, -1, F64Vec2(), BankShotType::KickContact, p);
    planner.AddCandidatePoint(p);
}

bool DefaultBankPlanner::TryFindBestIndirectPlan(const PoolBotSkillProfile& profile, F64, PoolBall*& bestBall,
                                                 int& bestPocket, F64Vec2& bestAimDir, BankPlan& bestPlan) {
    bestBall = nullptr;
    bestPocket = -1;
    bestAimDir = F64Vec2();
    bestPlan = BankPlan();
    // A fresh plan's score must be replaced, because candidates win only by being lower. The
    // untouched maximum later marks that nothing was found.
    bestPlan.Score = F64::MaxValue;
    const std::vector<PoolBall*> legal = planner.GetLegalTargetBallsForCurrentTurn();
    if (legal.empty() || gm.cueBall == nullptr) {
        return false;
    }
    const std::vector<RailData> rails = BuildRailData();
    std::vector<F64Vec2> aimPoints;
    // Aim points depend on the pocket and the profile but not on the ball, so they are worked out
    // once. Their order must match pocketPositions, as the index is passed on as the pocket
    // number.
    for (size_t p = 0; p < gm.pocketPositions.size(); ++p) {
        aimPoints.push_back(GetPocketAimPoint(static_cast<int>(p), profile));
    }
    const bool combos = profile.ComboShot == SkillLevel::High || profile.ComboShot == SkillLevel::Pro;
    // All checks share one plan, and the ball is the outermost loop. An equal score therefore
    // stays with the earlier legal ball, whatever the type of shot.
    for (PoolBall* ball : legal) {
        if (ball->IsPocketed || ball->Id == 0) {
            continue;
        }
        for (size_t p = 0; p < aimPoints.size(); ++p) {
            for (const RailData& rail : rails) {
                CheckKickShot(ball, static_cast<int>(p), aimPoints[p], rail, profile, bestPlan);
            }
        }
        for (size_t p = 0; p < aimPoints.size(); ++p) {
            for (const RailData& rail : rails) {
                CheckBankShot(ball, static_cast<int>(p), aimPoints[p], rail, profile, bestPlan);
            }
        }
        if (combos) {
            for (size_t p = 0; p < aimPoints.size(); ++p) {
                CheckComboShot(ball, static_cast<int>(p), aimPoints[p], profile, bestPlan);
            }
        }
    }
    // Must come before the log line, which reads the ball's id; without an accepted candidate
    // TargetBall is still null.
    if (bestPlan.Score == F64::MaxValue) {
        return false;
    }
    bestBall = bestPlan.TargetBall;
    bestPocket = bestPlan.Pocket;
    bestAimDir = bestPlan.AimDir;
    planner.BotLog(F::Format("[BOT-DECISION] {0} -> ball {1} into pocket {2} (score {3:0.000})",
                             {F::Str(ToString(bestPlan.ShotType)), F::Int(bestBall->Id), F::Int(bestPocket),
                              F::Num(bestPlan.Score.Float())}));
    return true;
}

bool DefaultBankPlanner::TryFindKickContactPlan(const PoolBotSkillProfile& profile, PoolBall*& bestBall,
                                                F64Vec2& bestAimDir, BankPlan& bestPlan) {
    bestBall = nullptr;
    bestAimDir = F64Vec2();
    bestPlan = BankPlan();
    bestPlan.Score = F64::MaxValue;
    const std::vector<PoolBall*> legal = planner.GetLegalTargetBallsForCurrentTurn();
    if (legal.empty() || gm.cueBall == nullptr) {
        return false;
    }
    const std::vector<RailData> rails = BuildRailData();
    for (PoolBall* ball : legal) {
        if (ball->IsPocketed || ball->Id == 0) {
            continue;
        }
        // No pocket loop is needed, since these shots only have to touch a legal ball. The plan
        // starts afresh, so they never compete with banks, kicks or combos.
        for (const RailData& rail : rails) {
            CheckKickContactShot(ball, rail, profile, bestPlan);
        }
    }
    if (bestPlan.Score == F64::MaxValue) {
        return false;
    }
    bestBall = bestPlan.TargetBall;
    bestAimDir = bestPlan.AimDir;
    planner.BotLog(F::Format("[BOT-DECISION] Kick contact -> ball {0} (rail bounce, just make contact, score {1:0.000})",
                             {F::Int(bestBall->Id), F::Num(bestPlan.Score.Float())}));
    return true;
}

} // namespace sim
