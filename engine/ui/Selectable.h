/*
 * Declares the controls a pointer can operate: a common base with press state and colour tint, and
 * a button, a toggle and a slider on top of it. Pointer events enter through the handler
 * interfaces, and results leave through the UiEvent members. Settings held in public fields take
 * effect at the next Update, while those behind setters are applied at once.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// The colours of each state; ApplyTint multiplies the chosen one by colorMultiplier and caps every
// channel at 1.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
};

// A control the pointer can press: interactable switch (with the canvas groups above), colour tint of its
// target graphic by state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    // With None, ApplyTint returns early and the graphic keeps the tint it has.
    enum class Transition { None, ColorTint };
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // When left empty, Awake fills it with a Graphic from the same object, if there is one.
    Ref<Graphic> targetGraphic;

    // This control's own switch only; IsInteractable gives the state that also counts the groups.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    // Set by a press on an interactable control, cleared by the release or by
    // SetInteractable(false).
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o);
    void Awake() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;
    // Safe to repeat: it works from the current state and does nothing without a target graphic.
    void ApplyTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    // Calls bound by the template ("onClick" there); they run before the listeners added in code.
    PersistentCalls persistentOnClick;
    void OnPointerClick(PointerEventData& e) override;
    // A click from code: runs the handlers when the button is interactable.
    void Press();

protected:
    void RemapReferences(const CloneMap& map) override;

private:
    // Shared by the pointer click and Press. It checks nothing itself, so callers test the
    // button's state first.
    void Clicked();
};

class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
public:
    Ref<Graphic> graphic; // shown while on
    UiEvent<bool> onValueChanged;
    bool IsOn() const { return isOn_; }
    // Raises onValueChanged only when the state differs; the variant below changes state and
    // graphic silently.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;

protected:
    void RemapReferences(const CloneMap& map) override;
    void Update() override;

private:
    // Starts on, so the graphic is shown until the toggle is switched off.
    bool isOn_ = true;
};

class RectTransform;

// A value between two limits, shown by the anchors of a fill and a handle and set by pressing or
// dragging along the track. Either rectangle may be missing.
class Slider : public Cloneable<Slider, Selectable>, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    // Its parent also serves as the track for pointer input, so moving the fill under another
    // parent changes how presses are read.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    // Takes 0 to 1, clamped, and maps it onto the limits: 0.5 between 10 and 20 sets 15.
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

protected:
    void RemapReferences(const CloneMap& map) override;
    void Update() override;

private:
    // The one place that writes value_; each setter and pointer path goes through it, so limits,
    // rounding and notification stay consistent.
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(Vector2 screen);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

} // namespace engine
