#include "match/balls/RackPath.h"

namespace match {

engine::Spline RackPath::Build() {
    const float end = GrooveHalfLength - BallRadius;
    std::vector<engine::Spline::Knot> knots{
        // Hidden under the table's rail, left of the groove.
        {{-0.70f, 0.15f, 0.0f}, {0.0f, 0.06f, 0.0f}, {0.0f, -0.07f, 0.0f}},
        // Into the groove, level.
        {{-end, 0.0f, 0.0f}, {-0.07f, 0.0f, 0.0f}, {0.35f, 0.0f, 0.0f}},
        {{end, 0.0f, 0.0f}, {-0.35f, 0.0f, 0.0f}, {0.35f, 0.0f, 0.0f}},
    };
    return engine::Spline(std::move(knots));
}

} // namespace match
