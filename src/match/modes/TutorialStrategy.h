#pragma once

#include "match/modes/IMatchRootFactory.h"

namespace match {

class IPoolGameView;

// Tutorial: makes the scene's tutorial service and the layout of the step it resumes at.
class TutorialStrategy final : public IMatchRootFactory {
public:
    explicit TutorialStrategy(IPoolGameView& poolView) : _poolView(poolView) {}
    MatchRootPtr CreateMatchRoot() override;

private:
    IPoolGameView& _poolView;
};

} // namespace match
