#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/ui/UIShowType.h"
#include "foundation/ui/UIType.h"

#include <functional>

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace lobby {

// The lobby's page buttons: each opens its page by name and may carry a claim or call-to-action flag.
class ShowPageUIButton : public Zolt::UI::Controller::Example::MyButton {
public:
    Zolt::UI::Controller::Example::UIType UIToShow = Zolt::UI::Controller::Example::UIType::Leaderboard;
    Zolt::UI::Controller::UIShowType UIShowType = Zolt::UI::Controller::UIShowType::OVER_CURRENT;
    void OnButtonClicked() override;
};

// Buttons whose animator flag "claimbale_available" and indicator say that rewards wait to be claimed.
class ClaimIndicatorUIButton : public ShowPageUIButton {
public:
    static constexpr const char* ClaimFlag = "claimbale_available";
    engine::Ref<engine::Animator> callToActionAnimator;
    engine::Ref<engine::GameObject> claimIndicator;

    void RefreshClaimIndicator();
    void SetIndicatorActive(bool active);
    void HandleTasksUpdated() { RefreshClaimIndicator(); }
    void OnButtonClicked() override;

protected:
    virtual int UnclaimedCount() const = 0;
    void OnEnable() override;
    void OnDisable() override;
    engine::HandlerId tasks_ = 0;
};

class ShowAchievementsUIButton : public ClaimIndicatorUIButton {
public:
    ShowAchievementsUIButton() { UIToShow = Zolt::UI::Controller::Example::UIType::Achievements; }
    void HandleUserDataChanged(const void*) { RefreshClaimIndicator(); }

protected:
    int UnclaimedCount() const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId profile_ = 0;
};

class ShowMissionsUIButton : public ClaimIndicatorUIButton {
public:
    ShowMissionsUIButton() { UIToShow = Zolt::UI::Controller::Example::UIType::Missions; }

protected:
    int UnclaimedCount() const override;
};

class ShowFreeCoinsUIButton : public ShowPageUIButton {
public:
    static constexpr const char* FreeCoinsFlag = "freecoins_available";
    // Whether a free-coin slot can be claimed; the free-coins page's data answers it once it is wired in (the
    // default: only when no rewards record is stored, as for a fresh account).
    static inline std::function<bool()> HasAvailableRewards;

    engine::Ref<engine::Animator> callToActionAnimator;

    ShowFreeCoinsUIButton() { UIToShow = Zolt::UI::Controller::Example::UIType::FreeCoins; }
    void RefreshCallToAction();
    void HandleUserDataChanged(const void*) { RefreshCallToAction(); }
    void HandleFreeCoinResponse(const void*);
    void OnButtonClicked() override;
    static bool RewardsAvailable();
    static void ResetHooks() { HasAvailableRewards = nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId profile_ = 0, freeCoin_ = 0;
};

class ShowLeaderboardUIButton : public ShowPageUIButton {
public:
    ShowLeaderboardUIButton() { UIToShow = Zolt::UI::Controller::Example::UIType::Leaderboard; }
};

} // namespace lobby
