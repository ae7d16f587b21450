#pragma once

#include "foundation/ui/PageModel.h"

#include <string>

namespace lobby {

// The sign-in page's model: the name on the player card.
class LoginData : public Zolt::UI::Controller::PageModel<LoginData> {
public:
    std::string playerName;
    LoginData Load() override { return *this; }
};

} // namespace lobby
