#pragma once

#include "economy/specialoffer/SpecialOfferData.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class GameObject;
} // namespace engine

namespace economy {

class SpecialOfferView;

// The page "SpecialOffer": one bundle of coins and cash with tier steppers, or one item with its preview, effect
// charges and bonus avatars and frames; a countdown of the offer's active phase. It loads and binds its offer
// each time it is shown.
class SpecialOfferDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<SpecialOfferView> view;
    std::shared_ptr<SpecialOfferData> data = std::make_shared<SpecialOfferData>();
    float fadeDuration = 0.15f;

    static engine::Event<> OnOfferClosed;

    void Close() override;
    void Destroy() override;
    void OnQuantityChanged();
    void OnCoinMinus();
    void OnCoinPlus();
    void OnCashMinus();
    void OnCashPlus();
    void OnPurchaseClicked();
    void UpdateTimer();
    // The binding under way is done (tests).
    bool Bound() const { return bound_; }

    static std::string ResolveLogoKey(const SpecialOfferData& data);
    static int ResolveBundleTier(int price);
    static std::string FormatTimer(SpecialOfferData::Duration remaining);
    static void ResetEvents() { OnOfferClosed.Clear(); }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Task<void> BindDataAsync();
    void SetupViewType();
    void UpdateCurrencyDisplay();
    void UpdatePriceDisplay();
    void SetupQuantityControls();
    void SetupParticleEmitAmounts();
    void UpdateQuantityButtonState();
    engine::Task<void> LoadBonusIconsAsync(std::vector<std::string> keys, bool isAvatar);
    engine::Task<void> LoadItemPreviewAsync(std::string itemKey);
    void ClearBonusIcons();
    void BindButtons();
    void UnbindButtons();

    int bindGeneration_ = 0;
    bool bound_ = false;
    std::vector<std::pair<engine::Button*, engine::HandlerId>> listeners_;
    std::vector<engine::Ref<engine::GameObject>> bonusIcons_;
};

void RegisterSpecialOfferPage();

} // namespace economy
