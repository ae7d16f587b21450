#pragma once

#include "engine/net/CookieStore.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::net {

// An HTTP cookie store after RFC 6265: host-only and domain cookies, paths, Secure, Max-Age and Expires. Kept in a
// file of its own that only the user can read (mode 0600), written whole to a temporary file and renamed. Values
// never reach the log. Main thread only.
class CookieJar final : public CookieStore {
public:
    struct Cookie {
        std::string name;
        std::string value;
        std::string domain; // lower case, without a leading dot
        std::string path;
        bool hostOnly = true;
        bool secure = false;
        bool httpOnly = false;
        int64_t expiresUnixMs = 0; // 0: until the jar is cleared (kept across restarts all the same)
        int64_t createdUnixMs = 0;
    };

    std::string CookieHeaderFor(const std::string& url) override;
    void StoreFromResponse(const std::string& url, const std::vector<std::string>& setCookieValues) override;

    // Reads one Set-Cookie value as a reply from `url` would; false when it is refused.
    bool SetCookie(const std::string& url, const std::string& setCookieValue);
    void Clear();
    // The cookies not yet expired.
    std::vector<Cookie> Cookies() const;
    size_t Count() const { return Cookies().size(); }

    // False (with a warning naming only the file) when the file cannot be written.
    bool Save(const std::filesystem::path& file) const;
    // Replaces the jar with the file's cookies; a missing file is an empty jar; entries that do not read are skipped.
    bool Load(const std::filesystem::path& file);
    // The text form Save writes, and its reader (fuzzing, tests).
    std::string Serialize() const;
    bool Deserialize(const std::string& text);

    static constexpr size_t MaxCookies = 300;
    static constexpr size_t MaxCookieBytes = 4096;

private:
    void DropExpired() const;
    mutable std::vector<Cookie> cookies_;
};

} // namespace engine::net
