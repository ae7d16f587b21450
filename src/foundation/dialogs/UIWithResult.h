#pragma once

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UserInterface.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace Zolt::UI::Controller::Example {

// A page that hands a result to whoever opened it: every close reports exactly once, the value a button set just
// before or, when none did since the page was shown, the page's initial value.
template <class T>
class UIWithResult : public UserInterface {
public:
    engine::EventList<> _resultCallback;
    engine::Ref<engine::GameObject> titleText;
    engine::Ref<engine::GameObject> messageText;
    T resultData;

    // Fills title and message and binds `onResult`; without one the callback bound before stays.
    void FullFill(const std::string& title, const std::string& message, std::function<void(T)> onResult) {
        if (titleText) {
            UIExtension::SetText(titleText.Get(), title);
        }
        if (messageText) {
            UIExtension::SetText(messageText.Get(), message);
        }
        if (!onResult) {
            return;
        }
        _resultCallback.RemoveAllListeners();
        _resultCallback.AddListener([this, onResult = std::move(onResult)] { onResult(resultData); });
    }

    // A kept page shown again starts from the initial result: a back press reports that, not the button
    // pressed the last time. Shown again from under another page it keeps what it has.
    void Show() override {
        if (ShowType() != UIShowType::SHOW_PREVIOUS) {
            resultData = initialResult_;
        }
        UserInterface::Show();
    }

    // Every way of closing passes here, so the caller hears one result per close, before the animation ends.
    // A failing page-event handler does not stop the close, so it does not take the caller's result away either:
    // the result is reported, then the failure goes on.
    void Close() override {
        if (IsClosing()) {
            return; // its result was reported when the close began
        }
        std::exception_ptr failed;
        try {
            UserInterface::Close();
        } catch (...) {
            failed = std::current_exception();
        }
        _resultCallback.Invoke();
        if (failed) {
            std::rethrow_exception(failed);
        }
    }

    virtual void SetResultData(T data) = 0;

protected:
    explicit UIWithResult(T initial) : resultData(initial), initialResult_(std::move(initial)) {}

private:
    T initialResult_;
};

// The settings of a page that reports a result: the page's own, its title and its message.
template <class T>
void ResultPageFields(engine::ComponentTypeBuilder<T>& b) {
    PageFields(b);
    b.Field("titleText", &T::titleText).Field("messageText", &T::messageText);
}

} // namespace Zolt::UI::Controller::Example
