#pragma once

#include "base/Errors.h"

#include <exception>
#include <string>

namespace Qarn::Economy {

// A rejected economy request; the facade hands its message to the caller's callback.
class EconomyException : public base::Exception {
public:
    EconomyException() : base::Exception("Economy error") {}
    explicit EconomyException(const std::string& message) : base::Exception(message) {}
    EconomyException(const std::string& message, const std::exception& inner)
        : base::Exception(message + " (" + inner.what() + ")") {}
};

} // namespace Qarn::Economy
