/*
 * Passes a delayed call straight on to the engine's, which ties it to the behaviour.
 */
#include "foundation/widgets/scroll/Timer.h"

#include "engine/core/Component.h"

namespace Scroll {

engine::RoutineHandle Timer::Schedule(engine::Behaviour& behaviour, float delay, std::function<void()> task) {
    return engine::StartDelayedCall(behaviour, delay, std::move(task));
}

} // namespace Scroll
