#pragma once

#include "economy/ads/RewardedAdSdk.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <map>
#include <string>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace economy {

// The desktop's rewarded videos: every zone loads at once, and a show plays a short countdown page
// ("RewardedVideoPlayer") whose close button ends it, skipped before the end, completed and rewarded after it.
class LocalRewardedVideoPlayer : public IRewardedAdSdk {
public:
    static constexpr float ClipSeconds = 5.0f;

    void SetUserConsent(bool given) override { consent_ = given; }
    void RequestRewardedAd(const std::string& zoneId, std::function<void(const std::string&)> onSuccess,
                           std::function<void(const std::string&)> onFailure) override;
    void ShowRewardedAd(const std::string& adId, ShowCallbacks callbacks) override;

private:
    bool consent_ = false;
    int nextAd_ = 1;
    std::map<std::string, std::string> ads_; // ad id -> zone
};

// The player page's clock and close button.
class RewardedVideoView : public engine::Cloneable<RewardedVideoView> {
public:
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Image> progressFill;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> closeLabel;
    float clipSeconds = LocalRewardedVideoPlayer::ClipSeconds;

    void Play(IRewardedAdSdk::ShowCallbacks callbacks);
    void OnCloseClicked();
    float Elapsed() const { return elapsed_; }
    bool Finished() const { return elapsed_ >= clipSeconds; }

protected:
    void Update() override;

private:
    void ShowTime();
    IRewardedAdSdk::ShowCallbacks callbacks_;
    float elapsed_ = 0;
    bool playing_ = false;
    bool rewarded_ = false;
};

void RegisterRewardedVideoPlayer();

} // namespace economy
