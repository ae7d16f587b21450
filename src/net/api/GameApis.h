/*
 * Describes each game request as a small class that fixes the HTTP verb, the payload type and the
 * path, and leaves the rest to Endpoint. A caller builds one with a callback and fills in any
 * request fields the constructor leaves empty; OnResponse later takes the typed reply. Keys that
 * belong in the path go through Segment in the constructor. The leaderboard is the one GET here;
 * the other requests are POSTs.
 */
#pragma once

#include "net/api/Endpoint.h"
#include "net/models/ApiPayloads.h"

#include <vector>

// The account's game actions under "/app/game".
namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;
using Kavo::Core::IPostRequest;

class ChangeNameApi : public Endpoint<IPostRequest<Response<ChangeNameData>>> {
public:
    explicit ChangeNameApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/change-name", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class BuyInventoryItemApi : public Endpoint<IPostRequest<Response<BuyInventoryItemData>>> {
public:
    // The key is part of the path, so one object buys one item: if Segment leaves "hat1" as it is,
    // the path is /app/game/buy-item/hat1.
    BuyInventoryItemApi(const std::string& itemKey, std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/buy-item/" + Segment(itemKey), std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class EquipItemApi : public Endpoint<IPostRequest<Response<EquipItemApiData>>> {
public:
    EquipItemApi(const std::string& key, std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/equip/" + Segment(key), std::move(cb)), itemKey(key) {}
    void OnResponse(const Reply& reply) override;
    // The key as the caller passed it, before Segment, so it may differ from the form in the path.
    std::string itemKey;
};

class ClaimItemApi : public Endpoint<IPostRequest<Response<ClaimItemApiData>>> {
public:
    explicit ClaimItemApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/claim", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class ClaimTaskApi : public Endpoint<IPostRequest<Response<ClaimTaskApiData>>> {
public:
    explicit ClaimTaskApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/claim-task", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
    // Both ids start empty and are not constructor arguments, so the caller has to set them on the
    // built object.
    std::string TaskId;
    std::string ItemId;
};

class DeleteProgressNotifApi : public Endpoint<IPostRequest<Response<DeleteProgressNotifApiData>>> {
public:
    explicit DeleteProgressNotifApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/progress-notifs/delete", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
    // Starts as nullopt, which is a different state from a present but empty list.
    std::optional<std::vector<std::string>> NotifIds;
};

class GetFreeCoinApi : public Endpoint<IPostRequest<Response<GetFreeCoinData>>> {
public:
    explicit GetFreeCoinApi(std::function<void(const Reply&)> cb) : Endpoint("/app/game/free-coin", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class GetVideoAdsCoinApi : public Endpoint<IPostRequest<Response<GetVideoAdsCoinData>>> {
public:
    explicit GetVideoAdsCoinApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/video-ads-coin", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class GetLeaderboardApi : public Endpoint<IGetRequest<Response<LeaderboardDataModel>>> {
public:
    explicit GetLeaderboardApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/game/leaderboard", std::move(cb)) {
        // Gives the request a present but empty parameter set.
        Params = Kavo::Core::OrderedDictionary{};
    }
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
