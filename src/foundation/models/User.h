#pragma once

#include "foundation/models/UserDataModel.h"

#include <map>
#include <optional>
#include <string>

namespace Tavrin::Network::Models {

// The signed-in account as the app sees it, built from the server's account payload.
class User {
public:
    User() = default;
    // A missing model logs "User Data Model received to create User is null" and leaves every field empty.
    explicit User(const Api::UserDataModel* model);
    explicit User(const std::map<std::string, std::string>& dictionary);

    std::optional<std::string> DisplayName;
    std::string Email;
    bool IsAnonymous = false;
    bool IsEmailVerified = false;
    std::optional<std::string> PhoneNumber;
    std::string PhotoUrl;
    std::string ProviderId;
    std::optional<std::string> UserId;
    int AvatarId = 0;
    int Coin = 0;
    int Cash = 0;
    bool IsVIP = false;

    bool IsNewUser() const { return isNewUser_; }
    // No registered mobile number.
    bool IsGuest() const { return !PhoneNumber || PhoneNumber->empty(); }
    void UpdateVipStatus(bool isVip) { IsVIP = isVip; }

    void UpdatePhoneNumber(const std::string& phone);
    bool IsValid() const;
    void Reload();
    void Delete();
    std::map<std::string, std::string> ToDictionary() const;

private:
    bool isNewUser_ = false;
};

} // namespace Tavrin::Network::Models
