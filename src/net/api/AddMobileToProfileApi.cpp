/*
 * Turns the server's payload-free answer into one hub event, success or failure, followed by the
 * caller's callback.
 */
#include "net/api/AddMobileToProfileApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void AddMobileToProfileApi::OnResponse(const Reply& reply) {
    PlainReply(reply, APIListener::OnAddMobileToProfile, APIListener::OnAddMobileToProfileFailed, onResponse);
}

} // namespace Tavrin::Network::Api
