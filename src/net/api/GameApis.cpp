/*
 * Handles the replies of the game endpoints: each handler checks the status, moves the payload
 * into the local database and the economy, and raises a hub event for success or failure. Shared
 * helpers merge partial records and credit coins, so the individual handlers stay short. The order
 * of storage, event and callback differs between handlers, and it decides whether a listener sees
 * old or new data. Payload pointers given to listeners point into the reply, so they are valid
 * only while the reply lives.
 */
#include "net/api/GameApis.h"

#include "economy/currency/Economy.h"
#include "economy/rewards/ProgressNotifRewardChecker.h"
#include "engine/core/Log.h"
#include "foundation/storage/LocalDB.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"
#include "net/http/ResponseExtensions.h"

namespace Tavrin::Network::Api {

using namespace Support;
using foundation::LocalDB;
using Kavo::Core::ResponseMergeExtensions;
using UserQ = foundation::LocalDB::Queries::User;

namespace {

// Merges member `name` of the raw data into the stored record and saves it; false when the member is absent.
template <class T, class Get, class Save>
bool MergeStored(const Kavo::Core::IResponse& reply, const std::string& name, Get get, Save save, T* merged = nullptr) {
    // Starting from the stored record keeps the fields the reply leaves out; with nothing stored,
    // T's defaults are the base.
    T record = get().value_or(T{});
    // Leaving here means neither storage nor *merged is written.
    if (!ResponseMergeExtensions::PopulateFromBody(&reply, name, &record)) {
        return false;
    }
    save(record);
    if (merged) {
        *merged = record;
    }
    return true;
}

// Pass merged to read the combined values back, as ChangeNameApi does for the balances.
bool MergeStats(const Kavo::Core::IResponse& reply, UserStats* merged = nullptr) {
    return MergeStored<UserStats>(reply, "stats", &UserQ::GetStats,
                                  [](const UserStats& s) { UserQ::UpdateStats(s); }, merged);
}

template <class Data>
void CoinCredit(const Response<Data>& reply, engine::Event<const Data*>& success, APIListener::Failure& failure,
                const char* logPrefix) {
    // The caller's callback is not run here; the two coin handlers do that after this returns.
    if (Ok(reply)) {
        try {
            if (const auto& body = reply.Body()) {
                if (body->stats) {
                    MergeStats(reply);
                    // Only a positive amount is applied: coin 250 with cash 0 sets coin to 250 and
                    // leaves the cash balance as it is.
                    if (body->stats->coin > 0) {
                        SetCoin(body->stats->coin);
                    }
                    if (body->stats->cash > 0) {
                        SetCash(body->stats->cash);
                    }
                }
                if (body->rewards) {
                    MergeStored<UserRewards>(reply, "rewards", &UserQ::GetRewards,
                                             [](const UserRewards& r) { UserQ::UpdateRewards(r); });
                }
                if (body->tasks) {
                    UserQ::UpdateTasks(Plain(body->tasks));
                }
                // Called for any payload; without notices it receives an empty optional.
                economy::ProgressNotifRewardChecker::SyncAndMaybeShow(Plain(body->progressNotifs));
            }
            // Inside the try, after all updates, so listeners find the new data; the pointer is
            // null when the reply has no body.
            success.SafeRaise(reply.Body() ? &*reply.Body() : nullptr);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string(logPrefix) + e.what());
            failure.SafeRaise(reply.Status(), reply.Message());
        }
    } else {
        failure.SafeRaise(reply.Status(), reply.Message());
    }
}

} // namespace

void ChangeNameApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        const auto& body = reply.Body();
        if (body && body->user) {
            MergeStored<UserProfile>(reply, "user", &UserQ::GetProfile,
                                     [](const UserProfile& p) { UserQ::UpdateProfile(p); });
        }
        // Stays at its defaults unless the merge succeeds, which is why the balances are set only
        // inside the next condition.
        UserStats merged;
        // Taking both balances from the merged record protects a field the reply omits: stored
        // coin 500 and a reply with only cash 30 give 500 and 30.
        if (body && body->stats && MergeStats(reply, &merged)) {
            SetCoin(merged.coin);
            SetCash(merged.cash);
        }
        APIListener::OnChangeNameReceived.Raise(body ? &*body : nullptr);
    } else {
        APIListener::OnChangeNameFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

void BuyInventoryItemApi::OnResponse(const Reply& received) {
    std::shared_ptr<Reply> substitute;
    // A success reply without stats becomes a failure here, so listeners and the caller both see
    // the same error, and body and stats can be dereferenced below.
    if (Ok(received) && (!received.Body() || !received.Body()->stats)) {
        substitute = Unreadable<Reply>();
    }
    // Everything after this line uses the chosen reply, never received directly.
    const Reply& reply = substitute ? *substitute : received;
    if (Ok(reply)) {
        const auto& body = *reply.Body();
        UserQ::UpdateEquippables(Plain(body.equippables));
        UserQ::UpdateConsumables(Plain(body.consumables));
        SetCoin(body.stats->coin);
        SetCash(body.stats->cash);
        if (body.tasks) {
            UserQ::UpdateTasks(Plain(body.tasks));
        }
        // Comes after storage and balances but before the progress notices are handled.
        APIListener::OnBuyIneventoryItemReceived.Raise(&body);
        economy::ProgressNotifRewardChecker::SyncAndMaybeShow(Plain(body.progressNotifs));
    } else {
        APIListener::OnButInventoryItemFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

void EquipItemApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        // Listeners run before the equippables are stored, so a read from storage at this point
        // gives the earlier state.
        APIListener::OnEquipReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
        if (reply.Body()) {
            UserQ::UpdateEquippables(Plain(reply.Body()->equippables));
        }
        if (Qarn::Economy::Economy::onPlayersInventoryItemUpdated.HasHandlers()) {
            // Carries a default-built item, so handlers learn that something changed but not what.
            Qarn::Economy::Economy::onPlayersInventoryItemUpdated.SafeRaise(Qarn::Economy::PlayerInventoryItem{});
        }
    } else if (reply.Status() == ResponseStatus::BAD_REQUEST && reply.Error() &&
               std::find(reply.Error()->begin(), reply.Error()->end(), "err_game_equippableAlreadyEquipped") !=
                   reply.Error()->end()) {
        // The server says the item is already equipped, so the local record is brought into line
        // using the key from the request. Neither hub event is raised, yet the callback still gets
        // the refused reply.
        UserEquippable equipped;
        equipped.key = itemKey;
        equipped.isEquipped = true;
        UserQ::UpdateEquippables(std::vector<UserEquippable>{equipped});
    } else {
        APIListener::OnEquipFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

void ClaimItemApi::OnResponse(const Reply& reply) {
    // A refused claim is reported through the hub only; the callback is not called.
    if (!Ok(reply)) {
        APIListener::OnClaimFailed.Raise(reply.Status(), reply.Message());
        return;
    }
    try {
        // Runs first, inside the try: if it throws, the storage updates are skipped and the
        // failure event is raised.
        Callback(reply);
        const ClaimItemApiData* body = reply.Body() ? &*reply.Body() : nullptr;
        APIListener::OnClaimReceived.Raise(body);
        UserQ::UpdateClaimables(std::vector<UserClaimables>{}, true);
        if (body) {
            UserQ::UpdateEquippables(Plain(body->equippables));
            UserQ::UpdateConsumables(Plain(body->consumables));
            if (body->stats) {
                // Zero or negative amounts leave the current balance in place.
                if (body->stats->coin > 0) {
                    SetCoin(body->stats->coin);
                }
                if (body->stats->cash > 0) {
                    SetCash(body->stats->cash);
                }
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        APIListener::OnClaimFailed.Raise(reply.Status(), reply.Message());
    }
}

void ClaimTaskApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        try {
            // Marks the claimed item from the request's own ids, so it works even when the reply
            // brings no task list.
            if (!TaskId.empty() && !ItemId.empty()) {
                UserQ::MarkTaskItemClaimed(TaskId, ItemId);
            }
            const ClaimTaskApiData* body = reply.Body() ? &*reply.Body() : nullptr;
            if (body && body->tasks) {
                UserQ::UpdateTasks(Plain(body->tasks));
            }
            if (body && body->claimables) {
                // Stored claimables with the key of an incoming one are replaced, so a repeated item is kept once.
                UserQ::UpdateClaimables(Plain(body->claimables), false);
            }
            // Runs even without a body, which then counts as having no notices.
            economy::ProgressNotifRewardChecker::SyncAndMaybeShow(body ? Plain(body->progressNotifs) : std::nullopt);
            if (body && body->stats) {
                // The stored statistics take the merged values, while the balances below follow
                // the parsed body and only when positive.
                MergeStats(reply);
                if (body->stats->coin > 0) {
                    SetCoin(body->stats->coin);
                }
                if (body->stats->cash > 0) {
                    SetCash(body->stats->cash);
                }
            }
            Callback(reply);
            APIListener::OnClaimTaskReceived.Raise(body);
            // Keeps a handled success from reaching the failure event below, which refused replies
            // and caught exceptions share.
            return;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ClaimTaskApi parse error: ") + e.what());
        }
    }
    APIListener::OnClaimTaskFailed.Raise(reply.Status(), reply.Message());
}

void DeleteProgressNotifApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        try {
            // The caller and listeners are told before the local notices are removed, so they can
            // still read them from storage.
            Callback(reply);
            APIListener::OnDeleteProgressNotifReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
            // The reply is not consulted for ids; without ids on the request, local notices stay.
            if (NotifIds && !NotifIds->empty()) {
                UserQ::RemoveProgressNotifs(NotifIds);
            }
            return;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("DeleteProgressNotifApi parse error: ") + e.what());
        }
    }
    APIListener::OnDeleteProgressNotifFailed.Raise(reply.Status(), reply.Message());
}

void GetFreeCoinApi::OnResponse(const Reply& reply) {
    CoinCredit(reply, APIListener::OnFreeCoinReceived, APIListener::OnFreeCoinFailed, "GetFreeCoinApi parse error: ");
    // Runs after either outcome, once CoinCredit has updated storage and raised its event.
    Callback(reply);
}

void GetVideoAdsCoinApi::OnResponse(const Reply& reply) {
    CoinCredit(reply, APIListener::OnVideoAdsCoinReceived, APIListener::OnVideoAdsCoinFailed,
               "GetVideoAdsCoinApi parse error: ");
    // Outside CoinCredit's try, so an exception from the caller is not turned into a failure
    // event.
    Callback(reply);
}

void GetLeaderboardApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        // Nothing is stored for leaderboards; listeners get the payload directly and must accept
        // null, as LeaderboardFetcher does.
        APIListener::OnLeaderboardReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
    } else {
        APIListener::OnLeaderboardFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
