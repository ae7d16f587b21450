/*
 * Measures how far a puzzle piece stands from its pivot, the key its controller sorts the pieces
 * by.
 */
#include "app/scenes/SceneTransitionPuzzlePieceItem.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace app {

float SceneTransitionPuzzlePieceItem::depth() const {
    const engine::Transform* pivot = depthPivot.Get();
    if (pivot == nullptr) {
        return 0;
    }
    const engine::Vector3 a = GetTransform()->Position();
    const engine::Vector3 b = pivot->Position();
    // An offset of (3, 4, 0) gives 5.
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

} // namespace app
