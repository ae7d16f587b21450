/*
 * Fills, refills and empties one pack tile. SetDataAsync stores the key and object name first,
 * waits for the icon, and writes the amount last, so the tile can already be found by key while
 * its picture loads. SetAmount can be called again later on its own when a new count arrives.
 * Clear undoes all of this except the name.
 */
#include "hud/interactions/InteractionPackButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "net/auth/Authenticator.h"

namespace hud {

namespace {
constexpr const char* kUnlimited = "نامحدود";
}

InteractionPackButton::InteractionPackButton(const InteractionPackButton& other)
    : engine::Behaviour(other), iconImage(other.iconImage), amountText(other.amountText), button(other.button),
      packId_(other.packId_) {}

// Resolves the button early; the lookup result is kept in the field, so later calls skip the
// component search.
void InteractionPackButton::Awake() { Button(); }

void InteractionPackButton::RemapReferences(const engine::CloneMap& map) {
    map.Remap(iconImage);
    map.Remap(amountText);
    map.Remap(button);
}

engine::Button* InteractionPackButton::Button() {
    if (!button) {
        button = GetComponent<engine::Button>();
    }
    return button.Get();
}

engine::Task<void> InteractionPackButton::SetDataAsync(Tavrin::Network::Api::InventoryItemAPI pack, int ownedAmount) {
    packId_ = pack.key;
    GetGameObject()->SetName(NamePrefix() + pack.key);
    // The tile may be destroyed while the icon loads, so members are touched after the wait only
    // if this reference still holds.
    engine::Ref<InteractionPackButton> self(this);
    co_await SetIconAsync(pack.key);
    if (self) {
        SetAmount(ownedAmount);
    }
}

engine::Task<void> InteractionPackButton::SetIconAsync(std::string packId) {
    if (!iconImage || packId.empty()) {
        co_return;
    }
    // After the wait only this local reference is used, not a member, so the tile itself needs no
    // check here.
    engine::Ref<engine::Image> image = iconImage;
    auto sprite = co_await AssetLoader::LoadIconAsync(packId, IconCategory());
    if (!image) {
        co_return;
    }
    image->sprite = sprite;
    // Resets the random tint an earlier fill may have left.
    image->color = engine::Color::White();
    if (!sprite) {
        // A pack without its icon still gets a tile a player can tell apart.
        image->color = engine::Random::ColorHSV(0, 1, 0.4f, 0.9f, 0.6f, 1);
        image->color.a = 1;
    }
}

void InteractionPackButton::SetAmount(int amount) {
    engine::Text* text = amountText.Get();
    if (text == nullptr) {
        return;
    }
    auto user = Tavrin::Network::Auth::Authenticator::User();
    text->GetGameObject()->SetActive(true);
    // For a VIP the number is ignored and the word takes its place, in a smaller size than the
    // digits.
    if (user && user->IsVIP) {
        text->fontSize = 12;
        text->SetText(kUnlimited);
    } else {
        text->fontSize = 18;
        text->SetText(std::to_string(amount));
    }
}

void InteractionPackButton::Clear() {
    packId_.clear();
    if (engine::Image* i = iconImage.Get()) {
        i->sprite = nullptr;
    }
    if (engine::Text* t = amountText.Get()) {
        t->SetText("");
        t->GetGameObject()->SetActive(false);
    }
    // This also drops the click handler that the picker added, so a cleared tile does nothing
    // until a new one is attached.
    if (engine::Button* b = Button()) {
        b->onClick.RemoveAllListeners();
    }
}

} // namespace hud
