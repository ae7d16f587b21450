/*
 * Tests the launch conditions in a fixed order and returns the strategy of the first that holds.
 * The mode is written through the reference on each path, so the caller should read it only after
 * the call.
 */
#include "match/modes/MatchRootFactory.h"

#include "match/tutorial/TutorialModeService.h"
#include "match/modes/MorvixSocketStrategy.h"
#include "match/modes/OfflineStrategy.h"
#include "match/modes/TrainingStrategy.h"
#include "match/modes/TutorialStrategy.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/training/TrainingModeService.h"
#include "match/view/IPoolGameView.h"

namespace match {

std::unique_ptr<IMatchRootFactory> MatchRootFactory::GetMatchRootFactory(IPoolGameView& poolView,
                                                                         GameMode& gameMode) {
    if (hud::TutorialModeService::IsTutorialLaunch()) {
        gameMode = GameMode::Tutorial;
        return std::make_unique<TutorialStrategy>(poolView);
    }
    if (TrainingModeService::IsTrainingMode()) {
        gameMode = GameMode::Training;
        return std::make_unique<TrainingStrategy>(poolView);
    }
    // The provider's concrete type marks offline play. A null provider also fails this cast and
    // falls through to online.
    if (dynamic_cast<OfflineGameProvider*>(poolView.GameProvider()) != nullptr) {
        gameMode = GameMode::Offline;
        return std::make_unique<OfflineStrategy>();
    }
    gameMode = GameMode::Online;
    return std::make_unique<MorvixSocketStrategy>(poolView);
}

} // namespace match
