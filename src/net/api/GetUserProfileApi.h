/*
 * Declares the GET on /app/auth that brings the user's own profile; no user id is passed to it.
 */
#pragma once

#include "foundation/models/UserDataModel.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetUserProfileApi : public Endpoint<IGetRequest<Response<UserDataModel>>> {
public:
    explicit GetUserProfileApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
