#pragma once

#include "net/http/Requests.h"

#include <string>

namespace Kavo::Core {

class UrlUtils {
public:
    static constexpr const char* API_VERSION = "v{0}/api";
    static std::string BASE_URL;

    // BASE_URL + "v<version>/api" + route (a "/" put in front of a route without one).
    static std::string BuildUrl(const IRequest<>& req);
    // BuildUrl, then "?" and key=value pairs joined by "&" in the dictionary's order, each value escaped.
    static std::string EncodeGetUrl(const IRequest<>& req, const std::optional<OrderedDictionary>& parameters);
    static std::string CurrentUrl() { return BASE_URL; }
    static void SetBaseUrl(const std::string& url) { BASE_URL = url; }
    // Percent-encodes one path segment: everything but unreserved characters, so "/", "?", "#" and ".." from data
    // cannot change which route a request reaches.
    static std::string EscapePathSegment(const std::string& segment);
    // Escapes a query value ("+" for a blank, as form encoding does).
    static std::string EscapeQueryValue(const std::string& value);
};

} // namespace Kavo::Core
