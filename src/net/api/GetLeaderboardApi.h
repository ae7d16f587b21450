/*
 * Declares the leaderboard GET, which has a fixed path and takes no arguments besides the
 * callback.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetLeaderboardApi : public Endpoint<IGetRequest<Response<LeaderboardDataModel>>> {
public:
    explicit GetLeaderboardApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/leaderboard", std::move(cb)) {
        // Params is set to an empty dictionary, so the request starts with no entries.
        Params = Kavo::Core::OrderedDictionary{};
    }
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
