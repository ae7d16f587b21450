/*
 * Runs the voice room of the current match: match events start, refresh and end it, and the room
 * client's events are passed on to the manager's own listeners. A start checks availability,
 * extracts a token, subscribes to a new client and connects. A failed connect or an unexpected
 * drop leads to a reconnect loop with growing waits. The active match id, the room client and the
 * reconnect generation are shared by these coroutines, which may resume after another one has
 * changed them. HandleBootstrapComplete has to run once the socket has its match channel, or no
 * match event is subscribed.
 */
#include "voice/VoiceChatManager.h"

#include "base/Format.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/task/TaskDelay.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"
#include "net/socket/MorvixSocket.h"
#include "voice/VoiceLog.h"
#include "voice/VoiceRoomClientNative.h"

#include <algorithm>
#include <cmath>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoiceChatManager";
constexpr std::string_view MatchScene = "PoolGameplayScene";
using Tavrin::Network::Auth::Authenticator;

// With no user at all this returns false, so it does not by itself hold voice back before sign-in.
bool IsGuestSignedIn() {
    const auto user = Authenticator::User();
    return user && user->IsGuest();
}

std::string OnOff(bool on) { return on ? "ON" : "off"; }
} // namespace

// Returns null while another manager is registered, so the caller has to check the result.
std::shared_ptr<VoiceChatManager> VoiceChatManager::Create(std::shared_ptr<const VoiceChatConfig> config,
                                                           ClientFactory clients) {
    if (instance_) {
        return nullptr;
    }
    auto manager = std::shared_ptr<VoiceChatManager>(new VoiceChatManager(std::move(config), std::move(clients)));
    manager->OnEnable();
    return manager;
}

VoiceChatManager::VoiceChatManager(std::shared_ptr<const VoiceChatConfig> config, ClientFactory clients)
    : _config(std::move(config)), clientFactory_(std::move(clients)) {
    // Registered before the config check, so a manager without a config still takes the single
    // slot. It has no token manager then, and the match start and update handlers return early
    // because of that.
    instance_ = this;
    if (!_config) {
        VoiceLog::Error(Ctx, "No VoiceChatConfig assigned — voice disabled.");
        return;
    }
    _tokenManager = std::make_unique<VoiceTokenManager>(_config);
    VoiceLog::Info(Ctx, base::Format("Initialized. ServerUrl={0}, DegradeSilently={1}.", _config->ServerUrl(),
                                     _config->DegradeSilently()));
}

VoiceChatManager::~VoiceChatManager() { Destroy(); }

// A second call does nothing, so the scene handler is not subscribed twice. After Destroy the
// manager cannot be enabled again.
void VoiceChatManager::OnEnable() {
    if (enabled_ || destroyedFlag_) {
        return;
    }
    enabled_ = true;
    std::weak_ptr<VoiceChatManager> weak = weak_from_this();
    sceneHandler_ = engine::SceneManager::SceneUnloaded.Subscribe([this](const engine::Scene& scene) {
        HandleSceneUnloaded(scene.Name());
    });
    VoiceLog::Info(Ctx, "Subscribed to bootstrap + scene events.");
}

// Match and scene handlers are removed before the teardown raises its stop events, so neither can
// reach the manager while the room closes. Enabling again restores only the scene handler; the
// match channel has to be bound anew.
void VoiceChatManager::OnDisable() {
    if (!enabled_) {
        return;
    }
    enabled_ = false;
    if (sceneHandler_) {
        engine::SceneManager::SceneUnloaded.Unsubscribe(*sceneHandler_);
        sceneHandler_.reset();
    }
    UnbindMatchChannel();
    VoiceLog::Info(Ctx, "Unsubscribed from bootstrap + match + scene events.");
    TearDownVoice();
}

