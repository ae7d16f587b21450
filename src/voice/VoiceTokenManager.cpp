/*
 * Finds the signed-in user's voice token in a match payload and keeps the one in force in
 * _current. Extract has to succeed first, because it sets _current; ApplyUpdate then compares
 * later payloads of the same match with it and swaps in a changed token. Invalidate empties
 * _current, after which ApplyUpdate throws until the next successful Extract. IsVoiceApplicable
 * applies the same bot rules without touching the stored token.
 */
#include "voice/VoiceTokenManager.h"

#include "base/Format.h"
#include "base/Errors.h"
#include "engine/core/Log.h"
#include "net/auth/Authenticator.h"
#include "voice/VoiceLog.h"

#include <stdexcept>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoiceTokenManager";

// The flag is optional, and a player without it counts as human.
bool IsBot(const GameSockets::Player& p) { return p.isBot.value_or(false); }
} // namespace

VoiceTokenManager::VoiceTokenManager(std::shared_ptr<const VoiceChatConfig> config) : _config(std::move(config)) {
    // Checked once here, because Extract uses the config without a test.
    if (!_config) {
        throw base::ArgumentNullException("config");
    }
}

// The result points into match.players, so it is valid only while the match lives and its list is
// unchanged. It is null when no user is signed in, the user has no id, or the list is missing or
// lacks that id.
const GameSockets::Player* VoiceTokenManager::LocalPlayer(const MatchRoot& match) {
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    if (!user || !user->UserId) {
        return nullptr;
    }
    if (!match.players) {
        return nullptr;
    }
    for (const auto& p : *match.players) {
        if (p.id == *user->UserId) {
            return &p;
        }
    }
    return nullptr;
}

// List order decides: with players A, B, C and A local, the result is B.
const GameSockets::Player* VoiceTokenManager::Opponent(const MatchRoot& match, const GameSockets::Player& local) {
    if (!match.players) {
        return nullptr;
    }
    for (const auto& p : *match.players) {
        if (p.id != local.id) {
            return &p;
        }
    }
    return nullptr;
}

bool VoiceTokenManager::IsVoiceApplicable(const MatchRoot* match) {
    if (!match || match->matchId.empty()) {
        return false;
    }
    const auto* local = LocalPlayer(*match);
    if (!local || IsBot(*local)) {
        return false;
    }
    const auto* opponent = Opponent(*match, *local);
    // A missing opponent does not rule voice out; only an opponent known to be a bot does.
    return !(opponent && IsBot(*opponent));
}

VoiceTokenInfo VoiceTokenManager::Extract(const MatchRoot* match) {
    using K = VoiceTokenErrorKind;
    if (!match) {
        throw VoiceTokenException(K::Missing, "MatchRoot is null.");
    }
    const std::string& id = match->matchId;
    if (id.empty()) {
        throw VoiceTokenException(K::Missing, "MatchRoot.matchId is empty.");
    }
    const auto* local = LocalPlayer(*match);
    if (!local) {
        throw VoiceTokenException(K::Missing, "Local player not found in match.");
    }
    // The bot checks come before the token check, so a bot match without a token is reported as
    // NotApplicable, which TryExtract does not log as a warning, and not as Missing.
    if (IsBot(*local)) {
        VoiceLog::Info(Ctx, "Local player is a bot for match " + id + "; voice not applicable.");
        throw VoiceTokenException(K::NotApplicable, "Local player is a bot; voice not applicable.");
    }
    if (const auto* opponent = Opponent(*match, *local); opponent && IsBot(*opponent)) {
        VoiceLog::Info(Ctx, "Opponent is a bot for match " + id + "; voice not applicable.");
        throw VoiceTokenException(K::NotApplicable, "Opponent is a bot; voice not applicable.");
    }
    if (local->voiceChatToken.empty()) {
        throw VoiceTokenException(K::Missing, "voiceChatToken missing on player " + local->id + " for match " + id + ".");
    }
    // The match id doubles as the room name, so match "m1" uses room "m1".
    VoiceTokenInfo info(_config->ServerUrl(), local->voiceChatToken, id, local->id, id);
    // The token and match id are known to be non-empty by now, so this catches an empty server URL
    // or identity.
    if (!info.IsValid()) {
        const std::string text = base::Format("Extracted VoiceTokenInfo is invalid: {0}", info.ToString());
        VoiceLog::Warn(Ctx, text);
        throw VoiceTokenException(K::Missing, text);
    }
    // Stored only after the checks have passed, so a failed Extract leaves the earlier token in
    // place.
    _current = info;
    VoiceLog::Info(Ctx, "Token extracted for match " + id + ", room " + id + ", identity " + local->id + ".");
    return info;
}

