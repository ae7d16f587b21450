/*
 * Turns the socket's "interact" pushes into an emote or a speech bubble on the sender's side of
 * the table. Both listeners hear the same event while enabled and split it by pack: the sentence
 * listener takes packs from the catalogue's sentence list, the emote listener looks at the rest.
 * Each checks pack and item, needs a running match and picks the side through SenderSide.
 * Sentences are shown within the call, while emotes load and play across suspensions, so that path
 * holds references and tests them again after waiting. A timer returns the emote's player to the
 * pool.
 */
#include "hud/interactions/InteractionListeners.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSentences.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/emotes/EmotePlayers.h"
#include "hud/interactions/SentenceOverlayView.h"
#include "match/IGameProvider.h"
#include "match/view/GameplayModel.h"
#include "net/socket/Match.h"

#include <algorithm>

namespace hud {

namespace {

// The running match of the current transport, or null.
const GameSockets::MatchRoot* ActiveMatch() {
    // Each link may be absent, and a gap anywhere means no match. The result points into what the
    // channel holds, so use it at once: Handle reads it only before its first co_await.
    const auto& context =
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    app::IAppState* state = context ? context->State() : nullptr;
    match::IGameProvider* provider = state != nullptr ? state->GameProvider().get() : nullptr;
    GameSockets::Match* channel = provider != nullptr ? provider->GetMatch() : nullptr;
    return channel != nullptr && channel->LastStartedMatch ? &*channel->LastStartedMatch : nullptr;
}

// Player 1's side is the local player's: the sender is local when its match index is the model's own index.
template <class T>
T* SenderSide(const GameSockets::MatchRoot* match, const std::string& userId, const match::GameplayModel* model,
              T* player1, T* player2, bool noMatchIsLocal) {
    if (player1 == nullptr && player2 == nullptr) {
        return nullptr;
    }
    bool local = false;
    if (match == nullptr) {
        local = noMatchIsLocal;
    } else if (!match->players || match->players->empty()) {
        local = true;
    } else if (!userId.empty()) {
        // Example with the model's own index 1: a sender listed with index 1 gets player1, one
        // with index 0 gets player2. A sender missing from the list counts as local only while the
        // own index is unknown. An empty userId does not get here and stays on player2's side.
        const std::optional<int> mine = model != nullptr ? model->myServerIndex : std::nullopt;
        auto it = std::find_if(match->players->begin(), match->players->end(),
                               [&](const GameSockets::Player& p) { return p.id == userId; });
        local = it != match->players->end() ? (mine && it->index == *mine) : !mine.has_value();
    }
    T* chosen = local ? player1 : player2;
    // A missing side falls back to the other, so the result is null only when both are.
    return chosen != nullptr ? chosen : (local ? player2 : player1);
}

} // namespace

bool IsCataloguePack(const std::string& packId, bool sentence) {
    if (packId.empty()) {
        return false;
    }
    // Without a catalogue no pack passes, so a push cannot name content before the list is there.
    auto catalogue = foundation::LocalDB::Queries::Settings::GetInventorySettings();
    if (!catalogue) {
        return false;
    }
    const auto& rows = sentence ? catalogue->sentence : catalogue->emote;
    return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.key == packId; });
}

