/*
 * Reads and writes the training switch directly in the preferences, so the service's instances
 * hold no copy that could go stale.
 */
#include "match/training/TrainingModeService.h"

#include "engine/core/Prefs.h"

namespace match {

namespace {
constexpr const char* kKey = "IsTrainingMode";
}

bool TrainingModeService::IsTrainingMode() { return engine::Prefs::GetInt(kKey, 0) == 1; }

void TrainingModeService::SetIsTrainingMode(bool value) { engine::Prefs::SetInt(kKey, value ? 1 : 0); }

} // namespace match
