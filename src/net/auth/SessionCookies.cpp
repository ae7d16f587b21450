#include "net/auth/SessionCookies.h"

#include "base/StaticResets.h"
#include "engine/core/Paths.h"

namespace Tavrin::Network::Auth {

namespace {
std::shared_ptr<engine::net::CookieJar>& Slot() {
    static std::shared_ptr<engine::net::CookieJar> jar;
    return jar;
}
} // namespace

std::filesystem::path SessionCookies::File() { return engine::Paths::PersistentDataPath() / FileName; }

std::shared_ptr<engine::net::CookieJar> SessionCookies::Jar() {
    auto& jar = Slot();
    if (!jar) {
        jar = std::make_shared<engine::net::CookieJar>();
        jar->Load(File());
    }
    return jar;
}

bool SessionCookies::Save() { return Jar()->Save(File()); }

void SessionCookies::ClearAll() {
    Jar()->Clear();
    Save();
}

void SessionCookies::Forget() { Slot().reset(); }

} // namespace Tavrin::Network::Auth

namespace Tavrin::Network::Auth {
namespace {
class Forwarding final : public engine::net::CookieStore {
public:
    std::string CookieHeaderFor(const std::string& url) override { return SessionCookies::Jar()->CookieHeaderFor(url); }
    void StoreFromResponse(const std::string& url, const std::vector<std::string>& values) override {
        SessionCookies::Jar()->StoreFromResponse(url, values);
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
