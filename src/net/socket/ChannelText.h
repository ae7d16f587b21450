#pragma once
// What the channels share when they read a server message.

#include "json/Json.h"

#include <optional>
#include <string>

namespace net::socket {

// The text of a message's "error" member when it carries one: absent and null are none, and so is an empty text;
// any other value counts as its JSON.
std::optional<std::string> ErrorText(const pool::json::Json& message);

// Parses `text` as a T; a failure is thrown with its key path (the channels catch and log it).
template <class T> T ParseOrThrow(const std::string& text);

// The first argument of an acknowledgement, or null when it has none.
const pool::json::Json& FirstArgument(const pool::json::Json& args);

// "0".."999": the millisecond part of the local clock, as requests carry it in their "tag".
std::string MillisecondTag();

} // namespace net::socket

#include "engine/core/Errors.h"

template <class T> T net::socket::ParseOrThrow(const std::string& text) {
    auto parsed = pool::json::Parse<T>(text);
    if (!parsed.Ok()) {
        throw engine::Exception(parsed.GetError().Text());
    }
    return std::move(parsed).Value();
}
