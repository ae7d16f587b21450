/*
 * Declares a panel that lists one pack's sentences as rows, and a picker that fits it into the
 * common select-panel base. Filling the rows is asynchronous, so the preview keeps a cancellation
 * source beside the id of its current pack. A tap leaves the preview as an event, and the picker
 * holds a reference to the preview together with one handler id.
 */
#pragma once

#include "engine/task/CancellationToken.h"
#include "hud/interactions/InteractionSelectPanelBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
}
namespace economy {
class SentenceItemView;
}
namespace Kavo::UI::Scroll {
class SentenceItemPoolSO;
}

namespace hud {

// The open pack's sentences as rows; a tap on one reports pack and sentence index.
class SentencePreviewPanel final : public engine::Behaviour {
public:
    std::string sentenceItemPoolAddress = "SentenceItemPoolSO";
    engine::Ref<engine::GameObject> container;
    // Carries the sentence as an int index, whereas OnItemClicked on the picker takes a string
    // item id; the two are not interchangeable.
    engine::Event<const std::string&, int> SentenceClicked;

    engine::Task<void> ShowAsync(std::string packId);
    void Hide();
    void SetSentencesInteractable(bool interactable);
    bool IsVisible() const;
    // Returned by reference, so a caller that needs the id across a later ShowAsync or Hide should
    // copy it first.
    const std::optional<std::string>& CurrentPackId() const { return _currentPackId; }
    const std::vector<engine::Ref<economy::SentenceItemView>>& Rows() const { return _buttonInstances; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RemoveRows();

    std::vector<engine::Ref<economy::SentenceItemView>> _buttonInstances;
    std::vector<engine::Ref<engine::Button>> _buttons;
    std::shared_ptr<Kavo::UI::Scroll::SentenceItemPoolSO> _sentenceItemPool;
    std::optional<std::string> _currentPackId;
    // Shared ownership lets a load still running hold on to its own source after this member is
    // replaced.
    std::shared_ptr<engine::CancellationTokenSource> _populateCts;
};

// The quick-sentence picker: the sentence packs of the catalogue and the rows of the open one.
class SentenceSelectPanel final : public InteractionSelectPanelBase {
public:
    engine::Ref<SentencePreviewPanel> previewPanel;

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
    const char* TypeName() const override { return "SentenceSelectPanel"; }

private:
    engine::HandlerId sentenceClicked_ = 0;
};

} // namespace hud