void VoiceChatManager::Destroy() {
    if (destroyedFlag_) {
        return;
    }
    OnDisable();
    destroyedFlag_ = true;
    // Cancels the waits that were given this token, such as connects, mic changes and token
    // refreshes, and with them the watchdog and reconnect loop, whose sources are linked to it.
    destroyed_.Cancel();
    TearDownVoice();
    if (_tokenManager) {
        _tokenManager->Dispose();
    }
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

// Voice is off for a guest, for a stored setting other than 1, and when there is no settings
// version or no matching release. A setting that was never saved counts as on, through the default
// of 1.
bool VoiceChatManager::IsVoiceChatEnabled() {
    if (IsGuestSignedIn()) {
        return false;
    }
    if (engine::Prefs::GetInt("settings_voice_chat_enabled", 1) != 1) {
        return false;
    }
    const auto version = foundation::LocalDB::Queries::Settings::GetSettingsVersion();
    if (!version || version->releases.empty()) {
        return false;
    }
    for (const auto& release : version->releases) {
        if (release.type == "MYKET") {
            // The first release of this type decides, even if a later one of the same type
            // differs.
            return release.voiceChat;
        }
    }
    return false;
}

// The order decides which reason is reported. IsVoiceChatEnabled is false for guests too, so
// without the guest check in front of it a guest would be reported as locally disabled.
VoiceAvailability VoiceChatManager::EvaluateAvailability(const MatchRoot& match) const {
    if (IsGuestSignedIn()) {
        return VoiceAvailability::UnavailableGuest;
    }
    if (!IsVoiceChatEnabled()) {
        return VoiceAvailability::UnavailableLocalDisabled;
    }
    if (!_tokenManager || !VoiceTokenManager::IsVoiceApplicable(&match)) {
        return VoiceAvailability::UnavailableOpponentBot;
    }
    return VoiceAvailability::Available;
}

void VoiceChatManager::HandleBootstrapComplete() {
    auto& socket = ::MorvixSocket::Instance();
    if (!socket.match) {
        VoiceLog::Warn(Ctx, "Bootstrap complete but MorvixSocket.Instance.match is null; cannot bind match events.");
        return;
    }
    BindMatchChannel(socket.match);
}

// Old subscriptions go first, so binding twice does not deliver an event twice. The handlers hold
// weak pointers: the channel does not keep the manager alive, and an event that comes after its
// end does nothing.
void VoiceChatManager::BindMatchChannel(const std::shared_ptr<GameSockets::Match>& match) {
    UnbindMatchChannel();
    match_ = match;
    std::weak_ptr<VoiceChatManager> weak = weak_from_this();
    auto start = match->OnMatchStart.Subscribe([weak](const MatchRoot& m) {
        if (auto self = weak.lock()) {
            self->HandleMatchStart(m).Forget();
        }
    });
    auto played = match->OnMatchPlayed.Subscribe([weak](const MatchRoot& m) {
        if (auto self = weak.lock()) {
            self->HandleMatchUpdate(m).Forget();
        }
    });
    auto end = match->OnMatchEnd.Subscribe([weak](const MatchRoot& m) {
        if (auto self = weak.lock()) {
            self->HandleMatchEnd(&m);
        }
    });
    matchRemovers_ = {match->OnMatchStart.Remover(start), match->OnMatchPlayed.Remover(played),
                      match->OnMatchEnd.Remover(end)};
    VoiceLog::Info(Ctx, "Bootstrap complete; subscribed to Match.OnMatchStart / OnMatchPlayed / OnMatchEnd.");
    TryReconcileActiveMatch();
}

void VoiceChatManager::UnbindMatchChannel() {
    for (auto& remove : matchRemovers_) {
        remove();
    }
    matchRemovers_.clear();
    // From here on a repair can no longer fall back on the last started match, because it finds
    // that match through this pointer.
    match_.reset();
}

// Catches up on a match whose start was raised before the handlers were subscribed. With no active
// id and a last match m7, voice starts for m7; with m6 active and m7 last, nothing changes.
void VoiceChatManager::TryReconcileActiveMatch() {
    auto match = match_.lock();
    if (!match || !match->LastStartedMatch || match->LastStartedMatch->matchId.empty()) {
        VoiceLog::Info(Ctx, "Reconcile: no LastStartedMatch; nothing to catch up.");
        return;
    }
    const MatchRoot last = *match->LastStartedMatch;
    const std::string& id = last.matchId;
    if (!_activeVoiceMatchId.empty() && _activeVoiceMatchId == id) {
        VoiceLog::Info(Ctx, "Reconcile: voice already active for match " + id + "; nothing to do.");
    } else if (_activeVoiceMatchId.empty()) {
        VoiceLog::Info(Ctx, "Reconcile: OnMatchStart was missed for match " + id + "; booting voice from LastStartedMatch.");
        HandleMatchStart(last).Forget();
    } else {
        VoiceLog::Info(Ctx, "Reconcile: voice active for " + _activeVoiceMatchId + ", LastStartedMatch is " + id +
                                "; leaving as-is.");
    }
}

// A factory given to Create takes precedence over the native client.
std::shared_ptr<IVoiceRoomClient> VoiceChatManager::CreateRoomClient() {
    return clientFactory_ ? clientFactory_() : VoiceRoomClientNative::Create();
}

void VoiceChatManager::Subscribe(IVoiceRoomClient& c) {
    std::weak_ptr<VoiceChatManager> weak = weak_from_this();
    // Wraps a handler so that it runs only while the manager exists. The locked pointer also holds
    // the manager for the length of the call, so a listener that releases the last outside
    // reference cannot destroy it midway.
    auto guard = [weak](auto fn) {
        return [weak, fn](auto&&... args) {
            if (auto self = weak.lock()) {
                fn(*self, args...);
            }
        };
    };
    // Old removers are discarded without being called, so a previous client must already have gone
    // through Unsubscribe, as DropClient does.
    clientRemovers_.clear();
    clientRemovers_.push_back(c.OnConnected.Remover(c.OnConnected.Subscribe(guard([](VoiceChatManager&) {
        VoiceLog::Info(Ctx, "Room connected event (OnVoiceReady raised in HandleMatchStart).");
    }))));
    clientRemovers_.push_back(c.OnDisconnected.Remover(c.OnDisconnected.Subscribe(guard([](VoiceChatManager& m) {
        VoiceLog::Info(Ctx, "Room disconnected event.");
        m.OnVoiceStopped.Raise();
    }))));
    clientRemovers_.push_back(c.OnRemoteAudioEnabledChanged.Remover(
        c.OnRemoteAudioEnabledChanged.Subscribe(guard([](VoiceChatManager& m, bool enabled) {
            VoiceLog::Info(Ctx, base::Format("Opponent playback enabled changed to {0}.", enabled));
            m.OnRemoteAudioEnabledChanged.Raise(enabled);
        }))));
    clientRemovers_.push_back(c.OnRemoteSpeakingChanged.Remover(c.OnRemoteSpeakingChanged.Subscribe(
        guard([](VoiceChatManager& m, bool speaking) { m.OnRemoteSpeakingChanged.Raise(speaking); }))));
    clientRemovers_.push_back(c.OnRemoteParticipantVoiceActivityChanged.Remover(
        c.OnRemoteParticipantVoiceActivityChanged.Subscribe(
            guard([](VoiceChatManager& m, const std::string& identity, bool speaking, float level) {
                // Without an identity the speaker could not be given a matching stop event at
                // teardown.
                if (identity.empty()) {
                    return;
                }
                // The set holds whoever is speaking now, so that teardown can report each of them
                // as silent.
                if (speaking) {
                    m._activeRemoteSpeakers.insert(identity);
                } else {
                    m._activeRemoteSpeakers.erase(identity);
                }
                // Listeners can rely on a level from 0 to 1: an incoming 1.3 goes out as 1.0.
                m.OnRemoteParticipantVoiceActivityChanged.Raise(identity, speaking, std::clamp(level, 0.0f, 1.0f));
            }))));
    clientRemovers_.push_back(c.OnMicTrackPublished.Remover(c.OnMicTrackPublished.Subscribe(guard([](VoiceChatManager& m) {
        VoiceLog::Info(Ctx, "Mic track published to room.");
        m.OnMicTrackPublished.Raise();
    }))));
    clientRemovers_.push_back(c.OnMicEnabled.Remover(c.OnMicEnabled.Subscribe(guard([](VoiceChatManager& m, bool on) {
        VoiceLog::Info(Ctx, base::Format("Mic enabled changed to {0}.", on));
        m.OnMicEnabled.Raise(on);
    }))));
    clientRemovers_.push_back(c.OnConnectionStateChanged.Remover(
        c.OnConnectionStateChanged.Subscribe(guard([](VoiceChatManager& m, VoiceConnectionState s) {
            VoiceLog::Info(Ctx, base::Format("Voice connection state changed to {0}.", NameOf(s)));
            m.OnVoiceConnectionStateChanged.Raise(s);
        }))));
    clientRemovers_.push_back(c.OnUnexpectedDisconnect.Remover(c.OnUnexpectedDisconnect.Subscribe(
        guard([](VoiceChatManager& m) { m.HandleUnexpectedDisconnect(); }))));
    clientRemovers_.push_back(c.OnConnectionQualityChanged.Remover(c.OnConnectionQualityChanged.Subscribe(
        guard([](VoiceChatManager& m, VoiceConnectionQuality q, const std::string& identity) {
            VoiceLog::Info(Ctx, base::Format("Connection quality: {0} for {1}.", NameOf(q), identity));
            m.OnConnectionQualityChanged.Raise(q, identity);
        }))));
}

void VoiceChatManager::Unsubscribe() {
    for (auto& remove : clientRemovers_) {
        remove();
    }
    clientRemovers_.clear();
}

// Handlers are removed before Disconnect, so closing the room ourselves does not come back as an
// unexpected drop and start a reconnect. The member is emptied before those calls too, so code
// that runs during them no longer finds the old client.
void VoiceChatManager::DropClient() {
    watchdog_.Cancel();
    if (!_roomClient) {
        return;
    }
    Unsubscribe();
    auto client = std::move(_roomClient);
    _roomClient.reset();
    client->Disconnect();
    client->Dispose();
}

// Cancels the earlier watch first, so that two do not stay active together. The client and token
// are parameters rather than captures because the lambda object is gone once the coroutine
// suspends, while parameters live on in the coroutine's frame.
void VoiceChatManager::StartWatchdog() {
    watchdog_.Cancel();
    watchdog_ = engine::CancellationTokenSource::CreateLinkedTokenSource({destroyed_.Token()});
    [](std::shared_ptr<IVoiceRoomClient> client, engine::CancellationToken ct) -> engine::Task<void> {
        try {
            // Cancellation is the ordinary end of the watch, through DropClient or Destroy, so it
            // is swallowed.
            co_await client->AndroidRouteWatchdog(ct);
        } catch (const engine::OperationCanceledException&) {
        }
    }(_roomClient, watchdog_.Token()).Forget();
}

// The match is taken by value because the coroutine goes on after the connect wait, when the
// event's reference may be gone. The self pointer keeps the manager alive until the coroutine
// ends.
engine::Task<void> VoiceChatManager::HandleMatchStart(MatchRoot match) {
    auto self = shared_from_this();
    if (!_tokenManager) {
        VoiceLog::Warn(Ctx, "HandleMatchStart received but tokenManager is null (config missing?).");
        co_return;
    }
    const std::string id = match.matchId;
    // A repeated start is ignored only while a client exists. After a failed token extraction the
    // id is set but there is no client, so another start for the same match goes on and tries
    // again.
    if (!_activeVoiceMatchId.empty() && !id.empty() && id == _activeVoiceMatchId && _roomClient) {
        VoiceLog::Info(Ctx, "HandleMatchStart for match " + id + " ignored; voice already active for this match.");
        co_return;
    }
    // A room still open for another match would stay joined, its microphone live, with nothing left to close it.
    if (_roomClient || !_activeVoiceMatchId.empty()) {
        VoiceLog::Info(Ctx, "HandleMatchStart for match " + id + " while voice of match " + _activeVoiceMatchId +
                                " is up; tearing that down first.");
        TearDownVoice();
    }
    // Kept as well as raised, because InactivityReason reads it later.
    _currentAvailability = EvaluateAvailability(match);
    OnVoiceAvailabilityChanged.Raise(_currentAvailability);
    if (_currentAvailability != VoiceAvailability::Available) {
        VoiceLog::Info(Ctx, base::Format("HandleMatchStart for match {0}, but voice is {1}; skipping connection.", id,
                                         NameOf(_currentAvailability)));
        co_return;
    }
    VoiceLog::Info(Ctx, "HandleMatchStart for match " + id + ".");
    // Set before the connect, because the disconnect handler and the reconnect loop take an empty
    // id to mean that no match is active.
    _activeVoiceMatchId = id;
    VoiceTokenInfo token;
    if (!_tokenManager->TryExtract(&match, token)) {
        VoiceLog::Warn(Ctx, "Token extraction failed for match " + id + "; voice disabled for this match.");
        OnVoiceFailed.Raise(VoiceTokenErrorKind::Missing);
        co_return;
    }
    VoiceLog::Info(Ctx, "Token extracted: room=" + token.RoomName + ", identity=" + token.Identity + ".");
    auto client = CreateRoomClient();
    // Stored before the wait so that a teardown in the meantime can find and close it. The local
    // pointer keeps the client alive and is what the check after the wait compares against.
    _roomClient = client;
    Subscribe(*client);
    VoiceLog::Info(Ctx, "Connecting to voice room " + token.RoomName + "...");
    // The exception is held until the ownership check below has passed, so a connect that fails
    // because its room was torn down raises no failure event.
    std::exception_ptr failure;
    try {
        co_await client->ConnectAsync(token, destroyed_.Token());
    } catch (...) {
        failure = std::current_exception();
    }
    // Say m1 is still connecting when m2 starts: the teardown drops m1's client and m2 stores its
    // own. When m1 resumes, the pointers differ and it leaves m2's room alone.
    if (_roomClient != client) {
        co_return; // torn down or replaced while connecting
    }
    if (!failure) {
        VoiceLog::Info(Ctx, "Connected to room " + token.RoomName + "; voice ready.");
        // Comes before OnVoiceReady, as a listener of that event may tear voice down and the watch
        // would then start on an empty client.
        StartWatchdog();
        OnVoiceReady.Raise();
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const VoiceTokenException& e) {
        VoiceLog::Warn(Ctx, base::Format("Voice connect failed ({0}): {1}", NameOf(e.Kind()), e.what()));
        // A rejected token ends voice for this match. The other failures keep the client, since
        // the reconnect loop makes its attempts on it.
        if (e.Kind() == VoiceTokenErrorKind::Rejected) {
            OnVoiceFailed.Raise(VoiceTokenErrorKind::Rejected);
            TearDownVoice();
        } else {
            OnVoiceFailed.Raise(e.Kind());
            ReconnectLoopAsync().Forget();
        }
    } catch (...) {
        VoiceLog::Warn(Ctx, "Voice connect failed (unexpected).", failure);
        OnVoiceFailed.Raise(VoiceTokenErrorKind::Network);
        ReconnectLoopAsync().Forget();
    }
}

// Acts only when ApplyUpdate reports a new token; other updates end here without touching the
// connection.
engine::Task<void> VoiceChatManager::HandleMatchUpdate(MatchRoot match) {
    auto self = shared_from_this();
    if (!_tokenManager || !IsVoiceActive() || _refreshing) {
        co_return;
    }
    VoiceTokenInfo refreshed;
    if (!_tokenManager->ApplyUpdate(&match, refreshed)) {
        co_return;
    }
    // While this is set, further match updates return early and a new reconnect loop declines to
    // start, so neither begins work on the client this refresh is using.
    _refreshing = true;
    auto client = _roomClient;
    VoiceLog::Info(Ctx, "Reconnecting with rotated token for room " + refreshed.RoomName + "...");
    std::exception_ptr failure;
    try {
        co_await client->ReconnectWithTokenAsync(refreshed, destroyed_.Token());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        VoiceLog::Info(Ctx, "Voice token refreshed via socket update; reconnect complete.");
        OnVoiceTokenRefreshed.Raise();
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const VoiceTokenException& e) {
            VoiceLog::Warn(Ctx, base::Format("Token refresh reconnect failed ({0}): {1}", NameOf(e.Kind()), e.what()));
            OnVoiceFailed.Raise(e.Kind());
        } catch (...) {
            VoiceLog::Warn(Ctx, "Token refresh reconnect failed (unexpected).", failure);
            OnVoiceFailed.Raise(VoiceTokenErrorKind::Network);
        }
    }
    _refreshing = false;
}

