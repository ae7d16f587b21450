#pragma once

#include "engine/core/Event.h"
#include "foundation/events/HubEvent.h"
#include "foundation/models/User.h"
#include "foundation/models/UserDataModel.h"

#include <memory>

namespace foundation {

// The signed-in account and the news about it, kept here so that the shared widgets follow them without the
// sign-in or the REST hub: Authenticator keeps its user and raises its VIP event here under its own names, and
// APIListener raises its profile event here.
struct SignedInAccount {
    static inline std::shared_ptr<Tavrin::Network::Models::User> user;
    static inline engine::Event<bool> OnVIPStatusChanged;
    static inline Tavrin::Network::Api::HubEvent<const Tavrin::Network::Api::UserDataModel*> OnUserProfileRecived;
};

} // namespace foundation
