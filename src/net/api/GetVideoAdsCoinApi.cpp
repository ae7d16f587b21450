/*
 * Routes a video-ad coin reply through CoinCredit with its own events and error prefix, then runs
 * the caller's callback.
 */
#include "net/api/GetVideoAdsCoinApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void GetVideoAdsCoinApi::OnResponse(const Reply& reply) {
    CoinCredit(reply, APIListener::OnVideoAdsCoinReceived, APIListener::OnVideoAdsCoinFailed,
               "GetVideoAdsCoinApi parse error: ");
    Callback(reply);
}

} // namespace Tavrin::Network::Api