// A late end for m1 does not close the room of m2. A null match, or an empty id on either side,
// cannot be compared and leads to teardown.
void VoiceChatManager::HandleMatchEnd(const MatchRoot* match) {
    const std::string incoming = match ? match->matchId : std::string();
    if (!_activeVoiceMatchId.empty() && !incoming.empty() && incoming != _activeVoiceMatchId) {
        VoiceLog::Info(Ctx, "Ignoring stale HandleMatchEnd. incoming=" + incoming + ", active=" + _activeVoiceMatchId + ".");
        return;
    }
    VoiceLog::Info(Ctx, "HandleMatchEnd for match " + incoming + "; tearing down voice.");
    TearDownVoice();
}

// Covers a match scene that closes without an end event. After an ordinary end there is neither a
// client nor an active id, so the unload does not tear down again.
void VoiceChatManager::HandleSceneUnloaded(const std::string& sceneName) {
    if (sceneName != MatchScene || (!_roomClient && _activeVoiceMatchId.empty())) {
        return;
    }
    VoiceLog::Info(Ctx, "Scene '" + sceneName + "' unloaded; tearing down voice as safety net.");
    TearDownVoice();
}

// May be called with no room open. The active id is cleared and the loop stopped before the client
// is dropped, so whatever runs during the drop finds no match to reconnect to.
void VoiceChatManager::TearDownVoice() {
    VoiceLog::Info(Ctx, "Tearing down voice room.");
    _refreshing = false;
    StopReconnectLoop();
    _activeVoiceMatchId.clear();
    _currentAvailability = VoiceAvailability::Unknown;
    DropClient();
    if (_tokenManager) {
        _tokenManager->Invalidate();
    }
    // Moved to a local because a listener may call back into the manager and change the set while
    // it is being walked. Each remaining speaker gets a final silent event with level 0.
    auto speakers = std::move(_activeRemoteSpeakers);
    _activeRemoteSpeakers.clear();
    for (const auto& identity : speakers) {
        OnRemoteParticipantVoiceActivityChanged.Raise(identity, false, 0.0f);
    }
    OnRemoteSpeakingChanged.Raise(false);
    // Raised on every teardown, even when nothing was open, so listeners have to accept repeats.
    OnVoiceStopped.Raise();
    VoiceLog::Info(Ctx, "Voice tear-down complete.");
}

