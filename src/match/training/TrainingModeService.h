#pragma once

#include "net/socket/IGameProvider.h"

namespace match {

class IPoolGameView;

// The training switch, kept in the stored preference "IsTrainingMode" (on only when it holds 1).
class TrainingModeService {
public:
    TrainingModeService(IPoolGameView* gameView, MatchRootPtr baselineRoot)
        : gameView(gameView), baselineRoot(std::move(baselineRoot)) {}

    static bool IsTrainingMode();
    static void SetIsTrainingMode(bool value);

    IPoolGameView* gameView;
    MatchRootPtr baselineRoot;
};

} // namespace match
