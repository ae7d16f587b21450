#pragma once

#include "engine/core/Event.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/models/ResponseStatus.h"

#include <string>

namespace lobby {

// Signs a mobile player out after a confirmation; stays off from the confirmed click until a failure comes back.
class SignoutButton : public Zolt::UI::Controller::Example::MyButton {
public:
    void OnButtonClicked() override;
    // A failed sign-out: the button takes clicks again and the error popup shows.
    void OnSignout(Kavo::Api::ResponseStatus status, const std::string& message);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId failed_ = 0;
};

} // namespace lobby