void VoiceChatManager::HandleUnexpectedDisconnect() {
    if (_activeVoiceMatchId.empty()) {
        VoiceLog::Info(Ctx, "Unexpected disconnect received but no active match; ignoring.");
        return;
    }
    VoiceLog::Warn(Ctx, "Unexpected voice disconnect while match is active.");
    // If a listener tears voice down in response, the loop started next finds the empty id at its
    // first check and leaves.
    OnUnexpectedDisconnect.Raise();
    ReconnectLoopAsync().Forget();
}

// Retries the current client with growing waits until an attempt works, the attempts run out, or
// the room ends or changes hands. It declines to start beside a running loop or a token refresh.
engine::Task<void> VoiceChatManager::ReconnectLoopAsync() {
    auto self = shared_from_this();
    if (_reconnecting || _refreshing) {
        VoiceLog::Info(Ctx, "Reconnect loop already running or token refresh in progress; skipping.");
        co_return;
    }
    _reconnecting = true;
    // The loop owns the room only while its number is the latest. If loop 4 is waiting, a stop
    // makes the number 5 and a new loop takes 6; loop 4 then sees 4 against 6 and leaves.
    const int generation = ++reconnectGeneration_;
    reconnectLoop_ = engine::CancellationTokenSource::CreateLinkedTokenSource({destroyed_.Token()});
    // Without an asset the asset's own defaults apply.
    const int attempts = _config ? _config->MaxReconnectAttempts() : 3;
    const float d0 = _config ? _config->ReconnectInitialDelay() : 1.0f;
    const float dmax = _config ? _config->ReconnectMaxDelay() : 5.0f;
    const auto ct = reconnectLoop_.Token();
    bool succeeded = false;
    // Also set on success, so the failure event after the loop is raised only when the attempts
    // ran out.
    bool left = false;
    for (int n = 1; n <= attempts && !left; ++n) {
        if (_activeVoiceMatchId.empty() || !_roomClient || generation != reconnectGeneration_) {
            VoiceLog::Info(Ctx, "Reconnect loop aborted: match ended or room client disposed.");
            left = true;
            break;
        }
        // Doubling with a cap: an initial delay of 0.5 and a maximum of 3 give 0.5, 1, 2 and then
        // 3 in place of 4.
        const float delay = std::min(d0 * std::ldexp(1.0f, n - 1), dmax);
        VoiceLog::Info(Ctx, base::Format("Reconnect attempt {0}/{1} in {2:F1}s...", n, attempts, delay));
        auto client = _roomClient;
        try {
            co_await engine::DelaySeconds(delay, engine::DelayType::DeltaTime, ct);
            // The match may have ended or the client been swapped during the wait, so the first
            // checks are repeated, now also against the client picked before it.
            if (_activeVoiceMatchId.empty() || !_roomClient || _roomClient != client ||
                generation != reconnectGeneration_) {
                VoiceLog::Info(Ctx, "Reconnect loop aborted: match ended during delay.");
                left = true;
                break;
            }
            co_await client->ReconnectAsync(ct);
            if (generation != reconnectGeneration_ || _roomClient != client) {
                VoiceLog::Info(Ctx, "Reconnect loop aborted: the room was replaced during the attempt.");
                left = true;
                break;
            }
            VoiceLog::Info(Ctx, base::Format("Reconnect succeeded on attempt {0}.", n));
            succeeded = true;
            left = true;
        } catch (const engine::OperationCanceledException&) {
            VoiceLog::Info(Ctx, "Reconnect loop cancelled (manager disabled/destroyed or repair).");
            // A loop that was cancelled counts as left, so no failure event is raised for it.
            left = true;
        } catch (const std::exception& e) {
            // Uses up this attempt only; the loop goes on with a longer or capped wait.
            VoiceLog::Warn(Ctx, base::Format("Reconnect attempt {0} failed: {1}", n, e.what()));
        }
    }
    if (!left && !succeeded) {
        VoiceLog::Warn(Ctx, base::Format("Reconnect failed after {0} attempts; giving up.", attempts));
        OnVoiceFailed.Raise(VoiceTokenErrorKind::Network);
    }
    // A first connect that failed never started a watch, so it starts here. One that is still
    // running is replaced.
    if (succeeded && _roomClient) {
        StartWatchdog();
    }
    // An outdated loop leaves the flag alone, because it may by now belong to a newer loop.
    if (generation == reconnectGeneration_) {
        _reconnecting = false;
    }
}

