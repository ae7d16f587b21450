#include "engine/ui/Canvas.h"
#include "sim/game/PoolGameManager.h"
#include "json/Json.h"
