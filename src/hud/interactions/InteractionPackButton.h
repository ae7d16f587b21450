#pragma once

#include "engine/core/Component.h"
#include "engine/task/Task.h"
#include "foundation/models/InventoryItemAPI.h"
#include "hud/interactions/IInteractionPackButton.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace hud {

// A pack button of a picker: the pack's icon from its icon atlas and the amount left ("نامحدود" for VIP players).
// The emote and sentence buttons differ only in the icon category and the object name.
class InteractionPackButton : public engine::Behaviour, public IInteractionPackButton {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::Button> button;

    engine::Task<void> SetDataAsync(Tavrin::Network::Api::InventoryItemAPI pack, int ownedAmount);
    engine::Task<void> SetIconAsync(std::string packId);
    void Clear();

    const std::string& PackId() const override { return packId_; }
    engine::Button* Button() override;
    engine::GameObject* ButtonObject() override { return GetGameObject(); }
    void SetAmount(int amount) override;

protected:
    InteractionPackButton() = default;
    InteractionPackButton(const InteractionPackButton& other);
    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;
    virtual const char* IconCategory() const = 0;
    virtual const char* NamePrefix() const = 0;

private:
    std::string packId_;
};

class EmoteButton final : public engine::Cloneable<EmoteButton, InteractionPackButton> {
protected:
    const char* IconCategory() const override { return "INVENTORY_EMOTE"; }
    const char* NamePrefix() const override { return "EmoteButton_"; }
};

class SentenceButton final : public engine::Cloneable<SentenceButton, InteractionPackButton> {
protected:
    const char* IconCategory() const override { return "INVENTORY_SENTENCE"; }
    const char* NamePrefix() const override { return "SentenceButton_"; }
};

} // namespace hud
