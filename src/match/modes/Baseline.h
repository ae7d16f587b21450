#pragma once

#include "sim/state/InterfaceObjects.h"

#include <optional>

namespace match {

// The shipped baseline match of the local modes; none (with an error line naming the mode) when it is missing
// or unreadable.
std::optional<GameSockets::MatchRoot> LoadBaseline(const char* mode);

} // namespace match
