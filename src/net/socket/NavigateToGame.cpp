/*
 * Bridges the match channel and scene navigation: Start subscribes to OnMatchStart, and a start it
 * reports leads to the match scene without the passed match being used. WatchMatch is a separate
 * path that stores the watched match in the preferences and announces its page. The first
 * component to start holds Instance until it is destroyed.
 */
#include "net/socket/NavigateToGame.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "foundation/navigation/Navigator.h"
#include "net/socket/MorvixSocket.h"

void NavigateToGame::Start() {
    if (Instance == nullptr) {
        Instance = this;
    }
    onMatchStart_ = MorvixSocket::Instance().match->OnMatchStart.Subscribe(
        [this](const GameSockets::MatchRoot& match) { OnMatchStart(match); });
}

void NavigateToGame::OnDestroy() {
    if (onMatchStart_ != 0) {
        // Existing may give null, and then the unsubscription is skipped. The handler captures
        // this, so it must not outlive the component.
        if (auto socket = MorvixSocket::Existing()) {
            socket->match->OnMatchStart.Unsubscribe(onMatchStart_);
        }
        onMatchStart_ = 0;
    }
    if (Instance == this) {
        Instance = nullptr;
    }
}

void NavigateToGame::OnMatchStart(const GameSockets::MatchRoot&) {
    if (!foundation::Navigator::Navigate(foundation::Navigator::Destination::StartMatch)) {
        engine::Log::Error("[NavigateToGame] No router: the match scene is not entered");
    }
}

void NavigateToGame::WatchMatch(const std::string& gameName, const std::string& matchId) {
    engine::Prefs::SetString("View_MatchId", matchId);
    engine::Prefs::SetString("View_MatchGameName", gameName);
    MorvixSocket& socket = MorvixSocket::Instance();
    socket.match->LastStartedMatch.reset();
    socket.updateView->SendPage("match", matchId, [gameName](const auto&) {
        engine::Log::Info("-----View Match: " + gameName);
    });
}
