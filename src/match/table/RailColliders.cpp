/*
 * Builds the physics objects that the aim casts hit and turns a hit object back into its segment
 * number. The object's name is the only link between the two directions, so Create and
 * SegmentIndex must agree on the "Rails" parent and the "Rail " prefix.
 */
#include "match/table/RailColliders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics2d/Physics2D.h"
#include "sim/table/PoolConstants.h"

#include <charconv>
#include <string>

namespace match {

namespace {
constexpr int DefaultRailLayer = 8;
constexpr std::string_view RailPrefix = "Rail ";
} // namespace

int RailColliders::EnsureLayer() {
    // A negative index means no layer has the name yet. A layer already so named keeps its own
    // index, so callers must use the returned value, not 8.
    int layer = engine::LayerMask::NameToLayer(LayerName);
    if (layer < 0) {
        engine::LayerMask::Define(DefaultRailLayer, LayerName);
        layer = DefaultRailLayer;
    }
    return layer;
}

engine::GameObject* RailColliders::Create(const std::vector<sim::F64Vec4>& railCapsules, engine::GameObject* parent) {
    const int layer = EnsureLayer();
    const float thickness = sim::PoolConstants::fakeBallRadius.Float();
    engine::GameObject* root = engine::GameObject::Create("Rails", parent);
    root->SetLayer(layer);
    for (size_t i = 0; i < railCapsules.size(); ++i) {
        const sim::F64Vec4& s = railCapsules[i];
        engine::GameObject* go = engine::GameObject::Create(std::string(RailPrefix) + std::to_string(i), root);
        go->SetLayer(layer);
        auto* edge = go->AddComponent<engine::EdgeCollider2D>();
        edge->edgeRadius = thickness;
        // A segment packs its two end points into one vector: (x, y) is one end and (z, w) the
        // other.
        edge->SetPoints({{s.x().Float(), s.y().Float()}, {s.z().Float(), s.w().Float()}});
    }
    return root;
}

int RailColliders::SegmentIndex(const engine::GameObject* rail) {
    // The prefix test must come first, since the parsing below skips that many characters.
    if (rail == nullptr || !rail->Name().starts_with(RailPrefix) || rail->Parent() == nullptr ||
        rail->Parent()->Name() != "Rails") {
        return -1;
    }
    const std::string& name = rail->Name();
    int index = -1;
    auto [end, ec] = std::from_chars(name.data() + RailPrefix.size(), name.data() + name.size(), index);
    // The number must fill the rest of the name: "Rail 12" gives 12, while "Rail 12b" and a bare
    // "Rail " give -1.
    return ec == std::errc() && end == name.data() + name.size() ? index : -1;
}

} // namespace match
