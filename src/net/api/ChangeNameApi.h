/*
 * Declares the name-change POST, whose reply may bring user and stats parts that OnResponse merges
 * into what is stored.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class ChangeNameApi : public Endpoint<IPostRequest<Response<ChangeNameData>>> {
public:
    explicit ChangeNameApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/change-name", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
