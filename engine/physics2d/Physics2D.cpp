/*
 * Sweeps a circle, or a ray as a circle of radius zero, through the 2D colliders and reports what
 * it touches first. Colliders enter a shared list when enabled and leave it when disabled; each
 * cast walks that list, skips those that are inactive or outside the layer mask, and asks the rest
 * for their own nearest hit. An edge chain answers by testing its segments one by one in world
 * space. The hits are then sorted by distance and copied out, up to the room the caller gave.
 */
#include "engine/physics2d/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Created on first use and never freed, so a collider disabled during program exit can still
// remove itself. The pointers are not owned.
std::vector<Collider2D*>& Colliders() {
    static std::vector<Collider2D*>* list = new std::vector<Collider2D*>();
    return *list;
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // The length check keeps a segment whose two ends coincide from dividing by zero; the answer
    // is then `a`.
    float u = len2 > 0.0f ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len2) : 0.0f;
    return a + ab * u;
}

// Earliest contact of a circle moving from `o` along unit `d` with segment ab, within [0, maxT].
bool CastSegment(Vector2 o, float r, Vector2 d, float maxT, Vector2 a, Vector2 b, float& outT, Vector2& outPoint,
                 Vector2& outNormal) {
    Vector2 closest = ClosestOnSegment(o, a, b);
    Vector2 away = o - closest;
    if (away.SqrMagnitude() <= r * r) {
        // Already touching at the start: a hit only when moving further in. A circle resting against the segment
        // and leaving it (or sliding along it) is free to go.
        if (away.SqrMagnitude() > 1e-12f && Vector2::Dot(d, away) >= 0.0f) {
            return false;
        }
        outT = 0.0f;
        outPoint = closest;
        // With the centre on the segment itself there is no direction away from it, so the normal
        // faces back along the motion.
        outNormal = away.SqrMagnitude() > 1e-12f ? away.Normalized() : -d;
        return true;
    }
    bool found = false;
    float best = maxT;
    Vector2 ab = b - a;
    float len = ab.Magnitude();
    if (len > 0.0f) {
        Vector2 n{-ab.y / len, ab.x / len};
        float s0 = Vector2::Dot(o - a, n);
        // Turn the normal to the side the circle starts on, so that `s0` is a plain distance and
        // moving closer gives a negative `approach`.
        if (s0 < 0.0f) {
            n = -n;
            s0 = -s0;
        }
        float approach = Vector2::Dot(d, n);
        if (approach < 0.0f) {
            // Time until the centre is `r` from the line: with s0 = 5, r = 1 and approach = -1, t
            // = (1 - 5) / -1 = 4. Motion parallel to the line never gets here, so the divisor is
            // not zero.
            float t = (r - s0) / approach;
            Vector2 contact = o + d * t - n * r;
            float u = Vector2::Dot(contact - a, ab) / (len * len);
            if (t >= 0.0f && t <= best && u >= 0.0f && u <= 1.0f) {
                best = t;
                outPoint = contact;
                outNormal = n;
                found = true;
            }
        }
    }
    // The rounded ends: solve for the centre being `r` away from an end point and take the earlier
    // root. A positive `bq` means moving away, a negative `disc` passing by. The strict comparison
    // keeps the face contact on a tie.
    if (r > 0.0f) {
        for (Vector2 p : {a, b}) {
            Vector2 m = o - p;
            float bq = Vector2::Dot(m, d);
            float c = m.SqrMagnitude() - r * r;
            float disc = bq * bq - c;
            if (bq > 0.0f || disc < 0.0f) {
                continue;
            }
            float t = -bq - std::sqrt(disc);
            if (t >= 0.0f && t < best) {
                best = t;
                outPoint = p;
                outNormal = (o + d * t - p).Normalized();
                found = true;
            }
        }
    } else if (!found && len > 0.0f) {
        // A ray exactly along the segment's line.
        float denom = Cross(d, ab);
        if (std::fabs(denom) < 1e-12f && std::fabs(Cross(a - o, d)) < 1e-9f) {
            float ta = Vector2::Dot(a - o, d);
            float tb = Vector2::Dot(b - o, d);
            float t = std::min(ta, tb);
            if (t >= 0.0f && t <= best) {
                best = t;
                outPoint = o + d * t;
                outNormal = -d;
                found = true;
            }
        }
    }
    if (found) {
        outT = best;
    }
    return found;
}

} // namespace

void Collider2D::OnEnable() { Physics2D::Add(this); }
void Collider2D::OnDisable() { Physics2D::Remove(this); }

bool EdgeCollider2D::Cast(Vector2 origin, float radius, Vector2 direction, float distance, RaycastHit2D& hit) const {
    if (points_.size() < 2) {
        return false;
    }
    Transform* t = GetTransform();
    const float grown = radius + std::max(0.0f, edgeRadius);
    bool found = false;
    float best = distance;
    Vector2 prev = t->TransformPoint(points_[0]).XY();
    for (size_t i = 1; i < points_.size(); ++i) {
        Vector2 next = t->TransformPoint(points_[i]).XY();
        float segT;
        Vector2 point, normal;
        // Passing `best` as the limit shortens the search after each hit; at equal distance the
        // earlier segment stays.
        if (CastSegment(origin, grown, direction, best, prev, next, segT, point, normal) && (!found || segT < best)) {
            found = true;
            best = segT;
            // The contact lies on the bare segment, so move it out to the capsule's surface.
            hit.point = point + normal * std::max(0.0f, edgeRadius);
            hit.normal = normal;
            hit.distance = segT;
            hit.centroid = origin + direction * segT;
        }
        prev = next;
    }
    if (found) {
        hit.collider = const_cast<EdgeCollider2D*>(this);
    }
    return found;
}

void Physics2D::Add(Collider2D* collider) {
    auto& list = Colliders();
    // A second entry would make one collider fill two result slots.
    if (std::find(list.begin(), list.end(), collider) == list.end()) {
        list.push_back(collider);
    }
}

void Physics2D::Remove(Collider2D* collider) { std::erase(Colliders(), collider); }

int Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, std::span<RaycastHit2D> results,
                          float distance, uint32_t layerMask) {
    Vector2 d = direction.Normalized();
    // Written as a negation so that a NaN distance is refused along with negative ones.
    if (results.empty() || d.SqrMagnitude() == 0.0f || !(distance >= 0.0f)) {
        return 0;
    }
    radius = std::max(0.0f, radius);
    std::vector<RaycastHit2D> hits;
    // This walks the live list, so a collider's Cast must not enable or disable colliders.
    for (Collider2D* c : Colliders()) {
        if (c->IsDestroyed() || !c->IsActiveAndEnabled() || !LayerMask::Contains(layerMask, c->GetGameObject()->Layer())) {
            continue;
        }
        RaycastHit2D hit;
        if (c->Cast(origin, radius, d, distance, hit)) {
            // A hit at 2.5 of 10 gives 0.25; an endless or zero-length cast has no meaningful
            // share and gives 0.
            hit.fraction = std::isinf(distance) || distance == 0.0f ? 0.0f : hit.distance / distance;
            hits.push_back(hit);
        }
    }
    // Stable, so hits at equal distance keep the order in which their colliders were registered.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, uint32_t layerMask) {
    RaycastHit2D hit;
    // On a miss `hit` keeps its null collider and so tests false.
    CircleCast(origin, radius, direction, std::span<RaycastHit2D>(&hit, 1), distance, layerMask);
    return hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) {
    return CircleCast(origin, 0.0f, direction, distance, layerMask);
}

} // namespace engine
