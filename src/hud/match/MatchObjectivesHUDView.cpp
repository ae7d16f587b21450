#include "hud/match/MatchObjectivesHUDView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hud {

void MatchObjectivesHUDView::Refresh(const GameSockets::MatchRoot& root, std::optional<int> localPlayerIndex) {
    (void)root;
    (void)localPlayerIndex;
    ++refreshed_;
    engine::Log::Info("[MatchObjectivesHUDView] no objectives panel in this build: hidden");
    GetGameObject()->SetActive(false);
}

} // namespace hud
