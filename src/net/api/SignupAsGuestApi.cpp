/*
 * Passes the guest sign-up reply to SignInReply, with this call's own pair of events and the
 * stored callback.
 */
#include "net/api/SignupAsGuestApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void SignupAsGuestApi::OnResponse(const Reply& reply) {
    SignInReply(reply, APIListener::OnSignupAsGuest, APIListener::OnSignupAsGuestFailed, onResponse);
}

} // namespace Tavrin::Network::Api
