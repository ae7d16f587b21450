/*
 * Gives the start-up steps common wording for their failures, with the prefix showing whether a
 * retry makes sense.
 */
#include "app/operations/OperationReplies.h"

#include "app/bootstrap/StartupLog.h"
#include "net/http/ResponseExtensions.h"

namespace app {

using Kavo::Core::ResponseExtensions;

OpResult JudgeSettingsReply(const Kavo::Core::IResponse& reply) {
    if (ResponseExtensions::IsSuccess(&reply)) {
        return OpResult::Ok();
    }
    if (ResponseExtensions::IsRetryable(&reply)) {
        return OpResult::Fail(ResponseExtensions::Describe(&reply));
    }
    return OpResult::Fail("Non-retryable: " + ResponseExtensions::Describe(&reply));
}

// The tag goes only to the log: an error reading "too slow" comes back as "Retryable: too slow",
// without the step's name.
OpResult TimedOut(const std::string& tag, const std::exception& error) {
    StartupLog::Warn(tag + error.what());
    return OpResult::Fail(std::string("Retryable: ") + error.what());
}

} // namespace app
