/*
 * Tracks the enabled canvases and sizes a root canvas to the screen. Enabling a canvas appends it
 * to one process-wide list and disabling takes it out again. FitScreen gets a factor from the
 * scaler beside the canvas and stores it as the local scale, and ScaleFactor reads it back from
 * there. A nested canvas has no factor of its own and answers with that of its root.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

const std::vector<Canvas*>& Canvas::Active() { return Registry(); }

// A canvas keeps changes of its tree from the canvases above it: their walks stay as they are.
void Canvas::OnEnable() {
    Registry().push_back(this);
    detail::World::AddTreeBoundary(GetGameObject(), 1);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    // Remove-then-erase keeps the order in which the remaining canvases were enabled.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    detail::World::AddTreeBoundary(GetGameObject(), -1);
    UiSystem::Forget(this);
}

std::string Canvas::SortingLayerName() const { return SortingLayers::NameOf(sortingLayerID); }
void Canvas::SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayers::IdOf(name); }

RectTransform* Canvas::Rect() const { return RectTransform::Of(GetTransform()); }

// The search starts at the parent so that a canvas cannot find itself. One without an object or a
// parent counts as a root.
bool Canvas::IsRootCanvas() const {
    GameObject* go = GetGameObject();
    return !go || !go->Parent() || !go->Parent()->GetComponentInParent<Canvas>(true);
}

// Climbs one canvas at a time. A canvas that is not a root has a parent with a canvas at or above
// it, so the pointers followed in the loop are not null.
Canvas* Canvas::RootCanvas() {
    Canvas* c = this;
    while (!c->IsRootCanvas()) {
        c = c->GetGameObject()->Parent()->GetComponentInParent<Canvas>(true);
    }
    return c;
}

float Canvas::ScaleFactor() const {
    if (!IsRootCanvas()) {
        return const_cast<Canvas*>(this)->RootCanvas()->ScaleFactor();
    }
    const Vector3 s = GetTransform()->LocalScale();
    // A zero or negative scale reads as 1, so the result is positive.
    return s.x > 0 ? s.x : 1.f;
}

// With a factor of 2, a 1600 x 1200 screen gives a rectangle of 800 x 600 at scale 2, centred at
// (800, 600).
void Canvas::FitScreen(int width, int height) {
    RectTransform* rt = Rect();
    if (!rt || !IsRootCanvas() || renderMode == RenderMode::WorldSpace) {
        return;
    }
    const CanvasScaler* scaler = GetGameObject()->GetComponent<CanvasScaler>();
    const float f = scaler ? scaler->FactorFor(width, height) : 1.f;
    const Vector2 size{width / f, height / f};
    // With both anchors at one point the size delta is the size itself. An unchanged screen skips
    // these setters.
    if (!(rt->SizeDelta() == size) || !(rt->AnchorMin() == Vector2{0, 0}) || !(rt->AnchorMax() == Vector2{0, 0})) {
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size);
    }
    rt->SetLocalScale({f, f, 1});
    rt->SetLocalRotation(Quaternion::Identity());
    rt->SetLocalPosition({width * 0.5f, height * 0.5f, 0});
}

// The result is above zero on each path, which FitScreen needs because it divides by it. At 400 x
// 1200 against 800 x 600 the logs are -1 and 1, so a match of 0.5 gives 2^0 = 1.
float CanvasScaler::FactorFor(int w, int h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1.f;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) {
        return 1.f;
    }
    // Blends in log space so that halving one side and doubling the other cancel out.
    const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::pow(2.f, lw + (lh - lw) * m);
}

} // namespace engine
