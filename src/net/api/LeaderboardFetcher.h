#pragma once

#include "engine/core/Event.h"
#include "net/api/APIListener.h"

#include <functional>
#include <string>

namespace Tavrin::Network::Api {

using FailureCallback = std::function<void(ResponseStatus, const std::string&)>;

// Binds a dialog to the hub's leaderboard events and fetches through the facade.
class LeaderboardFetcher {
public:
    LeaderboardFetcher(std::function<void(const LeaderboardDataModel&)> onSuccess, FailureCallback onFailure)
        : _onSuccess(std::move(onSuccess)), _onFailure(std::move(onFailure)) {}
    ~LeaderboardFetcher() { Unbind(); }
    // Hears a success that carried no body, so a page can leave its loading state.
    void SetOnEmpty(std::function<void()> onEmpty) { _onEmpty = std::move(onEmpty); }
    void Bind();
    void Unbind();
    void Fetch();
    void OnReceived(const LeaderboardDataModel* model);
    void OnFailed(ResponseStatus status, const std::string& message);

private:
    std::function<void(const LeaderboardDataModel&)> _onSuccess;
    FailureCallback _onFailure;
    std::function<void()> _onEmpty;
    bool _subscribed = false;
    engine::HandlerId received_ = 0;
    engine::HandlerId failed_ = 0;
};

} // namespace Tavrin::Network::Api
