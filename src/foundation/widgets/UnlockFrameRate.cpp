/*
 * Hands the configured frame rate to the application at start.
 */
#include "foundation/widgets/UnlockFrameRate.h"

#include "engine/core/Application.h"

namespace foundation {

void UnlockFrameRate::Start() { engine::Application::SetTargetFrameRate(targetFrameRate); }

} // namespace foundation
