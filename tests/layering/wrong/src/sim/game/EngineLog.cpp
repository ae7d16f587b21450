#include "sim/table/PoolBall.h"
#include "engine/core/Log.h"
