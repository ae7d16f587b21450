#include "engine/core/Log.h"
#include "engine/task/Task.h"
