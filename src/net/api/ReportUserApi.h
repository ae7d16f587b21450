/*
 * Declares the POST that reports a user, along with the text constants for the reasons.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

// Each constant's value is the same text as its name, so renaming one does not change its value.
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
    // The id as passed in, kept because the path holds only the form that Segment returned.
    std::string userID;
};

} // namespace Tavrin::Network::Api
