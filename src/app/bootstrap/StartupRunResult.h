#pragma once

#include <string>
#include <utility>
#include <vector>

namespace app {

// A step that failed for good: its name, its last failure text, whether it was critical.
struct FailureInfo {
    std::string Name;
    std::string Error;
    bool Critical = false;
    FailureInfo(std::string name, std::string error, bool critical)
        : Name(std::move(name)), Error(std::move(error)), Critical(critical) {}
    bool operator==(const FailureInfo&) const = default;
};

// The outcome of a pass: success, and the failures in the order they happened (never missing).
struct StartupRunResult {
    bool Success = false;
    std::vector<FailureInfo> Failures;
    StartupRunResult(bool success, std::vector<FailureInfo> failures)
        : Success(success), Failures(std::move(failures)) {}
    static StartupRunResult Ok() { return {true, {}}; }
};

} // namespace app
