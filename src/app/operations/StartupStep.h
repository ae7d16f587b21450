#pragma once

#include "app/bootstrap/IStartupOperation.h"

#include <string>

namespace app {

// The constant part of a start-up step: its name, flag and retry count.
class StartupStep : public IStartupOperation {
public:
    StartupStep(std::string name, bool critical, int maxRetries)
        : name_(std::move(name)), critical_(critical), maxRetries_(maxRetries) {}
    std::string Name() const override { return name_; }
    bool Critical() const override { return critical_; }
    int MaxRetries() const override { return maxRetries_; }
    float Weight() const override { return 1.0f; }

private:
    std::string name_;
    bool critical_;
    int maxRetries_;
};

} // namespace app
