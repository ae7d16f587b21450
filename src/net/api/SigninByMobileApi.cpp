/*
 * Passes a mobile sign-in reply to PlainReply together with both events and the caller's
 * onResponse, without a separate Callback call.
 */
#include "net/api/SigninByMobileApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void SigninByMobileApi::OnResponse(const Reply& reply) {
    PlainReply(reply, APIListener::OnSigninByMobile, APIListener::OnSigninByMobileFailed, onResponse);
}

} // namespace Tavrin::Network::Api
