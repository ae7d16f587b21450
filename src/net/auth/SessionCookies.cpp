#include "net/auth/SessionCookies.h"

#include "base/StaticResets.h"
#include "engine/core/Paths.h"

#include <optional>
#include <string>

namespace Tavrin::Network::Auth {

namespace {
std::shared_ptr<engine::net::CookieJar>& Slot() {
    static std::shared_ptr<engine::net::CookieJar> jar;
    return jar;
}
// What the file holds, as last read or written: a jar that still serialises to it is not written again.
std::optional<std::string>& Stored() {
    static std::optional<std::string> text;
    return text;
}
} // namespace

std::filesystem::path SessionCookies::File() { return engine::Paths::PersistentDataPath() / FileName; }

std::shared_ptr<engine::net::CookieJar> SessionCookies::Jar() {
    auto& jar = Slot();
    if (!jar) {
        jar = std::make_shared<engine::net::CookieJar>();
        jar->Load(File());
        Stored() = std::filesystem::exists(File()) ? std::optional<std::string>(jar->Serialize()) : std::nullopt;
    }
    return jar;
}

bool SessionCookies::Save() {
    const auto& jar = Jar();
    std::string text = jar->Serialize();
    if (Stored() == text && std::filesystem::exists(File())) {
        return true;
    }
    if (!jar->Save(File())) {
        return false;
    }
    Stored() = std::move(text);
    return true;
}

void SessionCookies::ClearAll() {
    Jar()->Clear();
    Save();
}

void SessionCookies::Forget() {
    Slot().reset();
    Stored().reset();
}

} // namespace Tavrin::Network::Auth

namespace Tavrin::Network::Auth {
namespace {
class Forwarding final : public engine::net::CookieStore {
public:
    std::string CookieHeaderFor(const std::string& url) override { return SessionCookies::Jar()->CookieHeaderFor(url); }
    void StoreFromResponse(const std::string& url, const std::vector<std::string>& values) override {
        SessionCookies::Jar()->StoreFromResponse(url, values);
        // Once signed in, a changed cookie is the session from now on: kept at once, not lost with the process.
        if (!values.empty() && Stored().has_value()) {
            SessionCookies::Save();
        }
    }
};
} // namespace
std::shared_ptr<engine::net::CookieStore> SessionCookieStore() {
    static auto store = std::make_shared<Forwarding>();
    return store;
}
} // namespace Tavrin::Network::Auth

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("SessionCookies", &Tavrin::Network::Auth::SessionCookies::Forget);
} // namespace
