#pragma once

#include "foundation/rewards/ProgressNotifRewardChecker.h"
#include "engine/core/Log.h"
#include "foundation/models/UserDataModel.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/Endpoint.h"
#include "net/http/ResponseExtensions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the endpoint handlers share: balances, sign-in, stored records, and the reply steps several handlers take.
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

// The shared steps of guest sign-up and both verified mobile steps.
template <class R>
void SignInReply(const R& reply, HubEvent<const UserDataModel*>& success, APIListener::Failure& failure,
                 const std::function<void(const R&)>& callback) {
    if (Ok(reply)) {
        const UserDataModel* body = reply.Body() ? &*reply.Body() : nullptr;
        success.Raise(body);
        foundation::LocalDB::Queries::User::UpdateUserData(reply.Body());
        SignIn(body);
    } else {
        failure.Raise(reply.Status(), reply.Message());
    }
    if (callback) {
        callback(reply);
    }
}

// A reply without payload: the hub's success or failure event, then the caller.
template <class R>
void PlainReply(const R& reply, HubEvent<>& success, APIListener::Failure& failure,
                const std::function<void(const R&)>& callback) {
    if (Ok(reply)) {
        success.Raise();
    } else {
        failure.Raise(reply.Status(), reply.Message());
    }
    if (callback) {
        callback(reply);
    }
}

// Merges member `name` of the raw data into the stored record and saves it; false when the member is absent.
template <class T, class Get, class Save>
bool MergeStored(const Kavo::Core::IResponse& reply, const std::string& name, Get get, Save save, T* merged = nullptr) {
    T record = get().value_or(T{});
    if (!Kavo::Core::ResponseMergeExtensions::PopulateFromBody(&reply, name, &record)) {
        return false;
    }
    save(record);
    if (merged) {
        *merged = record;
    }
    return true;
}

// The reply's "stats" merged into the stored statistics.
bool MergeStats(const Kavo::Core::IResponse& reply, UserStats* merged = nullptr);

// The free-coin and video-coin replies: statistics, balances, reward counters, tasks and progress notices.
template <class Data>
void CoinCredit(const Response<Data>& reply, engine::Event<const Data*>& success, APIListener::Failure& failure,
                const char* logPrefix) {
    using UserQ = foundation::LocalDB::Queries::User;
    if (Ok(reply)) {
        try {
            if (const auto& body = reply.Body()) {
                if (body->stats) {
                    MergeStats(reply);
                    SetCoin(body->stats->coin);
                    SetCash(body->stats->cash);
                }
                if (body->rewards) {
                    MergeStored<UserRewards>(reply, "rewards", &UserQ::GetRewards,
                                             [](const UserRewards& r) { UserQ::UpdateRewards(r); });
                }
                if (body->tasks) {
                    UserQ::UpdateTasks(Plain(body->tasks));
                }
                economy::ProgressNotifRewardChecker::SyncAndMaybeShow(Plain(body->progressNotifs));
            }
            success.SafeRaise(reply.Body() ? &*reply.Body() : nullptr);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string(logPrefix) + e.what());
            failure.SafeRaise(reply.Status(), reply.Message());
        }
    } else {
        failure.SafeRaise(reply.Status(), reply.Message());
    }
}

} // namespace Tavrin::Network::Api::Support
