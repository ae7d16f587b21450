#pragma once

#include "base/Event.h"

namespace sim {

// The balls' and the game manager's events: the one event type of the base layer (handlers in subscription order;
// one removed during a raise is not called later in it; one added during a raise runs from the next raise on).
using base::Event;

} // namespace sim
