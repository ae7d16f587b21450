#pragma once
#include "engine/content/ContentHandle.h"
#include "engine/content/InstanceHandle.h"
#include "engine/task/Task.h"

namespace engine {

// Awaitable completion of a load or an instantiation: at once when it is already done, else resumed on the frame
// loop after the catalogue completed it.
Task<void> WhenDone(ContentHandlePtr handle);
Task<void> WhenDone(InstanceHandlePtr handle);

} // namespace engine
