#pragma once

#include <string>

namespace Morvix::MorvixApp::Network::Voice {

// What a room connect needs. The text form never carries the token or the server URL.
struct VoiceTokenInfo {
    std::string ServerUrl;
    std::string Token;
    std::string RoomName;
    std::string Identity;
    std::string MatchId;

    VoiceTokenInfo() = default;
    VoiceTokenInfo(std::string serverUrl, std::string token, std::string roomName, std::string identity,
                   std::string matchId)
        : ServerUrl(std::move(serverUrl)), Token(std::move(token)), RoomName(std::move(roomName)),
          Identity(std::move(identity)), MatchId(std::move(matchId)) {}

    bool IsValid() const { return !ServerUrl.empty() && !Token.empty() && !RoomName.empty() && !Identity.empty(); }
    std::string ToString() const;
};

} // namespace Morvix::MorvixApp::Network::Voice
