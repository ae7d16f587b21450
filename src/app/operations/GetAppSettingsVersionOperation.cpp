/*
 * Requests the settings versions under a time limit; JudgeSettingsReply words a reply that arrived
 * and TimedOut one that did not, so both failures read the same as in the settings download step.
 */
#include "app/operations/GetAppSettingsVersionOperation.h"

#include "app/bootstrap/TaskTimeout.h"
#include "app/operations/OperationReplies.h"
#include "engine/core/Errors.h"
#include "net/api/APIHandler.h"

namespace app {

engine::Task<OpResult> GetAppSettingsVersionOperation::RunAsync(engine::CancellationToken ct) {
    try {
        const auto reply = co_await TaskTimeout::WithTimeout(
            Tavrin::Network::Api::APIHandlerAsync::GetSettingsVersionAsync(ct), 8000);
        co_return JudgeSettingsReply(reply);
    } catch (const engine::TimeoutException& e) {
        co_return TimedOut("[GetAppSettingsVersionOperation] ", e);
    }
}

} // namespace app
