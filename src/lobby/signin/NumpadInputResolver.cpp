/*
 * Collects digits from on-screen buttons and delivers them as the result of an awaited task.
 * ResolveAsync opens a wait, the keys edit the text and raise InputChanged, and confirming,
 * closing or cancelling completes the wait through Complete. Only one wait is pending at a time,
 * and completing with none pending does nothing.
 */
#include "lobby/signin/NumpadInputResolver.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace lobby {

void NumpadInputResolver::Start() {
    for (size_t i = 0; i < digitButtons.size(); ++i) {
        engine::Button* b = digitButtons[i].Get();
        // Empty slots are skipped without shifting the others, so the button at position 7 still
        // types 7.
        if (b == nullptr) {
            continue;
        }
        const std::string digit = std::to_string(i);
        if (auto* caption = b->GetGameObject()->GetComponentInChildren<engine::Text>()) {
            caption->SetText(digit);
        }
        b->onClick.AddListener([this, digit] { AppendDigit(digit); });
    }
    if (backspaceButton) {
        backspaceButton->onClick.AddListener([this] { Backspace(); });
    }
    if (clearButton) {
        clearButton->onClick.AddListener([this] { Clear(); });
    }
    if (closeButton) {
        closeButton->onClick.AddListener([this] { CloseWithoutResult(); });
    }
    if (confirmButton) {
        confirmButton->onClick.AddListener([this] { Confirm(); });
    }
}

engine::Task<std::optional<std::string>> NumpadInputResolver::ResolveAsync() {
    _completionSource = std::make_unique<engine::CompletionSource<std::optional<std::string>>>();
    auto task = _completionSource->GetTask();
    _input.clear();
    // Listeners hear of the empty input before the pad is shown, so their displays and buttons
    // start from a cleared state.
    InputChanged.Raise("");
    GetGameObject()->SetActive(true);
    return task;
}

void NumpadInputResolver::AppendDigit(const std::string& digit) {
    // Exactly one ASCII digit is accepted; a button at position 10 would send "10" and be ignored.
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') {
        return;
    }
    // Checked only on adding, so lowering maxLength does not shorten text already typed.
    if (static_cast<int>(_input.size()) < maxLength) {
        _input += digit;
        InputChanged.Raise(_input);
    }
}

void NumpadInputResolver::Backspace() {
    if (!_input.empty()) {
        _input.pop_back();
        InputChanged.Raise(_input);
    }
}

void NumpadInputResolver::Clear() {
    _input.clear();
    InputChanged.Raise("");
}

void NumpadInputResolver::Complete(std::optional<std::string> value) {
    if (!_completionSource || _completionSource->IsCompleted()) {
        return;
    }
    // The waiting flow resumes inside this call and may start the next wait, replacing the source.
    auto source = std::move(_completionSource);
    source->TrySetResult(std::move(value));
}

// An empty input is delivered as an empty string, which differs from the nullopt of a closed or
// cancelled pad.
void NumpadInputResolver::Confirm() { Complete(_input); }

void NumpadInputResolver::CloseWithoutResult() {
    Complete(std::nullopt);
    Hide();
}

void NumpadInputResolver::CancelCurrentInput() { Complete(std::nullopt); }

void NumpadInputResolver::Hide() { GetGameObject()->SetActive(false); }

} // namespace lobby
