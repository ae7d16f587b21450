/*
 * Maps balance ids onto fields of the signed-in account. Load and save each fetch the account from
 * Authenticator, let Field pick the integer for the id, and read or write through that pointer.
 * The account object is shared, so a saved balance is visible at once to the other holders of it.
 */
#include "net/auth/EconomyStorage.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "engine/core/Log.h"
#include "net/auth/Authenticator.h"

#include <limits>

namespace Tavrin::Network::Auth {

namespace {

// The account's field for an id, or none for an id the account does not keep.
int* Field(Models::User& user, const std::string& id) {
    if (id == "COIN") {
        return &user.Coin;
    }
    if (id == "CASH") {
        return &user.Cash;
    }
    return nullptr;
}

// Repeats the id mapping of Field for the log, so a new id has to be added in both; otherwise its
// line says "nowhere".
const char* FieldName(const std::string& id) {
    return id == "COIN" ? "Authenticator.User.Coin" : id == "CASH" ? "Authenticator.User.Cash" : "nowhere";
}

std::string UserText(const Models::User* user) {
    return user ? base::Format("Coin={0}, Cash={1}", user->Coin, user->Cash) : std::string("NULL");
}

} // namespace

std::int64_t EconomyStorage::LoadBalance(const std::string& id, std::int64_t defaultValue) {
    // This shared pointer keeps the account alive while field points into it.
    auto user = Authenticator::User();
    int* field = user ? Field(*user, id) : nullptr;
    // An unknown id is an error only with an account present: "GEM" with a default of 5 logs it
    // and still returns 5. With nobody signed in the default comes back without an error.
    if (user && !field) {
        engine::Log::Error(std::string(TAG) + " LoadBalance — unsupported currency id '" + id + "'");
    }
    std::int64_t value = field ? *field : defaultValue;
    engine::Log::Info(base::Format("{0} LoadBalance — id='{1}', defaultValue={2}, returning {3} (from {4}). "
                                   "Authenticator.User: {5}",
                                   TAG, id, defaultValue, value, FieldName(id), UserText(user.get())));
    return value;
}

void EconomyStorage::SaveBalance(const std::string& id, std::int64_t amount) {
    auto user = Authenticator::User();
    if (!user) {
        return;
    }
    int* field = Field(*user, id);
    if (!field) {
        engine::Log::Error(std::string(TAG) + " SaveBalance — unsupported currency id '" + id + "'");
        return;
    }
    // The account's fields are 32-bit: a value that does not fit is refused rather than cut.
    if (amount < std::numeric_limits<int>::min() || amount > std::numeric_limits<int>::max()) {
        // An amount of 3,000,000,000 is above the int limit of 2,147,483,647, so the old balance
        // stays. The method returns nothing, so the log is the only sign of the refusal.
        engine::Log::Error(base::Format("{0} SaveBalance — amount {1} for '{2}' is out of the account's range, not "
                                        "written",
                                        TAG, amount, id));
        return;
    }
    *field = static_cast<int>(amount);
    engine::Log::Info(base::Format("{0} SaveBalance — id='{1}', amount={2}, wrote to {3}. Authenticator.User now: {4}",
                                   TAG, id, amount, FieldName(id), UserText(user.get())));
}

// Throws instead of returning the default, so inventory must not be routed through this storage.
int EconomyStorage::LoadInventoryItem(const std::string&, int) { throw base::NotImplementedException(); }

void EconomyStorage::SaveInventoryItem(const std::string&, int) { throw base::NotImplementedException(); }

} // namespace Tavrin::Network::Auth
