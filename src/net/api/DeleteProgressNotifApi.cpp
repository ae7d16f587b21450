/*
 * Confirms deletion of progress notices to the caller and hub, then removes them from local
 * storage.
 */
#include "net/api/DeleteProgressNotifApi.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using UserQ = foundation::LocalDB::Queries::User;

void DeleteProgressNotifApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        try {
            Callback(reply);
            APIListener::OnDeleteProgressNotifReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
            // The ids come from the request object, not the reply; with none set, storage is left
            // alone. An exception from the callback or event above skips the removal.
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

} // namespace Tavrin::Network::Api
