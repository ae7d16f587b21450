/*
 * Applies a purchase reply to the stored inventory, balances and tasks, then tells the hub and the
 * caller, or reports the failure to both.
 */
#include "net/api/BuyInventoryItemApi.h"

#include "foundation/rewards/ProgressNotifRewardChecker.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

void BuyInventoryItemApi::OnResponse(const Reply& received) {
    std::shared_ptr<Reply> substitute;
    // Success without stats is swapped for a failure reply, so the dereferences of body and stats
    // below hold.
    if (Ok(received) && (!received.Body() || !received.Body()->stats)) {
        substitute = Unreadable<Reply>();
    }
    // The substitute is declared outside the branch because this reference must stay valid until
    // the callback at the end.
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
        // Raised after the updates, so listeners find the new inventory and balances.
        APIListener::OnBuyIneventoryItemReceived.Raise(&body);
        economy::ProgressNotifRewardChecker::SyncAndMaybeShow(Plain(body.progressNotifs));
    } else {
        APIListener::OnButInventoryItemFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
