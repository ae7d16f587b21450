/*
 * Declares the equip POST for one item, with the key escaped in the route and kept beside it for
 * the reply handler.
 */
#pragma once

#include "foundation/models/ApiPayloads.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IPostRequest;

class EquipItemApi : public Endpoint<IPostRequest<Response<EquipItemApiData>>> {
public:
    EquipItemApi(const std::string& key, std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/equip/" + Segment(key), std::move(cb)), itemKey(key) {}
    void OnResponse(const Reply& reply) override;
    // The raw key, since storage is keyed by it and not by the escaped route segment.
    std::string itemKey;
};

} // namespace Tavrin::Network::Api
