#pragma once

#include "economy/missions/MissionClaims.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "foundation/models/TaskReward.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/achievements/AchievementsData.h"
#include "lobby/achievements/AchievementsView.h"

#include <memory>
#include <string>
#include <vector>

namespace lobby {

class AchievementCardView;

// The page "Achievements": one card per achievement from the missions service, claims with a coin or cash burst
// at the card, and the list rebuilt a moment after each accepted claim. One claim is on its way at a time; a
// refused one shows the error popup and leaves its card claimable.
class AchievementsDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<AchievementsView> view;
    std::shared_ptr<AchievementsData> data = std::make_shared<AchievementsData>();

    void BindData();
    void BindEvents();
    void UnbindEvents();
    void PopulateAchievements();
    void ClearSpawnedCards();
    void OnClaimClicked(const std::string& taskId, const std::string& itemId);
    void PlayClaimEffects(engine::Vector3 position, const std::optional<Tavrin::Network::Api::TaskReward>& reward);
    engine::Routine DelayedRefresh(float seconds);
    void OnTasksUpdated();

    const std::vector<engine::Ref<AchievementCardView>>& SpawnedCards() const { return _spawnedCards; }
    bool ClaimInFlight() const { return claims_.Busy(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AchievementCardView* FindCard(const std::string& taskId, const std::string& itemId) const;

    std::vector<engine::Ref<AchievementCardView>> _spawnedCards;
    economy::MissionClaims claims_;
    engine::HandlerId closeListener_ = 0;
};

// Makes the page, its view, cards, badges and the card pool known to templates (once).
void RegisterAchievementsPage();

} // namespace lobby
