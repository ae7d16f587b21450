#include <SDL2/SDL.h>
#include "sim/table/PoolBall.h"
