/*
 * Passes the account deletion reply to PlainReply, with this call's success event, failure event
 * and the stored callback.
 */
#include "net/api/VerifyDeleteAccountApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void VerifyDeleteAccountApi::OnResponse(const Reply& reply) {
    PlainReply(reply, APIListener::OnVerifyDeleteAccount, APIListener::OnVerifyDeleteAccountFailed, onResponse);
}

} // namespace Tavrin::Network::Api
