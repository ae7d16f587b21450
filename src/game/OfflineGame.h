#pragma once

#include "engine/core/Component.h"

#include "engine/content/ContentHandle.h"

#include <memory>
#include <vector>

namespace Kavo::Navigation::Routing {
class IMusicPlayer;
}

namespace engine {
class Application;
class Transform;
class Renderer;
} // namespace engine

namespace game {

// What the app root will do once it exists, for the game window: lives across scene loads, ticks the event
// queue, keeps the camera on the window's size, starts a fresh offline match once the match scene navigates away
// (its end, won, lost or timed out, always asks the router to leave) and leaves on Escape.
class OfflineMatchLoop final : public engine::Behaviour {
public:
    // How long the finished table stays on screen before the next match.
    static constexpr float kNextMatchDelay = 3.0f;

    engine::Renderer* screen = nullptr; // the window (or an offscreen target) the camera fits
    std::shared_ptr<Kavo::Navigation::Routing::IMusicPlayer> music;

    // A new offline match scene with a new transport and app state, loaded at the next frame.
    void StartMatch();
    // How many matches were started.
    int Matches() const { return matches_; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    int navigationsAtStart_ = 0;
    float nextMatchAt_ = -1;
    int matches_ = 0;
};

// The process-wide parts every game window places from the open content catalogue, each kept across scenes: the
// text resources (the computer player's aim profiles among them), the router, the match scene's registration, the
// effect manager with a screen canvas above the match's own for its announcements, and the music player, which it
// returns (null when the content has none). A part missing from the content is warned about and left out.
std::shared_ptr<Kavo::Navigation::Routing::IMusicPlayer> SetUpGameParts();
// How many navigations the registered router has taken (0 without a router): the match scene navigates away once
// its match is over.
int RouterNavigations();
// Keeps the main camera on the size of `screen` (the window or an offscreen target), when both exist.
void FitCameraToScreen(const engine::Renderer* screen);

// The sound device opens once the first frame is drawn, so that the window shows without waiting for it; the
// content loaded meanwhile keeps its sounds to decode then.
void OpenSoundAfterTheFirstFrame(engine::Application& app);

// The pictures the match table draws from its first frame (skin, marks, spin control, cues, balls), read from the
// open catalogue, which keeps them decoded while the handles live. Touches nothing but the catalogue, so the launch
// runs it on a second thread while the window and its renderer are made; missing ones are left out.
std::vector<engine::ContentHandlePtr> LoadTablePictures();

// SetUpGameParts and the offline loop, which it returns.
OfflineMatchLoop* SetUpOfflineGame(engine::Renderer* screen);
// Ends the scenes and drops what SetUpOfflineGame registered, before the catalogue closes.
void TearDownOfflineGame();

// The anchor the effect manager's announcements are drawn at, or null without an effect manager.
engine::Transform* AnnouncementAnchor();

} // namespace game
