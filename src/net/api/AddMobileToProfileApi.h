/*
 * Declares a POST endpoint whose reply carries no payload; Endpoint keeps the route and callback,
 * and OnResponse reports the outcome.
 */
#pragma once

#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class AddMobileToProfileApi : public Endpoint<IPostRequest<Response<>>> {
public:
    explicit AddMobileToProfileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/profile/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
