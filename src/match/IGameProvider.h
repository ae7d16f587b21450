#pragma once

// The game provider the socket drives lives with the socket; this name stays for the HUD's includes.
#include "net/socket/IGameProvider.h"
