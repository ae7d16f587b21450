#include "sim/table/ColorType.h"
#include <SDL2/SDL.h>
