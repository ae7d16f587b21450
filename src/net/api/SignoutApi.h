/*
 * Describes sign-out as a DELETE on "/app/auth" whose response type names no payload model, which
 * suits the PlainReply handling.
 */
#pragma once

#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IDeleteRequest;

class SignoutApi : public Endpoint<IDeleteRequest<Response<>>> {
public:
    explicit SignoutApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth", std::move(cb)) {
        JSONData = "";
    }
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
