#pragma once

#include "engine/core/Component.h"

namespace match {

// An empty marker: waits bound to its object's lifetime (the way out of a match, the boot's first navigation) end
// when something destroys that object, as the offline sample match does before it opens the match.
class CancellationTokenGameObject final : public engine::Behaviour {};

} // namespace match
