#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {
class PoolBall;
class PoolGameManager;
class PoolPlayer;
} // namespace sim

namespace match {
class GameplayModel;
class IGameProvider;
class PoolGameView;
} // namespace match

namespace foundation {
class UserAvatarButton;
}

namespace hud {

// What the opponent's speaking indicator needs of the HUD: the voice-room identity (the user id) it follows.
// The voice controls implement it on the object the model names as `opponentVoiceVisualizer`.
class IVoiceParticipantIdentityTarget {
public:
    virtual ~IVoiceParticipantIdentityTarget() = default;
    virtual void SetParticipantIdentity(const std::string& identity) = 0;
};

// The match head-up display: names with the turn highlight, the stake, the opponent's avatar, both ball racks,
// the waiting cover while the socket is away, the leave button with its confirmation, and the identity the
// opponent's speaking indicator follows. The match view calls Initialize once per set-up; its events drive the
// rest.
class HUDManager final : public engine::Cloneable<HUDManager> {
public:
    // Seconds the leave waits for the server's acknowledgement before it leaves anyway.
    static constexpr float LeaveAckTimeoutSeconds = 5.0f;

    engine::Ref<match::GameplayModel> gameplayModel;
    std::shared_ptr<match::IGameProvider> gameProvider;
    sim::PoolGameManager* gameManager = nullptr;
    engine::Ref<match::PoolGameView> gameView;
    engine::Ref<engine::GameObject> _voicePTTView;
    engine::Ref<foundation::UserAvatarButton> opponentAvatarButton;

    void Initialize();
    void SetNamesAndIcons(const GameSockets::MatchRoot& matchroot);
    void ShowBallIcons(bool isSolids);
    void UpdateBallInUI(int id);
    void OnNewConnection();
    void OnDisconnect();
    void BindVoiceParticipantVisualizers(const GameSockets::MatchRoot& matchroot, const sim::PoolPlayer* leftIconPlayer,
                                         const sim::PoolPlayer* rightIconPlayer);
    static std::optional<std::string> ResolvePlayerIdentityByIndex(const GameSockets::MatchRoot& matchroot,
                                                                   std::optional<int> playerIndex);
    void GetRemainingPlayersBalls(std::vector<sim::PoolBall*>& p1, std::vector<sim::PoolBall*>& p2) const;
    engine::Task<void> ArrangeBallInUI2();
    engine::Task<void> UpdateBallInUI2(int id);
    // The leave button's click: the confirmation, then the leave request.
    void OnLeaveClicked();
    // The player confirmed leaving: the leave request, and back to the menu on its answer or after
    // LeaveAckTimeoutSeconds without one.
    void Leave();

    // The stake as the HUD writes it: grouped thousands, readable inside right-to-left text.
    static std::string StakeText(float amount);

    // The balls reported pocketed since the last Initialize, in order (each once).
    const std::vector<int>& BallsInUI() const { return ballsInUI_; }
    int Initializations() const { return initializations_; }
    engine::Event<int> OnBallInUI;

    // The voice strip's social-action mark for the guest prompt; the app connects it (the HUD knows no lobby).
    static inline std::function<void()> SocialActionUsed;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    // Online: the voice strip on the match canvas and the speaking glow on the opponent's avatar, made once per
    // scene. Offline and in the tutorial the strip stays hidden.
    void SetUpVoice(match::GameplayModel& model, bool online);
    // The two sides: the local player's on the left whenever the model knows the local index.
    void Sides(const sim::PoolPlayer*& left, const sim::PoolPlayer*& right) const;

    std::vector<int> ballsInUI_;
    int initializations_ = 0;
    engine::HandlerId onGameStart_ = 0, onSidesDecided_ = 0, onConnect_ = 0, onDisconnect_ = 0, leaveClick_ = 0;
    std::weak_ptr<match::IGameProvider> subscribedProvider_;
    bool leaving_ = false;
    engine::TweenPtr leaveTimeout_;
};

// Makes the HUD's components known to templates (once).
void RegisterHUDComponents();

} // namespace hud
