/*
 * Stores the first-interaction flag inverted, so that a missing preference, read as 0, counts as a
 * first interaction.
 */
#include "foundation/state/AppLaunchContext.h"

#include "engine/core/Prefs.h"

namespace app {

namespace {
constexpr const char* kKey = "first_interaction";
}

bool AppLaunchContext::FirstInteraction() { return engine::Prefs::GetInt(kKey, 0) == 0; }

void AppLaunchContext::SetFirstInteraction(bool value) {
    if (!value) {
        engine::Prefs::SetInt(kKey, 1);
        engine::Prefs::Save();
    }
}

} // namespace app
