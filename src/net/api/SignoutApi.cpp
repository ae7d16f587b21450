/*
 * Passes the reply to a sign-out request to PlainReply, with its success event, failure event and
 * the stored callback.
 */
#include "net/api/SignoutApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void SignoutApi::OnResponse(const Reply& reply) {
    PlainReply(reply, APIListener::OnSignout, APIListener::OnSignoutFailed, onResponse);
}

} // namespace Tavrin::Network::Api
