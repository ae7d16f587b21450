/*
 * Connects a pair of callbacks to the hub's shared events for leaderboards and public profiles.
 * Bind subscribes, Fetch sends the request through APIHandler, and the reply comes back through
 * the hub to OnReceived or OnFailed. Fetch does not bind by itself, so Bind has to come first for
 * the callbacks to hear the answer.
 */
#include "net/api/Fetchers.h"

#include "engine/core/Log.h"
#include "net/api/APIHandler.h"

namespace Tavrin::Network::Api {

void LeaderboardFetcher::Bind() {
    // A second Bind would overwrite the handler ids and leave the first subscriptions impossible
    // to remove.
    if (_subscribed) {
        return;
    }
    // The handlers capture this, so the fetcher must stay at the same address while bound.
    received_ = APIListener::OnLeaderboardReceived.Subscribe([this](const LeaderboardDataModel* m) { OnReceived(m); });
    failed_ = APIListener::OnLeaderboardFailed.Subscribe(
        [this](ResponseStatus s, const std::string& msg) { OnFailed(s, msg); });
    _subscribed = true;
}

void LeaderboardFetcher::Unbind() {
    if (!_subscribed) {
        return;
    }
    APIListener::OnLeaderboardReceived.Unsubscribe(received_);
    APIListener::OnLeaderboardFailed.Unsubscribe(failed_);
    _subscribed = false;
}

void LeaderboardFetcher::Fetch() { APIHandler::GetLeaderboard(); }

void LeaderboardFetcher::OnReceived(const LeaderboardDataModel* model) {
    // A null model ends here with a warning; neither callback runs.
    if (!model) {
        engine::Log::Warning("[LeaderboardFetcher] Leaderboard received but body was null.");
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

void PublicProfileFetcher::Bind() {
    if (_subscribed) {
        return;
    }
    received_ =
        APIListener::OnUserPublicProfileRecived.Subscribe([this](const PublicUserDataModel* m) { OnReceived(m); });
    failed_ = APIListener::OnUserPublicProfileFailed.Subscribe(
        [this](ResponseStatus s, const std::string& msg) { OnFailed(s, msg); });
    _subscribed = true;
}

void PublicProfileFetcher::Unbind() {
    // Makes Unbind harmless when repeated, as when the destructor follows an explicit call.
    if (!_subscribed) {
        return;
    }
    APIListener::OnUserPublicProfileRecived.Unsubscribe(received_);
    APIListener::OnUserPublicProfileFailed.Unsubscribe(failed_);
    _subscribed = false;
}

void PublicProfileFetcher::Fetch() {
    // An empty id sends no request and raises no failure callback, only a warning.
    if (_userId.empty()) {
        engine::Log::Warning("[PublicProfileFetcher] Cannot fetch public profile: user id is not set.");
        return;
    }
    APIHandler::GetPublicProfile(_userId);
}

void PublicProfileFetcher::OnReceived(const PublicUserDataModel* model) {
    if (!model || !model->publicProfile) {
        engine::Log::Warning("[PublicProfileFetcher] Public profile received but body was null.");
        return;
    }
    // The hub event reaches all bound fetchers: one made for "u1" ignores a profile whose id is
    // "u2".
    if (!_userId.empty() && _userId != model->publicProfile->id) {
        return; // another fetcher's reply
    }
    if (_onSuccess) {
        _onSuccess(*model->publicProfile);
    }
}

void PublicProfileFetcher::OnFailed(ResponseStatus status, const std::string& message) {
    if (_onFailure) {
        _onFailure(status, message);
    }
}

} // namespace Tavrin::Network::Api
