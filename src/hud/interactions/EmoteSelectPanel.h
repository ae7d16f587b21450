#pragma once

#include "hud/interactions/InteractionSelectPanelBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
}
namespace Kavo::UI::Scroll {
class EmoteImagePlayerItemPoolSO;
}

namespace hud {

class EmoteImagePlayer;

// The open pack's emotes, each looping in a pooled player; a tap on one reports pack and emote number.
class EmotePreviewPanel final : public engine::Behaviour {
public:
    std::string emotePlayerPoolAddress = "EmoteImagePlayerItemPoolSO";
    engine::Ref<engine::GameObject> container;
    float emoteScale = 1;
    engine::Event<const std::string&, const std::string&> EmoteClicked;

    engine::Task<void> ShowAsync(std::string packId);
    void Hide();
    void SetEmotesInteractable(bool interactable);
    bool IsVisible() const;
    const std::optional<std::string>& CurrentPackId() const { return _currentPackId; }
    const std::vector<engine::Ref<EmoteImagePlayer>>& Players() const { return _players; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RemoveEmotes();

    std::vector<engine::Ref<EmoteImagePlayer>> _players;
    std::vector<engine::Ref<engine::Button>> _emoteButtons;
    std::shared_ptr<Kavo::UI::Scroll::EmoteImagePlayerItemPoolSO> _emotePlayerPool;
    std::optional<std::string> _currentPackId;
    // Bumped by every population and hide: a population that sees another start stops adding.
    int population_ = 0;
};

// The emote picker: the emote packs of the catalogue and the preview of the open one.
class EmoteSelectPanel final : public InteractionSelectPanelBase {
public:
    engine::Ref<EmotePreviewPanel> previewPanel;
    engine::Event<const std::string&, const std::string&> EmoteSent;

    std::vector<InventoryItemAPI> GetPacks() override;
    engine::Task<IInteractionPackButton*> CreatePackButtonAsync(InventoryItemAPI pack, int ownedAmount) override;
    engine::Task<void> ShowPreviewAsync(std::string packId) override;
    void HidePreview() override;
    void SetPreviewInteractable(bool interactable) override;
    bool IsItemPreviewVisible() const override;
    void OnItemClicked(const std::string& packId, const std::string& itemId) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "EmoteSelectPanel"; }

private:
    engine::HandlerId emoteClicked_ = 0;
};

} // namespace hud
