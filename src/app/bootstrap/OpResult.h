#pragma once

#include <optional>
#include <string>
#include <utility>

namespace app {

// The outcome of one start-up step. Failure texts of transient failures begin "Retryable: ", those of permanent
// refusals "Non-retryable: "; the runner retries both alike.
struct OpResult {
    bool Success = false;
    std::string Error;

    OpResult(bool success, std::string error) : Success(success), Error(std::move(error)) {}
    static OpResult Ok() { return {true, ""}; }
    static OpResult Fail(std::optional<std::string> error) { return {false, error ? *error : "Unknown error"}; }
};

} // namespace app
