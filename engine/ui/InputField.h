#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {

class InputField;

// The blinking caret of an input field, drawn over its label.
class InputFieldCaret : public Cloneable<InputFieldCaret, Graphic> {
public:
    InputFieldCaret() { raycastTarget = false; }
    Ref<InputField> field;
    void DrawUi(UiDrawContext& ctx) override;

protected:
    void RemapReferences(const CloneMap& map) override { map.Remap(field); }
};

// A one-line text entry: a press focuses it; while focused, typed text goes in at the caret, Backspace and Delete
// remove a character, the arrows, Home and End move the caret, Return ends the edit and Escape ends it with the
// text it had when it was focused. A press elsewhere, or the field going away, ends the edit too. The label shows
// the text as typed (no markup), Persian right to left; the placeholder shows while the text is empty.
class InputField : public Cloneable<InputField, Selectable> {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0; // characters; 0: no limit
    bool readOnly = false;
    float caretBlinkRate = 0.85f; // blinks per second; 0: always shown
    float caretWidth = 1;
    Color caretColor{0.196f, 0.196f, 0.196f, 1};
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& GetText() const { return text_; }
    // Replaces the text (cut to the character limit); raises the value change when it differs.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    bool IsFocused() const { return edit_.focused; }
    // Focuses the field now, or as soon as it is active and enabled.
    void ActivateInputField();
    void Select() { ActivateInputField(); }
    // Ends the edit: raises the end of edit with the text.
    void DeactivateInputField();

    // The caret as a character index into the text.
    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    bool CaretVisible() const;
    // The caret's rectangle in the label's rectangle (canvas units, origin at its top-left, y down).
    struct CaretBox {
        float x = 0, y = 0, height = 0;
    };
    CaretBox CaretPlacement();

    void OnPointerDown(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Set(std::string text, bool notify);
    void Edited();
    void ApplyTyping();
    void UpdateLabel();
    void EnsureCaret();
    bool RightToLeft() const;
    bool Over(Vector2 screen) const;

    // The edit in progress; a copy of the field starts without one.
    struct Edit {
        Edit() = default;
        Edit(const Edit&) {}
        Edit& operator=(const Edit&) { return *this; }
        bool focused = false;
        bool pending = false;
        std::string original; // the text when the edit began (Escape brings it back)
        float blinkStart = 0;
        HandlerId pointerHandler = 0;
    };

    std::string text_;
    std::u32string chars_;
    int caret_ = 0;
    Edit edit_;
    Ref<InputFieldCaret> caretGraphic_;
};

} // namespace engine
