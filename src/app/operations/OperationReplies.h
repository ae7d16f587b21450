#pragma once

#include "app/bootstrap/OpResult.h"
#include "foundation/models/Response.h"

#include <exception>
#include <string>

namespace app {

// How the settings steps judge a reply: success, a retryable failure described alone, else "Non-retryable: ".
OpResult JudgeSettingsReply(const Kavo::Core::IResponse& reply);
// "Retryable: <message>" for a time-out, logged under the step's tag.
OpResult TimedOut(const std::string& tag, const std::exception& error);

} // namespace app
