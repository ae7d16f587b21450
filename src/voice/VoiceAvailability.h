/*
 * The result of asking whether voice can run for a match, with a lookup that turns each value into
 * its name.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace Morvix::MorvixApp::Network::Voice {

enum class VoiceAvailability : std::int32_t {
    Available = 0,
    UnavailableLocalDisabled = 1,
    UnavailableOpponentBot = 2,
    UnavailableGuest = 3,
    Unknown = 4
};

constexpr std::string_view NameOf(VoiceAvailability a) {
    switch (a) {
    case VoiceAvailability::Available: return "Available";
    case VoiceAvailability::UnavailableLocalDisabled: return "UnavailableLocalDisabled";
    case VoiceAvailability::UnavailableOpponentBot: return "UnavailableOpponentBot";
    case VoiceAvailability::UnavailableGuest: return "UnavailableGuest";
    case VoiceAvailability::Unknown: return "Unknown";
    }
    // Reached only when a number outside the list was cast to the enum, as each listed value
    // returns above.
    return "Unknown";
}

} // namespace Morvix::MorvixApp::Network::Voice
