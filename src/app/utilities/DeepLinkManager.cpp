/*
 * Builds share links from the product site setting and keeps the first manager started as the
 * shared instance. ShareLinkGame takes its root from deepLinkRoot and adds the environment code,
 * the encoded game name and the match id as a query. Run starts a routine that later resets the
 * received flag.
 */
#include "app/utilities/DeepLinkManager.h"

#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"

#include <cstdio>

namespace app {

namespace {

// Unreserved characters stay; every other byte becomes %XX.
std::string PercentEncode(const std::string& text) {
    std::string out;
    // Read as unsigned so bytes above 0x7F format as two digits; a space becomes %20.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string EnvironmentCode(const std::string& environment) {
    return environment == "development" ? "d" : environment == "stage" ? "s" : environment == "production" ? "m" : "";
}

// Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass through intact.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

} // namespace

std::string DeepLinkManager::deepLinkRoot() {
    std::string site = engine::Settings::Get(ProductSiteSetting).value_or("");
    if (site.empty()) {
        return {};
    }
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    return site + "/deep/";
}

std::string DeepLinkManager::ShareLinkGame(const std::string& gamename, const std::string& matchid) {
    const std::string root = deepLinkRoot();
    if (root.empty()) {
        engine::Log::Warning("[DeepLinkManager] No product site address is set; no share link.");
        return {};
    }
    // Lowercased before encoding, which keeps the hex digits uppercase: "My Game" becomes
    // "my%20game".
    return root + "?env=" + EnvironmentCode(Environment) + "&gameName=" + PercentEncode(Lower(gamename)) +
           "&matchId=" + PercentEncode(matchid) + "&path=watch";
}

void DeepLinkManager::Start() {
    // A later manager leaves the first in place and returns before the log line.
    if (instance) {
        return;
    }
    instance = engine::Ref<DeepLinkManager>(this);
    // Deep links are not handled yet: said once, and the app goes on.
    engine::Log::Error("[DeepLinkManager] Deep links are not handled.");
}

void DeepLinkManager::Run() { StartRoutine(ClearReceived()); }

engine::Routine DeepLinkManager::ClearReceived() {
    co_await engine::WaitForSeconds(1.0f);
    if (receivedDeeplink) {
        receivedDeeplink = false;
    }
}

} // namespace app
