#pragma once

#include "engine/core/Component.h"

namespace lobby {

// Marks the object that carries the lobby's moving effect and its patrol; found by type.
class VFXSpawnPointMainMenu : public engine::Behaviour {};

} // namespace lobby
