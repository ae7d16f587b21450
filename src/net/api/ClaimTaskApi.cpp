/*
 * Applies a task-claim reply to stored tasks, claimables, statistics and balances, then informs
 * the caller and the hub. Claimables are merged by id with what is already stored rather than
 * handed over as received. An exception during these steps is logged and control falls through to
 * the same failure event that a refused request raises.
 */
#include "net/api/ClaimTaskApi.h"

#include <algorithm>
#include <vector>

#include "foundation/rewards/ProgressNotifRewardChecker.h"
#include "engine/core/Log.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

namespace {

// A repeated claimable (same id) is kept once; two rewards of one kind (same key, different ids) are both kept.
void MergeClaimablesById(const std::vector<Api::UserClaimables>& incoming) {
    std::vector<Api::UserClaimables> items = UserQ::GetClaimables().value_or(std::vector<Api::UserClaimables>{});
    for (const Api::UserClaimables& item : incoming) {
        // An item without an id can match only a stored item that also lacks one and has the same
        // key. Items appended earlier in this loop are searched too, so a repeat inside one reply
        // also collapses.
        const auto same = std::find_if(items.begin(), items.end(), [&](const Api::UserClaimables& stored) {
            return item.id.empty() ? stored.id.empty() && stored.key == item.key : stored.id == item.id;
        });
        if (same != items.end()) {
            *same = item;
        } else {
            items.push_back(item);
        }
    }
    // The whole merged list is written, not just the incoming items.
    UserQ::UpdateClaimables(items, true);
}

} // namespace

void ClaimTaskApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        try {
            // Both ids are needed to find the item, so marking is skipped if either is empty. It
            // comes before the reply's task list is stored.
            if (!TaskId.empty() && !ItemId.empty()) {
                UserQ::MarkTaskItemClaimed(TaskId, ItemId);
            }
            const ClaimTaskApiData* body = reply.Body() ? &*reply.Body() : nullptr;
            if (body && body->tasks) {
                UserQ::UpdateTasks(Plain(body->tasks));
            }
            if (body && body->claimables) {
                MergeClaimablesById(*Plain(body->claimables));
            }
            economy::ProgressNotifRewardChecker::SyncAndMaybeShow(body ? Plain(body->progressNotifs) : std::nullopt);
            if (body && body->stats) {
                MergeStats(reply);
                SetCoin(body->stats->coin);
                SetCash(body->stats->cash);
            }
            // The callback runs on this success path only, after storage is up to date.
            Callback(reply);
            APIListener::OnClaimTaskReceived.Raise(body);
            return;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ClaimTaskApi parse error: ") + e.what());
        }
    }
    APIListener::OnClaimTaskFailed.Raise(reply.Status(), reply.Message());
}

} // namespace Tavrin::Network::Api
