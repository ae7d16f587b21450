#pragma once

#include "engine/net/CookieJar.h"

#include <filesystem>
#include <memory>

namespace Tavrin::Network::Auth {

// The HTTP client's persistent cookie jar: the player's session. It lives in the app's data folder as
// "cookie_jar" (mode 0600); every REST request and the match socket's handshake read it.
class SessionCookies {
public:
    static constexpr const char* FileName = "cookie_jar";

    // The jar, loaded from its file on first use.
    static std::shared_ptr<engine::net::CookieJar> Jar();
    static std::filesystem::path File();
    // Writes the jar to its file; false when that failed (logged without values).
    static bool Save();
    // Removes every cookie and saves the empty jar.
    static void ClearAll();
    // Drops the jar in memory; the next use reads the file again (a restarted process).
    static void Forget();
};

} // namespace Tavrin::Network::Auth

namespace Tavrin::Network::Auth {
// A cookie store that always reads the current session jar (what the HTTP core and the socket hold).
std::shared_ptr<engine::net::CookieStore> SessionCookieStore();
} // namespace Tavrin::Network::Auth
