#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sim/table/SimLog.h"
#include "sim/bot/PoolBotBankPlanner.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/math/F64Vec2.h"

namespace sim {

class PoolBall;
class PoolBotBreakPlanner;
class PoolBotSafetyPlanner;
class PoolGameManager;
class PoolPlayer;

// The computer player's shot chooser: a fixed cascade over the live table (break, direct pots, indirect
// pots, contact, kick contact, safety, desperation, fallback). It never moves a ball. Only the break uses
// random numbers, so the same table and profile always give the same answer.
class PoolBotPlanner {
public:
    using SkillLevel = sim::SkillLevel;
    using ShotType = sim::ShotType;
    using BreakStrategy = sim::BreakStrategy;
    using PoolBotSkillProfile = sim::PoolBotSkillProfile;
    using BotRng = sim::BotRng;
    using BankShotType = PoolBotBankPlanner::BankShotType;

    struct PotPlan {
        PoolBall* Ball = nullptr;
        int Pocket = 0;
        F64Vec2 AimDir;
        F64 Score; // lower is better
    };

    struct BotAimDebug {
        F64Vec2 CuePos, BallPos, GhostPos, PocketCenterPos, PocketAimPos;
        F64 PocketRadius, ArcMinAngle, ArcMaxAngle;
        int PocketIdx = 0;
        int BallId = 0;
        bool IsIndirect = false;
        BankShotType IndirectShotType = BankShotType::Bank;
        F64Vec2 ReflectionPoint, ContactPoint;
        // The planner's live list, not a copy (null in a default record).
        const std::vector<F64Vec2>* CandidatePoints = nullptr;
    };

    struct ScratchAnalysis {
        bool IsRisky = false;
        int ClosestPocketIdx = 0;
        F64 ClosestDistSq; // squared distance from the nearest pocket centre to the exit line
        F64 RiskScore;     // 0..1
    };

    static constexpr std::string_view BOT_TAG = "[BOT_SIM]";

    explicit PoolBotPlanner(PoolGameManager& gm);
    ~PoolBotPlanner();
    PoolBotPlanner(const PoolBotPlanner&) = delete;
    PoolBotPlanner& operator=(const PoolBotPlanner&) = delete;

    // False only when it is not the break and the shooter has no legal target.
    bool TrySelectBotShot(const PoolBotSkillProfile& profile, PoolBall*& bestBall, int& bestPocket,
                          F64Vec2& bestAimDir, ShotType& bestShotType);
    BreakStrategy LastBreakStrategy() const;
    // Scores a ball-in-hand spot for potting target into pocketIdx; score stays at the maximum on false.
    bool TryEvaluatePlacementPos(F64Vec2 testCuePos, PoolBall* target, int pocketIdx,
                                 const PoolBotSkillProfile& profile, F64& score);
    bool TryGetBotAimDebug(BotAimDebug& d) const;

    std::vector<PoolBall*> GetLegalTargetBallsForCurrentTurn() const;
    std::vector<PoolBall*> GetLegalTargetBallsForPlayer(const PoolPlayer* player) const;
    const PoolPlayer* GetOtherPlayer() const;
    // The legal-target rule shared with the safety planner.
    static std::vector<PoolBall*> LegalTargets(const PoolGameManager& gm, const PoolPlayer* player);
    static const PoolPlayer* OtherPlayer(const PoolGameManager& gm);

    int GetKNearestPocketIndicesToBall(const PoolBall* ball, int k, std::span<int> outIndices) const;
    int GetNearestPocketIndexToBall(const PoolBall* ball) const;
    PoolBall* GetNearestToCueFromList(const std::vector<PoolBall*>& list) const;
    static ShotType MapBankShotType(BankShotType bankType);

    bool TryFindBestPlan(const std::vector<PoolBall*>& legalTargets, const PoolBotSkillProfile& profile,
                         bool requirePotPathClear, PoolBall*& bestBall, int& bestPocket, F64Vec2& bestAim);
    bool TryFindDesperationContact(const std::vector<PoolBall*>& legalTargets, const PoolBotSkillProfile& profile,
                                   PoolBall*& bestBall, int& bestPocket, F64Vec2& bestAim);

    // Ghost-ball evaluation of one (ball, pocket) pair; writes the four best values only on a strictly
    // lower accepted score.
    void EvaluateGhostPlan(F64Vec2 cuePos, PoolBall* target, int pocketIdx, const PoolBotSkillProfile& profile,
                           bool requirePotPathClear, F64& bestScore, PoolBall*& bestBall, int& bestPocket,
                           F64Vec2& bestAim);
    ScratchAnalysis AnalyzeCueScratchRisk(F64Vec2 cuePos, F64Vec2 ballPos, F64Vec2 aimDir, F64 lineLength) const;
    static F64Vec2 ComputeCueBallExitDirection(F64Vec2 cuePos, F64Vec2 ghostPos, F64Vec2 ballPos);
    F64Vec2 EstimateCueEnd(F64Vec2 cuePos, F64Vec2 aimDir, bool isPotAttempt) const;
    int CountVisibleTargetsFrom(F64Vec2 fromPos, const std::vector<PoolBall*>& targets, SkillLevel visionLevel) const;
    F64 OpponentOptionsScore(F64Vec2 estimatedCueEnd, const PoolBotSkillProfile& profile) const;
    // The pocket's aim point on its table side; false for a pocket at the table centre.
    bool TryGetPocketAimPoint(int pocketIdx, const PoolBotSkillProfile& profile, F64Vec2& aimPoint, F64& arcMin,
                              F64& arcMax) const;

    void ClearCandidatePoints();
    void AddCandidatePoint(F64Vec2 p);
    // Kick record: type Kick, contact point (0, 0).
    void SetIndirectDebug(F64Vec2 cue, F64Vec2 ball, F64Vec2 ghost, F64Vec2 reflect, int ballId, int pocketIdx,
                          F64Vec2 pocketCenter);
    void SetIndirectDebug(F64Vec2 cue, F64Vec2 ball, F64Vec2 ghost, F64Vec2 reflect, int ballId, int pocketIdx,
                          F64Vec2 pocketCenter, BankShotType type, F64Vec2 contactPoint);
    static F64 Clamp01(F64 x) { return F64::Clamp01(x); }

    void BotLog(std::string_view msg) const;
    void BotLogWarn(std::string_view msg) const;
    void BotLogAt(std::string_view msg, SimLog::Level level) const;

    bool botSimLogs = true;

private:
    // The pockets a ball is tried against by the direct-pot stage (direct) or the contact stage.
    int PocketsFor(const PoolBall* ball, SkillLevel selection, bool direct, std::array<int, 6>& out);

    PoolGameManager& gm;
    std::unique_ptr<PoolBotSafetyPlanner> safetyPlanner;
    std::unique_ptr<PoolBotBankPlanner> bankPlanner;
    std::unique_ptr<PoolBotBreakPlanner> breakPlanner;
    std::array<int, 6> _kNearestPocketBuf{};

    F64 _dbgArcMinAngle, _dbgArcMaxAngle, _dbgPocketRadius;
    bool _dbgHasPotPlan = false;
    bool _dbgHasIndirectPlan = false;
    F64Vec2 _dbgCuePos, _dbgBallPos, _dbgGhostPos, _dbgPocketCenter, _dbgPocketAim;
    int _dbgPocketIdx = 0;
    int _dbgBallId = 0;
    F64Vec2 _dbgReflectionPoint, _dbgContactPoint;
    BankShotType _dbgIndirectShotType = BankShotType::Bank;
    std::vector<F64Vec2> _dbgCandidatePoints;
};

} // namespace sim
