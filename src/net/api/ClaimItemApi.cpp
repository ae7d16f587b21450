/*
 * Hands a claim reply to the caller and the hub, then updates stored claimables, inventory and
 * balances; an exception on the way is logged and reported as a failure.
 */
#include "net/api/ClaimItemApi.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

void ClaimItemApi::OnResponse(const Reply& reply) {
    if (!Ok(reply)) {
        APIListener::OnClaimFailed.Raise(reply.Status(), reply.Message());
        return;
    }
    try {
        // The callback and the hub event run before the storage updates, so code called here still
        // reads the earlier inventory and balances.
        Callback(reply);
        const ClaimItemApiData* body = reply.Body() ? &*reply.Body() : nullptr;
        APIListener::OnClaimReceived.Raise(body);
        // Runs even without a payload, unlike the updates below.
        UserQ::UpdateClaimables(std::vector<UserClaimables>{}, true);
        if (body) {
            UserQ::UpdateEquippables(Plain(body->equippables));
            UserQ::UpdateConsumables(Plain(body->consumables));
            if (body->stats) {
                SetCoin(body->stats->coin);
                SetCash(body->stats->cash);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        APIListener::OnClaimFailed.Raise(reply.Status(), reply.Message());
    }
}

} // namespace Tavrin::Network::Api
