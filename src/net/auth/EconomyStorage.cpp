#include "net/auth/EconomyStorage.h"

#include "net/auth/Authenticator.h"

#include <algorithm>
#include <cctype>

namespace Tavrin::Network::Auth {

namespace {
bool IsCoin(std::string id) {
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id.find("coin") != std::string::npos;
}
} // namespace

std::int64_t EconomyStorage::Load(const std::string& currencyId, std::int64_t defaultValue) {
    auto user = Authenticator::User();
    if (!user) {
        return defaultValue;
    }
    return IsCoin(currencyId) ? user->Coin : user->Cash;
}

void EconomyStorage::Save(const std::string& currencyId, std::int64_t value) {
    auto user = Authenticator::User();
    if (!user) {
        return;
    }
    (IsCoin(currencyId) ? user->Coin : user->Cash) = static_cast<int>(value);
}

} // namespace Tavrin::Network::Auth
