/*
 * Supplies the sentence side of the picker: a preview panel that lists a pack's sentences in
 * pooled rows, and the panel that connects it to the shared base. A row click travels as pack and
 * index through SentenceClicked to OnItemClicked, which starts the send. Filling the preview takes
 * several waits, so each ShowAsync has its own cancellation source, and a newer call or Hide
 * cancels the older one.
 */
#include "hud/interactions/SentenceSelectPanel.h"

#include "economy/cells/ItemCells.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Selectable.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/storage/LocalDBSentences.h"
#include "foundation/storage/LocalDBSettings.h"
#include "hud/interactions/InteractionPackButton.h"
#include "hud/interactions/PackButtons.h"

namespace hud {

// ---- Preview ----------------------------------------------------------------------------------------------------

void SentencePreviewPanel::Awake() {
    // ShowAsync sets the pack before activating the object, so an Awake set off by that activation
    // does not switch the panel off again.
    if (!_currentPackId) {
        GetGameObject()->SetActive(false);
    }
}

void SentencePreviewPanel::OnDestroy() {
    if (_populateCts) {
        _populateCts->Cancel();
    }
    RemoveRows();
}

// Rows are required too, so a preview that is still loading or found no sentences does not count
// as visible.
bool SentencePreviewPanel::IsVisible() const { return GetGameObject()->ActiveSelf() && !_buttonInstances.empty(); }

// Listeners go first, because the rows return to the pool and are used again; a leftover handler
// would report a click for the old pack.
void SentencePreviewPanel::RemoveRows() {
    for (auto& b : _buttons) {
        if (b) {
            b->onClick.RemoveAllListeners();
        }
    }
    _buttons.clear();
    for (auto& row : _buttonInstances) {
        if (row && _sentenceItemPool) {
            _sentenceItemPool->Return(row);
        }
    }
    _buttonInstances.clear();
}

void SentencePreviewPanel::Hide() {
    // Stops a fill that is still waiting, which would otherwise add rows to the hidden panel.
    if (_populateCts) {
        _populateCts->Cancel();
    }
    RemoveRows();
    _currentPackId.reset();
    GetGameObject()->SetActive(false);
}

void SentencePreviewPanel::SetSentencesInteractable(bool interactable) {
    for (auto& b : _buttons) {
        if (b) {
            b->SetInteractable(interactable);
        }
    }
}

engine::Task<void> SentencePreviewPanel::ShowAsync(std::string packId) {
    if (packId.empty()) {
        co_return;
    }
    _currentPackId = packId;
    GetGameObject()->SetActive(true);
    if (_populateCts) {
        _populateCts->Cancel();
    }
    // The local copy keeps this call tied to its own source. When a second call replaces the
    // member, the first one still sees its own cancellation after its next wait.
    auto cts = std::make_shared<engine::CancellationTokenSource>();
    _populateCts = cts;
    RemoveRows();
    if (!container) {
        engine::Log::Warning("[SentencePreviewPanel] container is not assigned.");
        co_return;
    }
    engine::Ref<SentencePreviewPanel> self(this);
    // Loaded on first use and then kept, so later calls skip this wait.
    if (!_sentenceItemPool) {
        auto pool = co_await AssetLoader::LoadAssetAsync<Kavo::UI::Scroll::SentenceItemPoolSO>(sentenceItemPoolAddress);
        if (!self) {
            co_return;
        }
        if (!pool) {
            engine::Log::Warning("[SentencePreviewPanel] Failed to load SentenceItemView pool: " +
                                 sentenceItemPoolAddress);
            co_return;
        }
        _sentenceItemPool = pool;
    }
    // Another pack may have been chosen, or the panel hidden, while the pool was loading.
    if (cts->IsCancellationRequested()) {
        co_return;
    }
    auto sentences = foundation::LocalDB::Queries::Sentences::GetPack(packId);
    if (!sentences || sentences->empty()) {
        engine::Log::Warning("[SentencePreviewPanel] No sentences found for pack '" + packId + "'.");
        co_return;
    }
    co_await engine::DelayFrame(1);
    // The frame's wait is one more point where the panel can vanish or the call be replaced, so
    // both are checked before rows are added.
    if (!self || cts->IsCancellationRequested()) {
        co_return;
    }
    for (size_t i = 0; i < sentences->size() && !cts->IsCancellationRequested(); ++i) {
        engine::Ref<economy::SentenceItemView> row = _sentenceItemPool->Request();
        if (!row) {
            break;
        }
        row->GetTransform()->SetParent(container->GetTransform(), false);
        row->GetGameObject()->SetName(engine::Format("Sentence_{0}_{1}", packId, static_cast<int>(i)));
        // Recorded before it is filled, so RemoveRows can return it to the pool.
        _buttonInstances.push_back(row);
        row->SetSentence((*sentences)[i]);
        if (engine::Button* b = row->button.Get()) {
            // The position in the stored list identifies the sentence: the third row has index 2
            // and is later sent as item id "2".
            const int index = static_cast<int>(i);
            b->onClick.AddListener([self, packId, index] {
                if (self) {
                    self->SentenceClicked.Raise(packId, index);
                }
            });
            // A pooled row may come back disabled from an earlier send, so it is enabled
            // explicitly.
            b->SetInteractable(true);
            _buttons.emplace_back(b);
        }
    }
}

// ---- Picker -----------------------------------------------------------------------------------------------------

void SentenceSelectPanel::Awake() {
    InteractionSelectPanelBase::Awake();
    if (SentencePreviewPanel* p = previewPanel.Get()) {
        // The handler holds a bare this, which is why OnDestroy removes it from the preview before
        // the base cleans up.
        sentenceClicked_ = p->SentenceClicked.Subscribe(
            [this](const std::string& pack, int index) { OnItemClicked(pack, std::to_string(index)); });
    }
}

void SentenceSelectPanel::OnDestroy() {
    if (SentencePreviewPanel* p = previewPanel.Get()) {
        p->SentenceClicked.Unsubscribe(sentenceClicked_);
    }
    InteractionSelectPanelBase::OnDestroy();
}

// Gives an empty list when no settings are stored. Rows without a key are left out, since buttons,
// amounts and purchases are all looked up by key.
std::vector<InventoryItemAPI> SentenceSelectPanel::GetPacks() {
    std::vector<InventoryItemAPI> packs;
    if (auto catalogue = foundation::LocalDB::Queries::Settings::GetInventorySettings()) {
        for (const InventoryItemAPI& row : catalogue->sentence) {
            if (!row.key.empty()) {
                packs.push_back(row);
            }
        }
    }
    return packs;
}

engine::Task<IInteractionPackButton*> SentenceSelectPanel::CreatePackButtonAsync(InventoryItemAPI pack,
                                                                                 int ownedAmount) {
    // _packButtons is protected, so the free helper receives it as an argument instead of reaching
    // into the panel.
    return detail::MakePackButton<SentenceButton>(*this, InstantiatePackButton(), std::move(pack), ownedAmount,
                                                  _packButtons);
}

engine::Task<void> SentenceSelectPanel::ShowPreviewAsync(std::string packId) {
    if (SentencePreviewPanel* p = previewPanel.Get()) {
        co_await p->ShowAsync(std::move(packId));
        co_return;
    }
    engine::Log::Warning("[SentenceSelectPanel] previewPanel is not assigned.");
}

void SentenceSelectPanel::HidePreview() {
    if (SentencePreviewPanel* p = previewPanel.Get()) {
        p->Hide();
    }
}

void SentenceSelectPanel::SetPreviewInteractable(bool interactable) {
    if (SentencePreviewPanel* p = previewPanel.Get()) {
        p->SetSentencesInteractable(interactable);
    }
}

bool SentenceSelectPanel::IsItemPreviewVisible() const {
    const SentencePreviewPanel* p = previewPanel.Get();
    return p != nullptr && p->IsVisible();
}

void SentenceSelectPanel::OnItemClicked(const std::string& packId, const std::string& itemId) {
    // The sending test comes first, so a tap during a send is ignored and cannot bring up the
    // buying offer that HasRemainingAmount may open.
    if (_isSending || !HasRemainingAmount(packId)) {
        return;
    }
    const InventoryItemAPI* row = PackRow(packId);
    SendInteractionAsync(packId, itemId, true, row != nullptr ? row->currency : std::string());
}

} // namespace hud
