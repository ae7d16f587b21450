/*
 * Passes the reply to a sign-in by mobile to SignInReply, with this call's own two events and the
 * stored callback.
 */
#include "net/api/VerifySigninByMobileApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void VerifySigninByMobileApi::OnResponse(const Reply& reply) {
    SignInReply(reply, APIListener::OnVerifySigninByMobile, APIListener::OnVerifySigninByMobileFailed, onResponse);
}

} // namespace Tavrin::Network::Api
