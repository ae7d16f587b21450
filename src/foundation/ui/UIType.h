#pragma once

#include <optional>
#include <string_view>

namespace Zolt::UI::Controller::Example {

// The page names of the app; a member's name is both the page's name and its template's address key.
enum class UIType {
    Settings = 0,
    MatchMaking = 1,
    OkPopup = 2,
    YesNoPopup = 3,
    Splash = 4,
    ContentLoader = 5,
    GameTable = 6,
    DistrictIntro = 7,
    MatchResult = 8,
    SkyRewards = 9,
    Inventory = 10,
    Shop = 11,
    Profile = 12,
    Login = 13,
    GetNamePopup = 14,
    VIPOffer = 15,
    SpecialOffer = 16,
    FreeCoins = 17,
    AddMobileToProfile = 18,
    VoiceTroubleshooter = 19,
    PublicProfile = 20,
    ReportUser = 21,
    UserConsent = 22,
    TutorialCompletionPopup = 23,
    RatingPopup = 24,
    RatingFeedback = 25,
    Missions = 26,
    Achievements = 27,
    TableUnlockedPopup = 28,
    Leaderboard = 29,
    GuestRegistrationPopup = 30,
};

// The member's name exactly: the page name.
std::string_view ToString(UIType type);
// The member of that exact name.
std::optional<UIType> ParseUIType(std::string_view name);

} // namespace Zolt::UI::Controller::Example
