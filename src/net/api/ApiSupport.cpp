/*
 * Applies server values to local state: balances go through the economy, sign-in through the
 * authenticator, and statistics through a merge with the stored record.
 */
#include "net/api/ApiSupport.h"

#include "foundation/currency/Economy.h"
#include "net/auth/Authenticator.h"

namespace Tavrin::Network::Api::Support {

using Qarn::Economy::Configuration;
using Qarn::Economy::Economy;

namespace {
// The amount replaces the balance: a call with 250 leaves 250, whatever was held before.
void Set(Configuration::CURRENCY currency, std::int64_t amount) {
    auto item = Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(currency), amount);
    Economy::SetBalance(item);
}
} // namespace

void SetCoin(std::int64_t amount) { Set(Configuration::CURRENCY::COIN, amount); }
void SetCash(std::int64_t amount) { Set(Configuration::CURRENCY::CASH, amount); }

void SignIn(const UserDataModel* model) {
    Auth::Authenticator::SetUser(std::make_shared<Models::User>(model));
}

// Returns false, with storage and *merged untouched, when the reply has no "stats".
bool MergeStats(const Kavo::Core::IResponse& reply, UserStats* merged) {
    using UserQ = foundation::LocalDB::Queries::User;
    return MergeStored<UserStats>(reply, "stats", &UserQ::GetStats,
                                  [](const UserStats& s) { UserQ::UpdateStats(s); }, merged);
}

} // namespace Tavrin::Network::Api::Support
