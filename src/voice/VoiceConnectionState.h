/*
 * Defines the connection states and quality grades that the voice code passes around, with
 * constexpr functions that turn them into text for log lines.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace Morvix::MorvixApp::Network::Voice {

enum class VoiceConnectionState : std::int32_t {
    Disabled = 0,
    Connecting = 1,
    Connected = 2,
    Reconnecting = 3,
    Disconnected = 4,
    Failed = 5
};

// Zero is Excellent, so a value-initialised quality reads as the best grade; Unknown has to be set
// explicitly.
enum class VoiceConnectionQuality : std::int32_t { Excellent = 0, Good = 1, Poor = 2, Lost = 3, Unknown = 4 };

constexpr std::string_view NameOf(VoiceConnectionState s) {
    switch (s) {
    case VoiceConnectionState::Disabled: return "Disabled";
    case VoiceConnectionState::Connecting: return "Connecting";
    case VoiceConnectionState::Connected: return "Connected";
    case VoiceConnectionState::Reconnecting: return "Reconnecting";
    case VoiceConnectionState::Disconnected: return "Disconnected";
    case VoiceConnectionState::Failed: return "Failed";
    }
    // Reached only by a number outside the enumerators, such as a cast from 9. Leaving out a
    // default case lets compilers warn when a new state has no name.
    return "Unknown";
}

constexpr std::string_view NameOf(VoiceConnectionQuality q) {
    switch (q) {
    case VoiceConnectionQuality::Excellent: return "Excellent";
    case VoiceConnectionQuality::Good: return "Good";
    case VoiceConnectionQuality::Poor: return "Poor";
    case VoiceConnectionQuality::Lost: return "Lost";
    case VoiceConnectionQuality::Unknown: return "Unknown";
    }
    return "Unknown";
}

} // namespace Morvix::MorvixApp::Network::Voice
