/*
 * Routes a free-coin reply through CoinCredit with its own pair of events, then runs the caller's
 * callback.
 */
#include "net/api/GetFreeCoinApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void GetFreeCoinApi::OnResponse(const Reply& reply) {
    CoinCredit(reply, APIListener::OnFreeCoinReceived, APIListener::OnFreeCoinFailed, "GetFreeCoinApi parse error: ");
    Callback(reply);
}

} // namespace Tavrin::Network::Api
