#pragma once
// A player who signed up on an earlier launch, as the game's data folder holds them: the session cookie from the
// stand-in server in the cookie jar, consent given and the first interaction behind them.
#include "StandInServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace playtest {

// False when the server refused the sign-up. The new player's id goes to `userId` when given.
inline bool SeedStoredSession(const pool::testing::StandInServer& server, const std::filesystem::path& dataFolder,
                              const std::string& name, std::string* userId = nullptr) {
    std::string reply;
    if (server.Http("POST", "/v1/api/app/auth/signup", nlohmann::json({{"name", name}}).dump(), &reply) != 200) {
        return false;
    }
    const std::string id = nlohmann::json::parse(reply)["data"]["user"]["id"];
    if (userId != nullptr) {
        *userId = id;
    }
    reply.clear();
    if (server.Http("POST", "/__test/socket/session", nlohmann::json({{"userId", id}}).dump(), &reply) != 200) {
        return false;
    }
    const std::string cookie = nlohmann::json::parse(reply)["cookie"]; // "sid=..."
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::filesystem::create_directories(dataFolder);
    std::ofstream(dataFolder / "cookie_jar")
        << nlohmann::json({{"version", 1},
                           {"cookies",
                            {{{"name", "sid"}, {"value", cookie.substr(cookie.find('=') + 1)}, {"domain", "127.0.0.1"},
                              {"path", "/"}, {"hostOnly", true}, {"secure", false}, {"httpOnly", true},
                              {"expires", now + 86400000}, {"created", now}}}}})
               .dump();
    std::ofstream(dataFolder / "prefs.json")
        << R"({"CONSENT_ACCEPTED": 1, "CONSENT_VERSION": "1.0", "first_interaction": 1})";
    return true;
}

} // namespace playtest
