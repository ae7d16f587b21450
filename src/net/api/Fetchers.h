/*
 * Declares two helpers that let a screen listen for a hub reply only while it needs to. Each holds
 * its callbacks, the ids of its two subscriptions and a flag telling whether they are active. The
 * usual order is construct, Bind, Fetch, and Unbind or destruction.
 */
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
    // Removes handlers that would otherwise call into a destroyed object.
    ~LeaderboardFetcher() { Unbind(); }
    void Bind();
    void Unbind();
    void Fetch();
    void OnReceived(const LeaderboardDataModel* model);
    void OnFailed(ResponseStatus status, const std::string& message);

private:
    std::function<void(const LeaderboardDataModel&)> _onSuccess;
    FailureCallback _onFailure;
    // Tells whether the two ids below are live; their initial 0 is not tested anywhere.
    bool _subscribed = false;
    engine::HandlerId received_ = 0;
    engine::HandlerId failed_ = 0;
};

// The same for one other player's public profile.
class PublicProfileFetcher {
public:
    PublicProfileFetcher(std::string userId, std::function<void(const PublicUserProfile&)> onSuccess,
                         FailureCallback onFailure)
        : _userId(std::move(userId)), _onSuccess(std::move(onSuccess)), _onFailure(std::move(onFailure)) {}
    ~PublicProfileFetcher() { Unbind(); }
    void Bind();
    void Unbind();
    void Fetch();
    void OnReceived(const PublicUserDataModel* model);
    void OnFailed(ResponseStatus status, const std::string& message);

private:
    // Names the profile to request and filters incoming replies.
    std::string _userId;
    // Receives the inner profile, not the whole payload, and may be empty.
    std::function<void(const PublicUserProfile&)> _onSuccess;
    FailureCallback _onFailure;
    bool _subscribed = false;
    engine::HandlerId received_ = 0;
    engine::HandlerId failed_ = 0;
};

} // namespace Tavrin::Network::Api
