/*
 * Connects the shared leaderboard events to one owner's callbacks. Bind has to come before Fetch,
 * because Fetch passes no callback and the result arrives through the events. Those events are
 * shared, so a bound fetcher also hears leaderboard replies that others asked for.
 */
#include "net/api/LeaderboardFetcher.h"

#include "engine/core/Log.h"
#include "net/api/APIHandler.h"

namespace Tavrin::Network::Api {

void LeaderboardFetcher::Bind() {
    // A second Bind would overwrite the handler ids, and the first pair could no longer be
    // removed.
    if (_subscribed) {
        return;
    }
    received_ = APIListener::OnLeaderboardReceived.Subscribe([this](const LeaderboardDataModel* m) { OnReceived(m); });
    failed_ = APIListener::OnLeaderboardFailed.Subscribe(
        [this](ResponseStatus s, const std::string& msg) { OnFailed(s, msg); });
    _subscribed = true;
}

void LeaderboardFetcher::Unbind() {
    // Makes repeated calls harmless, including the destructor's call after an explicit Unbind.
    if (!_subscribed) {
        return;
    }
    APIListener::OnLeaderboardReceived.Unsubscribe(received_);
    APIListener::OnLeaderboardFailed.Unsubscribe(failed_);
    _subscribed = false;
}

void LeaderboardFetcher::Fetch() { APIHandler::GetLeaderboard(); }

void LeaderboardFetcher::OnReceived(const LeaderboardDataModel* model) {
    // A success may carry no body; the empty callback then runs in place of the success one.
    if (!model) {
        engine::Log::Warning("[LeaderboardFetcher] Leaderboard received but body was null.");
        if (_onEmpty) {
            _onEmpty();
        }
        return;
    }
    if (_onSuccess) {
        _onSuccess(*model);
    }
}

void LeaderboardFetcher::OnFailed(ResponseStatus status, const std::string& message) {
    if (_onFailure) {
        _onFailure(status, message);
    }
}

} // namespace Tavrin::Network::Api
