#pragma once

#include "engine/core/Math.h"
#include "engine/physics2d/Spline.h"

namespace match {

// The path a pocketed ball rolls along to its place in the ball rail. The rail lies under the table's bottom
// edge; the path comes out from under the table's wooden rail at the rail's left end, drops into the groove and
// runs straight to its right end, where the first ball stops. Balls queue from there, one diameter apart.
class RackPath {
public:
    // Where the rail sits in the scene, just below the table's outer edge (y -0.86).
    static constexpr engine::Vector3 RailCentre{0.0f, -0.93f, 0.0f};
    // The groove's inside half length (16 balls and a little play) and a ball's radius inside it.
    static constexpr float GrooveHalfLength = 0.597f;
    static constexpr float BallRadius = 0.037f;

    // The path in the rail's own space (origin at the rail's centre).
    static engine::Spline Build();
};

} // namespace match
