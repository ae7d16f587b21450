#pragma once

#include "economy/skyrewards/Reward.h"
#include "economy/skyrewards/RewardItem.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/models/ResponseStatus.h"

#include <optional>
#include <string>
#include <vector>

namespace economy {

// The rewards inbox on the page "SkyRewards": lists the stored claimables and progress notices, previews the
// selected one, and claims everything at once; the page closes when the server has answered both requests.
class RewardManager : public engine::Cloneable<RewardManager, engine::Behaviour> {
public:
    using MyButton = Zolt::UI::Controller::Example::MyButton;

    std::vector<Reward> rewards;
    // Coins and cash of a successful claim (raised when either is above 0).
    static inline engine::Event<int, int> OnRewardClaimed;
    // Raised when the page object is destroyed.
    static inline engine::Event<> OnSkyRewardsClosed;

    engine::Ref<engine::GameObject> scrollContent;
    engine::Ref<RewardItem> rowTemplate;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> previewRoot;
    engine::Ref<engine::GameObject> fallbackPreviewTemplate;
    engine::Ref<MyButton> nextButton;
    engine::Ref<MyButton> claimAllButton;

    int currentIndex = 0;
    bool isClaiming = false;
    int previewToken = 0;
    bool claimablesDone = true;
    bool progressNotifsDone = true;
    std::vector<engine::Ref<RewardItem>> scrollItems;
    engine::Ref<engine::GameObject> activePreviewView;

    void OnNextClicked();
    void OnClaimAllClicked();
    void SelectReward(int index, bool animate);

    // Coins and cash of the claimable entries: wallet keys with "coin" add to the coins, other wallet keys to cash.
    static std::pair<int, int> ClaimedTotals(const std::vector<Reward>& entries);

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Open();
    void RebuildRows();
    engine::Task<void> UpdatePreviewAsync(Reward entry, bool animate);
    void Detach();
    void TryFinishClaiming();
    // Closes this page itself, whatever page is current.
    void ClosePage();

    engine::HandlerId claimOk_ = 0, claimFailed_ = 0, deleted_ = 0, deleteFailed_ = 0;
    float emptyCloseIn_ = -1.f;
    struct Failure {
        Kavo::Api::ResponseStatus status;
        std::string message;
    };
    std::optional<Failure> claimFailure_;
};

} // namespace economy
