/*
 * Runs a task later as a routine of the given behaviour, which it also records in a shared field.
 */
#include "foundation/ui/Timer.h"

#include "engine/core/Component.h"

namespace Zolt::UI::Controller {

engine::RoutineHandle Timer::Schedule(engine::Behaviour& _behaviour, float delay, Task task) {
    behaviour = &_behaviour;
    return engine::StartDelayedCall(_behaviour, delay, std::move(task));
}

} // namespace Zolt::UI::Controller
