#pragma once

#include "match/tutorial/TutorialStep.h"
#include "net/socket/IGameProvider.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {
class PoolGameManager;
}

namespace match {

// The match documents the local modes make in place of a server: the first state of a local match, the state
// after every local shot (the inverse of loading a state into the table), and the fixed layouts of the training
// table and the nine tutorial steps. Every call returns a new match; the baseline is never changed.
class MatchRootBuilder {
public:
    // Ball ids with raw Q32.32 positions, the cue ball (id 0) first.
    struct Layout {
        std::vector<int> ids;
        std::vector<std::int64_t> xs;
        std::vector<std::int64_t> ys;
    };

    static MatchRootPtr DeepClone(const GameSockets::MatchRoot* src);
    static MatchRootPtr BuildFromBaselineForMatchStart(const GameSockets::MatchRoot& baseline, int nowPlayingIndex,
                                                       std::int64_t turnStartedAt, std::int64_t updatedAt,
                                                       const std::vector<int>* usedExtraTimeByPlayerIndex = nullptr);
    // The live table after a shot. After the opening shot with the eight ball down, the baseline itself comes
    // back marked invalid (forceRetry): the break is refused and played again.
    static MatchRootPtr BuildFromBaseline(const GameSockets::MatchRoot& baseline, const sim::PoolGameManager& gm,
                                          int nowPlayingIndex, std::int64_t turnStartedAt, std::int64_t updatedAt,
                                          const std::vector<int>* usedExtraTimeByPlayerIndex);
    static MatchRootPtr BuildTrainingLayout(const GameSockets::MatchRoot& baseline);
    static MatchRootPtr BuildTutorialLayout(hud::TutorialStep step, const GameSockets::MatchRoot& baseline);
    static Layout GetTrainingState();
    // Steps 1 to 9 have their layouts; any other step gives the cue ball alone at the centre.
    static Layout GetTutorialState(hud::TutorialStep step);
    // Table units as raw values: the float product with 2^32, truncated toward zero.
    static std::int64_t F64Raw(float meters);
    static std::vector<std::int64_t> F64PositionsX(const std::vector<float>& xs);
    static std::vector<std::int64_t> F64PositionsY(const std::vector<float>& ys);

private:
    static MatchRootPtr BuildLayout(const GameSockets::MatchRoot& baseline, const char* status, const Layout& layout);
};

} // namespace match
