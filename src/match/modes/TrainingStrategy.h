#pragma once

#include "match/modes/IMatchRootFactory.h"

namespace match {

class IPoolGameView;

// Training: the fixed training layout on the baseline match.
class TrainingStrategy final : public IMatchRootFactory {
public:
    explicit TrainingStrategy(IPoolGameView& poolView) : _poolView(poolView) {}
    MatchRootPtr CreateMatchRoot() override;

private:
    IPoolGameView& _poolView;
};

} // namespace match
