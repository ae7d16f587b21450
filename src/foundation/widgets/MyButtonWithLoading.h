#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/dialogs/MyButton.h"

#include <string>

namespace foundation {

// A button that shows a loading spinner over itself and stays disabled from its click until the derived class
// calls OnResult.
class MyButtonWithLoading : public Zolt::UI::Controller::Example::MyButton {
public:
    std::string loadingSpinnerAddress = "LoadingSpinner";
    engine::Ref<engine::GameObject> loadingSpinner;

    void OnButtonClicked() override;
    // The work is done: the button takes clicks again and the spinner hides.
    virtual void OnResult();

protected:
    MyButtonWithLoading() = default;

private:
    engine::Task<void> ShowSpinnerAsync();
};

} // namespace foundation
