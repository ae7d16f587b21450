/*
 * Builds request addresses from the shared base address, the version and the route, and escapes
 * the data placed in them. BuildUrl leaves the route as it is, so callers must pass variable parts
 * through EscapePathSegment first.
 */
#include "net/http/UrlUtils.h"

namespace Kavo::Core {

// Empty until WebCore::Initialize or SetBaseUrl fills it.
std::string UrlUtils::BASE_URL;

namespace {
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
// Works byte by byte, so a character of several UTF-8 bytes gives several escapes. A "/" is 0x2F:
// the high half picks "2" and the low half "F", giving "%2F".
std::string Percent(const std::string& s, bool plusForSpace) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else if (plusForSpace && c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}
} // namespace

std::string UrlUtils::BuildUrl(const IRequest<>& req) {
    std::string route = req.Route();
    if (route.empty() || route.front() != '/') {
        route.insert(route.begin(), '/');
    }
    // The base must end in "/", as none is added: "host/" with version "1" and route "login" gives
    // "host/v1/api/login".
    return BASE_URL + "v" + req.ApiVersion() + "/api" + route;
}

std::string UrlUtils::EncodeGetUrl(const IRequest<>& req, const std::optional<OrderedDictionary>& parameters) {
    std::string url = BuildUrl(req);
    if (parameters && !parameters->Empty()) {
        url += "?";
        bool first = true;
        for (const auto& [k, v] : *parameters) {
            if (!first) {
                url += "&";
            }
            first = false;
            // Only the value is escaped, so keys must already be fit for a query.
            url += k + "=" + EscapeQueryValue(v);
        }
    }
    return url;
}

std::string UrlUtils::EscapePathSegment(const std::string& segment) {
    std::string out = Percent(segment, false);
    // "." and ".." are path steps even when made of unreserved characters.
    if (out == ".") {
        return "%2E";
    }
    if (out == "..") {
        return "%2E%2E";
    }
    return out;
}

std::string UrlUtils::EscapeQueryValue(const std::string& value) { return Percent(value, true); }

} // namespace Kavo::Core