bool VoiceTokenManager::TryExtract(const MatchRoot* match, VoiceTokenInfo& info) {
    try {
        info = Extract(match);
        return true;
    } catch (const VoiceTokenException& e) {
        // Resets the caller's value so that it cannot keep an older token after a false result;
        // _current is not touched.
        info = VoiceTokenInfo();
        if (e.Kind() != VoiceTokenErrorKind::NotApplicable) {
            engine::Log::Warning(base::Format("[VoiceTokenManager] Extract failed ({0}): {1}", NameOf(e.Kind()), e.what()));
        }
        return false;
    }
}

bool VoiceTokenManager::ApplyUpdate(const MatchRoot* match, VoiceTokenInfo& refreshed) {
    if (_disposed) {
        throw ObjectDisposedException("VoiceTokenManager");
    }
    // Cleared before the checks below, so each later throw or false return leaves the caller with
    // an empty value.
    refreshed = VoiceTokenInfo();
    if (!match) {
        throw VoiceTokenException(VoiceTokenErrorKind::Missing, "MatchRoot is null.");
    }
    if (!_current) {
        throw VoiceTokenException(VoiceTokenErrorKind::Missing,
                                  "Cannot ApplyUpdate before Extract has established a token.");
    }
    // With a current token for "m1", a payload for "m2" changes nothing and returns false.
    if (match->matchId != _current->MatchId) {
        VoiceLog::Warn(Ctx, "Ignoring update for match " + match->matchId + "; current token is for " +
                                _current->MatchId + ".");
        return false;
    }
    const auto* local = LocalPlayer(*match);
    if (!local) {
        VoiceLog::Warn(Ctx, "Update missing local player; ignoring.");
        return false;
    }
    if (local->voiceChatToken.empty()) {
        VoiceLog::Info(Ctx, "Update carried no new token; keeping current.");
        return false;
    }
    // Returning false for an equal token spares the caller from treating a repeated payload as a
    // rotation.
    if (local->voiceChatToken == _current->Token) {
        VoiceLog::Info(Ctx, "Update carried the same token; no rotation.");
        return false;
    }
    // Only the token changes. The new value is built completely from copies before the assignment
    // replaces the old one, so reading _current here is sound.
    _current = VoiceTokenInfo(_current->ServerUrl, local->voiceChatToken, _current->RoomName, _current->Identity,
                              _current->MatchId);
    refreshed = *_current;
    VoiceLog::Info(Ctx, "Token rotated for match " + _current->MatchId + "; new token applied.");
    return true;
}

void VoiceTokenManager::Invalidate() {
    if (_current) {
        // Logged before the reset, since the match id is gone afterwards.
        VoiceLog::Info(Ctx, "Invalidating token for match " + _current->MatchId + ".");
    }
    _current.reset();
}

void VoiceTokenManager::Dispose() {
    // The destructor calls Dispose too, so an explicit call followed by destruction does the work
    // once.
    if (_disposed) {
        return;
    }
    _disposed = true;
    VoiceLog::Info(Ctx, "Dispose.");
    Invalidate();
}

} // namespace Morvix::MorvixApp::Network::Voice
