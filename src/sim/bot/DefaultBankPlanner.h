#pragma once

#include <string>
#include <vector>

#include "sim/bot/PoolBotBankPlanner.h"

namespace sim {

// Banks, kicks, combos and kick contacts by the mirror method over the cushion segments, each confirmed by
// a mini simulation of the shot on a fresh copy of the table. Ties keep the candidate found first: kicks
// before banks before combos, lower pocket, earlier segment.
class DefaultBankPlanner : public PoolBotBankPlanner {
public:
    // One cushion segment with the line a touching ball's centre runs on.
    struct RailData {
        int Index = 0;
        F64Vec2 R1, R2;
        F64Vec2 InwardNormal;
        F64 PhysicalDist;
        F64 CenterPathDist;
        F64 BallCenterOffset;
    };

    using PoolBotBankPlanner::PoolBotBankPlanner;

    bool TryFindBestIndirectPlan(const PoolBotSkillProfile& profile, F64 directPotScoreThreshold, PoolBall*& bestBall,
                                 int& bestPocket, F64Vec2& bestAimDir, BankPlan& bestPlan) override;
    bool TryFindKickContactPlan(const PoolBotSkillProfile& profile, PoolBall*& bestBall, F64Vec2& bestAimDir,
                                BankPlan& bestPlan) override;

    std::vector<RailData> BuildRailData() const;
    F64Vec2 GetPocketAimPoint(int pocketIdx, const PoolBotSkillProfile& profile) const;
    void CheckKickShot(PoolBall* ball, int pocketIndex, F64Vec2 pocketPos, const RailData& rail,
                       const PoolBotSkillProfile& profile, BankPlan& bestPlan);
    void CheckBankShot(PoolBall* ball, int pocketIndex, F64Vec2 pocketPos, const RailData& rail,
                       const PoolBotSkillProfile& profile, BankPlan& bestPlan);
    void CheckComboShot(PoolBall* targetBall, int pocketIndex, F64Vec2 pocketPos, const PoolBotSkillProfile& profile,
                        BankPlan& bestPlan);
    void CheckKickContactShot(PoolBall* ball, const RailData& rail, const PoolBotSkillProfile& profile,
                              BankPlan& bestPlan);
    bool IsSidePocketAngleAcceptable(int pocketIndex, F64Vec2 ballPos, F64Vec2 pocketPos,
                                     const PoolBotSkillProfile& profile) const;
    bool IsOnValidRailSegment(F64Vec2 point, const RailData& rail, F64& segmentT, F64& lineError,
                              std::string& reason) const;
    F64 GetRailSegmentParameter(F64Vec2 point, const RailData& rail) const;
    static std::string FormatVector(F64Vec2 value);

    // The mirror bounce from start, off the rail's centre line, to target: the bounce point and the aim.
    static bool TryMirrorBounce(F64Vec2 start, F64Vec2 target, const RailData& rail, F64Vec2& bouncePoint,
                                F64Vec2& aim);
    // The image of p across the rail's centre line.
    static F64Vec2 Mirror(F64Vec2 p, const RailData& rail);

private:
    bool IsValidBounce(F64Vec2 point, const RailData& rail) const;
    // The cue ball's first contact in a simulation of the shot along aim at full power.
    struct Confirmation {
        bool firstHitIs = false;
        bool pocketed = false;
        bool scratched = false;
    };
    Confirmation Simulate(F64Vec2 aim, int ballId, int pocketedId) const;
};

} // namespace sim
