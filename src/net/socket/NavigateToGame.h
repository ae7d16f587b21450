#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sim/state/InterfaceObjects.h"

#include <string>

// The lobby's listener that enters the match scene when the server starts a match of the player's.
class NavigateToGame final : public engine::Behaviour {
public:
    static inline NavigateToGame* Instance = nullptr;
    bool SceneIsLoaded = false;

    // Navigates to the match scene without waiting; the scene reads the started match from the match channel.
    void OnMatchStart(const GameSockets::MatchRoot& match);
    // Spectator entry: remembers the watched match and announces the page.
    void WatchMatch(const std::string& gameName, const std::string& matchId);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::HandlerId onMatchStart_ = 0;
};
