#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/dialogs/MyButton.h"

namespace engine {
class GameObject;
class Graphic;
class Text;
} // namespace engine

namespace economy {

// The lobby's special-offer button: the discount badge in full colour while the offer cycle is active, dimmed with
// a countdown to the next offer in its cooldown. It re-reads the cycle once a second.
class SpecialOfferButton : public engine::Cloneable<SpecialOfferButton, Zolt::UI::Controller::Example::MyButton> {
public:
    engine::Ref<engine::GameObject> _discountCtaObject;
    engine::Ref<engine::Text> _discountCtaText;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::GameObject> _cooldownStateObject;
    engine::Ref<engine::GameObject> _availableStateObject;
    engine::Ref<engine::Graphic> _dimTarget;
    engine::Color _cooldownDimColor{0.5f, 0.5f, 0.5f, 1};
    float _nextRefreshTime = 0;

    void OnButtonClicked() override;
    void RefreshState();
    void UpdateUI();
    void ShowCooldownPopup();
    void OnSignedOut();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::HandlerId signedOut_ = 0;
};

void RegisterSpecialOfferButton();

} // namespace economy
