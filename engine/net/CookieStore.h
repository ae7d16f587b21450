#pragma once

#include <string>
#include <vector>

namespace engine::net {

// Where a web request takes its Cookie header from and leaves the Set-Cookie headers of its reply. Many requests
// (and the match socket's handshake) share one store; all calls come from the main thread.
class CookieStore {
public:
    virtual ~CookieStore() = default;
    // The Cookie header value for a request to `url` ("a=1; b=2"), empty when no cookie applies.
    virtual std::string CookieHeaderFor(const std::string& url) = 0;
    // The Set-Cookie header values of a reply from `url`, in the order they came.
    virtual void StoreFromResponse(const std::string& url, const std::vector<std::string>& setCookieValues) = 0;
};

} // namespace engine::net
