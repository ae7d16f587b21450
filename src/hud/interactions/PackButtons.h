/*
 * Turns a copied template into a filled, clickable tile and adds it to the picker's list only once
 * its data is set.
 */
#pragma once
// How both pickers make a pack button from their template.

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "hud/interactions/InteractionSelectPanelBase.h"

namespace hud::detail {

template <class B>
engine::Task<IInteractionPackButton*> MakePackButton(InteractionSelectPanelBase& panel, engine::GameObject* copy,
                                                     InventoryItemAPI pack, int ownedAmount,
                                                     std::vector<IInteractionPackButton*>& buttons) {
    B* button = copy->GetComponent<B>();
    // The template need not carry the component; it is added when absent, so one template can
    // serve different button types.
    if (button == nullptr) {
        button = copy->AddComponent<B>();
    }
    engine::Ref<B> ref(button);
    engine::Ref<InteractionSelectPanelBase> self(&panel);
    co_await button->SetDataAsync(pack, ownedAmount);
    // Either may be destroyed during the icon load. The buttons list is a reference passed in by
    // the panel, so it must not be touched once the panel is gone.
    if (!ref || !self) {
        co_return nullptr;
    }
    if (engine::Button* control = button->Button()) {
        const std::string key = pack.key;
        control->onClick.AddListener([self, key] {
            if (self) {
                self->OnPackClicked(key).Forget();
            }
        });
    }
    buttons.push_back(button);
    co_return button;
}

} // namespace hud::detail
