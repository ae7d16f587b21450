/*
 * Opens lobby pages from buttons and keeps their reward signals current. Buttons with such a
 * signal listen to mission, profile or free-coin events while enabled; their handlers ignore the
 * event's data and ask anew whether something can be claimed. A click clears the signal first and
 * then opens the page through ShowPageUIButton, and a later refresh can set it again.
 */
#include "lobby/mainmenu/LobbyPageButtons.h"

#include "base/StaticResets.h"
#include "economy/missions/MissionsData.h"
#include "economy/missions/MissionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"
#include "net/api/APIListener.h"

#include <string>

namespace lobby {

using Tavrin::Network::Api::APIListener;
using Zolt::UI::Controller::UIController;

void ShowPageUIButton::OnButtonClicked() {
    UIController::ShowDialogAsync(std::string(Zolt::UI::Controller::Example::ToString(UIToShow)), UIShowType);
}

void ClaimIndicatorUIButton::OnEnable() {
    // The handler captures this, so OnDisable has to unsubscribe before the button goes away.
    tasks_ = economy::MissionsManager::OnTasksUpdated.Subscribe([this] { HandleTasksUpdated(); });
    // Updates raised while the button was disabled were not heard, so the state is read anew here.
    RefreshClaimIndicator();
}

void ClaimIndicatorUIButton::OnDisable() {
    economy::MissionsManager::OnTasksUpdated.Unsubscribe(tasks_);
    tasks_ = 0;
}

void ClaimIndicatorUIButton::RefreshClaimIndicator() {
    const bool available = UnclaimedCount() > 0;
    if (callToActionAnimator) {
        callToActionAnimator->SetBool(ClaimFlag, available);
    }
    SetIndicatorActive(available);
}

void ClaimIndicatorUIButton::SetIndicatorActive(bool active) {
    // SetActive is called only on a real change, so repeated task events leave an indicator that
    // is already right alone.
    if (claimIndicator && claimIndicator->ActiveSelf() != active) {
        claimIndicator->SetActive(active);
    }
}

void ClaimIndicatorUIButton::OnButtonClicked() {
    if (callToActionAnimator) {
        callToActionAnimator->SetBool(ClaimFlag, false);
    }
    SetIndicatorActive(false);
    ShowPageUIButton::OnButtonClicked();
}

int ShowAchievementsUIButton::UnclaimedCount() const { return economy::MissionsManager::AchievementsUnclaimedCount(); }

void ShowAchievementsUIButton::OnEnable() {
    // The base call already refreshes the indicator, through this class's UnclaimedCount; the
    // profile event is a second cause for a refresh.
    ClaimIndicatorUIButton::OnEnable();
    profile_ = APIListener::OnUserProfileRecived.Subscribe(
        [this](const Tavrin::Network::Api::UserDataModel* data) { HandleUserDataChanged(data); });
}

void ShowAchievementsUIButton::OnDisable() {
    APIListener::OnUserProfileRecived.Unsubscribe(profile_);
    profile_ = 0;
    ClaimIndicatorUIButton::OnDisable();
}

// The cards the missions page shows, not every stored group's items.
int ShowMissionsUIButton::UnclaimedCount() const { return economy::MissionsData{}.Load().completedUnclaimedCount; }

bool ShowFreeCoinsUIButton::RewardsAvailable() {
    // An installed hook decides alone, and the stored rewards are then not read.
    if (HasAvailableRewards) {
        return HasAvailableRewards();
    }
    return !foundation::LocalDB::Queries::User::GetRewards().has_value();
}

void ShowFreeCoinsUIButton::OnEnable() {
    profile_ = APIListener::OnUserProfileRecived.Subscribe(
        [this](const Tavrin::Network::Api::UserDataModel* data) { HandleUserDataChanged(data); });
    freeCoin_ = APIListener::OnFreeCoinReceived.Subscribe(
        [this](const Tavrin::Network::Api::GetFreeCoinData* data) { HandleFreeCoinResponse(data); });
    RefreshCallToAction();
}

void ShowFreeCoinsUIButton::OnDisable() {
    APIListener::OnUserProfileRecived.Unsubscribe(profile_);
    APIListener::OnFreeCoinReceived.Unsubscribe(freeCoin_);
    profile_ = freeCoin_ = 0;
}

void ShowFreeCoinsUIButton::RefreshCallToAction() {
    if (callToActionAnimator) {
        callToActionAnimator->SetBool(FreeCoinsFlag, RewardsAvailable());
    }
}

void ShowFreeCoinsUIButton::HandleFreeCoinResponse(const void*) {
    RefreshCallToAction();
    if (callToActionAnimator) {
        callToActionAnimator->SetBool(FreeCoinsFlag, false);
    }
}

void ShowFreeCoinsUIButton::OnButtonClicked() {
    if (callToActionAnimator) {
        callToActionAnimator->SetBool(FreeCoinsFlag, false);
    }
    ShowPageUIButton::OnButtonClicked();
}

} // namespace lobby

// Registers ResetHooks during static initialisation; dropping the hook puts RewardsAvailable back
// on the stored record.
const bool resetAfterEachTest = base::StaticResets::Add("ShowFreeCoinsUIButton", &lobby::ShowFreeCoinsUIButton::ResetHooks);
