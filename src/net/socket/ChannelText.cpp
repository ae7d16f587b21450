/*
 * Small stateless helpers with which the channels pull the error, the first argument and a time
 * tag out of or into messages.
 */
#include "net/socket/ChannelText.h"

#include "engine/core/Clock.h"

namespace net::socket {

std::optional<std::string> ErrorText(const pool::json::Json& message) {
    if (!message.is_object()) {
        return std::nullopt;
    }
    auto it = message.find("error");
    if (it == message.end() || it->is_null()) {
        return std::nullopt;
    }
    std::string text = it->is_string() ? it->get<std::string>() : pool::json::Dump(*it);
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

const pool::json::Json& FirstArgument(const pool::json::Json& args) {
    // Static, because the caller receives a reference that must outlive this call.
    static const pool::json::Json none;
    return args.is_array() && !args.empty() ? args.front() : none;
}

std::string MillisecondTag() {
    const auto ms = engine::Clock::Current().UtcUnixMs() % 1000;
    // The remainder keeps the sign of a time before 1970: -1 gives -1, then 999.
    return std::to_string(ms < 0 ? ms + 1000 : ms);
}

} // namespace net::socket
