#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace app {

// One piece of the puzzle transition's grid; pieces nearer their pivot turn back first.
class SceneTransitionPuzzlePieceItem final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> depthPivot;
    // World distance from the piece to its pivot (0 without one).
    float depth() const;
};

} // namespace app