// Does not wait for the old loop to finish; that loop notices at its next check or cancelled wait.
// The flag is cleared at once so that a new loop can start straight away.
void VoiceChatManager::StopReconnectLoop() {
    // A later loop or a repair owns the room now; the stopped loop must not touch it again.
    ++reconnectGeneration_;
    reconnectLoop_.Cancel();
    _reconnecting = false;
}

engine::Task<void> VoiceChatManager::SetMicEnabledAsync(bool enabled) {
    auto self = shared_from_this();
    if (!IsVoiceActive()) {
        VoiceLog::Warn(Ctx, "SetMicEnabledAsync called but voice is not active.");
        co_return;
    }
    // The local pointer keeps the client alive through the wait even if a teardown drops it. An
    // exception from the client passes on to whoever awaits this call.
    auto client = _roomClient;
    co_await client->SetMicEnabledAsync(enabled, destroyed_.Token());
    VoiceLog::Info(Ctx, "Mic set to " + OnOff(enabled) + ".");
}

void VoiceChatManager::SetMicEnabled(bool enabled) { SetMicEnabledAsync(enabled).Forget(); }

engine::Task<bool> VoiceChatManager::ToggleMicAsync() {
    auto self = shared_from_this();
    if (!IsVoiceActive()) {
        VoiceLog::Warn(Ctx, "ToggleMicAsync called but voice is not active.");
        co_return IsMicEnabled();
    }
    // Fixed before the wait, so the result is the state asked for, not one read back from the
    // client.
    const bool wanted = !IsMicEnabled();
    auto client = _roomClient;
    co_await client->SetMicEnabledAsync(wanted, destroyed_.Token());
    VoiceLog::Info(Ctx, "Mic toggled to " + OnOff(wanted) + ".");
    co_return wanted;
}

