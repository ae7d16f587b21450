/*
 * Starts the socket through the scene's network manager and turns each way it can end, exceptions
 * included, into an OpResult.
 */
#include "app/operations/InitializeSocketOperation.h"

#include "app/bootstrap/StartupLog.h"
#include "app/operations/OperationReplies.h"
#include "engine/core/Errors.h"
#include "net/socket/NetworkManager.h"

namespace app {

engine::Task<OpResult> InitializeSocketOperation::RunAsync(engine::CancellationToken ct) {
    try {
        if (NetworkManager::instance == nullptr) {
            // Caught by the last handler below, so a missing manager is logged and reported as
            // retryable.
            throw engine::Exception("no network manager in the scene");
        }
        const bool ok = co_await NetworkManager::instance->InitializeAsync(ct);
        co_return ok ? OpResult::Ok() : OpResult::Fail("Retryable: socket init returned false.");
    } catch (const engine::TimeoutException& e) {
        co_return TimedOut("[InitializeSocketOperation] ", e);
    } catch (const engine::OperationCanceledException&) {
        // This handler must stand before the std::exception one, which would otherwise log a
        // cancellation and mark it "Retryable: ".
        co_return OpResult::Fail("Cancelled.");
    } catch (const std::exception& e) {
        StartupLog::Warn(std::string("[InitializeSocketOperation] socket init failed: ") + e.what());
        co_return OpResult::Fail(std::string("Retryable: ") + e.what());
    }
}

} // namespace app
