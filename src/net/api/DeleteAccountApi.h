/*
 * Declares the DELETE request for the account route; its reply has no payload, so only status and
 * message matter.
 */
#pragma once

#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IDeleteRequest;

class DeleteAccountApi : public Endpoint<IDeleteRequest<Response<>>> {
public:
    explicit DeleteAccountApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth/account", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
