/*
 * Merges a name-change reply into the stored profile and statistics, then notifies the hub and the
 * caller.
 */
#include "net/api/ChangeNameApi.h"

#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

void ChangeNameApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        const auto& body = reply.Body();
        if (body && body->user) {
            MergeStored<UserProfile>(reply, "user", &UserQ::GetProfile,
                                     [](const UserProfile& p) { UserQ::UpdateProfile(p); });
        }
        UserStats merged;
        // Balances come from the merged record, not the body, so a field the reply omits keeps its
        // stored value: stored cash 20 and a reply with only coin 450 give 450 and 20.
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

} // namespace Tavrin::Network::Api
