#pragma once

#include "sim/math/F64Vec4.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace match {

// The cushions as the aim preview's casts see them. A ball bounces off a cushion segment when its centre comes
// within its radius plus `fakeBallRadius` of it, so each of the table's segments becomes one edge collider of edge
// radius `fakeBallRadius`: a circle cast of the cue ball's radius then stops exactly where the table's own
// cushion step would first touch.
class RailColliders {
public:
    static constexpr const char* LayerName = "Rail";
    // The index of the layer named "Rail"; gives that name to layer 8 when no layer has it yet.
    static int EnsureLayer();
    // One child "Rail <i>" under `parent` (or at the root) per segment, in the segments' order, all on the
    // "Rail" layer. Returns the object holding them, named "Rails".
    static engine::GameObject* Create(const std::vector<sim::F64Vec4>& railCapsules, engine::GameObject* parent);
    // The segment index a collider made by Create stands for, -1 for any other object.
    static int SegmentIndex(const engine::GameObject* rail);
};

} // namespace match
