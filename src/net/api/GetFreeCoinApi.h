/*
 * Declares the free-coin POST, whose path is fixed, so the callback is the only thing a caller
 * supplies.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class GetFreeCoinApi : public Endpoint<IPostRequest<Response<GetFreeCoinData>>> {
public:
    explicit GetFreeCoinApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/free-coin", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
