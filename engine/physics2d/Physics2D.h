#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace engine {

class Collider2D;

// One hit of a cast: the contact point on the collider, the surface normal there (pointing back at the caster),
// the distance travelled along the direction, and for circle casts the circle's centre at contact.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{};
    Vector2 normal{};
    Vector2 centroid{};
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

// Base of 2D colliders: only enabled colliders on active objects are hit; the object's layer decides which masks see
// them.
class Collider2D : public Behaviour {
public:
    // A cast against this collider in world space; false when it misses within `distance`.
    virtual bool Cast(Vector2 origin, float radius, Vector2 direction, float distance, RaycastHit2D& hit) const = 0;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D& o) : Behaviour(o) {}
    void OnEnable() override;
    void OnDisable() override;
};

// A chain of straight segments through points given in the object's local space (the table's rails). With an
// edge radius the chain is thickened into capsules of that radius, and hit points lie on their surface.
class EdgeCollider2D final : public Cloneable<EdgeCollider2D, Collider2D> {
public:
    float edgeRadius = 0.0f;

    void SetPoints(std::vector<Vector2> points) { points_ = std::move(points); }
    const std::vector<Vector2>& Points() const { return points_; }
    bool Cast(Vector2 origin, float radius, Vector2 direction, float distance, RaycastHit2D& hit) const override;

private:
    std::vector<Vector2> points_;
};

// Casts against the enabled colliders, nearest hit first.
class Physics2D {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                uint32_t layerMask = LayerMask::Everything());
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = Infinity,
                                   uint32_t layerMask = LayerMask::Everything());
    // Fills `results` with the nearest hits (one per collider), nearest first; returns how many.
    static int CircleCast(Vector2 origin, float radius, Vector2 direction, std::span<RaycastHit2D> results,
                          float distance = Infinity, uint32_t layerMask = LayerMask::Everything());

    // Colliders register themselves; frame loop and colliders only.
    static void Add(Collider2D* collider);
    static void Remove(Collider2D* collider);
};

} // namespace engine
