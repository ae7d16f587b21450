#pragma once

#include "foundation/widgets/UserAvatarButton.h"
#include "lobby/signin/LoginView.h"

namespace lobby {

// The add-mobile page's widgets: the sign-in page's, with the card's avatar button.
class AddMobileToProfileView final : public LoginView {
public:
    engine::Ref<foundation::UserAvatarButton> avatarButton;
};

} // namespace lobby
