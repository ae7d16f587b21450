#pragma once

#include "economy/vipoffer/VIPOfferData.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/ui/UIShowType.h"
#include "foundation/ui/UIType.h"
#include "foundation/ui/UserInterface.h"

#include <memory>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace economy {

class VIPOfferView;

// The page "VIPOffer": the VIP subscription, its price and days, and two grids of what it unlocks. It loads and
// binds each time it becomes enabled.
class VIPOfferDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<VIPOfferView> view;
    std::shared_ptr<VIPOfferData> data = std::make_shared<VIPOfferData>();

    static engine::Event<> OnOfferClosed;

    void Close() override;
    void Destroy() override;
    void OnPurchaseClicked();
    bool Bound() const { return bound_; }
    static void ResetEvents() { OnOfferClosed.Clear(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task<void> BindDataAsync();
    void UpdateStandaloneAndDiscount();
    void UpdateVIPDaysText();

    std::vector<std::pair<engine::Button*, engine::HandlerId>> listeners_;
    int bindGeneration_ = 0;
    bool bound_ = false;
};

// A banner on other screens that offers VIP to players who are not VIP.
class VIPProposalBannerPanel : public engine::Cloneable<VIPProposalBannerPanel> {
public:
    Zolt::UI::Controller::Example::UIType uiToShow = Zolt::UI::Controller::Example::UIType::VIPOffer;
    Zolt::UI::Controller::UIShowType uiShowType = Zolt::UI::Controller::UIShowType::STACK;
    engine::Ref<engine::Text> proposalText;
    engine::Ref<engine::Button> showVipPanelButton;
    engine::Ref<engine::GameObject> bannerImage;

    void RefreshState();
    void OnClicked();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::HandlerId vip_ = 0, profile_ = 0, click_ = 0;
};

void RegisterVIPOfferPage();

} // namespace economy
