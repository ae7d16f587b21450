#pragma once

#include <string>

namespace Tavrin::Network::Models {

// The signed-in account as the app sees it.
struct User {
    std::string DisplayName;
    std::string Email;
    bool IsAnonymous = false;
    bool IsEmailVerified = false;
    std::string PhoneNumber;
    std::string PhotoUrl;
    std::string ProviderId;
    std::string UserId;
    int AvatarId = 0;
    int Coin = 0;
    int Cash = 0;
    bool IsVIP = false;
    // Set from the account's statistics: true when they exist and show no experience yet.
    bool IsNewUser = false;

    bool IsGuest() const { return PhoneNumber.empty(); }
    void UpdateVipStatus(bool isVip) { IsVIP = isVip; }
};

} // namespace Tavrin::Network::Models
