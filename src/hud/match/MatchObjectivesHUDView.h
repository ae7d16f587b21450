#pragma once

#include "engine/core/Component.h"
#include "sim/state/InterfaceObjects.h"

#include <optional>

namespace hud {

// The match objectives panel. This build has no panel: a refresh hides it and says so.
class MatchObjectivesHUDView final : public engine::Behaviour {
public:
    void Refresh(const GameSockets::MatchRoot& root, std::optional<int> localPlayerIndex = std::nullopt);
    int RefreshCount() const { return refreshed_; }

private:
    int refreshed_ = 0;
};

} // namespace hud
