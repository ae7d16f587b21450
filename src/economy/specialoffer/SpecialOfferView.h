/*
 * Gathers the widget references of one page in a single component and has no logic of its own. Any
 * reference can be empty, so code that uses one has to test it first. The widget types are only
 * forward-declared here, so a source file that calls into a widget must include that widget's
 * header itself.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
} // namespace engine

namespace economy {

class InventoryPreviewCueView;

// The special offer page's widgets, set in its template.
class SpecialOfferView : public engine::Cloneable<SpecialOfferView> {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> cashAmountText, coinAmountText;
    engine::Ref<engine::Image> offerImage;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> purchaseButton;
    engine::Ref<engine::Image> offerBGImage, offerPurchaseButtonImage, offerLogoImage;
    engine::Ref<engine::ParticleSystem> coinParticles, cashParticles;
    engine::Ref<engine::Text> standaloneValueText;
    engine::Ref<engine::Text> discountText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::GameObject> itemCueDetails, itemEffectDetails;
    engine::Ref<engine::Text> cueNameText, cueEffectCountText;
    engine::Ref<engine::GameObject> cashQuantityControls, coinQuantityControls;
    engine::Ref<engine::Button> cashMinusButton, cashPlusButton, coinMinusButton, coinPlusButton;
    // The two layouts, a bundle and a single item, have a container each, so a whole layout can be
    // switched through one object.
    engine::Ref<engine::GameObject> economicViewContainer, itemViewContainer;
    engine::Ref<InventoryPreviewCueView> cuePreview;
    engine::Ref<engine::RectTransform> bonusItemsRoot;
    engine::Ref<engine::GameObject> bonusItemIconTemplate;
    engine::Ref<engine::Text> bonusInfoText;
    engine::Ref<engine::RectTransform> bonusInfoTextRoot;

    // These accessors return the raw pointer held by the Ref, without handing over ownership; the
    // result is null while the reference is empty.
    engine::Button* CloseButton() const { return closeButton.Get(); }
    engine::Text* TitleText() const { return titleText.Get(); }
    engine::Text* PriceText() const { return priceText.Get(); }
    engine::Text* TimerText() const { return timerText.Get(); }
    engine::Button* PurchaseButton() const { return purchaseButton.Get(); }
};

} // namespace economy
