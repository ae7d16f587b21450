#include <nlohmann/json.hpp>
#include "base/Result.h"
#include "sim/table/PoolBall.h"
