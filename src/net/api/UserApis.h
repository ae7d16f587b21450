/*
 * Builds the requests that read another player's public profile and report a player. Both
 * constructors pass the user id through Segment before joining it into the path, so for id "42"
 * the report path is "/app/user/", then Segment("42"), then "/report".
 */
#pragma once

#include "net/api/Endpoint.h"
#include "net/models/ApiPayloads.h"
#include "net/models/PublicUserDataModel.h"

// The endpoints about other players under "/app/user".
namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;
using Kavo::Core::IPostRequest;

class GetPublicProfileApi : public Endpoint<IGetRequest<Response<PublicUserDataModel>>> {
public:
    GetPublicProfileApi(const std::string& userId, std::function<void(const Reply&)> cb)
        : Endpoint("/app/user/" + Segment(userId), std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

struct ReportReason {
    static constexpr const char* REPORT_NAME = "REPORT_NAME";
    static constexpr const char* REPORT_PLAY = "REPORT_PLAY";
    static constexpr const char* REPORT_VOICECHAT = "REPORT_VOICECHAT";
};

class ReportUserApi : public Endpoint<IPostRequest<Response<ReportUserData>>> {
public:
    ReportUserApi(const std::string& userId, std::function<void(const Reply&)> cb)
        : Endpoint("/app/user/" + Segment(userId) + "/report", std::move(cb)), userID(userId) {}
    void OnResponse(const Reply& reply) override;
    // The id as the caller gave it, without Segment, so the reported player can still be read from
    // the request once the path is built.
    std::string userID;
};

} // namespace Tavrin::Network::Api
