#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/gametable/MainMenuData.h"

#include <optional>
#include <string>
#include <vector>

namespace Scroll {
class ScrollSnap;
}

namespace lobby {

// The page "GameTable", the heart of the lobby: a snapping carousel with one card per online table, cheapest
// first, locked below the table's level. Rebuilt only when the tables or the player's level changed; after a
// rebuild it lands on a newly unlocked table (with its popup) or on the last played one.
class GameTablesDialog : public Zolt::UI::Controller::UserInterface {
public:
    struct Payload {
        std::vector<Tavrin::Network::Api::TableItem> tableItems;
    };

    engine::Ref<Scroll::ScrollSnap> cardsScroller;
    MainMenuData mainMenuData;
    std::optional<Payload> model;
    int _modelSignature = 0;

    void RefreshFromState(Zolt::UI::Controller::IUserInterface* dialog);
    void OnTaskClaimedRefreshLockStates(const std::string& taskId, const std::string& itemId);
    void Initialize(const std::optional<std::vector<Tavrin::Network::Api::TableItem>>& gameTables);
    // Over keys, names, fees, levels and prizes of the tables in order, and the player's level.
    static int ComputeSignature(const Payload& m);
    static int ComputeSignature(const Payload& m, int playerLevel);
    void BuildButtons(const Payload& m);
    void ResolveScrollTarget(const Payload& m);
    static int IndexOfTable(const Payload& m, const std::string& key);
    void ShowTableUnlockedPopup(const Tavrin::Network::Api::TableItem& table);
    engine::Task<void> GoToIndexDeferred(int index);
    void RefreshLockStatesInPlace();
    void ReloadLobby();
    void ClearButtons();
    // How many times the carousel was rebuilt (tests and the benchmark watch it).
    int Rebuilds() const { return rebuilds_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // No online table stored: ask the server for the tables once per showing before giving up.
    void FetchMissingTables();
    static std::optional<std::vector<Tavrin::Network::Api::TableItem>>
    OnlineTables(const std::optional<std::vector<Tavrin::Network::Api::TableItem>>& tables);

    engine::HandlerId dialogOpen_ = 0, taskClaimed_ = 0;
    engine::CancellationTokenSource lifetime_;
    int rebuilds_ = 0;
    bool fetching_ = false;
};

// Makes the table page, its cards, the table-unlocked popup and their widgets known to templates (once).
void RegisterGameTablePages();

} // namespace lobby
