#include "foundation/events/SoccerGoal.h"

#include "foundation/util/FoundationLog.h"

namespace Kavo::EventManager {

void SoccerGoal::Execute() { foundation::FoundationLog::Info("-------------Soccer Goal Executed------------------"); }

} // namespace Kavo::EventManager
