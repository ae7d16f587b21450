/*
 * Publishes the outcome of a user report as a success or failure event, with a null model if the
 * body is absent, then runs the caller's callback.
 */
#include "net/api/ReportUserApi.h"

#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;

void ReportUserApi::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        APIListener::OnReportUserReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
    } else {
        APIListener::OnReportUserFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