// Returns the requested state before the change is confirmed. The mic is read first because the
// toggle may already change it before control returns: with the mic on, the result is false.
// Without active voice the present state is returned.
bool VoiceChatManager::ToggleMic() {
    const bool active = IsVoiceActive();
    const bool mic = IsMicEnabled();
    if (!active) {
        return mic;
    }
    ToggleMicAsync().Forget();
    return !mic;
}

void VoiceChatManager::SetRemoteAudioEnabled(bool enabled) {
    if (!IsVoiceActive()) {
        VoiceLog::Warn(Ctx, "SetRemoteAudioEnabled called but voice is not active.");
        return;
    }
    _roomClient->SetRemoteAudioEnabled(enabled);
    VoiceLog::Info(Ctx, std::string("Opponent playback set to ") + (enabled ? "ON" : "muted") + ".");
}

// Takes effect without a wait, unlike the mic. The result is the requested state, or the present
// one when voice is not active.
bool VoiceChatManager::ToggleRemoteAudio() {
    if (!IsVoiceActive()) {
        VoiceLog::Warn(Ctx, "ToggleRemoteAudio called but voice is not active.");
        return IsRemoteAudioEnabled();
    }
    const bool wanted = !IsRemoteAudioEnabled();
    _roomClient->SetRemoteAudioEnabled(wanted);
    VoiceLog::Info(Ctx, std::string("Opponent playback toggled to ") + (wanted ? "ON" : "muted") + ".");
    return wanted;
}

