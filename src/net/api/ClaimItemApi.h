/*
 * Declares the claim POST; its route takes no item argument, and the reply may bring equippables,
 * consumables and stats.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class ClaimItemApi : public Endpoint<IPostRequest<Response<ClaimItemApiData>>> {
public:
    explicit ClaimItemApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/claim", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
