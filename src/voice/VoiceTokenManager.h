#pragma once

#include "sim/state/InterfaceObjects.h"
#include "voice/VoiceChatConfig.h"
#include "voice/VoiceTokenException.h"
#include "voice/VoiceTokenInfo.h"

#include <memory>
#include <optional>

namespace Morvix::MorvixApp::Network::Voice {

// Takes the local player's voice token out of the match payload and keeps it for the running match.
class VoiceTokenManager {
public:
    using MatchRoot = GameSockets::MatchRoot;

    explicit VoiceTokenManager(std::shared_ptr<const VoiceChatConfig> config);
    ~VoiceTokenManager() { Dispose(); }
    VoiceTokenManager(const VoiceTokenManager&) = delete;
    VoiceTokenManager& operator=(const VoiceTokenManager&) = delete;

    const std::optional<VoiceTokenInfo>& Current() const { return _current; }
    bool HasActiveToken() const { return _current && _current->IsValid(); }

    static bool IsVoiceApplicable(const MatchRoot* match);
    VoiceTokenInfo Extract(const MatchRoot* match);
    bool TryExtract(const MatchRoot* match, VoiceTokenInfo& info);
    bool ApplyUpdate(const MatchRoot* match, VoiceTokenInfo& refreshed);
    void Invalidate();
    void Dispose();

    // The match's entry for the signed-in user, and the first other entry.
    static const GameSockets::Player* LocalPlayer(const MatchRoot& match);
    static const GameSockets::Player* Opponent(const MatchRoot& match, const GameSockets::Player& local);

private:
    std::shared_ptr<const VoiceChatConfig> _config;
    std::optional<VoiceTokenInfo> _current;
    bool _disposed = false;
};

} // namespace Morvix::MorvixApp::Network::Voice
