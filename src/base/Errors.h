#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

// The exceptions of the platform the system was written for, where a call is said to throw: thrown and caught
// across the engine layer and by game code. Data errors are a Result (base/Result.h), not exceptions.
namespace base {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class OperationCanceledException : public Exception {
public:
    OperationCanceledException() : Exception("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& message) : Exception(message) {}
};

class TimeoutException : public Exception {
public:
    TimeoutException() : Exception("The operation has timed out.") {}
    explicit TimeoutException(const std::string& message) : Exception(message) {}
};

class InvalidOperationException : public Exception {
public:
    explicit InvalidOperationException(const std::string& message) : Exception(message) {}
};

class NotImplementedException : public Exception {
public:
    NotImplementedException() : Exception("The method or operation is not implemented.") {}
    explicit NotImplementedException(const std::string& message) : Exception(message) {}
};

class ArgumentNullException : public Exception {
public:
    explicit ArgumentNullException(const std::string& paramName)
        : Exception("Value cannot be null. (Parameter '" + paramName + "')"), paramName_(paramName) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

// Raised when a handle to a destroyed object is dereferenced.
class MissingReferenceException : public Exception {
public:
    explicit MissingReferenceException(const std::string& message) : Exception(message) {}
};

// Many failures reported at once, in the order they happened.
class AggregateException : public Exception {
public:
    explicit AggregateException(std::vector<std::exception_ptr> inner)
        : Exception(BuildMessage(inner)), inner_(std::move(inner)) {}
    const std::vector<std::exception_ptr>& InnerExceptions() const { return inner_; }

    static std::string MessageOf(const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            return ex.what();
        } catch (...) {
            return "unknown error";
        }
    }

private:
    static std::string BuildMessage(const std::vector<std::exception_ptr>& inner) {
        std::string text = "One or more errors occurred.";
        for (const auto& e : inner) {
            text += " (" + MessageOf(e) + ")";
        }
        return text;
    }
    std::vector<std::exception_ptr> inner_;
};

} // namespace base
