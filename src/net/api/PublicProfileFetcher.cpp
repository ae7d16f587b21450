/*
 * Connects the shared public-profile events to one owner's callbacks and asks for the profile of a
 * single user. Bind must precede Fetch, since the reply comes back through the events. Several
 * fetchers can be bound at once, so a received profile is matched by user id before it is passed
 * on.
 */
#include "net/api/PublicProfileFetcher.h"

#include "engine/core/Log.h"
#include "net/api/APIHandler.h"

namespace Tavrin::Network::Api {

void PublicProfileFetcher::Bind() {
    if (_subscribed) {
        return;
    }
    // The handlers capture this, so they must be removed before the object goes away; the
    // destructor does that through Unbind.
    received_ =
        APIListener::OnUserPublicProfileRecived.Subscribe([this](const PublicUserDataModel* m) { OnReceived(m); });
    failed_ = APIListener::OnUserPublicProfileFailed.Subscribe(
        [this](ResponseStatus s, const std::string& msg) { OnFailed(s, msg); });
    _subscribed = true;
}

void PublicProfileFetcher::Unbind() {
    if (!_subscribed) {
        return;
    }
    APIListener::OnUserPublicProfileRecived.Unsubscribe(received_);
    APIListener::OnUserPublicProfileFailed.Unsubscribe(failed_);
    _subscribed = false;
}

void PublicProfileFetcher::Fetch() {
    // The id becomes part of the request path, so an empty one stops here with a warning and no
    // callback.
    if (_userId.empty()) {
        engine::Log::Warning("[PublicProfileFetcher] Cannot fetch public profile: user id is not set.");
        return;
    }
    APIHandler::GetPublicProfile(_userId);
}

void PublicProfileFetcher::OnReceived(const PublicUserDataModel* model) {
    // Both levels are checked, as a model can arrive without its publicProfile; neither case
    // reaches a callback.
    if (!model || !model->publicProfile) {
        engine::Log::Warning("[PublicProfileFetcher] Public profile received but body was null.");
        return;
    }
    // A fetcher for "a1" drops a profile with id "b2". With an empty id the test is skipped and
    // whatever profile arrives is accepted.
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
