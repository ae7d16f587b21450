#pragma once

#include "economy/ads/AdCompletionStatus.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "engine/core/Object.h"
#include "foundation/widgets/MyButtonWithLoading.h"

#include <string>

namespace engine {
class CanvasGroup;
}

namespace economy {

// A button that preloads its zone and dims while an ad result is awaited; any result brings it back.
class ShowRewardedAdButton : public engine::Cloneable<ShowRewardedAdButton, foundation::MyButtonWithLoading> {
public:
    std::string zoneID = TapsellAdNetwork::DefaultRewardedZones[0];

    void OnButtonClicked() override;
    void OnResult() override;
    engine::CanvasGroup* CGroup();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::CanvasGroup> cGroup;
    engine::HandlerId closed_ = 0, failed_ = 0, loaded_ = 0;
};

void RegisterAdComponents();

} // namespace economy
