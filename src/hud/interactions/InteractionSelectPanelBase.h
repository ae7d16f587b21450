#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/models/InventoryItemAPI.h"
#include "hud/interactions/IInteractionPackButton.h"
#include "net/socket/SocketAcknowledgements.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace hud {

using InventoryItemAPI = Tavrin::Network::Api::InventoryItemAPI;

// The shared half of the emote and quick-sentence pickers: one button per pack with the amount left, the pack's
// preview, sending the tapped item with a spinner until the server acknowledges, the amounts the acknowledgement
// carries, and the offer to buy an empty pack again. At most one picker is open at a time.
class InteractionSelectPanelBase : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> packContainer;
    engine::Ref<engine::GameObject> packButtonPrefab;
    engine::Ref<engine::GameObject> loadingSpinner;
    float sendTimeoutSeconds = 3.0f;

    // Raised once the server accepted a send: pack and "sentence" or "emote".
    engine::Event<const std::string&, const std::string&> InteractionSent;
    // Raised by any picker once the server accepted a send: is a sentence, pack, currency of the pack.
    static inline engine::Event<bool, const std::string&, const std::string&> OnInteractionSent;
    static inline engine::Event<InteractionSelectPanelBase*> OnPanelShown;

    engine::Task<void> InitializeAsync();
    void Show();
    void Hide();
    void Toggle();
    void HidePreviewAndClearSending();
    void HandleOtherPanelShown(InteractionSelectPanelBase* shownPanel);
    engine::Task<void> OnPackClicked(std::string packId);
    bool HasRemainingAmount(const std::string& packId);
    void RaiseInteractionSent(bool isSentence, const std::string& packId, const std::string& currency);
    // Starts a send and returns at once; the events follow an accepted acknowledgement.
    void SendInteractionAsync(const std::string& packId, const std::string& itemId, bool isSentence,
                              const std::string& currency);
    void RefreshPackAmounts(const InteractAcknowledgement* ack);
    IInteractionPackButton* FindPackButton(const std::string& packId) const;
    static std::map<std::string, int> GetConsumableAmounts();
    engine::Task<void> BuildPackListAsync(std::vector<InventoryItemAPI> packs, std::map<std::string, int> amounts);
    void ClearPackButtons();
    void SetSendingUI(bool sending);
    void PromptBuyPack(const std::string& packId);
    void BuyPackAsync(const std::string& packId);

    bool IsSending() const { return _isSending; }
    const std::optional<std::string>& ActivePackId() const { return _activePackId; }
    int Amount(const std::string& packId) const;
    const std::vector<IInteractionPackButton*>& PackButtons() const { return _packButtons; }
    const std::vector<std::string>& PackIds() const { return _packIds; }

    // The picker's slots.
    virtual std::vector<InventoryItemAPI> GetPacks() = 0;
    virtual engine::Task<IInteractionPackButton*> CreatePackButtonAsync(InventoryItemAPI pack, int ownedAmount) = 0;
    virtual engine::Task<void> ShowPreviewAsync(std::string packId) = 0;
    virtual void HidePreview() = 0;
    virtual void SetPreviewInteractable(bool interactable) = 0;
    virtual bool IsItemPreviewVisible() const = 0;
    virtual void OnItemClicked(const std::string& packId, const std::string& itemId) = 0;

protected:
    InteractionSelectPanelBase() = default;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    virtual const char* TypeName() const = 0;
    // The pack row, when the pack is one of this picker's.
    const InventoryItemAPI* PackRow(const std::string& packId) const;
    engine::GameObject* InstantiatePackButton();

    std::vector<IInteractionPackButton*> _packButtons;
    std::vector<engine::Ref<engine::GameObject>> _packButtonObjects;
    std::vector<std::string> _packIds;
    std::map<std::string, InventoryItemAPI> _packItems;
    std::map<std::string, int> _packAmounts;
    std::optional<std::string> _activePackId;
    bool _isSending = false;

private:
    engine::Task<void> TimeoutSendSpinnerAsync(int send);
    engine::Task<void> WatchSend(engine::Task<void> task, int send);
    void SendFailed(const std::exception_ptr& failure, int send);
    engine::Task<void> RunBuyPack(std::string packId);
    void ClosePreview();

    engine::HandlerId otherShown_ = 0;
    // Which send the sending state belongs to, so that a late time-out or acknowledgement clears only its own.
    int sendSerial_ = 0;
    engine::CancellationTokenSource purchase_;
};

} // namespace hud
