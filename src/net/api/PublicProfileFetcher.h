/*
 * Holds a user id, the callbacks for its profile and the two event subscriptions, which last from
 * Bind until Unbind or destruction.
 */
#pragma once

#include "engine/core/Event.h"
#include "net/api/APIListener.h"

#include <functional>
#include <string>

namespace Tavrin::Network::Api {

using FailureCallback = std::function<void(ResponseStatus, const std::string&)>;

// Binds a dialog to the hub's public-profile events and fetches one other player's profile through the facade.
class PublicProfileFetcher {
public:
    // Building the object neither subscribes nor sends; the owner calls Bind and then Fetch.
    PublicProfileFetcher(std::string userId, std::function<void(const PublicUserProfile&)> onSuccess,
                         FailureCallback onFailure)
        : _userId(std::move(userId)), _onSuccess(std::move(onSuccess)), _onFailure(std::move(onFailure)) {}
    ~PublicProfileFetcher() { Unbind(); }
    void Bind();
    void Unbind();
    void Fetch();
    // Called with the event's pointer, which may be null; the success callback gets a reference to
    // the inner profile, so it should copy what it wants to keep.
    void OnReceived(const PublicUserDataModel* model);
    void OnFailed(ResponseStatus status, const std::string& message);

private:
    std::string _userId;
    std::function<void(const PublicUserProfile&)> _onSuccess;
    FailureCallback _onFailure;
    bool _subscribed = false;
    // The ids returned by Subscribe, meaningful only while _subscribed is true.
    engine::HandlerId received_ = 0;
    engine::HandlerId failed_ = 0;
};

} // namespace Tavrin::Network::Api
