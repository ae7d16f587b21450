#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net::socketio {

// Where a connection goes. The URL's path is the Engine.IO path ("/v1/socket/"); the namespace is always "/".
struct SocketUrl {
    bool secure = false; // https or wss: TLS with the peer's certificate checked
    std::string host;    // without brackets for an IPv6 address
    std::uint16_t port = 0;
    std::string path;  // starts and ends with "/"
    std::string query; // extra query parameters of the URL, without "?"

    // The request target of the WebSocket handshake.
    std::string Target() const;
    // The Host header.
    std::string HostHeader() const;

    // Accepts http, https, ws and wss URLs; refuses credentials, control characters and blanks. `error` says why.
    static std::optional<SocketUrl> Parse(std::string_view url, std::string* error = nullptr);
};

} // namespace net::socketio
