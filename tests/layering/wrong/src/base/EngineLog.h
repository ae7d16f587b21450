#pragma once
#include <string>
#include "engine/core/Log.h"
