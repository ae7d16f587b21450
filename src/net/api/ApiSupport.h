#pragma once

#include "net/api/Endpoint.h"
#include "net/models/UserDataModel.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the endpoint handlers share: balances, sign-in, stored records.
namespace Tavrin::Network::Api::Support {

using Kavo::Api::ResponseStatus;

inline bool Ok(const Kavo::Core::IResponse& r) { return r.Status() == ResponseStatus::SUCCEED; }

// Sets (not adds) the balance of the economy's coin or cash currency.
void SetCoin(std::int64_t amount);
void SetCash(std::int64_t amount);
// Replaces the signed-in account with one built from the payload (and so saves the cookie jar).
void SignIn(const UserDataModel* model);

// A success reply that lacks what its handler reads stands for an unreadable one: the same failure the reply
// reader gives, so the caller hears of it once.
template <class R>
std::shared_ptr<R> Unreadable() {
    return Kavo::Api::MakeErrorReply<R>(ResponseStatus::MODEL_MISMATCH_ERR,
                                        std::vector<std::string>{"failed_to_deserialize"},
                                        "Failed to deserialize Response`1");
}

template <class T>
std::optional<std::vector<T>> Plain(const std::optional<pool::json::RowList<T>>& rows) {
    if (!rows) {
        return std::nullopt;
    }
    return std::vector<T>(rows->begin(), rows->end());
}

} // namespace Tavrin::Network::Api::Support
