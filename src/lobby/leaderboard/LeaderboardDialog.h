#pragma once

#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/leaderboard/LeaderboardData.h"
#include "net/api/LeaderboardFetcher.h"

#include <memory>
#include <string>

namespace engine {
class RectTransform;
}

namespace lobby {

class LeaderboardView;

// The page "Leaderboard": fetches the top list when shown and on refresh, and shows it with the podium, the rows
// and the own section, or the loading, empty or error state.
class LeaderboardDialog : public Zolt::UI::Controller::UserInterface {
public:
    using ResponseStatus = Kavo::Api::ResponseStatus;

    engine::Ref<LeaderboardView> view;
    std::shared_ptr<LeaderboardData> data;
    engine::Ref<engine::RectTransform> overlayBG;

    void FetchLeaderboard();
    void OnLeaderboardReceived(const Tavrin::Network::Api::LeaderboardDataModel* model);
    void OnLeaderboardFailed(ResponseStatus status, const std::string& message);
    static std::string ResolveErrorMessage(ResponseStatus status, const std::string& message);
    void OnCloseClicked();
    void Destroy() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BindEvents();
    void UnbindEvents();
    engine::Task<void> FinishClose();

    engine::Task<void> returnRowsTask;
    bool returnRowsStarted = false;
    std::unique_ptr<Tavrin::Network::Api::LeaderboardFetcher> _fetcher;
    engine::HandlerId closeListener_ = 0;
    engine::HandlerId refreshListener_ = 0;
};

// Makes the page, its view, rows, podium slots and the row pool known to templates (once).
void RegisterLeaderboardPage();

} // namespace lobby