// With an active match and token the client is rebuilt on that same token. Otherwise the last
// started match goes through the whole start again, and with neither the result is false.
engine::Task<bool> VoiceChatManager::ReconnectForRepairAsync(engine::CancellationToken ct) {
    auto self = shared_from_this();
    if (!_activeVoiceMatchId.empty() && _tokenManager && _tokenManager->HasActiveToken()) {
        VoiceLog::Info(Ctx, "ReconnectForRepairAsync: tearing down and reconnecting.");
        if (_reconnecting) {
            VoiceLog::Info(Ctx, "ReconnectForRepairAsync: stopping the reconnect loop first.");
        }
        // Ends a waiting loop before the client is replaced, so it does not make attempts beside
        // the repair.
        StopReconnectLoop();
        try {
            // A full teardown would clear the match id and invalidate the token, and both are
            // still needed for the new connect.
            DropClient();
            // Copied so that the connect keeps its own token while it waits.
            const VoiceTokenInfo token = *_tokenManager->Current();
            auto client = CreateRoomClient();
            _roomClient = client;
            Subscribe(*client);
            co_await client->ConnectAsync(token, ct);
            StartWatchdog();
            VoiceLog::Info(Ctx, "ReconnectForRepairAsync: reconnect complete.");
            OnVoiceReady.Raise();
            co_return true;
        } catch (const std::exception& e) {
            VoiceLog::Warn(Ctx, std::string("ReconnectForRepairAsync failed: ") + e.what());
            // Listeners get Network whatever the cause. The new client stays in place, and the
            // next repair or teardown drops it.
            OnVoiceFailed.Raise(VoiceTokenErrorKind::Network);
            co_return false;
        }
    }
    auto match = match_.lock();
    if (match && match->LastStartedMatch && !match->LastStartedMatch->matchId.empty()) {
        const MatchRoot last = *match->LastStartedMatch;
        VoiceLog::Info(Ctx, "ReconnectForRepairAsync: no active voice for match " + last.matchId +
                                "; booting from LastStartedMatch.");
        // The repair succeeded only when the room is really joined, not when the start road merely began.
        co_await HandleMatchStart(last);
        co_return IsVoiceActive();
    }
    VoiceLog::Warn(Ctx, "ReconnectForRepairAsync called but no active match and no LastStartedMatch to recover from.");
    co_return false;
}

} // namespace Morvix::MorvixApp::Network::Voice

