/*
 * Puts two cap images on the circle of a radial fill, one where the fill starts and one where it
 * ends, computed afresh from the bar on each call.
 */
#include "foundation/widgets/CircleBarTail.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace foundation {

void CircleBarTail::Place() {
    engine::Image* bar = mainBar.Get();
    if (!bar || !capStart || !capEnd) {
        return;
    }
    const engine::Vector2 size = bar->GetRectTransform()->Size();
    const float r = std::min(size.x, size.y) / 2 + radiusOffset;
    const float origin = bar->fillOrigin == 1 ? 90.f : bar->fillOrigin == 2 ? 180.f : bar->fillOrigin == 3 ? 270.f : 0.f;
    const float fill = bar->fillAmount;
    // Near empty or full the two caps would coincide, so the end one is hidden.
    capEnd->GetGameObject()->SetActive(fill >= 0.001f && fill <= 0.998f);
    const float deg = engine::Mathf::Deg2Rad;
    const float startAngle = origin - 90.f;
    capStart->SetLocalPosition({r * std::cos(startAngle * deg), r * std::sin(startAngle * deg), 0});
    const float f = bar->fillClockwise ? fill * 360.f : -(fill * 360.f);
    // With origin 0 and a clockwise fill of 0.25, the start is at -90 degrees (bottom) and the end
    // at -180 (left).
    const float end = origin - f - 90.f;
    capEnd->SetLocalPosition({r * std::cos(end * deg), r * std::sin(end * deg), 0});
    const float turn = bar->fillClockwise ? 90.f : -90.f;
    capStart->SetLocalEulerAngles({0, 0, startAngle + turn});
    capEnd->SetLocalEulerAngles({0, 0, end + turn});
}

} // namespace foundation
