/*
 * Skips the download when the launch context says the stored settings are current; otherwise it
 * fetches them under a time limit and lets JudgeSettingsReply word the outcome.
 */
#include "app/operations/GetAppSettingsOperation.h"

#include "app/bootstrap/TaskTimeout.h"
#include "app/operations/OperationReplies.h"
#include "engine/core/Errors.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "net/api/APIHandler.h"

namespace app {

engine::Task<OpResult> GetAppSettingsOperation::RunAsync(engine::CancellationToken ct) {
    const auto& launch = Kavo::EventManager::Simulation::SingletonRegister<AppLaunchContext>::instance();
    // A missing launch context counts as needing the settings: only a registered context with the
    // flag at false skips the request.
    if (launch && !launch->NeedToGetAppSettings) {
        co_return OpResult::Ok();
    }
    try {
        const auto reply =
            co_await TaskTimeout::WithTimeout(Tavrin::Network::Api::APIHandlerAsync::GetSettingsAsync(ct), 8000);
        co_return JudgeSettingsReply(reply);
    } catch (const engine::TimeoutException& e) {
        co_return TimedOut("[GetAppSettingsOperation] ", e);
    }
}

} // namespace app
