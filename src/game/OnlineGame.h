#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/OnlineMatchmaker.h"

#include <memory>
#include <string>

namespace Kavo::Navigation::Routing {
class IMusicPlayer;
}

namespace engine {
class Renderer;
class Text;
} // namespace engine

namespace game {

// The online counterpart of OfflineMatchLoop for the game window: a small waiting room (the status of the
// sign-in, the socket and the queue, and any failure, on screen and in the log), the match scene loaded when the
// server starts the match, where the person plays with the mouse as offline and the opponent's turns come from
// the server; after the match ends (won, lost, left, timed out), the same short delay as offline, then the queue
// again. A failure in the queue is retried after the delay; one before it (no server, no sign-in, no socket)
// stays on screen. Escape leaves: out of a running match first, as its leave button does, and out of the queue.
class OnlineMatchLoop final : public engine::Behaviour {
public:
    // The waiting room's scene.
    static constexpr const char* LobbySceneName = "OnlineLobby";
    // How long a leave may wait for the server's answer before the window closes anyway.
    static constexpr float kLeaveSeconds = 3.0f;

    engine::Renderer* screen = nullptr;
    OnlineMatchmaker* matchmaker = nullptr;

    // The waiting room now, the sign-in and the queue once it shows.
    void Start() override;
    int Matches() const { return matches_; }
    bool InMatch() const { return inMatch_; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void ShowLobby();
    void Leave();
    void Quit();

    bool lobbyShown_ = false;
    bool begun_ = false;
    bool queueOnLobby_ = false;
    bool inMatch_ = false;
    int navigationsAtMatch_ = 0;
    float nextQueueAt_ = -1;
    float quitAt_ = -1;
    int matches_ = 0;
    std::string shownStatus_;
    const engine::Text* shownOn_ = nullptr;
};

// The online game in the open content catalogue: the parts SetUpGameParts places, the matchmaker for the guest
// `name` on `table`, the waiting room's scene, and the loop, which it returns.
OnlineMatchLoop* SetUpOnlineGame(engine::Renderer* screen, const OnlineMatchmaker::Options& options);
// Ends the scenes, drops the socket and what SetUpOnlineGame registered, before the catalogue closes.
void TearDownOnlineGame();

// The waiting room's status line, or null while it is not showing.
engine::Text* LobbyStatusText();

} // namespace game
