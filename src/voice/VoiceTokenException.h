/*
 * Defines the exceptions of the voice code, with a kind that lets a handler choose its reaction
 * without parsing the message. VoiceTokenException is unrelated to the other two types, so a
 * handler for it, such as the one in VoiceTokenManager::TryExtract, lets an
 * ObjectDisposedException through.
 */
#pragma once

#include "base/Errors.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Morvix::MorvixApp::Network::Voice {

// The token manager uses NotApplicable for a match with a bot, which is an expected outcome rather
// than a failure.
enum class VoiceTokenErrorKind : std::int32_t { Missing = 0, Rejected = 1, Expired = 2, Network = 3, NotApplicable = 4 };

// The views point at string literals, so they stay valid for the whole run.
constexpr std::string_view NameOf(VoiceTokenErrorKind k) {
    switch (k) {
    case VoiceTokenErrorKind::Missing: return "Missing";
    case VoiceTokenErrorKind::Rejected: return "Rejected";
    case VoiceTokenErrorKind::Expired: return "Expired";
    case VoiceTokenErrorKind::Network: return "Network";
    case VoiceTokenErrorKind::NotApplicable: return "NotApplicable";
    }
    // Reached only by a value outside the enumerators, for example a cast from 9.
    return "Unknown";
}

// The failure type of the whole voice subsystem.
class VoiceTokenException : public std::runtime_error {
public:
    VoiceTokenException(VoiceTokenErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    VoiceTokenException(VoiceTokenErrorKind kind, const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), kind_(kind), inner_(std::move(inner)) {}

    VoiceTokenErrorKind Kind() const { return kind_; }
    // Null when the two-argument constructor was used, so test it before rethrowing.
    const std::exception_ptr& InnerException() const { return inner_; }

private:
    VoiceTokenErrorKind kind_;
    std::exception_ptr inner_;
};

// Use of an object after its Dispose().
class ObjectDisposedException : public base::InvalidOperationException {
public:
    explicit ObjectDisposedException(const std::string& objectName)
        : base::InvalidOperationException("Cannot access a disposed object. Object name: '" + objectName + "'."),
          objectName_(objectName) {}
    const std::string& ObjectName() const { return objectName_; }

private:
    std::string objectName_;
};

// A bad argument, naming the parameter.
class ArgumentException : public base::Exception {
public:
    // The message "Bad value" with the parameter "x" becomes "Bad value (Parameter 'x')".
    ArgumentException(const std::string& message, const std::string& paramName)
        : base::Exception(message + " (Parameter '" + paramName + "')"), paramName_(paramName) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

} // namespace Morvix::MorvixApp::Network::Voice
