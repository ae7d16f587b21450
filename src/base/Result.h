#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// The one idiom for errors in data: whatever reads outside input (server replies, socket packets, stored files,
// content) or can fail on it returns a Result, a value or an Error with a message. Exceptions are kept for what
// the system's own interfaces say throws; asserts for the programmer's mistakes.
namespace base {

struct Error {
    std::string path;    // where in the input, e.g. "players[1].profile.level"; empty for the whole input
    std::string message; // "expected integer, got string"
    std::string Text() const { return path.empty() ? message : path + ": " + message; }
};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
    bool Ok() const { return v_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() & { return std::get<0>(v_); }
    const T& Value() const& { return std::get<0>(v_); }
    T&& Value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const Error& GetError() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}
    bool Ok() const { return !error_; }
    explicit operator bool() const { return Ok(); }
    const Error& GetError() const { return *error_; }

private:
    std::optional<Error> error_;
};

} // namespace base
