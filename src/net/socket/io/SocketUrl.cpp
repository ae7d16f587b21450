/*
 * Splits a URL into host, port, path and query, and builds the handshake's request target and Host
 * header from them. Parse works from left to right and returns at the first part it refuses, so a
 * SocketUrl it returns has a host, a port from 1 to 65535 and a path with a slash at both ends.
 * Target and HostHeader rely on that form and check nothing themselves.
 */
#include "net/socket/io/SocketUrl.h"

#include <algorithm>
#include <cctype>

namespace net::socketio {
namespace {

std::optional<SocketUrl> Refuse(std::string* error, const char* why) {
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::string SocketUrl::Target() const {
    std::string target = path + "?EIO=4&transport=websocket";
    if (!query.empty()) {
        target += "&" + query;
    }
    return target;
}

std::string SocketUrl::HostHeader() const {
    // A colon in the host means IPv6, whose brackets Parse removed: "::1" with port 8080 becomes
    // "[::1]:8080".
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    const bool defaultPort = port == (secure ? 443 : 80);
    return defaultPort ? h : h + ":" + std::to_string(port);
}

std::optional<SocketUrl> SocketUrl::Parse(std::string_view url, std::string* error) {
    // Checked before any splitting, since path and query go unescaped into the request line, where
    // a blank or line break would end the target early. Bytes from 0x80 up pass, which needs the
    // unsigned char.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            return Refuse(error, "the address holds a blank or a control character");
        }
    }
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return Refuse(error, "the address has no scheme");
    }
    SocketUrl u;
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme == "https" || scheme == "wss") {
        u.secure = true;
    } else if (scheme != "http" && scheme != "ws") {
        return Refuse(error, "the scheme is not http, https, ws or wss");
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // Cut first, so that a slash or question mark behind the "#" is not taken for the start of the
    // path or query.
    const auto fragment = rest.find('#');
    if (fragment != std::string_view::npos) {
        rest = rest.substr(0, fragment);
    }
    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        return Refuse(error, "the address carries credentials");
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return Refuse(error, "the IPv6 address has no closing bracket");
        }
        // For "[::1]:8080" close is 4, so the host is the 3 characters "::1" and ":8080" remains.
        u.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return Refuse(error, "unexpected text after the IPv6 address");
            }
            portText = after.substr(1);
            if (portText.empty()) {
                return Refuse(error, "the port is empty");
            }
        }
    } else {
        const auto colon = authority.find(':');
        u.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                return Refuse(error, "the port is empty");
            }
        }
    }
    if (u.host.empty()) {
        return Refuse(error, "the address has no host");
    }
    u.port = u.secure ? 443 : 80;
    if (!portText.empty()) {
        // Five digits at most keep std::stoi from overflowing; the range check then stops 70000,
        // which the cast would wrap to 4464.
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return Refuse(error, "the port is not a number");
        }
        const int port = std::stoi(std::string(portText));
        if (port < 1 || port > 65535) {
            return Refuse(error, "the port is out of range");
        }
        u.port = static_cast<std::uint16_t>(port);
    }
    const auto q = tail.find('?');
    std::string_view path = tail.substr(0, q);
    if (q != std::string_view::npos) {
        u.query = std::string(tail.substr(q + 1));
    }
    u.path = path.empty() || path == "/" ? "/socket.io/" : std::string(path);
    if (u.path.back() != '/') {
        u.path += '/';
    }
    return u;
}

} // namespace net::socketio
