/*
 * Declares the POST that deletes progress notices and holds their ids until the reply arrives.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class DeleteProgressNotifApi : public Endpoint<IPostRequest<Response<DeleteProgressNotifApiData>>> {
public:
    explicit DeleteProgressNotifApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/progress-notifs/delete", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
    // The local removal reads this on success; absent and empty both mean nothing is removed.
    std::optional<std::vector<std::string>> NotifIds;
};

} // namespace Tavrin::Network::Api
