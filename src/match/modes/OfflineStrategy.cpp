/*
 * Stamps the baseline as a started match; a single clock reading serves as turn start and update
 * time, so the two agree.
 */
#include "match/modes/OfflineStrategy.h"

#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "net/socket/MorvixExtensions.h"

namespace match {

MatchRootPtr OfflineStrategy::CreateMatchRoot() {
    auto baseline = LoadBaseline("OfflineStrategy");
    if (!baseline) {
        return nullptr;
    }
    const std::int64_t now = MorvixExtensions::UTCNowWithOffset();
    return MatchRootBuilder::BuildFromBaselineForMatchStart(*baseline, 1, now, now);
}

} // namespace match
