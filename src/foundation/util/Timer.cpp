/*
 * Hands the task to the engine's delayed call, moving it along without a copy.
 */
#include "foundation/util/Timer.h"

#include "engine/core/Component.h"
#include "engine/task/Routine.h"

namespace foundation {

void Timer::Schedule(engine::Behaviour& behaviour, float delay, std::function<void()> task) {
    engine::StartDelayedCall(behaviour, delay, std::move(task));
}

} // namespace foundation
