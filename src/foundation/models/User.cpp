/*
 * Builds the account view by copying values out of the server's payload, so later changes to the
 * model do not reach it. The profile and stats parts are taken independently, and an absent one
 * leaves its fields at their defaults. The dictionary constructor and the operations below it
 * throw whenever called.
 */
#include "foundation/models/User.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace Tavrin::Network::Models {

User::User(const Api::UserDataModel* model) {
    if (!model) {
        engine::Log::Error("User Data Model received to create User is null");
        return;
    }
    if (model->user) {
        DisplayName = model->user->name;
        // An empty mobile becomes a set but empty PhoneNumber, which is why IsGuest tests for
        // both.
        PhoneNumber = model->user->mobile;
        UserId = model->user->id;
        IsVIP = model->user->isVip;
    }
    if (model->stats) {
        Coin = model->stats->coin;
        Cash = model->stats->cash;
        // Without stats the flag stays false, so missing data does not mark an account as new.
        isNewUser_ = model->stats->xp == 0;
    }
}

User::User(const std::map<std::string, std::string>&) { throw engine::NotImplementedException(); }

void User::UpdatePhoneNumber(const std::string&) {
    throw engine::NotImplementedException("UpdatePhoneNumber is not implemented in this context.");
}
bool User::IsValid() const { throw engine::NotImplementedException("IsValid User is not implemented in this context."); }
void User::Reload() { throw engine::NotImplementedException("Reload is not implemented in this context."); }
void User::Delete() { throw engine::NotImplementedException("Delete is not implemented in this context."); }
std::map<std::string, std::string> User::ToDictionary() const { throw engine::NotImplementedException(); }

} // namespace Tavrin::Network::Models
