#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class LineShape;
}

namespace match {

// Keeps a line's shadow twin on the line: once per frame the twin takes the line's end points.
class LineShadower final : public engine::Cloneable<LineShadower> {
public:
    LineShadower() = default;
    LineShadower(const LineShadower& other) : Cloneable(other), line(other.line), line2(other.line2) {}

    engine::Ref<engine::LineShape> line;
    engine::Ref<engine::LineShape> line2;

    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(line);
        map.Remap(line2);
    }

protected:
    void LateUpdate() override;
};

} // namespace match
