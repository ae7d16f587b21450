/*
 * Chooses the bot's shot by testing kinds of shot in a fixed order and returning at the first that
 * gives a usable plan. Direct pots and plain contacts share one geometric evaluator,
 * EvaluateGhostPlan, which runs strictly for pots and loosely for contacts; break, indirect and
 * safety shots are delegated to the three helper planners. Results travel through reference
 * parameters where a lower score is better, and accepted plans also leave their geometry in the
 * debug fields that TryGetBotAimDebug reads. The table is read afresh from the game manager on
 * each call, so ball pointers in the results belong to it.
 */
#include "sim/bot/PoolBotPlanner.h"

#include <algorithm>
#include <string>

#include "sim/bot/DefaultBankPlanner.h"
#include "sim/bot/PoolBotBreakPlanner.h"
#include "sim/bot/PoolBotSafetyPlanner.h"
#include "sim/bot/PoolHelper.h"
#include "sim/bot/PoolMath2D.h"
#include "sim/bot/SimFormat.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

namespace sim {

namespace {

using C = PoolConstants;
using F = SimFormat;

// Degrees to radians, cut to four places like every decimal of the planner.
constexpr F64 kDeg = F64::FromDecimal4("0.01745329252");
// Pins the truncated constant: 0.0174 x 2^32 is 74732430 after truncation, which is 0x474538E. A
// half turn therefore comes out as 180 x 0.0174 = 3.132 rather than pi, and the angles below all
// carry that small shortfall. Changing the precision would shift aim points and break agreement
// with results computed so far.
static_assert(kDeg.Raw == 0x474538E);

// Half-width of a pocket's arc, in degrees, by target selection.
int ArcHalfWidthDegrees(SkillLevel s) {
    // The width ends up in the arc limits reported for debugging. The aim point is the middle of
    // the arc, so a wider or narrower arc leaves it in place apart from rounding.
    switch (s) {
    case SkillLevel::Medium: return 45;
    case SkillLevel::High: return 30;
    case SkillLevel::Pro: return 10;
    default: return 65;
    }
}

// How far from straight on a ball may come at a side pocket, in degrees.
int SidePocketLimitDegrees(SkillLevel s) {
    // A higher limit accepts flatter approaches, so here a stronger player gets the larger number,
    // the reverse of the arc widths above. Levels without a case of their own get the strictest
    // limit, 30.
    switch (s) {
    case SkillLevel::Medium: return 40;
    case SkillLevel::High: return 50;
    case SkillLevel::Pro: return 65;
    default: return 30;
    }
}

// Turns each corner's direction 15 degrees toward the corner's diagonal.
int PocketOffsetDegrees(int pocketIdx) {
    // The signs are tied to the order of gm.pocketPositions: indices 0 to 3 are treated as corners
    // and 4 upward as side pockets, which stay unturned. Reordering the pockets means changing
    // this function and the side-pocket test in EvaluateGhostPlan together.
    if (pocketIdx == 0 || pocketIdx == 3) {
        return -15;
    }
    if (pocketIdx == 1 || pocketIdx == 2) {
        return 15;
    }
    return 0;
}

// Id 0 is the cue ball. LegalTargets already filters these cases, but the public search methods
// accept a list from any caller, so they check again.
bool Usable(const PoolBall* b) { return b != nullptr && !b->IsPocketed && b->Id != 0; }

F64Vec2 Pos(const PoolBall* b) { return b->Position.ToVec2(); }

} // namespace

// Members are built in declaration order, so the bank planner receives *this before breakPlanner
// and the debug fields exist. Its constructor must not call back into anything that uses them.
PoolBotPlanner::PoolBotPlanner(PoolGameManager& gm)
    : gm(gm), safetyPlanner(std::make_unique<PoolBotSafetyPlanner>(gm)),
      bankPlanner(std::make_unique<DefaultBankPlanner>(gm, *this)),
      breakPlanner(std::make_unique<PoolBotBreakPlanner>(gm)) {
    botSimLogs = true;
}

// Defined here because the header only forward-declares two of the helper planners, and unique_ptr
// needs the complete types to delete them.
PoolBotPlanner::~PoolBotPlanner() = default;

PoolBotPlanner::BreakStrategy PoolBotPlanner::LastBreakStrategy() const { return breakPlanner->LastStrategy; }

// Keeps the order of gm.balls, which later decides ties between equal scores. In a state other
// than the two named here, every ball on the table except the cue ball is legal, the 8 included.
std::vector<PoolBall*> PoolBotPlanner::LegalTargets(const PoolGameManager& gm, const PoolPlayer* player) {
    std::vector<PoolBall*> out;
    for (PoolBall* ball : gm.balls) {
        if (ball == nullptr || ball->IsPocketed || ball->Id == 0) {
            continue;
        }
        if (gm.state == "OpenTable") {
            if (ball->Id == 8) {
                continue;
            }
        } else if (gm.state == "Decided") {
            // Without a shooter there is no group to play.
            if (player == nullptr) {
                continue;
            }
            // A player on the black may only play ball 8; otherwise the colours must match. The
            // conditional picks which of the two mismatches to test, so a match falls through to
            // push_back.
            if (player->colorType == ColorType::Black ? ball->Id != 8 : ball->colorType != player->colorType) {
                continue;
            }
        }
        out.push_back(ball);
    }
    return out;
}

// Compares by address, so turnPlayer must point into gm.players. A null turnPlayer counts as not
// being the first player and yields players[0]; a single player on turn has no opponent and yields
// null.
const PoolPlayer* PoolBotPlanner::OtherPlayer(const PoolGameManager& gm) {
    if (gm.players.empty()) {
        return nullptr;
    }
    if (gm.turnPlayer == &gm.players[0]) {
        return gm.players.size() > 1 ? &gm.players[1] : nullptr;
    }
    return &gm.players[0];
}

std::vector<PoolBall*> PoolBotPlanner::GetLegalTargetBallsForCurrentTurn() const {
    return LegalTargets(gm, gm.turnPlayer);
}

std::vector<PoolBall*> PoolBotPlanner::GetLegalTargetBallsForPlayer(const PoolPlayer* player) const {
    return LegalTargets(gm, player);
}

const PoolPlayer* PoolBotPlanner::GetOtherPlayer() const { return OtherPlayer(gm); }

// Partial selection sort on the caller's buffer: it is first filled with 0..n-1, then the k
// nearest are swapped to the front in order of distance. With distances 5, 1, 3 and k = 2 the
// buffer goes 0,1,2 to 1,0,2 to 1,2,0 and the result is 2. Entries past k are still valid indices
// but unsorted, and a null ball leaves the plain numbering and returns 0.
int PoolBotPlanner::GetKNearestPocketIndicesToBall(const PoolBall* ball, int k, std::span<int> outIndices) const {
    const int n = static_cast<int>(std::min(gm.pocketPositions.size(), outIndices.size()));
    for (int i = 0; i < n; ++i) {
        outIndices[static_cast<size_t>(i)] = i;
    }
    if (n == 0 || ball == nullptr) {
        return 0;
    }
    k = std::clamp(k, 0, n);
    const F64Vec2 p = Pos(ball);
    // The argument is a slot in outIndices, not a pocket number; after a swap the two differ.
    const auto dist = [&](int entry) {
        return F64Vec2::Distance(p, gm.pocketPositions[static_cast<size_t>(outIndices[static_cast<size_t>(entry)])].ToVec2());
    };
    for (int i = 0; i < k; ++i) {
        int best = i;
        F64 bestDist = dist(i);
        for (int j = i + 1; j < n; ++j) {
            const F64 d = dist(j);
            if (d < bestDist) {
                bestDist = d;
                best = j;
            }
        }
        std::swap(outIndices[static_cast<size_t>(i)], outIndices[static_cast<size_t>(best)]);
    }
    return k;
}

int PoolBotPlanner::GetNearestPocketIndexToBall(const PoolBall* ball) const {
    // The result for null is 0, which is also a real pocket index, so a caller that needs to tell
    // them apart must check the ball first.
    if (ball == nullptr) {
        return 0;
    }
    return PoolHelper::GetNearestPocketIndexToPos(Pos(ball), gm.pocketPositions);
}

// Distances are taken from the table origin when there is no cue ball. Null entries are skipped,
// the earlier ball wins a tie, and a list with no ball gives null. Nothing here tests whether the
// way is clear.
PoolBall* PoolBotPlanner::GetNearestToCueFromList(const std::vector<PoolBall*>& list) const {
    PoolBall* best = nullptr;
    F64 bestDist = F64::MaxValue;
    const F64Vec2 cue = gm.cueBall != nullptr ? Pos(gm.cueBall) : F64Vec2();
    for (PoolBall* ball : list) {
        if (ball == nullptr) {
            continue;
        }
        const F64 d = F64Vec2::Distance(Pos(ball), cue);
        // The null test lets the first ball in whatever its distance, so a non-empty list of balls
        // cannot come back empty-handed.
        if (best == nullptr || d < bestDist) {
            best = ball;
            bestDist = d;
        }
    }
    return best;
}

PoolBotPlanner::ShotType PoolBotPlanner::MapBankShotType(BankShotType bankType) {
    switch (bankType) {
    case BankShotType::Bank: return ShotType::Bank;
    case BankShotType::Kick: return ShotType::Kick;
    case BankShotType::Combo: return ShotType::Combo;
    case BankShotType::KickContact: return ShotType::KickContact;
    }
    return ShotType::Direct;
}

// The skill level sets how many pockets are tried per ball: one for Low, two for Medium, four for
// High and up to six for Pro. Off gets none for direct pots but one for contact, so even the
// weakest bot can still aim at a ball.
int PoolBotPlanner::PocketsFor(const PoolBall* ball, SkillLevel selection, bool direct, std::array<int, 6>& out) {
    const int pocketCount = static_cast<int>(std::min<size_t>(gm.pocketPositions.size(), out.size()));
    switch (selection) {
    case SkillLevel::Off:
        if (direct) {
            return 0;
        }
        [[fallthrough]];
    case SkillLevel::Low:
        // Without pockets the nearest-pocket lookup has no meaningful answer, so zero pockets are
        // reported instead of a made-up index.
        if (pocketCount == 0) {
            return 0;
        }
        out[0] = GetNearestPocketIndexToBall(ball);
        return 1;
    case SkillLevel::Medium:
    case SkillLevel::High: {
        // The member buffer is overwritten on each call, hence the copy into the caller's array
        // before returning. k is already capped to the pocket count, so copy_n stays within both
        // arrays.
        const int k = GetKNearestPocketIndicesToBall(ball, selection == SkillLevel::Medium ? 2 : 4, _kNearestPocketBuf);
        std::copy_n(_kNearestPocketBuf.begin(), k, out.begin());
        return k;
    }
    case SkillLevel::Pro:
        for (int i = 0; i < pocketCount; ++i) {
            out[static_cast<size_t>(i)] = i;
        }
        return pocketCount;
    }
    return 0;
}

bool PoolBotPlanner::TrySelectBotShot(const PoolBotSkillProfile& profile, PoolBall*& bestBall, int& bestPocket,
                                      F64Vec2& bestAimDir, ShotType& bestShotType) {
    // Resets the results and the debug flags first, so an early false return leaves no plan from a
    // previous turn visible.
    bestBall = nullptr;
    bestPocket = -1;
    bestAimDir = F64Vec2();
    bestShotType = ShotType::Direct;
    ClearCandidatePoints();
    _dbgHasPotPlan = false;
    _dbgHasIndirectPlan = false;
    // A table without a cue ball (a layout not yet given) has nothing to plan from.
    if (gm.cueBall == nullptr) {
        return false;
    }
    const F64Vec2 cue = Pos(gm.cueBall);

    // When the break planner declines, the first shot goes through the ordinary stages below.
    if (gm.shotNumber == 0 &&
        breakPlanner->TrySelectBreakShot(profile, bestBall, bestPocket, bestAimDir, bestShotType)) {
        return true;
    }

    const std::vector<PoolBall*> legal = GetLegalTargetBallsForCurrentTurn();
    if (legal.empty()) {
        return false;
    }

    if (profile.TargetSelection > SkillLevel::Off) {
        std::vector<PotPlan> plans;
        plans.reserve(64);
        std::array<int, 6> pockets{};
        for (PoolBall* ball : legal) {
            if (!Usable(ball)) {
                continue;
            }
            const int count = PocketsFor(ball, profile.TargetSelection, true, pockets);
            for (int i = 0; i < count; ++i) {
                // A fresh maximum for every pair turns the evaluator into an accept-or-reject
                // test, so each accepted pair is collected rather than only those that beat an
                // earlier one. Moving this outside the loop would change what reaches the sort.
                F64 score = F64::MaxValue;
                PoolBall* found = nullptr;
                int pocket = -1;
                F64Vec2 aim;
                EvaluateGhostPlan(cue, ball, pockets[static_cast<size_t>(i)], profile, true, score, found, pocket, aim);
                if (found != nullptr) {
                    plans.push_back({found, pocket, aim, score});
                }
            }
        }
        if (!plans.empty()) {
            // Equal scores keep their evaluation order: the first evaluated plan wins a tie.
            std::stable_sort(plans.begin(), plans.end(),
                             [](const PotPlan& a, const PotPlan& b) { return a.Score.CompareTo(b.Score) < 0; });
            const PotPlan& best = plans.front();
            bestBall = best.Ball;
            bestPocket = best.Pocket;
            bestAimDir = best.AimDir;
            BotLog(F::Format("[BOT-DECISION] Direct pot -> ball {0} into pocket {1} (score {2:0.000})",
                             {F::Int(best.Ball->Id), F::Int(best.Pocket), F::Num(best.Score.Float())}));
            bestShotType = ShotType::Direct;
            return true;
        }
    }

    // Reached only when no direct pot was accepted. One of the three skills above Medium is enough
    // to start the search; the whole profile is passed on to the bank planner.
    if (profile.BankShot > SkillLevel::Medium || profile.KickShot > SkillLevel::Medium ||
        profile.ComboShot > SkillLevel::Medium) {
        PoolBall* ball = nullptr;
        int pocket = -1;
        F64Vec2 aim;
        PoolBotBankPlanner::BankPlan plan;
        if (bankPlanner->TryFindBestIndirectPlan(profile, F64::FromInt(2), ball, pocket, aim, plan)) {
            bestBall = ball;
            bestPocket = pocket;
            bestAimDir = aim;
            BotLog(F::Format("[BOT-DECISION] {0} -> ball {1} into pocket {2} (score {3:0.000})",
                             {F::Str(ToString(plan.ShotType)), F::Int(ball->Id), F::Int(pocket),
                              F::Num(plan.Score.Float())}));
            bestShotType = MapBankShotType(plan.ShotType);
            return true;
        }
    }

    // Same evaluator with the pot requirements lifted: thin cuts, a blocked way to the pocket and
    // a guarding black no longer rule a plan out, but the cue ball's own path must still be clear.
    // The pocket found only shaped the aim direction, though bestPocket still reports it.
    if (TryFindBestPlan(legal, profile, false, bestBall, bestPocket, bestAimDir)) {
        BotLog(F::Format("[BOT-DECISION] Contact -> ball {0} (no pocket, just make contact)", {F::Int(bestBall->Id)}));
        bestShotType = ShotType::Contact;
        return true;
    }

    if (profile.KickShot > SkillLevel::Off) {
        // Locals keep a failed search from leaving partial values in the caller's results. The
        // safety stage does the same, and there a plan can even be found and then turned down.
        PoolBall* ball = nullptr;
        F64Vec2 aim;
        PoolBotBankPlanner::BankPlan plan;
        if (bankPlanner->TryFindKickContactPlan(profile, ball, aim, plan)) {
            bestBall = ball;
            bestAimDir = aim;
            bestPocket = -1;
            BotLog(F::Format("[BOT-DECISION] Kick contact -> ball {0} (rail bounce, just make contact, score {1:0.000})",
                             {F::Int(ball->Id), F::Num(plan.Score.Float())}));
            bestShotType = ShotType::KickContact;
            return true;
        }
    }

    if (profile.SafetyPlay > SkillLevel::Low) {
        PoolBall* ball = nullptr;
        F64Vec2 aim;
        PoolBotSafetyPlanner::SafetyPlan plan;
        if (safetyPlanner->TryFindBestSafetyPlan(profile, ball, aim, plan)) {
            // The number of replies the bot will tolerate leaving: 1 at Medium, 2 at High, 3 above
            // that. A plan leaving the opponent 2 options is thus refused at Medium, which moves
            // on to desperation, but played at High.
            const int limit = profile.SafetyPlay == SkillLevel::Medium ? 1 : profile.SafetyPlay == SkillLevel::High ? 2 : 3;
            if (plan.OpponentOptions <= limit) {
                bestBall = ball;
                bestAimDir = aim;
                bestPocket = -1;
                BotLog(F::Format("[BOT-DECISION] Safety -> ball {0} (opponent options: {1})",
                                 {F::Int(ball->Id), F::Int(plan.OpponentOptions)}));
                bestShotType = ShotType::Safety;
                return true;
            }
        }
    }

    if (TryFindDesperationContact(legal, profile, bestBall, bestPocket, bestAimDir)) {
        BotLog(F::Format("[BOT-DECISION] Desperation -> ball {0} (no clear shot found, attempting contact)",
                         {F::Int(bestBall->Id)}));
    } else {
        // Last resort: aim at the centre of the nearest legal ball whatever stands between. The
        // list was checked for emptiness above and LegalTargets adds no null entries, so bestBall
        // is set here.
        bestBall = GetNearestToCueFromList(legal);
        bestPocket = GetNearestPocketIndexToBall(bestBall);
        bestAimDir = F64Vec2::Normalize(Pos(bestBall) - cue);
        BotLog(F::Format("[BOT-DECISION] Fallback -> ball {0} (no clear contact, may foul)", {F::Int(bestBall->Id)}));
    }
    bestShotType = ShotType::Desperation;
    return true;
}

// One running best score is handed through all pairs, and the evaluator overwrites the results
// only for a strictly lower one. The first evaluated pair therefore wins a tie, and no list of
// plans is needed.
bool PoolBotPlanner::TryFindBestPlan(const std::vector<PoolBall*>& legalTargets, const PoolBotSkillProfile& profile,
                                     bool requirePotPathClear, PoolBall*& bestBall, int& bestPocket, F64Vec2& bestAim) {
    bestBall = nullptr;
    bestPocket = -1;
    bestAim = F64Vec2();
    if (gm.cueBall == nullptr) {
        return false;
    }
    const F64Vec2 cue = Pos(gm.cueBall);
    F64 bestScore = F64::MaxValue;
    std::array<int, 6> pockets{};
    for (PoolBall* ball : legalTargets) {
        if (!Usable(ball)) {
            continue;
        }
        const int count = PocketsFor(ball, profile.TargetSelection, false, pockets);
        for (int i = 0; i < count; ++i) {
            EvaluateGhostPlan(cue, ball, pockets[static_cast<size_t>(i)], profile, requirePotPathClear, bestScore,
                              bestBall, bestPocket, bestAim);
        }
    }
    return bestBall != nullptr;
}

// For each ball, tries 16 cue-ball contact positions on a circle of two ball radii and takes the
// first that can be reached. Between balls the shortest distance to the chosen position wins. No
// pocket geometry or scratch risk is weighed; the pocket returned is simply the one nearest to the
// ball.
bool PoolBotPlanner::TryFindDesperationContact(const std::vector<PoolBall*>& legalTargets,
                                               const PoolBotSkillProfile& profile, PoolBall*& bestBall,
                                               int& bestPocket, F64Vec2& bestAim) {
    bestBall = nullptr;
    bestPocket = -1;
    bestAim = F64Vec2();
    if (gm.cueBall == nullptr) {
        return false;
    }
    const F64Vec2 cue = Pos(gm.cueBall);
    F64 bestDist = F64::MaxValue;
    // 360 / 16 gives 22.5 degrees per step.
    const F64 step = F64::FromInt(360) / F64::FromInt(16);
    const F64 contactRadius = 2 * C::BALL_RADIUS;
    for (PoolBall* ball : legalTargets) {
        if (!Usable(ball)) {
            continue;
        }
        const F64Vec2 b = Pos(ball);
        const F64Vec2 u = F64Vec2::Normalize(b - cue);
        // The direction from cue ball to target, so step 0 lies on the line through the ball's
        // centre. Aiming there is a full hit, and the following steps move away to either side.
        const F64 base = F64::Atan2(u.y(), u.x());
        // Around the ball from the far side of the cue line: 0, -1, +1, -2, +2, ..., -7, +7, -8 steps.
        for (int i = 0; i < 16; ++i) {
            // Folds the counter into alternating steps: i = 3 gives (3 + 1) / 2 = 2, negated to
            // -2, and i = 4 gives +2.
            int k = (i + (i & 1)) / 2;
            if (i & 1) {
                k = -k;
            }
            const F64 angle = base + (step * k) * kDeg;
            const F64Vec2 m = b + F64Vec2(F64::Cos(angle), F64::Sin(angle)) * contactRadius;
            // The cue ball already stands at this position, which would leave no direction to
            // normalize.
            if (m == cue) {
                continue;
            }
            if (PoolHelper::IsDirectSegmentClear(gm, cue, m, 0, ball->Id, profile.TargetSelection)) {
                const F64 d = F64Vec2::Distance(cue, m);
                if (d < bestDist) {
                    bestDist = d;
                    bestBall = ball;
                    bestPocket = GetNearestPocketIndexToBall(ball);
                    bestAim = F64Vec2::Normalize(m - cue);
                }
                // Stops at the first reachable position even if it did not beat another ball, so a
                // later position of the same ball is not considered.
                break;
            }
        }
    }
    return bestBall != nullptr;
}

// Starts from the maximum score so that acceptance depends on this spot alone. An accepted spot
// also replaces the pot geometry in the debug fields, with testCuePos as the cue position.
bool PoolBotPlanner::TryEvaluatePlacementPos(F64Vec2 testCuePos, PoolBall* target, int pocketIdx,
                                             const PoolBotSkillProfile& profile, F64& score) {
    score = F64::MaxValue;
    PoolBall* found = nullptr;
    int pocket = -1;
    F64Vec2 aim;
    EvaluateGhostPlan(testCuePos, target, pocketIdx, profile, true, score, found, pocket, aim);
    return found != nullptr;
}

bool PoolBotPlanner::TryGetPocketAimPoint(int pocketIdx, const PoolBotSkillProfile& profile, F64Vec2& aimPoint,
                                          F64& arcMin, F64& arcMax) const {
    // The index is not checked here; it must be a valid pocket. The z component of a pocket
    // position holds its radius.
    const F64Vec3& pocket = gm.pocketPositions[static_cast<size_t>(pocketIdx)];
    const F64Vec2 centre = pocket.ToVec2();
    // The table centre is the origin, so this vector points from the pocket into the table. A
    // pocket at (0, -1) with radius 0.1 and no corner offset gives a heading of 90 degrees and an
    // aim point near (0, -0.9), on the table side of the pocket. When the vector is zero, the arc
    // limits are left unwritten.
    const F64Vec2 v = F64Vec2() - centre;
    if (v == F64Vec2()) {
        aimPoint = centre;
        return false;
    }
    const F64 h = F64::Atan2(v.y(), v.x()) + PocketOffsetDegrees(pocketIdx) * kDeg;
    const F64 w = ArcHalfWidthDegrees(profile.TargetSelection) * kDeg;
    arcMin = h - w;
    arcMax = h + w;
    const F64Vec2 e1(F64::Cos(arcMin), F64::Sin(arcMin));
    const F64Vec2 e2(F64::Cos(arcMax), F64::Sin(arcMax));
    F64Vec2 b = e1 + e2;
    // The two edge directions cancel only for a half-width of 90 degrees; the widest in use is 65,
    // so the fallback to e1 is a guard for changed tables.
    b = b != F64Vec2() ? F64Vec2::Normalize(b) : e1;
    aimPoint = centre + b * pocket.z();
    return true;
}

void PoolBotPlanner::EvaluateGhostPlan(F64Vec2 cuePos, PoolBall* target, int pocketIdx,
                                       const PoolBotSkillProfile& profile, bool requirePotPathClear, F64& bestScore,
                                       PoolBall*& bestBall, int& bestPocket, F64Vec2& bestAim) {
    if (target == nullptr || pocketIdx < 0 || static_cast<size_t>(pocketIdx) >= gm.pocketPositions.size()) {
        return;
    }
    const F64Vec3& pocket = gm.pocketPositions[static_cast<size_t>(pocketIdx)];
    const F64Vec2 centre = pocket.ToVec2();
    const F64 r = pocket.z();
    const F64Vec2 ballPos = Pos(target);
    const SkillLevel selection = profile.TargetSelection;

    // No pot into a pocket that the black guards (unless the black is the target).
    if (requirePotPathClear && target->Id != 8) {
        const auto black =
            std::find_if(gm.balls.begin(), gm.balls.end(), [](const PoolBall* b) { return b->Id == 8 && !b->IsPocketed; });
        // Guarding means the black's centre lies within 2.5 pocket radii of the pocket centre, for
        // example within 0.25 for a radius of 0.1.
        if (black != gm.balls.end() && F64Vec2::Distance(Pos(*black), centre) < F64::FromDecimal4("2.5") * r) {
            return;
        }
    }

    F64Vec2 aimPoint;
    F64 arcMin, arcMax;
    if (!TryGetPocketAimPoint(pocketIdx, profile, aimPoint, arcMin, arcMax)) {
        return;
    }
    F64Vec2 n = aimPoint - ballPos;
    if (n == F64Vec2()) {
        return;
    }
    n = F64Vec2::Normalize(n);
    // Where the cue ball's centre must be at contact: two ball radii behind the target on the line
    // to the aim point. Contact there sends the target along n.
    const F64Vec2 ghost = ballPos - n * (2 * C::BALL_RADIUS);
    F64Vec2 u = ghost - cuePos;
    if (u == F64Vec2()) {
        return;
    }
    u = F64Vec2::Normalize(u);
    const F64 cutDot = F64Vec2::Dot(u, n);
    // cutDot is the cosine of the cut angle: 1 is a full hit and 0.17 is about 80 degrees.
    // Negative values, where the cue ball would have to come from the pocket side, fail this test
    // too.
    if (requirePotPathClear && cutDot < F64::FromDecimal4("0.17")) {
        return;
    }
    // Compares the line from aim point to ball with the pocket's straight-on axis. At the 30
    // degree limit the cosine is about 0.87, so a ball straight in front gives 1 and passes.
    // Contact plans are held to it as well.
    if (pocketIdx >= 4) {
        const F64Vec2 c = F64Vec2::Normalize(F64Vec2() - centre);
        const F64Vec2 g = F64Vec2::Normalize(ballPos - aimPoint);
        if (F64Vec2::Dot(c, g) < F64::Cos(SidePocketLimitDegrees(selection) * kDeg)) {
            return;
        }
    }
    if (!PoolHelper::IsDirectSegmentClear(gm, cuePos, ghost, 0, target->Id, selection)) {
        return;
    }
    // A blocked way to the pocket rules out a pot, while a contact plan survives it because
    // reaching the target is enough.
    if (PoolHelper::IsSegmentBlockedByBalls(gm, ballPos, aimPoint, target->Id, -999, selection)) {
        if (requirePotPathClear) {
            return;
        }
        if (PoolHelper::IsSegmentBlockedByBall(gm, ballPos, aimPoint, 8, selection)) {
            SimLog::Error("Be Carefull about this shot !!! Risk of sending ball 8 and lose ! we should handle it later");
        }
    }

    // Pots weigh the target's travel most, contacts the cue ball's. With cue travel 1.0, target
    // travel 0.6 and cutDot 0.8, a pot scores 0.5 + 0.6 + 0.1 = 1.2 and a contact 0.4 + 0.12 +
    // 0.04 = 0.56, so scores of the two modes must not be compared with each other.
    const F64 w1 = requirePotPathClear ? F64::FromDecimal4("0.5") : F64::FromDecimal4("0.4");
    const F64 w2 = requirePotPathClear ? F64::FromDecimal4("1.0") : F64::FromDecimal4("0.2");
    const F64 w3 = requirePotPathClear ? F64::FromDecimal4("0.5") : F64::FromDecimal4("0.2");
    F64 score = F64Vec2::Distance(cuePos, ghost) * w1 + F64Vec2::Distance(ballPos, aimPoint) * w2 +
                (F64::One - cutDot) * w3;

    const F64Vec2 exit = PoolHelper::ComputeCueBallExitDirection(cuePos, ghost, ballPos);
    // Follows the cue ball from the contact position for 10 units along its exit direction.
    const ScratchAnalysis scratch = AnalyzeCueScratchRisk(cuePos, ghost, exit, F64::FromInt(10));
    if (scratch.IsRisky) {
        if (scratch.RiskScore > F64::FromDecimal4("0.85")) {
            return;
        }
        // The factor makes scratch risk outweigh distance: a risk of 0.3 adds 300 to a score that
        // is otherwise around 1. Such a plan wins only when no cheaper one exists.
        score += 1000 * scratch.RiskScore;
    }

    if (score < bestScore) {
        bestScore = score;
        bestBall = target;
        bestPocket = pocketIdx;
        bestAim = u;
        _dbgHasPotPlan = true;
        _dbgCuePos = cuePos;
        _dbgBallPos = ballPos;
        _dbgGhostPos = ghost;
        _dbgPocketCenter = centre;
        _dbgPocketAim = aimPoint;
        _dbgPocketIdx = pocketIdx;
        _dbgBallId = target->Id;
        _dbgArcMinAngle = arcMin;
        _dbgArcMaxAngle = arcMax;
        _dbgPocketRadius = r;
    }
}

PoolBotPlanner::ScratchAnalysis PoolBotPlanner::AnalyzeCueScratchRisk(F64Vec2, F64Vec2 ballPos, F64Vec2 aimDir,
                                                                      F64 lineLength) const {
    ScratchAnalysis result{false, -1, F64::MaxValue, F64()};
    // A direction no longer than 0.01 counts as a cue ball that does not travel on, and is
    // reported as not risky with pocket -1.
    if (F64Vec2::Dot(aimDir, aimDir) <= F64::FromDecimal4("0.0001")) {
        return result;
    }
    const F64Vec2 end = ballPos + F64Vec2::Normalize(aimDir) * lineLength;
    for (size_t i = 0; i < gm.pocketPositions.size(); ++i) {
        const F64 q = bot::PoolMath2D::DistancePointToSegmentSq(gm.pocketPositions[i].ToVec2(), ballPos, end);
        if (q < result.ClosestDistSq) {
            result.ClosestDistSq = q;
            result.ClosestPocketIdx = static_cast<int>(i);
        }
    }
    if (result.ClosestPocketIdx < 0) {
        return result;
    }
    const F64 rr = gm.pocketPositions[static_cast<size_t>(result.ClosestPocketIdx)].z() * F64::FromDecimal4("1.25");
    // Comparing squares postpones the square root until a risk is found; the radius test also
    // keeps a zero radius out of the division.
    if (rr > F64() && result.ClosestDistSq <= rr * rr) {
        result.IsRisky = true;
        result.RiskScore = F64::Clamp01(F64::One - F64::Sqrt(result.ClosestDistSq) / rr);
    }
    return result;
}

F64Vec2 PoolBotPlanner::ComputeCueBallExitDirection(F64Vec2 cuePos, F64Vec2 ghostPos, F64Vec2 ballPos) {
    return PoolHelper::ComputeCueBallExitDirection(cuePos, ghostPos, ballPos);
}

// A rough guess, not a simulation: the cue ball is placed a fixed 0.35 along the aim for a pot or
// 0.20 otherwise, whatever stands in the way. A zero aim leaves it where it is.
F64Vec2 PoolBotPlanner::EstimateCueEnd(F64Vec2 cuePos, F64Vec2 aimDir, bool isPotAttempt) const {
    if (aimDir == F64Vec2()) {
        return cuePos;
    }
    return cuePos + F64Vec2::Normalize(aimDir) * (isPotAttempt ? F64::FromDecimal4("0.35") : F64::FromDecimal4("0.20"));
}

// Visible means a clear straight line to the ball's centre at the given vision level; whether the
// ball could be potted plays no part.
int PoolBotPlanner::CountVisibleTargetsFrom(F64Vec2 fromPos, const std::vector<PoolBall*>& targets,
                                            SkillLevel visionLevel) const {
    int count = 0;
    for (const PoolBall* ball : targets) {
        if (ball != nullptr && !ball->IsPocketed &&
            PoolHelper::IsDirectSegmentClear(gm, fromPos, Pos(ball), 0, ball->Id, visionLevel)) {
            ++count;
        }
    }
    return count;
}

// Higher is better for the opponent. With no opponent in a decided game the target list is empty
// and the score is 0.
F64 PoolBotPlanner::OpponentOptionsScore(F64Vec2 estimatedCueEnd, const PoolBotSkillProfile& profile) const {
    return F64::FromInt(CountVisibleTargetsFrom(estimatedCueEnd, GetLegalTargetBallsForPlayer(GetOtherPlayer()),
                                                profile.TargetSelection));
}

void PoolBotPlanner::ClearCandidatePoints() { _dbgCandidatePoints.clear(); }

void PoolBotPlanner::AddCandidatePoint(F64Vec2 p) {
    // Bounds the debug list: once it holds 501 points, the next one empties it and starts again at
    // one.
    if (_dbgCandidatePoints.size() > 500) {
        _dbgCandidatePoints.clear();
    }
    _dbgCandidatePoints.push_back(p);
}

void PoolBotPlanner::SetIndirectDebug(F64Vec2 cue, F64Vec2 ball, F64Vec2 ghost, F64Vec2 reflect, int ballId,
                                      int pocketIdx, F64Vec2 pocketCenter) {
    SetIndirectDebug(cue, ball, ghost, reflect, ballId, pocketIdx, pocketCenter, BankShotType::Kick, F64Vec2());
}

void PoolBotPlanner::SetIndirectDebug(F64Vec2 cue, F64Vec2 ball, F64Vec2 ghost, F64Vec2 reflect, int ballId,
                                      int pocketIdx, F64Vec2 pocketCenter, BankShotType type, F64Vec2 contactPoint) {
    // Shares the cue, ball, ghost and pocket fields with the pot record, so the last writer wins.
    // The aim point, arc limits and radius are not touched and keep their earlier values.
    _dbgHasIndirectPlan = true;
    _dbgCuePos = cue;
    _dbgBallPos = ball;
    _dbgGhostPos = ghost;
    _dbgReflectionPoint = reflect;
    _dbgBallId = ballId;
    _dbgPocketIdx = pocketIdx;
    _dbgPocketCenter = pocketCenter;
    _dbgIndirectShotType = type;
    _dbgContactPoint = contactPoint;
}

bool PoolBotPlanner::TryGetBotAimDebug(BotAimDebug& d) const {
    // Clears the record before the check, so a false return hands back defaults. The candidate
    // list is passed as a pointer into this planner: it must not outlive the planner, and its
    // contents change with the next selection.
    d = BotAimDebug();
    if (!_dbgHasPotPlan && !_dbgHasIndirectPlan) {
        return false;
    }
    d.CuePos = _dbgCuePos;
    d.BallPos = _dbgBallPos;
    d.GhostPos = _dbgGhostPos;
    d.PocketCenterPos = _dbgPocketCenter;
    d.PocketAimPos = _dbgPocketAim;
    d.PocketRadius = _dbgPocketRadius;
    d.ArcMinAngle = _dbgArcMinAngle;
    d.ArcMaxAngle = _dbgArcMaxAngle;
    d.PocketIdx = _dbgPocketIdx;
    d.BallId = _dbgBallId;
    d.IsIndirect = _dbgHasIndirectPlan;
    d.IndirectShotType = _dbgIndirectShotType;
    d.ReflectionPoint = _dbgReflectionPoint;
    d.ContactPoint = _dbgContactPoint;
    d.CandidatePoints = &_dbgCandidatePoints;
    return true;
}

void PoolBotPlanner::BotLog(std::string_view msg) const { BotLogAt(msg, SimLog::Level::Info); }

void PoolBotPlanner::BotLogWarn(std::string_view msg) const { BotLogAt(msg, SimLog::Level::Warning); }

void PoolBotPlanner::BotLogAt(std::string_view msg, SimLog::Level level) const {
    // Checked before any text is built, so turning logs off also saves the formatting here, though
    // not that done by callers for their message.
    if (!botSimLogs) {
        return;
    }
    const std::string turn = gm.turnPlayer != nullptr ? std::to_string(gm.turnPlayer->index) : std::string();
    SimLog::Write(F::Format("{0} sn:{1} state:{2} turn:{3} {4}", {F::Str(BOT_TAG), F::Int(gm.shotNumber),
                                                                   F::Str(gm.state), F::Str(turn), F::Str(msg)}),
                  level);
}

} // namespace sim
