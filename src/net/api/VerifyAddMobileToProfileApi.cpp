/*
 * Passes the reply to SignInReply rather than PlainReply, because its response type is an account
 * model, and names this call's two events.
 */
#include "net/api/VerifyAddMobileToProfileApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void VerifyAddMobileToProfileApi::OnResponse(const Reply& reply) {
    SignInReply(reply, APIListener::OnVerifyAddMobileToProfile, APIListener::OnVerifyAddMobileToProfileFailed,
                onResponse);
}

} // namespace Tavrin::Network::Api
