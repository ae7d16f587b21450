/*
 * Runs the pressable controls: a shared base that tracks the press and tints a graphic, and the
 * button, toggle and slider built on it. Pointer handlers first check that the control is
 * interactable, then change its state, refresh its visuals and notify listeners. The Update
 * methods apply the visuals again each frame, because public fields and the canvas groups above
 * can change without a call here. Toggle and Slider overrides of Update and RemapReferences run
 * the Selectable version first.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

// pressed_ is not copied: a clone of a control that is being held starts released.
Selectable::Selectable(const Selectable& o)
    : Behaviour(o), IPointerDownHandler(), IPointerUpHandler(), transition(o.transition), colors(o.colors),
      targetGraphic(o.targetGraphic), interactable_(o.interactable_) {}

void Selectable::Awake() {
    if (!targetGraphic) {
        // A graphic assigned beforehand wins; otherwise one on the same object is taken.
        targetGraphic = GetGameObject()->GetComponent<Graphic>();
    }
    ApplyTint();
}

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic); }

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) {
        // Without this, a control disabled during a press would look pressed when enabled again.
        pressed_ = false;
    }
    ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && UiSystem::GroupsInteractable(GetGameObject()); }

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) {
        return;
    }
    // Disabled takes precedence over pressed, so a control blocked by a group during a press shows
    // the disabled colour.
    Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha as well, and each channel stops at 1: 0.784 * 2 becomes 1, while
    // an alpha of 0.5 * 1.5 becomes 0.75.
    g->SetTint({std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)});
}

void Selectable::Update() { ApplyTint(); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        pressed_ = true;
        ApplyTint();
    }
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, since the control may have been disabled after the
    // press.
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // Reached only for an accepted click; a disabled button leaves the event untouched.
    e.Use();
    Clicked();
}

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        Clicked();
    }
}

void Button::Clicked() {
    persistentOnClick.Invoke();
    onClick.Invoke();
}

void Button::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    persistentOnClick.Remap(map);
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(graphic);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.Get()) {
        g->SetEnabled(on);
    }
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    // State and graphic change before the event, so a listener calling IsOn sees the new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::Update() {
    Selectable::Update();
    // isOn_ decides: a graphic assigned later, or switched by other code, is brought back in line.
    if (Graphic* g = graphic.Get(); g && g->Enabled() != isOn_) {
        g->SetEnabled(isOn_);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    e.Use();
    SetIsOn(!isOn_);
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // The value is fitted to the new limit and listeners hear of it if it moves: raising the
    // minimum to 0.5 turns 0.2 into 0.5.
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Equal limits would divide by zero, so they read as 0.
float Slider::NormalizedValue() const { return max_ == min_ ? 0.f : Mathf::Clamp01((value_ - min_) / (max_ - min_)); }
void Slider::SetNormalizedValue(float v) { Set(min_ + (max_ - min_) * Mathf::Clamp01(v), true); }

void Slider::Set(float v, bool notify) {
    // std::clamp would let a NaN through, and it would then reach the anchors.
    if (std::isnan(v)) {
        return;
    }
    // The limits may be crossed for a while as they are set one by one. With 0 to 1 and value 0,
    // setting the minimum to 10 clamps to 1..10 and gives 1; setting the maximum to 20 then gives
    // 10.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) {
        v = std::round(v);
    }
    const bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, because a new limit alone moves the fill and handle, and
    // before the event, so listeners find them in place.
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(v);
    }
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 amin = fill->AnchorMin(), amax = fill->AnchorMax();
        if (axis == 0) {
            amin.x = reverse ? 1 - n : 0;
            amax.x = reverse ? 1 : n;
        } else {
            amin.y = reverse ? 1 - n : 0;
            amax.y = reverse ? 1 : n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
        const float at = reverse ? 1 - n : n;
        if (axis == 0) {
            amin.x = amax.x = at;
        } else {
            amin.y = amax.y = at;
        }
        handle->SetAnchors(amin, amax);
    }
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::FromPointer(Vector2 screen) {
    // The fill's parent spans the track; without a fill, the slider's own rectangle does.
    RectTransform* track = nullptr;
    if (RectTransform* fill = fillRect.Get()) {
        // Null when the parent has no rectangle, which leads to the fallback below.
        track = dynamic_cast<RectTransform*>(fill->Parent());
    }
    if (!track) {
        track = dynamic_cast<RectTransform*>(GetTransform());
    }
    if (!track) {
        return;
    }
    const Vector2 local = track->WorldToLocal(screen);
    const UiRect r = track->Rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // On a track 200 wide starting at -100, a local x of 50 gives 0.75, or 0.25 when reversed.
    // Points beyond the ends are clamped, and an empty track reads 0 instead of dividing by zero.
    float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    t = Mathf::Clamp01(t);
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) {
        // The value jumps to the pointer at the press, without waiting for a drag.
        FromPointer(e.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) {
        FromPointer(e.position);
    }
}

} // namespace engine
