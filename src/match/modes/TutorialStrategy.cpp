/*
 * Prepares a tutorial match from the baseline: it creates the tutorial service, hands it to the
 * pool view and builds the layout for the service's initial step.
 */
#include "match/modes/TutorialStrategy.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "match/tutorial/TutorialModeService.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/view/IPoolGameView.h"

namespace match {

MatchRootPtr TutorialStrategy::CreateMatchRoot() {
    auto baseline = LoadBaseline("TutorialStrategy");
    // Without a baseline the caller gets null, and the view is given no tutorial service.
    if (!baseline) {
        return nullptr;
    }
    auto service = std::make_shared<hud::TutorialModeService>(&_poolView, *baseline);
    const hud::TutorialStep step = service->InitialTutorialStep();
    _poolView.SetTutorialService(service);
    engine::Log::Info(engine::Format("🎓 Tutorial Override: Loading {0}", hud::ToString(step)));
    return MatchRootBuilder::BuildTutorialLayout(step, *baseline);
}

} // namespace match
