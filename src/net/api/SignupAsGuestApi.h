/*
 * Describes guest sign-up as a POST to "/app/auth/signup" whose response is typed as a
 * UserDataModel, the account the reply carries.
 */
#pragma once

#include "foundation/models/UserDataModel.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class SignupAsGuestApi : public Endpoint<IPostRequest<Response<UserDataModel>>> {
public:
    explicit SignupAsGuestApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth/signup", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
