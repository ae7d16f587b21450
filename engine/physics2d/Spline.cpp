/*
 * Flattens a chain of Bezier curves into a table of points with the running distance to each, and
 * answers position queries by distance along that table. The constructor builds the table once
 * from the knots, so points, distances and total length stay in step. The container maps the
 * results through its transform and keeps the world length until the spline or a local placement
 * along the parent chain differs.
 */
#include "engine/physics2d/Spline.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {
namespace {
// A path of n knots, n at least 1, stores 1 + 64 * (n - 1) points: 3 knots give 129.
constexpr int SamplesPerCurve = 64;
}

Spline::Spline(std::vector<Knot> knots) : knots_(std::move(knots)) { BuildTable(); }

Spline Spline::Linear(const std::vector<Vector3>& points) {
    std::vector<Knot> knots;
    for (const Vector3& p : points) {
        // Zero tangents put the inner control points on the knots, which makes the curve a
        // straight line.
        knots.push_back({p, {}, {}});
    }
    return Spline(std::move(knots));
}

Spline Spline::Smooth(const std::vector<Vector3>& points) {
    std::vector<Knot> knots;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector3 prev = points[i == 0 ? 0 : i - 1];
        Vector3 next = points[i + 1 < points.size() ? i + 1 : i];
        // Half of next - prev is the Catmull-Rom slope, and a Bezier handle is a third of it,
        // hence one sixth. An end point stands in for its missing neighbour: x = 0, 3, 6 gives
        // tangents 0.5, 1, 0.5.
        Vector3 tangent = (next - prev) * (1.0f / 6.0f);
        knots.push_back({points[i], -tangent, tangent});
    }
    return Spline(std::move(knots));
}

Vector3 Spline::CurvePoint(size_t curve, float u) const {
    const Knot& a = knots_[curve];
    const Knot& b = knots_[curve + 1];
    Vector3 p0 = a.position;
    Vector3 p1 = a.position + a.tangentOut;
    Vector3 p2 = b.position + b.tangentIn;
    Vector3 p3 = b.position;
    float v = 1.0f - u;
    return p0 * (v * v * v) + p1 * (3.0f * v * v * u) + p2 * (3.0f * v * u * u) + p3 * (u * u * u);
}

void Spline::BuildTable() {
    samples_.clear();
    distances_.clear();
    length_ = 0.0f;
    if (knots_.empty()) {
        return;
    }
    samples_.push_back(knots_[0].position);
    distances_.push_back(0.0f);
    for (size_t c = 0; c + 1 < knots_.size(); ++c) {
        // Starts at 1 because u = 0 is the point already stored by the previous curve or the first
        // knot.
        for (int i = 1; i <= SamplesPerCurve; ++i) {
            Vector3 p = CurvePoint(c, static_cast<float>(i) / SamplesPerCurve);
            length_ += Vector3::Distance(samples_.back(), p);
            samples_.push_back(p);
            distances_.push_back(length_);
        }
    }
}

Vector3 Spline::EvaluatePosition(float t) const {
    if (samples_.empty()) {
        return {};
    }
    if (samples_.size() == 1 || length_ <= 0.0f) {
        return samples_.front();
    }
    float target = Mathf::Clamp01(t) * length_;
    auto it = std::lower_bound(distances_.begin(), distances_.end(), target);
    if (it == distances_.begin()) {
        return samples_.front();
    }
    if (it == distances_.end()) {
        return samples_.back();
    }
    size_t i = static_cast<size_t>(it - distances_.begin());
    float span = distances_[i] - distances_[i - 1];
    // A target of 3 between distances 2 and 4 gives f = 0.5.
    float f = span > 0.0f ? (target - distances_[i - 1]) / span : 0.0f;
    return Vector3::LerpUnclamped(samples_[i - 1], samples_[i], f);
}

Vector3 SplineContainer::EvaluatePosition(float t) const {
    Vector3 local = spline_.EvaluatePosition(t);
    Transform* tr = GetTransform();
    return tr ? tr->TransformPoint(local) : local;
}

void SplineContainer::SetSpline(Spline spline) {
    spline_ = std::move(spline);
    // The cached length is otherwise checked against the placement alone, so a new spline on an
    // unmoved object would get the old length.
    lengthValid_ = false;
}

std::vector<SplineContainer::Placement> SplineContainer::CurrentPlacement() const {
    std::vector<Placement> chain;
    for (Transform* tr = GetTransform(); tr; tr = tr->Parent()) {
        chain.push_back({tr->LocalPosition(), tr->LocalRotation(), tr->LocalScale()});
    }
    return chain;
}

float SplineContainer::CalculateLength() const {
    Transform* tr = GetTransform();
    if (!tr) {
        return spline_.Length();
    }
    // The world length depends only on the local values along the chain of parents.
    std::vector<Placement> placement = CurrentPlacement();
    if (lengthValid_ && placement == lengthPlacement_) {
        return length_;
    }
    const auto& samples = spline_.Samples();
    float length = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        // Points are transformed before measuring because uneven scale stretches each direction
        // differently, so no single factor could convert the local length.
        length += Vector3::Distance(tr->TransformPoint(samples[i - 1]), tr->TransformPoint(samples[i]));
    }
    ++lengthMeasurements_;
    length_ = length;
    lengthPlacement_ = std::move(placement);
    lengthValid_ = true;
    return length;
}

} // namespace engine
