/*
 * Reports a payload-free deletion reply as one hub event, then passes it to the caller's callback.
 */
#include "net/api/DeleteAccountApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void DeleteAccountApi::OnResponse(const Reply& reply) {
    PlainReply(reply, APIListener::OnDeleteAccount, APIListener::OnDeleteAccountFailed, onResponse);
}

} // namespace Tavrin::Network::Api
