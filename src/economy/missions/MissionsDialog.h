#pragma once

#include "economy/missions/MissionClaims.h"
#include "economy/missions/MissionsData.h"
#include "economy/missions/MissionsView.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "foundation/models/TaskReward.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace economy {

class MissionCardView;

// The page "Missions": the daily and weekly cards with their summaries and reset countdowns, claims with their
// bursts and XP popup, and the lists rebuilt a moment after each accepted claim. One claim is on its way at a
// time; a refused one shows the error popup and leaves its card claimable. The back input does not close it.
class MissionsDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<MissionsView> view;
    std::shared_ptr<MissionsData> data = std::make_shared<MissionsData>();
    float countdownUpdateInterval = 1.0f;
    float countdownTimer = 0.0f;

    void BindData();
    void BindEvents();
    void UnbindEvents();
    void ReturnAllCards();
    void OnClaimClicked(const std::string& taskId, const std::string& itemId);
    void PlayClaimEffects(engine::Vector3 currencyPosition, engine::Vector3 xpPosition,
                          const std::optional<Tavrin::Network::Api::TaskReward>& reward);
    void UpdateCountdowns();

    const std::vector<engine::Ref<MissionCardView>>& SpawnedCards() const { return spawnedCards_; }
    bool ClaimInFlight() const { return claims_.Busy(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(engine::Transform* content, const std::vector<MissionDisplayData>& rows);
    MissionCardView* FindCard(const std::string& taskId, const std::string& itemId) const;
    engine::Routine DelayedRefresh(float seconds);

    std::vector<engine::Ref<MissionCardView>> spawnedCards_;
    MissionClaims claims_;
    engine::HandlerId closeListener_ = 0;
};

// Makes the page, its view, cards and the card pool known to templates (once).
void RegisterMissionsPage();

} // namespace economy
