#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"
#include "foundation/events/Simulation.h"
#include "lobby/events/LobbyEffects.h"

// The matchmaking and result pages' effect events: each plays or stops lobby effects by id when the simulation
// queue reaches it. Cleanup leaves the fields alone; the scheduler sets them every time.

// The start of a matchmaking, by the table's prize tier (0, 1, 2).
class OnMatchmakingBegin final : public Kavo::EventManager::Simulation::Event<OnMatchmakingBegin> {
public:
    int BetLevelIndex = 0;
    void Execute() override {
        static const char* const ids[] = {"MatchMaking_Start_Tier1", "MatchMaking_Start_Tier2",
                                          "MatchMaking_Start_Tier3"};
        if (BetLevelIndex >= 0 && BetLevelIndex < 3) {
            Morvix::Events::MainMenu::PlayLobbyEffect("OnMatchmakingBegin", ids[BetLevelIndex]);
        }
    }
    void Cleanup() override {}
};

namespace Morvix::Events::MainMenu {

class OnVersusPageEnable final : public Kavo::EventManager::Simulation::Event<OnVersusPageEnable> {
public:
    void Execute() override { PlayLobbyEffect("OnVersusPageEnable", "MatchMaking_VersusPage"); }
    void Cleanup() override {}
};

class OnVersusPageDisable final : public Kavo::EventManager::Simulation::Event<OnVersusPageDisable> {
public:
    void Execute() override { StopLobbyEffect("OnVersusPageDisable", "MatchMaking_VersusPage"); }
    void Cleanup() override {}
};

// The found-match sound replaces the versus loop.
class OnFindOpponent final : public Kavo::EventManager::Simulation::Event<OnFindOpponent> {
public:
    void Execute() override {
        PlayLobbyEffect("OnFindOpponent", "MatchMaking_FoundMatch");
        StopLobbyEffect("OnFindOpponent", "MatchMaking_VersusPage");
    }
    void Cleanup() override {}
};

class OnCountMoney final : public Kavo::EventManager::Simulation::Event<OnCountMoney> {
public:
    void Execute() override { PlayLobbyEffect("OnCountMoney", "Count_Money"); }
    void Cleanup() override {}
};

class OnMatchResultPageEnable final : public Kavo::EventManager::Simulation::Event<OnMatchResultPageEnable> {
public:
    bool Winener = false;
    void Execute() override {
        PlayLobbyEffect("OnMatchResultPageEnable", Winener ? "MatchResult_Win" : "MatchResult_Lose");
    }
    void Cleanup() override {}
};

class OnMatchResultPageDisable final : public Kavo::EventManager::Simulation::Event<OnMatchResultPageDisable> {
public:
    void Execute() override {}
    void Cleanup() override {}
};

// Runs its action list each time OnFindOpponent runs, while enabled.
class OnFindOpponentAction final : public engine::Behaviour {
public:
    engine::UiEvent<> onOpponentFound;

protected:
    void OnEnable() override {
        OnDisable();
        handler_ = OnFindOpponent::OnExecute.Subscribe([this](OnFindOpponent&) { onOpponentFound.Invoke(); });
    }
    void OnDisable() override {
        if (handler_ != 0) {
            OnFindOpponent::OnExecute.Unsubscribe(handler_);
            handler_ = 0;
        }
    }
    void OnDestroy() override { OnDisable(); }

private:
    engine::HandlerId handler_ = 0;
};

} // namespace Morvix::Events::MainMenu
