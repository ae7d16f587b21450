#pragma once
#include "sim/state/InterfaceObjectsJson.h"
