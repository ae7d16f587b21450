/*
 * Brings up the network library and then proves the connection with a settings-version request, in
 * that order because the request depends on the library. The step passes only when both succeed.
 * Failures of the request are worded as retryable or not by their status.
 */
#include "app/operations/InitializeNetworkOperation.h"

#include "app/bootstrap/TaskTimeout.h"
#include "app/operations/OperationReplies.h"
#include "engine/core/Errors.h"
#include "foundation/models/ResponseStatus.h"
#include "net/api/APIHandler.h"
#include "net/auth/NetworkInitializer.h"

namespace app {

using Kavo::Api::ResponseStatus;

engine::Task<OpResult> InitializeNetworkOperation::RunAsync(engine::CancellationToken ct) {
    try {
        const auto status = co_await Tavrin::Network::NetworkInitializer::InitializeAsync(ct, 10);
        // Any status but Initialized ends the step here, before a request is sent.
        if (status != Tavrin::Network::NetworkInitializeStatus::Initialized) {
            co_return OpResult::Fail("WebCore configuration failed.");
        }
        const auto reply = co_await TaskTimeout::WithTimeout(
            Tavrin::Network::Api::APIHandlerAsync::GetSettingsVersionAsync(ct), 8000);
        const ResponseStatus replyStatus = reply.Status();
        if (replyStatus == ResponseStatus::SUCCEED) {
            co_return OpResult::Ok();
        }
        const std::string described = Kavo::Api::ToString(replyStatus) + " | " + reply.Message();
        // These four statuses get the "Retryable: " prefix. With INTERNET_ERROR and the message
        // "offline", the result is "Retryable: ", the status text and " | offline"; a status
        // outside the list gets "Non-retryable: " before the same text.
        for (ResponseStatus retryable : {ResponseStatus::INTERNET_ERROR, ResponseStatus::HTTP_ERROR,
                                         ResponseStatus::SERVER_ERROR, ResponseStatus::DataProcessingError}) {
            if (replyStatus == retryable) {
                co_return OpResult::Fail("Retryable: " + described);
            }
        }
        co_return OpResult::Fail("Non-retryable: " + described);
    } catch (const engine::TimeoutException& e) {
        co_return TimedOut("[InitializeNetworkOperation] ", e);
    }
}

} // namespace app
