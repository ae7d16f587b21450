/*
 * Declares the GET for one user's public profile, with the user id passed through Segment to form
 * the last part of the path.
 */
#pragma once

#include "foundation/models/PublicUserDataModel.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetPublicProfileApi : public Endpoint<IGetRequest<Response<PublicUserDataModel>>> {
public:
    GetPublicProfileApi(const std::string& userId, std::function<void(const Reply&)> cb)
        : Endpoint("/app/user/" + Segment(userId), std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