namespace Morvix::MorvixApp::Network::Voice {

// Returns an empty string while voice is active. The availability result comes before the
// connection state; Available and Unknown have no text of their own, so after a teardown, which
// resets it to Unknown, the connection state decides.
std::string VoiceChatManager::InactivityReason() const {
    if (IsVoiceActive()) {
        return {};
    }
    switch (_currentAvailability) {
    case VoiceAvailability::UnavailableLocalDisabled: return "ویس خاموش";
    case VoiceAvailability::UnavailableOpponentBot: return "ویس حریف غیرفعال";
    case VoiceAvailability::UnavailableGuest: return "فعالسازی ویس چت با ثبت شماره موبایل";
    default: break;
    }
    switch (ConnectionState()) {
    case VoiceConnectionState::Connecting: return "در حال اتصال...";
    // A room can be connected while voice is not active, so this gives the same general text as
    // the last return.
    case VoiceConnectionState::Connected: return "ویس فعال نیست";
    case VoiceConnectionState::Reconnecting: return "اتصال مجدد...";
    case VoiceConnectionState::Disconnected: return "ویس قطع شد";
    case VoiceConnectionState::Failed: return "اتصال ویس ناموفق";
    case VoiceConnectionState::Disabled: break;
    }
    return "ویس فعال نیست";
}

} // namespace Morvix::MorvixApp::Network::Voice
