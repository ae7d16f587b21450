/*
 * Puts the training layout on the baseline's table; without a baseline it returns null before the
 * activation line is logged.
 */
#include "match/modes/TrainingStrategy.h"

#include "engine/core/Log.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"

namespace match {

MatchRootPtr TrainingStrategy::CreateMatchRoot() {
    (void)_poolView;
    auto baseline = LoadBaseline("TrainingStrategy");
    if (!baseline) {
        return nullptr;
    }
    MatchRootPtr root = MatchRootBuilder::BuildTrainingLayout(*baseline);
    engine::Log::Info("🎯 Training Mode Activated!");
    return root;
}

} // namespace match
