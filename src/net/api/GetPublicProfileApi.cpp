/*
 * Publishes another player's profile reply as a success or failure event, then runs the caller's
 * callback in both cases.
 */
#include "net/api/GetPublicProfileApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void GetPublicProfileApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        // The pointer refers into the reply and is nullptr when a success has no body.
        APIListener::OnUserPublicProfileRecived.Raise(reply.Body() ? &*reply.Body() : nullptr);
    } else {
        APIListener::OnUserPublicProfileFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
