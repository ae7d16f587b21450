#include "tests/sim/game/TableFixture.h"
