#pragma once

#include "economy/ads/AdCompletionStatus.h"
#include "economy/freecoins/FreeCoinsData.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <string>

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

namespace economy {

class FreeCoinsView;

// The page "FreeCoins": the daily coins and three rewarded-video slots, each with its cooldown. One claim, or one
// video and its claim, is on its way at a time.
class FreeCoinsDialog : public Zolt::UI::Controller::UserInterface {
public:
    // How long a completed video may take to report its reward before the slot is given back.
    static constexpr float LateRewardWaitSeconds = 10.0f;

    engine::Ref<FreeCoinsView> view;
    std::shared_ptr<FreeCoinsData> data;
    std::string rewardedVideoZoneID;

    static engine::Event<const std::string&, int, int> OnFreeCoinReceived; // source, coins, cash

    FreeCoinsDialog();
    ~FreeCoinsDialog() override;

    void OnCloseClicked();
    void OnDailyRewardClicked();
    void OnVideoReward1Clicked() { OnVideoClicked(1); }
    void OnVideoReward2Clicked() { OnVideoClicked(2); }
    void OnVideoReward3Clicked() { OnVideoClicked(3); }

    void BindData();
    void RefreshState();
    void RequestFreeCoins(std::string source);
    bool ClaimInProgress() const { return _claimInProgress; }
    const std::string& PendingVideoSource() const { return _pendingVideoSource; }
    float Countdown(int slot) const; // 0 daily, 1..3 videos

    static std::string FormatDuration(double seconds);
    static std::string NormalizeSource(const std::string& source);
    static void ResetEvents() { OnFreeCoinReceived.Clear(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnVideoClicked(int slot);
    void ShowVideoReward(const std::string& source);
    void OnRewarded(const std::string& zone);
    void OnClosed(const std::string& zone, AdCompletionStatus status);
    void OnAdFailed(const std::string& zone, const std::string& message);
    void OnClaimSucceeded();
    void ReleaseClaim();
    void PlayCoinParticle();
    void UpdateButtonText(engine::Text* buttonText, engine::Text* timerText, engine::CanvasGroup* group, int amount,
                          bool canClaim, float remaining, const std::string& label);
    void TickTimer(bool& canClaim, float& remaining, engine::Text* timerText, engine::CanvasGroup* group);
    void BindEvents();
    void UnbindEvents();
    void SubscribeToUserProfile();
    void UnsubscribeFromUserProfile();

    bool _isSubscribed = false;
    bool _claimInProgress = false;
    std::string _pendingVideoSource;
    std::string _currentSource;
    std::string _queuedRewardSource; // a reward that came while a claim was on its way
    float _lateRewardWait = -1;      // counting down after a completed video whose reward has not come yet
    float _dailyRemaining = 0, _video1Remaining = 0, _video2Remaining = 0, _video3Remaining = 0;
    struct Handlers;
    std::unique_ptr<Handlers> handlers_;
};

void RegisterFreeCoinsPage();

} // namespace economy
