/*
 * Running the event writes one fixed info line to the log; the event's data plays no part.
 */
#include "foundation/events/SoccerGoal.h"

#include "engine/core/Log.h"

namespace Kavo::EventManager {

void SoccerGoal::Execute() {
    engine::Log::Info("-------------Soccer Goal Executed------------------");
}

} // namespace Kavo::EventManager
