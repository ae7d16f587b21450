/*
 * Declares the mobile sign-in POST, whose Response has no payload type, so the reply carries no
 * model of its own.
 */
#pragma once

#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class SigninByMobileApi : public Endpoint<IPostRequest<Response<>>> {
public:
    explicit SigninByMobileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/signin/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
