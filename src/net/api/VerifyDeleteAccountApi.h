/*
 * Describes the PUT on "/app/auth/account"; its response type names no payload model, so the
 * handler needs no account data.
 */
#pragma once

#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPutRequest;

class VerifyDeleteAccountApi : public Endpoint<IPutRequest<Response<>>> {
public:
    explicit VerifyDeleteAccountApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/account", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
