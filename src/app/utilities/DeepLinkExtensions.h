#pragma once

#include "base/Result.h"
#include "json/Json.h"

#include <optional>
#include <string>

namespace app {

class DeepLinkExtensions {
public:
    // The first path segment after `baseUrl` ("abc" of root + "abc/def"); empty text, with an error line, when
    // there is none.
    static std::string GetDeepLinkPath(const std::optional<std::string>& url, const std::optional<std::string>& baseUrl);
    // The text read as a JSON record of T (member names as keys).
    template <class T> static base::Result<T> DecodeDeepLink(const std::string& text) {
        return pool::json::Parse<T>(text);
    }
};

} // namespace app
