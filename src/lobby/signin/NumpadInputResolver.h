#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/Task.h"
#include "engine/ui/Selectable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lobby {

// The on-screen digit pad: its input is awaited as text, none when the pad is closed or the wait is cancelled.
// Only ASCII digits go in.
class NumpadInputResolver final : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Button>> digitButtons; // position i types the digit i
    engine::Ref<engine::Button> backspaceButton;
    engine::Ref<engine::Button> clearButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> confirmButton;
    int maxLength = 11;
    engine::Event<const std::string&> InputChanged;

    // A new pending input (the old one is dropped, not completed), the input emptied, the pad shown.
    engine::Task<std::optional<std::string>> ResolveAsync();
    void AppendDigit(const std::string& digit);
    void Backspace();
    void Clear();
    void ClearInput() { Clear(); }
    // Completes the pending input with what is typed; the pad stays.
    void Confirm();
    void SubmitCurrentInput() { Confirm(); }
    void CloseWithoutResult();
    // Completes the pending input with none; the pad's visibility is left alone.
    void CancelCurrentInput();
    void Hide();
    void SetMaxLength(int length) { maxLength = length; }
    const std::string& GetCurrentInput() const { return _input; }

protected:
    void Start() override;

private:
    void Complete(std::optional<std::string> value);

    std::string _input;
    std::unique_ptr<engine::CompletionSource<std::optional<std::string>>> _completionSource;
};

} // namespace lobby
