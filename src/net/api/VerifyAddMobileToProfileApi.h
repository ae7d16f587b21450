/*
 * Describes the PUT on "/app/auth/profile/mobile", whose response is typed as a UserDataModel, so
 * the handler treats the reply like a sign-in.
 */
#pragma once

#include "foundation/models/UserDataModel.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPutRequest;

class VerifyAddMobileToProfileApi : public Endpoint<IPutRequest<Response<UserDataModel>>> {
public:
    explicit VerifyAddMobileToProfileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/profile/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
