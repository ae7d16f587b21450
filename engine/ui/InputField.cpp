/*
 * A one-line text editor built on a label. The text is held twice, as code points for editing and
 * as UTF-8 for the label and listeners; Set and Edited bring the two back in step after a change.
 * A press or a call to ActivateInputField starts an edit. While it lasts, Update feeds in the
 * typed input, refreshes the label and then places the caret. Ending an edit goes through
 * DeactivateInputField, which reports the final text.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/text/Bidi.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"

#include <SDL2/SDL_keycode.h>

#include <cmath>

namespace engine {
namespace {

// Turns away control characters, among them tab and line feed, as well as delete and the
// replacement character that stands for undecodable input. Only typing is filtered this way;
// SetText is not.
bool Typeable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD;
}

} // namespace

void InputFieldCaret::DrawUi(UiDrawContext& ctx) {
    InputField* f = field.Get();
    if (!f || !f->CaretVisible()) {
        return;
    }
    gfx::Vec2 q[4];
    RendererCorners(ctx, q);
    // The colour comes from the field and not from the caret graphic's own colour or tint, but the
    // groups' alpha still fades it.
    const Color c = f->caretColor;
    ctx.renderer->DrawQuad(nullptr, q, {0, 0, 1, 1}, ToRgba({c.r, c.g, c.b, c.a * ctx.alpha}));
}

void InputField::Awake() {
    Selectable::Awake();
    EnsureCaret();
    UpdateLabel();
}

void InputField::OnEnable() {
    // Carries out an activation that was asked for while the field could not take it.
    if (edit_.pending) {
        ActivateInputField();
    }
}

// Disabling in the middle of an edit ends it, with its onEndEdit, and also drops a waiting
// activation.
void InputField::OnDisable() {
    DeactivateInputField();
}

// Removes the pointer subscription without raising onEndEdit.
void InputField::OnDestroy() {
    if (edit_.pointerHandler) {
        Input::OnPointer().Unsubscribe(edit_.pointerHandler);
        edit_.pointerHandler = 0;
    }
}

void InputField::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(textComponent);
    map.Remap(placeholder);
    map.Remap(caretGraphic_);
}

// Creates the caret once and does nothing on later calls. Update calls it too, so a label assigned
// after Awake still gets a caret.
void InputField::EnsureCaret() {
    Text* label = textComponent.Get();
    if (caretGraphic_ || !label) {
        return;
    }
    GameObject* go = CreateUiObject("Caret", label->GetGameObject());
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    // Anchor and pivot sit at the label's top left, the origin from which CaretPlacement measures.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({0, 0});
    caretGraphic_ = go->AddComponent<InputFieldCaret>();
    caretGraphic_->field = this;
}

void InputField::SetText(std::string text) {
    Set(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

// The limit counts code points, not bytes. With a limit of 3, "abcd" becomes "abc", and if the
// field already held "abc" no change is reported. The callback comes last, so a listener finds
// text, caret and label already in agreement.
void InputField::Set(std::string text, bool notify) {
    std::u32string chars = Utf8::Decode(text);
    if (characterLimit > 0 && chars.size() > static_cast<size_t>(characterLimit)) {
        chars.resize(characterLimit);
    }
    std::string cut = Utf8::Encode(chars);
    const bool changed = cut != text_;
    chars_ = std::move(chars);
    text_ = std::move(cut);
    caret_ = static_cast<int>(chars_.size());
    UpdateLabel();
    if (changed && notify) {
        onValueChanged.Invoke(text_);
    }
}

// Expects the code points and the caret to be updated already. Restarting the blink keeps the
// caret visible right after a keystroke.
void InputField::Edited() {
    text_ = Utf8::Encode(chars_);
    edit_.blinkStart = Time::UnscaledTime();
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

// Positions lie between characters, so the length itself is valid. Clamping lets the arrow keys
// ask for one step beyond either end.
void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(chars_.size()));
    edit_.blinkStart = Time::UnscaledTime();
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled()) {
        edit_.pending = true;
        return;
    }
    edit_.pending = false;
    // A second activation during an edit must not replace the text Escape returns to, nor
    // subscribe twice.
    if (edit_.focused || !IsInteractable()) {
        return;
    }
    edit_.focused = true;
    edit_.original = text_;
    caret_ = static_cast<int>(chars_.size());
    edit_.blinkStart = Time::UnscaledTime();
    EnsureCaret();
    // A press anywhere but on the field ends the edit.
    Ref<InputField> self(this);
    // The handler holds a Ref and looks the field up at each event, doing nothing if it is gone.
    edit_.pointerHandler = Input::OnPointer().Subscribe([self](const PointerEvent& e) {
        InputField* f = self.Get();
        if (f && f->edit_.focused && e.phase == PointerPhase::Down && !f->Over(e.position)) {
            f->DeactivateInputField();
        }
    });
}

void InputField::DeactivateInputField() {
    edit_.pending = false;
    if (!edit_.focused) {
        return;
    }
    // Cleared before the callback, so a listener that deactivates the field again returns early
    // and onEndEdit is raised once per edit.
    edit_.focused = false;
    if (edit_.pointerHandler) {
        Input::OnPointer().Unsubscribe(edit_.pointerHandler);
        edit_.pointerHandler = 0;
    }
    onEndEdit.Invoke(text_);
}

// Asks for the topmost graphic, so a press on something covering the field counts as outside,
// while one on the field's children counts as inside.
bool InputField::Over(Vector2 screen) const {
    const Graphic* g = EventSystem::RaycastTopmost(screen);
    const Transform* t = g ? g->GetTransform() : nullptr;
    return t && (t == GetTransform() || t->IsChildOf(GetTransform()));
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) {
        e.Use();
        ActivateInputField();
    }
}

bool InputField::RightToLeft() const {
    const Text* label = textComponent.Get();
    return Bidi::Resolve(chars_, label ? label->direction : TextDirection::Auto).rightToLeft;
}

// Text and keys come in one sequence and are applied in order: "ab", Backspace, "c" typed into an
// empty field leaves "ac".
void InputField::ApplyTyping() {
    for (const Input::Typed& t : Input::TypedSequence()) {
        if (!edit_.focused) {
            return; // Return or Escape ended the edit; what follows is not for this field
        }
        if (!t.text.empty()) {
            if (readOnly) {
                continue;
            }
            // However many characters one piece of text brings, listeners hear of a single change,
            // and of none if all were refused.
            bool any = false;
            for (char32_t c : Utf8::Decode(t.text)) {
                if (!Typeable(c) || (characterLimit > 0 && chars_.size() >= static_cast<size_t>(characterLimit))) {
                    continue;
                }
                chars_.insert(chars_.begin() + caret_, c);
                ++caret_;
                any = true;
            }
            if (any) {
                Edited();
            }
            continue;
        }
        const int size = static_cast<int>(chars_.size());
        switch (t.key) {
        case SDLK_BACKSPACE:
            if (!readOnly && caret_ > 0) {
                // Steps back first, then erases what the caret passed: in "abc" with the caret at
                // 2, it moves to 1 and "ac" remains.
                chars_.erase(--caret_, 1);
                Edited();
            }
            break;
        case SDLK_DELETE:
            if (!readOnly && caret_ < size) {
                // The caret stays put, as the following characters move up to it.
                chars_.erase(caret_, 1);
                Edited();
            }
            break;
        // In a right-to-left line the two tests are equal for Right, which gives -1: a step
        // towards the start of the text.
        case SDLK_LEFT:
        case SDLK_RIGHT:
            // The arrows move the way the text runs on screen.
            SetCaretPosition(caret_ + ((t.key == SDLK_RIGHT) != RightToLeft() ? 1 : -1));
            break;
        case SDLK_HOME:
            SetCaretPosition(0);
            break;
        case SDLK_END:
            SetCaretPosition(size);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            DeactivateInputField();
            break;
        case SDLK_ESCAPE:
            // The old text goes back before the edit ends, so listeners get the value change first
            // and onEndEdit then carries the restored text.
            if (text_ != edit_.original) {
                Set(edit_.original, true);
            }
            DeactivateInputField();
            break;
        default:
            break;
        }
    }
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.Get()) {
        label->richText = false; // what is typed is shown as typed
        // Update comes through here on each call, so the label is set only when its text differs.
        if (label->GetText() != text_) {
            label->SetText(text_);
        }
    }
    if (Graphic* p = placeholder.Get()) {
        p->SetEnabled(text_.empty());
    }
}

bool InputField::CaretVisible() const {
    if (!edit_.focused || !IsActiveAndEnabled()) {
        return false;
    }
    if (caretBlinkRate <= 0) {
        return true;
    }
    // A rate of 2 gives a period of 0.5 s, with the caret shown for the first 0.25 s. Unscaled
    // time is used here and for the blink's start, so the two can be subtracted.
    const float period = 1.f / caretBlinkRate;
    return std::fmod(Time::UnscaledTime() - edit_.blinkStart, period) < period * 0.5f;
}

// Works out the caret's box by laying the text out again with the label's settings. The result is
// measured from the label's top left with y down; without a label it stays at its defaults.
InputField::CaretBox InputField::CaretPlacement() {
    CaretBox box;
    Text* label = textComponent.Get();
    const RectTransform* rt = label ? label->GetRectTransform() : nullptr;
    if (!rt) {
        return box;
    }
    TextSettings s;
    s.fontSize = label->fontSize;
    s.horizontal = label->horizontalAlignment;
    s.vertical = label->verticalAlignment;
    s.wordWrap = false;
    s.richText = false;
    s.lineSpacing = label->lineSpacing;
    s.direction = label->direction;
    s.boxWidth = rt->Size().x;
    s.boxHeight = rt->Size().y;
    const LaidOutText line = TextLayout::Layout(text_, s);
    const float w = line.preferredWidth, h = line.preferredHeight;
    float x0 = 0;
    if (s.horizontal == HorizontalAlign::Center) {
        x0 = std::floor((s.boxWidth - w) * 0.5f);
    } else if (s.horizontal == HorizontalAlign::Right) {
        x0 = s.boxWidth - w;
    }
    box.y = s.vertical == VerticalAlign::Middle   ? std::floor((s.boxHeight - h) * 0.5f)
            : s.vertical == VerticalAlign::Bottom ? s.boxHeight - h
                                                  : 0.f;
    box.height = h;
    // The caret follows the text typed before it: from the right edge in a right-to-left line.
    const bool rtl = RightToLeft();
    // Only the width of the text before the caret matters here, so box and alignment are neutral.
    // The direction is fixed to that of the whole line, because the prefix alone could resolve
    // differently.
    TextSettings prefix = s;
    prefix.boxWidth = prefix.boxHeight = 0;
    prefix.horizontal = HorizontalAlign::Left;
    prefix.direction = rtl ? TextDirection::RightToLeft : TextDirection::LeftToRight;
    const float before =
        caret_ > 0 ? TextLayout::Layout(Utf8::Encode(chars_.substr(0, caret_)), prefix).preferredWidth : 0.f;
    // With x0 = 60, w = 80 and 30 before the caret, x is 90 from left to right and 110 from right
    // to left.
    box.x = rtl ? x0 + w - before : x0 + before;
    return box;
}

void InputField::Update() {
    Selectable::Update();
    // Checked before typing is applied, so a field that has just been made non-interactable takes
    // no more input.
    if (edit_.focused && !IsInteractable()) {
        DeactivateInputField();
    }
    if (edit_.focused) {
        ApplyTyping();
    }
    EnsureCaret();
    UpdateLabel();
    // Focus is tested again because the typing may have ended the edit. Placement follows the
    // typing so that it measures the current text.
    if (InputFieldCaret* caret = caretGraphic_.Get(); caret && edit_.focused) {
        const CaretBox box = CaretPlacement();
        auto* rt = caret->GetRectTransform();
        // Half the width is taken off to centre the caret on the gap between characters. Anchored
        // y runs up, hence the minus.
        rt->SetAnchoredPosition({box.x - caretWidth * 0.5f, -box.y});
        rt->SetSizeDelta({caretWidth, box.height});
    }
}

} // namespace engine
