/*
 * Declares the task-claim POST and carries the task and item ids that OnResponse uses to mark the
 * item claimed locally.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class ClaimTaskApi : public Endpoint<IPostRequest<Response<ClaimTaskApiData>>> {
public:
    explicit ClaimTaskApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/claim-task", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
    // Set both before the reply arrives.
    std::string TaskId;
    std::string ItemId;
};

} // namespace Tavrin::Network::Api