// One to three ASCII digits, so 0 to 999: "12" and "007" pass, "-1" and "1000" do not. This also
// keeps std::stoi in the sentence listener from throwing.
bool IsSmallDecimal(const std::string& item) {
    return !item.empty() && item.size() <= 3 &&
           std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- Emotes -----------------------------------------------------------------------------------------------------

bool EmoteInteractionListener::IsSentencePack(const std::string& packId) { return IsCataloguePack(packId, true); }

void EmoteInteractionListener::OnEnable() {
    interact_ = MorvixSocket::OnInteract.Subscribe([this](const MorvixSocket::InteractEvent& e) { HandleInteract(e); });
}

void EmoteInteractionListener::OnDisable() {
    MorvixSocket::OnInteract.Unsubscribe(interact_);
    interact_ = 0;
}

void EmoteInteractionListener::Start() {
    _gameplayModel = match::GameplayModel::Registered();
    if (emotePlayerPoolAddress.empty()) {
        return;
    }
    engine::Ref<EmoteInteractionListener> self(this);
    // The lambda captures nothing and takes self as a parameter: parameters are copied into the
    // coroutine, while captures would die with the temporary lambda at the end of this statement,
    // before the load resumes.
    [](engine::Ref<EmoteInteractionListener> self) -> engine::Task<void> {
        const std::string address = self->emotePlayerPoolAddress;
        auto pool = co_await AssetLoader::LoadAssetAsync<Kavo::UI::Scroll::EmoteSpritePlayerItemPoolSO>(address);
        if (!self) {
            co_return;
        }
        if (!pool) {
            engine::Log::Warning("[EmoteListener] EmoteSpritePlayer pool not found at address: " + address);
            co_return;
        }
        // Handle may have loaded a pool meanwhile; the first one stays, because players lent from
        // it are returned through this field.
        if (!self->_emotePlayerPool) {
            self->_emotePlayerPool = pool;
        }
    }(self).Forget();
}

match::GameplayModel* EmoteInteractionListener::Model() {
    if (!_gameplayModel) {
        _gameplayModel = match::GameplayModel::Registered();
    }
    return _gameplayModel.Get();
}

engine::GameObject* EmoteInteractionListener::ResolveEmoteAnchor(const GameSockets::MatchRoot* match,
                                                                const std::string& userId) {
    match::GameplayModel* model = Model();
    if (model == nullptr) {
        return nullptr;
    }
    return SenderSide<engine::GameObject>(match, userId, model, model->player1EmoteAnchor.Get(),
                                          model->player2EmoteAnchor.Get(), true);
}

void EmoteInteractionListener::HandleInteract(const MorvixSocket::InteractEvent& interact) {
    // Handle takes its own copy of the event, since the caller's may be gone when it resumes.
    Handle(interact).Forget();
}

void EmoteInteractionListener::PlayEmoteReceivedSound() {
    if (emoteReceivedSoundEffectId.empty()) {
        return;
    }
    auto* effects = RedesignScripts::EffectManager::EffectManager::Instance();
    if (effects == nullptr) {
        engine::Log::Warning("[EmoteListener] EffectManager is not available; cannot play emote received sound.");
        return;
    }
    effects->PlayEffect(emoteReceivedSoundEffectId).Forget();
}

void EmoteInteractionListener::ClearActiveEmote() {
    // The timer stops first; otherwise it would later clear and return a player that the pool may
    // have lent out again.
    StopRoutine(_activeReturnCoroutine);
    _activeReturnCoroutine = {};
    if (EmoteSpritePlayer* p = _activePlayer.Get()) {
        p->Clear();
        if (_emotePlayerPool) {
            _emotePlayerPool->Return(_activePlayer);
        }
    }
    _activePlayer = nullptr;
}

engine::Routine EmoteInteractionListener::ReturnAfterDelay(engine::Ref<EmoteSpritePlayer> player, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (player) {
        player->Clear();
        if (_emotePlayerPool) {
            _emotePlayerPool->Return(player);
        }
    }
    // A newer emote may have taken the place during the delay; then its player and timer are left
    // alone. The handle is emptied and not stopped, because it names this very routine.
    if (_activePlayer == player) {
        _activePlayer = nullptr;
        _activeReturnCoroutine = {};
    }
}

engine::Task<void> EmoteInteractionListener::Handle(MorvixSocket::InteractEvent interact) {
    // Dropped without a log, because sentence packs belong to the other listener on the same
    // event.
    if (interact.pack.empty() || interact.item.empty() || IsSentencePack(interact.pack)) {
        co_return;
    }
    // Only packs this app ships, and an emote number: the pack names an atlas to load.
    if (!IsCataloguePack(interact.pack, false) || !IsSmallDecimal(interact.item)) {
        engine::Log::Warning("[EmoteListener] Interact ignored — unknown emote '" + interact.item + "' of pack '" +
                             interact.pack + "'.");
        co_return;
    }
    const GameSockets::MatchRoot* match = ActiveMatch();
    if (match == nullptr) {
        engine::Log::Info("[EmoteListener] Interact ignored — no active match.");
        co_return;
    }
    match::GameplayModel* model = Model();
    if (model == nullptr || model->gameView == nullptr) {
        engine::Log::Warning("[EmoteListener] GameplayModel not available.");
        co_return;
    }
    // Kept as a reference, not a pointer, because the anchor may disappear during a pool load and
    // is tested again before use.
    engine::Ref<engine::GameObject> anchor = ResolveEmoteAnchor(match, interact.userId);
    if (!anchor) {
        engine::Log::Warning("[EmoteListener] No emote anchor for sender " + interact.userId + ".");
        co_return;
    }
    engine::Ref<EmoteInteractionListener> self(this);
    // Covers a push that arrives before the load begun in Start has finished, or after that load
    // failed. A null result is stored as it is and reported below.
    if (!_emotePlayerPool && !emotePlayerPoolAddress.empty()) {
        auto pool = co_await AssetLoader::LoadAssetAsync<Kavo::UI::Scroll::EmoteSpritePlayerItemPoolSO>(
            emotePlayerPoolAddress);
        if (!self) {
            co_return;
        }
        if (!_emotePlayerPool) {
            _emotePlayerPool = pool;
        }
    }
    if (!_emotePlayerPool) {
        engine::Log::Warning("[EmoteListener] EmoteSpritePlayer pool is not loaded.");
        co_return;
    }
    PlayEmoteReceivedSound();
    // Runs before Request, so the player just freed can be the one lent out again.
    ClearActiveEmote();
    engine::Ref<EmoteSpritePlayer> player = _emotePlayerPool->Request();
    if (!player || !anchor) {
        co_return;
    }
    player->GetTransform()->SetParent(anchor->GetTransform(), false);
    player->GetTransform()->SetLocalPosition({0, 0, 0});
    player->GetTransform()->SetLocalScale({emoteScale, emoteScale, emoteScale});
    co_await player->PlayAsync(interact.pack, interact.item);
    if (!self || !player) {
        co_return;
    }
    _activePlayer = player;
    // A positive emoteLifetime wins. Otherwise the emote stays for two passes of its frames plus
    // half a second: 24 frames at 12 per second give 2 * 24 / 12 + 0.5 = 4.5 seconds. The 0.0001
    // floor avoids a division by zero.
    const float lifetime = emoteLifetime > 0
                               ? emoteLifetime
                               : 2.0f * static_cast<float>(player->FrameCount()) /
                                         std::max(player->FramesPerSecond(), 0.0001f) +
                                     0.5f;
    _activeReturnCoroutine = StartRoutine(ReturnAfterDelay(player, lifetime));
}

// ---- Sentences --------------------------------------------------------------------------------------------------

void SentenceInteractionListener::OnEnable() {
    interact_ = MorvixSocket::OnInteract.Subscribe([this](const MorvixSocket::InteractEvent& e) { HandleInteract(e); });
}

void SentenceInteractionListener::OnDisable() {
    MorvixSocket::OnInteract.Unsubscribe(interact_);
    interact_ = 0;
}

void SentenceInteractionListener::Start() { TakeModel(); }

// Runs at Start and again when a sentence push comes in, since the model may be registered late.
// An overlay already set is kept, and each side is filled on its own.
void SentenceInteractionListener::TakeModel() {
    if (!_gameplayModel) {
        _gameplayModel = match::GameplayModel::Registered();
    }
    if (match::GameplayModel* model = _gameplayModel.Get()) {
        if (!player1Overlay && model->player1SentenceOverlay) {
            player1Overlay = model->player1SentenceOverlay->GetComponent<SentenceOverlayView>();
        }
        if (!player2Overlay && model->player2SentenceOverlay) {
            player2Overlay = model->player2SentenceOverlay->GetComponent<SentenceOverlayView>();
        }
    }
}

SentenceOverlayView* SentenceInteractionListener::ResolveOverlay(const GameSockets::MatchRoot* match,
                                                                 const std::string& userId) {
    // A null model is allowed: it only leaves the own index unknown in SenderSide.
    return SenderSide<SentenceOverlayView>(match, userId, _gameplayModel.Get(), player1Overlay.Get(),
                                           player2Overlay.Get(), true);
}

void SentenceInteractionListener::HandleInteract(const MorvixSocket::InteractEvent& interact) {
    // An exception raised while handling a push is logged here instead of passing into the
    // socket's event.
    try {
        if (interact.pack.empty() || interact.item.empty() || !IsSentencePack(interact.pack)) {
            return;
        }
        const GameSockets::MatchRoot* match = ActiveMatch();
        if (match == nullptr) {
            engine::Log::Info("[SentenceListener] Interact ignored — no active match.");
            return;
        }
        TakeModel();
        if (!IsSmallDecimal(interact.item)) {
            engine::Log::Warning("[SentenceListener] Invalid sentence index '" + interact.item + "' for pack '" +
                                 interact.pack + "'.");
            return;
        }
        const int index = std::stoi(interact.item);
        // The index can be as high as 999, so the pack may have no such sentence; that ends in a
        // warning and leaves the overlay untouched.
        const auto text = foundation::LocalDB::Queries::Sentences::GetSentence(interact.pack, index);
        if (!text || text->empty()) {
            engine::Log::Warning(engine::Format("[SentenceListener] No sentence text found for pack '{0}' index {1}.",
                                                interact.pack, index));
            return;
        }
        SentenceOverlayView* overlay = ResolveOverlay(match, interact.userId);
        if (overlay == nullptr) {
            engine::Log::Warning("[SentenceListener] No sentence overlay available for sender " + interact.userId + ".");
            return;
        }
        overlay->Show(*text);
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("[SentenceListener] HandleInteract failed: {0}", e.what()));
    }
}

} // namespace hud
