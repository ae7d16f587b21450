#pragma once

#include "economy/missions/MissionsManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace economy {

// The missions page's claims: from a tap to its reply no other claim goes out (the reply events do not say
// which item they answer, so one claim at a time keeps each reply with its card), and a refused claim's error is
// shown to the player.
class MissionClaims {
public:
    using Accepted = std::function<void(const MissionsManager::ClaimReply&)>;

    ~MissionClaims();
    // False when a claim is already on its way. `onRefused` hears a refused claim, after its error popup began.
    bool Claim(const std::string& taskId, const std::string& itemId, Accepted onAccepted,
               std::function<void()> onRefused = nullptr);
    bool InFlight(const std::string& taskId, const std::string& itemId) const;
    bool Busy() const { return state_->inFlight.has_value(); }

private:
    struct State {
        std::optional<std::pair<std::string, std::string>> inFlight;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace economy
