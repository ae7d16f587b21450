/*
 * Converts page types to their names and back through one table indexed by the enum value.
 */
#include "foundation/ui/UIType.h"

#include <array>

namespace Zolt::UI::Controller::Example {
namespace {

// Entries must stay in enum order: OkPopup is 2, so its name is at index 2. Swapping two entries
// would mislabel both pages in both directions.
constexpr std::array<std::string_view, 31> kNames = {
    "Settings",        "MatchMaking",        "OkPopup",         "YesNoPopup",
    "Splash",          "ContentLoader",      "GameTable",       "DistrictIntro",
    "MatchResult",     "SkyRewards",         "Inventory",       "Shop",
    "Profile",         "Login",              "GetNamePopup",    "VIPOffer",
    "SpecialOffer",    "FreeCoins",          "AddMobileToProfile", "VoiceTroubleshooter",
    "PublicProfile",   "ReportUser",         "UserConsent",     "TutorialCompletionPopup",
    "RatingPopup",     "RatingFeedback",     "Missions",        "Achievements",
    "TableUnlockedPopup", "Leaderboard",     "GuestRegistrationPopup",
};

} // namespace

std::string_view ToString(UIType type) {
    // A negative value becomes a huge index, so the single bound check rejects it too and gives an
    // empty view.
    const auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<UIType> ParseUIType(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        // Case matters: "Shop" gives the member with value 11, "shop" gives nullopt.
        if (kNames[i] == name) {
            return static_cast<UIType>(i);
        }
    }
    return std::nullopt;
}

} // namespace Zolt::UI::Controller::Example
