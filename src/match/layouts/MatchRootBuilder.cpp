/*
 * Makes match documents for local play by cloning a baseline and overwriting fields of the clone,
 * so whatever a builder does not write carries over from the baseline. The match-start builder
 * stamps only status, turn and times, while the after-shot builder also takes the table, the
 * winner and the used extra time from the running game. The training and tutorial builders pick a
 * fixed Layout and share BuildLayout. No state is kept between calls.
 */
#include "match/layouts/MatchRootBuilder.h"

#include "engine/core/Clock.h"
#include "sim/game/PoolGameManager.h"
#include "sim/game/TableSnapshot.h"
#include "sim/math/FloatToInt.h"

namespace match {

using GameSockets::MatchRoot;
using GameSockets::PoolState;

namespace {

// A baseline may come without a table state; a default one is made then, so the builders can write
// into it unconditionally. An existing state is kept, with its other fields.
PoolState& StateOf(MatchRoot& root) {
    if (!root.state) {
        root.state.emplace();
    }
    return *root.state;
}

// Both fields must change together, or the document would carry two different statuses.
void SetStatus(MatchRoot& root, const char* status) {
    root.status = status;
    root.statusRecall = status;
}

} // namespace

// Scaling by a power of two keeps the float's digits, so the rounding of the decimal shows in the
// result: 0.5f gives 0x80000000, but 0.1f gives 0x199999A0.
std::int64_t MatchRootBuilder::F64Raw(float meters) { return sim::FloatToInt<std::int64_t>(meters * 4294967296.0f); }

std::vector<std::int64_t> MatchRootBuilder::F64PositionsX(const std::vector<float>& xs) {
    std::vector<std::int64_t> out;
    out.reserve(xs.size());
    for (float x : xs) {
        out.push_back(F64Raw(x));
    }
    return out;
}

std::vector<std::int64_t> MatchRootBuilder::F64PositionsY(const std::vector<float>& ys) { return F64PositionsX(ys); }

MatchRootPtr MatchRootBuilder::DeepClone(const MatchRoot* src) {
    if (src == nullptr) {
        return nullptr;
    }
    return std::make_shared<MatchRoot>(GameSockets::DeepClone(*src));
}

MatchRootPtr MatchRootBuilder::BuildFromBaselineForMatchStart(const MatchRoot& baseline, int nowPlayingIndex,
                                                              std::int64_t turnStartedAt, std::int64_t updatedAt,
                                                              const std::vector<int>* usedExtraTimeByPlayerIndex) {
    (void)usedExtraTimeByPlayerIndex; // the players keep the baseline's used extra time
    MatchRootPtr root = DeepClone(&baseline);
    SetStatus(*root, "STARTED");
    root->nowPlaying = nowPlayingIndex;
    root->updatedAt = updatedAt;
    root->turnStartedAt = turnStartedAt;
    return root;
}

MatchRootPtr MatchRootBuilder::BuildFromBaseline(const MatchRoot& baseline, const sim::PoolGameManager& gm,
                                                 int nowPlayingIndex, std::int64_t turnStartedAt,
                                                 std::int64_t updatedAt,
                                                 const std::vector<int>* usedExtraTimeByPlayerIndex) {
    MatchRootPtr root = DeepClone(&baseline);
    // Checked before anything is written: the clone keeps the previous balls, turn and start time,
    // so the break can be replayed from them.
    if (sim::EightOnOpeningShot(gm)) {
        root->isValid = false;
        root->forceRetry = true;
        return root;
    }
    // The local referee passes each result back in as the next baseline, so the marks of a refused
    // break have to be cleared here.
    root->isValid = true;
    root->forceRetry = false;
    sim::WriteTableState(gm, StateOf(*root));
    SetStatus(*root, "STARTED");
    root->nowPlaying = nowPlayingIndex;
    root->updatedAt = updatedAt;
    root->turnStartedAt = turnStartedAt;
    root->winner = gm.winner;
    if (usedExtraTimeByPlayerIndex != nullptr && root->players) {
        for (GameSockets::Player& p : *root->players) {
            // The list is addressed by the player's index, not by position in players. With three
            // entries, index 2 reads the last one, and a player with index 3 keeps the clone's
            // value.
            if (p.index >= 0 && static_cast<std::size_t>(p.index) < usedExtraTimeByPlayerIndex->size()) {
                p.usedExtraTime = (*usedExtraTimeByPlayerIndex)[static_cast<std::size_t>(p.index)];
            }
        }
    }
    return root;
}

MatchRootPtr MatchRootBuilder::BuildLayout(const MatchRoot& baseline, const char* status, const Layout& layout) {
    MatchRootPtr root = DeepClone(&baseline);
    SetStatus(*root, status);
    root->nowPlaying = 1;
    // The device clock: a local layout has no server.
    const std::int64_t now = engine::Clock::Current().UtcUnixMs();
    root->turnStartedAt = now;
    root->updatedAt = now;
    PoolState& state = StateOf(*root);
    // The three lists run in parallel: ids[i] lies at xs[i], ys[i], so they must have equal
    // length.
    state.onTableBalls = layout.ids;
    state.ballPositionsX = layout.xs;
    state.ballPositionsY = layout.ys;
    state.pocketedBalls = std::vector<int>{};
    state.ballInHand = false;
    state.declaredPocket = -1;
    state.shotNumber = 0;
    state.tableType = "OpenTable";
    return root;
}

MatchRootPtr MatchRootBuilder::BuildTrainingLayout(const MatchRoot& baseline) {
    return BuildLayout(baseline, "TRAINING", GetTrainingState());
}

MatchRootPtr MatchRootBuilder::BuildTutorialLayout(hud::TutorialStep step, const MatchRoot& baseline) {
    return BuildLayout(baseline, "TUTORIAL", GetTutorialState(step));
}

// The raw values are the binding form: several are not the nearest raw value of the decimal they stand for.
MatchRootBuilder::Layout MatchRootBuilder::GetTrainingState() {
    // The LL suffix matters: a plain 0x80000000 is unsigned where int has 32 bits, and its
    // negation would stay positive. Here the cue ball is at (-0.5, 0) and ball 1 at about (0.5,
    // 0.2).
    return {{0, 1, 2, 3, 9, 10},
            {-0x80000000LL, 0x80000000LL, 0x66666680LL, 0x66666680LL, 0x99999A00LL, 0x99999A00LL},
            {0x0LL, 0x33333340LL, 0x199999A0LL, -0x199999A0LL, 0x199999A0LL, -0x199999A0LL}};
}

MatchRootBuilder::Layout MatchRootBuilder::GetTutorialState(hud::TutorialStep step) {
    using hud::TutorialStep;
    switch (step) {
    case TutorialStep::Shot1_Straight: return {{0, 1}, {0x0LL, 0x66666680LL}, {0x0LL, -0x33333340LL}};
    // The object ball is at about (0.433, 0.25), which is 0.5 from the cue ball at 30 degrees; the
    // next step uses 0.6 at 60 degrees.
    case TutorialStep::Shot2_Cut30: return {{0, 3}, {0x0LL, 0x6ED9EB80LL}, {0x0LL, 0x40000000LL}};
    case TutorialStep::Shot3_Cut60: return {{0, 9}, {0x0LL, 0x4CCCCC80LL}, {0x0LL, 0x85058200LL}};
    case TutorialStep::Shot4_TopSpin:
        return {{0, 5}, {-0x33333340LL, 0x4CCCCD00LL}, {-0x199999A0LL, 0x199999A0LL}};
    case TutorialStep::Shot5_Distance: return {{0, 13}, {-0x4CCCCD00LL, 0x99999A00LL}, {0x0LL, 0x0LL}};
    case TutorialStep::Pro_Shot6_Bank:
        return {{0, 2}, {0xC0000000LL, 0x8CCCCD00LL}, {0x59999980LL, -0x40000000LL}};
    case TutorialStep::Pro_Shot7_Kick:
        return {{0, 3}, {0x4CCCCD00LL, -0x4CCCCD00LL}, {-0x199999A0LL, -0x33333340LL}};
    case TutorialStep::Pro_Shot8_Kiss:
        return {{0, 4, 9, 8},
                {-0x80000000LL, -0x33333340LL, 0x10CCCCC00LL, 0x100000000LL},
                {0x33333340LL, 0x199999A0LL, -0x59999980LL, -0x87AE1400LL}};
    case TutorialStep::Pro_Shot9_Carrom:
        return {{0, 4, 5, 8, 9},
                {-0x80000000LL, 0x12B851E00LL, 0x10CCCCC00LL, 0x100000000LL, 0x12147AE00LL},
                {0x33333340LL, -0x8CCCCD00LL, -0x59999980LL, -0x828F5C00LL, -0x6E147B00LL}};
    default: return {{0}, {0x0LL}, {0x0LL}};
    }
}

} // namespace match
