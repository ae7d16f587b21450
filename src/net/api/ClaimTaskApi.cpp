#include "net/api/ClaimTaskApi.h"

#include "economy/rewards/ProgressNotifRewardChecker.h"
#include "engine/core/Log.h"
#include "foundation/storage/LocalDB.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

void ClaimTaskApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        try {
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
            economy::ProgressNotifRewardChecker::SyncAndMaybeShow(body ? Plain(body->progressNotifs) : std::nullopt);
            if (body && body->stats) {
                MergeStats(reply);
                SetCoin(body->stats->coin);
                SetCash(body->stats->cash);
            }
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
