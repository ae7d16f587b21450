#include "json/Json.h"
#include "sim/state/InterfaceObjects.h"
