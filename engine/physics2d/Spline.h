#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

// A path of cubic Bezier curves through knots. Positions are evaluated by a parameter spread evenly along the
// length (0 at the first knot, 1 at the last).
class Spline {
public:
    struct Knot {
        Vector3 position;
        Vector3 tangentIn;  // relative to the position
        Vector3 tangentOut; // relative to the position
    };

    Spline() = default;
    explicit Spline(std::vector<Knot> knots);
    // Straight segments through the points.
    static Spline Linear(const std::vector<Vector3>& points);
    // A smooth curve through the points (Catmull-Rom tangents).
    static Spline Smooth(const std::vector<Vector3>& points);

    const std::vector<Knot>& Knots() const { return knots_; }
    Vector3 EvaluatePosition(float t) const;
    float Length() const { return length_; }
    // Points along the path that the length is measured on.
    const std::vector<Vector3>& Samples() const { return samples_; }

private:
    Vector3 CurvePoint(size_t curve, float u) const;
    void BuildTable();

    std::vector<Knot> knots_;
    std::vector<Vector3> samples_;
    std::vector<float> distances_;
    float length_ = 0.0f;
};

// A spline placed in the scene: its knots are in the object's local space.
class SplineContainer final : public Cloneable<SplineContainer, Behaviour> {
public:
    void SetSpline(Spline spline);
    const Spline& GetSpline() const { return spline_; }
    // World position at the parameter t in [0, 1].
    Vector3 EvaluatePosition(float t) const;
    // Length in world units. Measured again only when the spline or the placement of the object (or of any of its
    // parents) has changed since the last call.
    float CalculateLength() const;
    // How many times the length was measured along the path.
    int LengthMeasurements() const { return lengthMeasurements_; }

private:
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool operator==(const Placement&) const = default;
    };
    std::vector<Placement> CurrentPlacement() const;

    Spline spline_;
    mutable bool lengthValid_ = false;
    mutable float length_ = 0.0f;
    mutable std::vector<Placement> lengthPlacement_;
    mutable int lengthMeasurements_ = 0;
};

} // namespace engine
