/*
 * Stores the equippables of a successful equip reply and announces the change; a refusal because
 * the item is already equipped is used to correct the local record instead of being raised as a
 * failure.
 */
#include "net/api/EquipItemApi.h"

#include "foundation/currency/Economy.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

#include <algorithm>

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

void EquipItemApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        // Raised before storage is updated, so listeners should rely on the payload.
        APIListener::OnEquipReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
        if (reply.Body()) {
            UserQ::UpdateEquippables(Plain(reply.Body()->equippables));
        }
        if (Qarn::Economy::Economy::onPlayersInventoryItemUpdated.HasHandlers()) {
            // The item is default-built, so it signals a change without saying which item.
            Qarn::Economy::Economy::onPlayersInventoryItemUpdated.SafeRaise(Qarn::Economy::PlayerInventoryItem{});
        }
    } else if (reply.Status() == ResponseStatus::BAD_REQUEST && reply.Error() &&
               std::find(reply.Error()->begin(), reply.Error()->end(), "err_game_equippableAlreadyEquipped") !=
                   reply.Error()->end()) {
        // No hub event is raised here, though the callback still receives the BAD_REQUEST reply.
        UserEquippable equipped;
        equipped.key = itemKey;
        equipped.isEquipped = true;
        UserQ::UpdateEquippables(std::vector<UserEquippable>{equipped});
    } else {
        APIListener::OnEquipFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
