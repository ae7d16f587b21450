#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Image;
}

namespace foundation {

// Round caps at both ends of a radial fill bar, kept in place every frame.
class CircleBarTail : public engine::Cloneable<CircleBarTail, engine::Behaviour> {
public:
    engine::Ref<engine::Image> mainBar;
    engine::Ref<engine::RectTransform> capStart;
    engine::Ref<engine::RectTransform> capEnd;
    float radiusOffset = 0;

    // One placement of the caps (the per-frame hook calls it).
    void Place();

protected:
    void Update() override { Place(); }
    void RemapReferences(const engine::CloneMap& map) override {
        map.Remap(mainBar);
        map.Remap(capStart);
        map.Remap(capEnd);
    }
};


} // namespace foundation
