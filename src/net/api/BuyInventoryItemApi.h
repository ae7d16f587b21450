/*
 * Declares the POST that buys one item; the item key is escaped into the last route segment, and
 * the reply brings inventory, stats and tasks.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class BuyInventoryItemApi : public Endpoint<IPostRequest<Response<BuyInventoryItemData>>> {
public:
    BuyInventoryItemApi(const std::string& itemKey, std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/buy-item/" + Segment(itemKey), std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
