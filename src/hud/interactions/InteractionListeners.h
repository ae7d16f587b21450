#pragma once

#include "engine/core/Component.h"
#include "engine/task/Routine.h"
#include "engine/task/Task.h"
#include "net/socket/MorvixSocket.h"

#include <memory>
#include <string>

namespace match {
class GameplayModel;
}
namespace Kavo::UI::Scroll {
class EmoteSpritePlayerItemPoolSO;
}

namespace hud {

class EmoteSpritePlayer;
class SentenceOverlayView;

// What an "interact" push may name: a pack of the catalogue's list of that kind and an item that is a small
// decimal number. The pack key and the item come from the other player and become a content address and an index.
bool IsCataloguePack(const std::string& packId, bool sentence);
bool IsSmallDecimal(const std::string& item);

// Shows a received emote over the sender's side of the table, with its sound; a new one replaces the one on show.
class EmoteInteractionListener final : public engine::Behaviour {
public:
    std::string emotePlayerPoolAddress = "EmoteSpritePlayerItemPoolSO";
    float emoteScale = 1;
    float emoteLifetime = 0;
    std::string emoteReceivedSoundEffectId = "Emote_Received";

    void HandleInteract(const MorvixSocket::InteractEvent& interact);
    engine::GameObject* ResolveEmoteAnchor(const GameSockets::MatchRoot* match, const std::string& userId);
    static bool IsSentencePack(const std::string& packId);
    void PlayEmoteReceivedSound();
    void ClearActiveEmote();
    engine::Routine ReturnAfterDelay(engine::Ref<EmoteSpritePlayer> player, float delay);

    EmoteSpritePlayer* ActivePlayer() const { return _activePlayer.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Task<void> Handle(MorvixSocket::InteractEvent interact);
    match::GameplayModel* Model();

    engine::Ref<match::GameplayModel> _gameplayModel;
    std::shared_ptr<Kavo::UI::Scroll::EmoteSpritePlayerItemPoolSO> _emotePlayerPool;
    engine::Ref<EmoteSpritePlayer> _activePlayer;
    engine::RoutineHandle _activeReturnCoroutine;
    engine::HandlerId interact_ = 0;
};

// Shows a received sentence in the speech bubble of the sender's side.
class SentenceInteractionListener final : public engine::Behaviour {
public:
    engine::Ref<SentenceOverlayView> player1Overlay, player2Overlay;

    void HandleInteract(const MorvixSocket::InteractEvent& interact);
    SentenceOverlayView* ResolveOverlay(const GameSockets::MatchRoot* match, const std::string& userId);
    static bool IsSentencePack(const std::string& packId) { return EmoteInteractionListener::IsSentencePack(packId); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void TakeModel();

    engine::Ref<match::GameplayModel> _gameplayModel;
    engine::HandlerId interact_ = 0;
};

} // namespace hud
