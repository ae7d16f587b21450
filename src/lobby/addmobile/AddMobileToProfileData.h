#pragma once

#include "foundation/ui/PageModel.h"

#include <string>

namespace lobby {

// The add-mobile page's model: the name on the player card.
class AddMobileToProfileData : public Zolt::UI::Controller::PageModel<AddMobileToProfileData> {
public:
    std::string playerName;
    AddMobileToProfileData Load() override { return *this; }
};

} // namespace lobby
