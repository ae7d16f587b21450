#include "json/Json.h"
#include "sim/game/PoolGameManager.h"
