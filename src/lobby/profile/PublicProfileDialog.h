#pragma once

#include "foundation/ui/UserInterface.h"

#include <string>

namespace lobby {

// The page "PublicProfile": another player's profile. What the opener needs of it: the player to show.
class PublicProfileDialog : public Zolt::UI::Controller::UserInterface {
public:
    // Stores the player's id; the page fetches the profile when it starts.
    void Configure(std::string userId) { targetUserId = std::move(userId); }
    const std::string& TargetUserId() const { return targetUserId; }

private:
    std::string targetUserId;
};

} // namespace lobby
