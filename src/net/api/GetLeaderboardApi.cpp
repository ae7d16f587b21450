/*
 * Publishes a leaderboard reply as a success or failure event, then runs the caller's callback in
 * both cases.
 */
#include "net/api/GetLeaderboardApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void GetLeaderboardApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        // A success without a body is raised as nullptr, so subscribers must check the pointer.
        APIListener::OnLeaderboardReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
    } else {
        APIListener::OnLeaderboardFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
