/*
 * Declares the video-ad coin POST, which differs from the free-coin request in its path and
 * payload type and takes only a callback.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class GetVideoAdsCoinApi : public Endpoint<IPostRequest<Response<GetVideoAdsCoinData>>> {
public:
    explicit GetVideoAdsCoinApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/video-ads-coin", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
