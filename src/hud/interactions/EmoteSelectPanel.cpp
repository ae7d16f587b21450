/*
 * Fills the emote picker's preview and sends the emote that is tapped. Opening a pack loads its
 * atlas and adds pooled players one after another, each with a button; a tap goes from the button
 * through EmoteClicked to the picker, which sends the interaction and raises EmoteSent. Filling
 * suspends at each load and each player, so a counter raised by each new show, hide and destroy
 * tells a resumed run whether it is still the latest. Players go back to the pool before another
 * pack is shown.
 */
#include "hud/interactions/EmoteSelectPanel.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/emotes/EmotePlayers.h"
#include "hud/interactions/InteractionPackButton.h"
#include "hud/interactions/PackButtons.h"

#include <algorithm>

namespace hud {

// ---- Preview ----------------------------------------------------------------------------------------------------

void EmotePreviewPanel::Awake() {
    // Hidden until shown; a first show wakes it with its pack already set.
    if (!_currentPackId) {
        GetGameObject()->SetActive(false);
    }
}

void EmotePreviewPanel::OnDestroy() {
    ++population_;
    RemoveEmotes();
}

// Stays false while a pack is still loading, because the first player is added only after the pool
// and the atlas have arrived.
bool EmotePreviewPanel::IsVisible() const { return GetGameObject()->ActiveSelf() && !_players.empty(); }

void EmotePreviewPanel::RemoveEmotes() {
    // The buttons stay on the player objects when these return to the pool, so their listeners
    // must go, or a reused player would still report the old pack.
    for (auto& b : _emoteButtons) {
        if (b) {
            b->onClick.RemoveAllListeners();
        }
    }
    _emoteButtons.clear();
    for (auto& p : _players) {
        if (p && _emotePlayerPool) {
            _emotePlayerPool->Return(p);
        } else if (p) {
            p->Clear();
        }
    }
    _players.clear();
}

void EmotePreviewPanel::Hide() {
    ++population_;
    RemoveEmotes();
    _currentPackId.reset();
    GetGameObject()->SetActive(false);
}

void EmotePreviewPanel::SetEmotesInteractable(bool interactable) {
    for (auto& b : _emoteButtons) {
        if (b) {
            b->SetInteractable(interactable);
        }
    }
}

engine::Task<void> EmotePreviewPanel::ShowAsync(std::string packId) {
    if (packId.empty()) {
        co_return;
    }
    // A population still running for an earlier tap stops at its next step, so two packs never mix.
    const int population = ++population_;
    // Set before SetActive, since activating can run Awake, which hides the panel again while no
    // pack is set.
    _currentPackId = packId;
    GetGameObject()->SetActive(true);
    RemoveEmotes();
    engine::Ref<EmotePreviewPanel> self(this);
    // self is tested first, so the counter of a destroyed panel is not read. Example: pack A
    // starts as 1 and pack B as 2; when A's load resumes, 1 no longer equals 2 and A stops.
    auto current = [&] { return self && population == population_; };
    if (!_emotePlayerPool) {
        auto pool = co_await AssetLoader::LoadAssetAsync<Kavo::UI::Scroll::EmoteImagePlayerItemPoolSO>(
            emotePlayerPoolAddress);
        // Only the panel's life matters here: the pool serves whichever pack is open, so an
        // outdated run still keeps it for the next one.
        if (!self) {
            co_return;
        }
        if (!pool) {
            engine::Log::Warning("[EmotePreviewPanel] Failed to load EmoteImagePlayer pool: " + emotePlayerPoolAddress);
            co_return;
        }
        _emotePlayerPool = pool;
    }
    if (!current()) {
        co_return;
    }
    auto atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(packId);
    if (!current()) {
        co_return;
    }
    if (!atlas) {
        engine::Log::Warning("[EmotePreviewPanel] Failed to load emote atlas: " + packId);
        co_return;
    }
    engine::GameObject* parent = container ? container.Get() : GetGameObject();
    // Emotes are numbered from 0 without gaps: for a pack "cats" the loop asks for cats_0_0,
    // cats_1_0 and so on, and the first missing sprite ends it. current() is asked again on each
    // pass because a hide or another show may have come during PlayAsync.
    for (int i = 0; current() && atlas->GetSprite(engine::Format("{0}_{1}_0", packId, i)); ++i) {
        engine::Ref<EmoteImagePlayer> player = _emotePlayerPool->Request();
        if (!player) {
            break;
        }
        player->GetTransform()->SetParent(parent->GetTransform(), false);
        player->GetTransform()->SetLocalScale({emoteScale, emoteScale, emoteScale});
        // Listed before the await below, so a hide during PlayAsync returns this player as well.
        _players.push_back(player);
        // A player reused from the pool may still carry the button an earlier preview added.
        auto* button = player->GetComponent<engine::Button>();
        if (button == nullptr) {
            button = player->GetGameObject()->AddComponent<engine::Button>();
        }
        const std::string emote = std::to_string(i);
        // The pooled player's picture takes no taps (it also plays over the table); in the preview it is a button.
        if (auto* picture = player->GetComponent<engine::Image>()) {
            picture->raycastTarget = true;
        }
        // Captured by copy, as a tap can come after this coroutine has ended.
        button->onClick.AddListener([self, packId, emote] {
            if (self) {
                self->EmoteClicked.Raise(packId, emote);
            }
        });
        button->SetInteractable(true);
        _emoteButtons.emplace_back(button);
        co_await player->PlayAsync(packId, emote);
    }
}

// ---- Picker -----------------------------------------------------------------------------------------------------

void EmoteSelectPanel::Awake() {
    InteractionSelectPanelBase::Awake();
    if (EmotePreviewPanel* p = previewPanel.Get()) {
        // The handler holds a plain this, so OnDestroy must remove it with the id kept here.
        emoteClicked_ = p->EmoteClicked.Subscribe(
            [this](const std::string& pack, const std::string& item) { OnItemClicked(pack, item); });
    }
}

void EmoteSelectPanel::OnDestroy() {
    if (EmotePreviewPanel* p = previewPanel.Get()) {
        p->EmoteClicked.Unsubscribe(emoteClicked_);
    }
    InteractionSelectPanelBase::OnDestroy();
}

std::vector<InventoryItemAPI> EmoteSelectPanel::GetPacks() {
    std::vector<InventoryItemAPI> packs;
    if (auto catalogue = foundation::LocalDB::Queries::Settings::GetInventorySettings()) {
        // Rows without a key are left out, and a missing catalogue gives an empty list.
        for (const InventoryItemAPI& row : catalogue->emote) {
            if (!row.key.empty()) {
                packs.push_back(row);
            }
        }
    }
    return packs;
}

engine::Task<IInteractionPackButton*> EmoteSelectPanel::CreatePackButtonAsync(InventoryItemAPI pack, int ownedAmount) {
    return detail::MakePackButton<EmoteButton>(*this, InstantiatePackButton(), std::move(pack), ownedAmount,
                                               _packButtons);
}

engine::Task<void> EmoteSelectPanel::ShowPreviewAsync(std::string packId) {
    if (EmotePreviewPanel* p = previewPanel.Get()) {
        co_await p->ShowAsync(std::move(packId));
        co_return;
    }
    engine::Log::Warning("[EmoteSelectPanel] previewPanel is not assigned.");
}

void EmoteSelectPanel::HidePreview() {
    if (EmotePreviewPanel* p = previewPanel.Get()) {
        p->Hide();
    }
}

void EmoteSelectPanel::SetPreviewInteractable(bool interactable) {
    if (EmotePreviewPanel* p = previewPanel.Get()) {
        p->SetEmotesInteractable(interactable);
    }
}

bool EmoteSelectPanel::IsItemPreviewVisible() const {
    const EmotePreviewPanel* p = previewPanel.Get();
    return p != nullptr && p->IsVisible();
}

void EmoteSelectPanel::OnItemClicked(const std::string& packId, const std::string& itemId) {
    // A tap during a running send, or on a pack with nothing remaining, is dropped without a
    // message.
    if (_isSending || !HasRemainingAmount(packId)) {
        return;
    }
    bool isSentence = false;
    std::string currency;
    if (const InventoryItemAPI* row = PackRow(packId); row != nullptr && !row->tags.empty()) {
        isSentence = std::find(row->tags.begin(), row->tags.end(), "SENTENCE") != row->tags.end();
        currency = row->currency;
    }
    SendInteractionAsync(packId, itemId, isSentence, currency);
    // Handlers learn that the tap was passed on, not how the send turned out.
    if (EmoteSent.HasHandlers()) {
        EmoteSent.Raise(packId, itemId);
    }
}

} // namespace hud
