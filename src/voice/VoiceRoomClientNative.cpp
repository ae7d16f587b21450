/*
 * Joins a voice room by exchanging JSON requests over a Janus session, while the sound itself runs
 * through a separate media session on a shared audio device. ConnectCore builds these parts in
 * order and publishes the media session only when the join has succeeded. Microphone changes and
 * reconnects queue behind each other through EnterSerial; a reconnect drops the room, connects
 * again and then restores the microphone. Session and media callbacks hold only weak references to
 * the client. A lost room stays in place, stopped, until a reconnect or a teardown removes it.
 */
#include "voice/VoiceRoomClientNative.h"

#include "base/Format.h"
#include "engine/core/MainThread.h"
#include "voice/VoiceLog.h"
#include "voice/VoiceTokenException.h"
#include "voice/janus/JanusSession.h"
#include "voice/media/MediaSession.h"
#include "voice/media/SdlAudioDevice.h"

#include <cmath>

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoiceRoomClientNative";
// A join refused with this code becomes a Rejected error; a join refused with another code becomes
// a Network error.
constexpr int UnauthorizedCode = 489;
constexpr float LevelStep = 0.05f;
// The floor for a stored speaking level. A stored 0 would count as not speaking, and the same
// speaker would then be announced as new on each update.
constexpr float MinSpeakingLevel = 0.001f;
constexpr std::string_view PublishFailed = "PublishTrack failed; the room rejected the local mic track.";
constexpr std::string_view Published = "Mic track \"mic\" published (muted by default; echo cancellation, noise "
                                       "suppression and gain control on; recording started).";
constexpr std::string_view PublishStart =
    "Starting ADM recording for mic track publish (requests Android mic permission)...";

using Json = pool::json::Json;

// Ids may arrive as text or as integers, so both become text before they are compared: 42 turns
// into "42". Other types give an empty string, which AddParticipants skips.
std::string IdText(const Json& j) {
    if (j.is_string()) {
        return j.get<std::string>();
    }
    if (j.is_number_integer()) {
        return std::to_string(j.get<std::int64_t>());
    }
    return {};
}
// Built outside the coroutines: GCC 12 cannot keep a braced JSON literal alive across a suspension.
Json ConfigureBody(bool muted) {
    Json body = Json::object();
    body["request"] = "configure";
    body["muted"] = muted;
    return body;
}

// The identity doubles as the participant id, which is what later lets the client recognise itself
// in participant lists and kick notices. The rtp part is the local address the media session has
// opened. Joining muted matches the microphone state that ConnectCore sets afterwards.
Json JoinBody(const VoiceTokenInfo& token, const std::string& ip, std::uint16_t port) {
    Json rtp = Json::object();
    rtp["ip"] = ip;
    rtp["port"] = port;
    rtp["payload_type"] = Media::MediaSession::PayloadType;
    Json body = Json::object();
    body["request"] = "join";
    body["room"] = token.RoomName;
    body["id"] = token.Identity;
    body["display"] = token.Identity;
    body["token"] = token.Token;
    body["muted"] = true;
    body["rtp"] = std::move(rtp);
    return body;
}
} // namespace

// Empty factories are replaced by the desktop defaults. The object must be owned by a shared_ptr,
// because ConnectCore builds its callbacks on weak_from_this and they would do nothing otherwise.
std::shared_ptr<VoiceRoomClientNative> VoiceRoomClientNative::Create(DeviceFactory devices, RouteFactory routes) {
    if (!devices) {
        devices = [] { return std::make_shared<Media::SdlAudioDevice>(); };
    }
    if (!routes) {
        routes = [] { return std::make_shared<DesktopAudioRoute>(); };
    }
    return std::shared_ptr<VoiceRoomClientNative>(new VoiceRoomClientNative(std::move(devices), std::move(routes)));
}

VoiceRoomClientNative::VoiceRoomClientNative(DeviceFactory devices, RouteFactory routes)
    : deviceFactory_(std::move(devices)), routeFactory_(std::move(routes)) {}

// If Dispose has not run yet, listeners can still receive the change to Disabled from here. The
// weak references held by callbacks can no longer be locked at this point.
VoiceRoomClientNative::~VoiceRoomClientNative() { Dispose(); }

std::uint64_t VoiceRoomClientNative::PacketsReceived() const { return media_ ? media_->PacketsReceived() : 0; }

void VoiceRoomClientNative::SetConnectionState(VoiceConnectionState state) {
    // Setting the current state again is silent. A real change is stored before the event goes
    // out, so a listener that asks for the state sees the new one.
    if (state == connectionState_) {
        return;
    }
    VoiceLog::Info(Ctx, base::Format("Connection state: {0} → {1}.", NameOf(connectionState_), NameOf(state)));
    connectionState_ = state;
    OnConnectionStateChanged.Raise(state);
}

// A queue made of completion sources. Each caller takes the current tail, puts its own in place
// and waits for the one before: with A running, B waits for A and C waits for B. The swap comes
// before the wait, so two callers cannot follow the same predecessor. The caller must complete the
// returned gate on success and on failure, or everyone behind it waits forever.
engine::Task<std::shared_ptr<engine::CompletionSource<void>>> VoiceRoomClientNative::EnterSerial() {
    auto previous = serialTail_;
    auto mine = std::make_shared<engine::CompletionSource<void>>();
    serialTail_ = mine;
    if (previous && !previous->IsCompleted()) {
        co_await previous->GetTask();
    }
    co_return mine;
}

engine::Task<void> VoiceRoomClientNative::ConnectAsync(VoiceTokenInfo token, engine::CancellationToken ct) {
    return ConnectCore(std::move(token), ct);
}

// Expects that no earlier room is still in use; the reconnects drop theirs first. A disposed
// client or an invalid token throws before anything has changed.
engine::Task<void> VoiceRoomClientNative::ConnectCore(VoiceTokenInfo token, engine::CancellationToken ct) {
    if (_disposed) {
        throw ObjectDisposedException("VoiceRoomClientNative");
    }
    if (!token.IsValid()) {
        throw ArgumentException("Token is invalid.", "token");
    }
    // Stored before the attempt, so a reconnect can use the same token even when this connect
    // fails.
    _token = token;
    VoiceLog::Info(Ctx, "ConnectAsync: room=" + _token.RoomName + ", identity=" + _token.Identity +
                            ", server=" + _token.ServerUrl + ".");
    // Created on the first connect and kept when a reconnect drops the room. Only a full teardown
    // releases the device, after which the next connect builds a new one.
    if (!_platformAudio) {
        _platformAudio = deviceFactory_();
        VoiceLog::Info(Ctx, base::Format("Audio device module: {0} recording, {1} playout devices.",
                                         _platformAudio->RecordingDevices(), _platformAudio->PlayoutDevices()));
        _platformAudio->SelectRecordingDevice(0);
        _platformAudio->SelectPlayoutDevice(0);
        _platformAudioController = std::make_shared<PlatformAudioController>(_platformAudio, routeFactory_());
        _platformAudioController->Initialize();
    }
    // A previous Disconnect leaves this flag set, and HandleRoomLost would then ignore the loss of
    // the new room.
    _intentionalDisconnect = false;
    // The client owns the session and the media that store these callbacks; a strong reference in
    // them would form a cycle and keep the client alive.
    std::weak_ptr<VoiceRoomClientNative> weak = weak_from_this();
    auto room = Janus::JanusSession::Create(Janus::JanusSession::Handlers{
        [weak](const Json& data) {
            if (auto self = weak.lock()) {
                self->HandlePluginEvent(data);
            }
        },
        [weak](const std::string& reason) {
            if (auto self = weak.lock()) {
                self->HandleRoomLost(reason);
            }
        }});
    // The local copy keeps the session alive during the waits below and lets the code notice that
    // the member has been replaced or cleared meanwhile.
    _room = room;
    SetConnectionState(VoiceConnectionState::Connecting);

    const std::string roomName = _token.RoomName;
    try {
        co_await room->ConnectAsync(_token.ServerUrl, ct);
        auto media = std::make_unique<Media::MediaSession>(
            *_platformAudio,
            Media::MediaSession::Callbacks{
                [weak](bool speaking, float level) {
                    // The work moves to the main thread because the handlers read remote_ and
                    // raise events without a lock. The test is made again there, since the client
                    // can be gone or the room lost between posting and running.
                    engine::MainThread::Post([weak, speaking, level] {
                        if (auto self = weak.lock(); self && self->isConnected_) {
                            std::vector<std::string> speakers;
                            if (speaking) {
                                // The level belongs to the mixed stream, which does not tell who
                                // is talking, so all remote participants are reported with the
                                // same level. With one opponent this is exact; with two, both
                                // count as speaking.
                                speakers.assign(self->remote_.begin(), self->remote_.end());
                            }
                            self->HandleActiveSpeakersChanged(speakers, level);
                        }
                    });
                },
                [weak](VoiceConnectionQuality q) {
                    engine::MainThread::Post([weak, q] {
                        if (auto self = weak.lock(); self && self->isConnected_) {
                            self->HandleConnectionQualityChanged(q, self->_token.Identity);
                        }
                    });
                }});
        std::string localIp;
        std::uint16_t localPort = 0;
        std::string error;
        // Opening comes before the join because the request has to carry the local address and
        // port that Open fills in.
        if (!media->Open(room->Host(), localIp, localPort, error)) {
            throw VoiceTokenException(VoiceTokenErrorKind::Network, "voice media: " + error);
        }
        const Json reply = co_await room->RequestAsync(JoinBody(_token, localIp, localPort), ct);
        // A teardown can run while the join is waiting. Going on would attach media to a room that
        // has already been closed.
        if (_room != room) {
            throw engine::OperationCanceledException("the room was torn down while joining");
        }
        // A refusal arrives as an ordinary reply with an error code, not as an exception, so it
        // has to be checked here. A code that is not an integer counts as 0 and ends as a Network
        // error.
        if (const auto code = reply.find("error_code"); code != reply.end()) {
            const int value = code->is_number_integer() ? code->get<int>() : 0;
            const std::string why = reply.value("error", std::string());
            if (value == UnauthorizedCode) {
                throw VoiceTokenException(VoiceTokenErrorKind::Rejected,
                                          "The voice server rejected the token for room " + roomName + ": " + why);
            }
            throw VoiceTokenException(VoiceTokenErrorKind::Network,
                                      base::Format("The voice server refused the join ({0}): {1}", value, why));
        }
        const auto rtp = reply.find("rtp");
        if (rtp == reply.end() || !rtp->is_object() || !rtp->contains("port")) {
            throw VoiceTokenException(VoiceTokenErrorKind::Network, "The voice server gave no media address.");
        }
        std::string remoteIp = rtp->value("ip", std::string());
        if (remoteIp.empty() || remoteIp == "0.0.0.0") {
            remoteIp = room->Host();
        }
        if (!media->SetRemote(remoteIp, static_cast<std::uint16_t>(rtp->value("port", 0)), error)) {
            throw VoiceTokenException(VoiceTokenErrorKind::Network, "voice media: " + error);
        }
        // Participants of the previous room must not survive. While isConnected_ is false
        // AddParticipants only records names; they are announced further down.
        remote_.clear();
        if (const auto list = reply.find("participants"); list != reply.end()) {
            AddParticipants(*list);
        }
        // Playback is set before Start, so a player who muted the opponent hears nothing in
        // between.
        media->SetPlayback(_remoteAudioEnabled);
        media->Start();
        // Handed over last: when an earlier step throws, the local object is destroyed and media_
        // is left untouched.
        media_ = std::move(media);
    } catch (const VoiceTokenException& e) {
        VoiceLog::Warn(Ctx, "Connect to room " + roomName + " failed: " + e.what());
        SetConnectionState(VoiceConnectionState::Failed);
        throw;
    } catch (const std::exception& e) {
        VoiceLog::Warn(Ctx, "Connect to room " + roomName + " failed: " + e.what());
        SetConnectionState(VoiceConnectionState::Failed);
        throw;
    }

    VoiceLog::Info(Ctx, "Room " + roomName + " connected; preparing local audio.");
    _micEnabled = false;
    _micTrackPublished = false;
    // The mixed stream of the room is the remote audio track; it plays through the device module.
    if (remote_.empty()) {
        VoiceLog::Info(Ctx, "No pre-existing remote audio tracks found; waiting for TrackSubscribed events.");
    } else {
        for (const auto& identity : remote_) {
            VoiceLog::Info(Ctx, "Found pre-existing remote audio track from " + identity + " " +
                                    base::Format("(sid={0}, subscribed={1}); plays via ADM (enabled={2}).", roomName,
                                                 true, _remoteAudioEnabled));
            OnRemoteAudio.Raise(identity, roomName);
        }
    }
    // The second count adds the local player: one remote participant makes two in total.
    VoiceLog::Info(Ctx, base::Format("Room {0}: {1} remote participants, {2} participants, state Connected.", roomName,
                                     remote_.size(), remote_.size() + 1));
    // Set before the state change and OnConnected, because a listener may switch the microphone on
    // at once and publishing needs this flag. The events for participants already present have
    // gone out by then.
    isConnected_ = true;
    SetConnectionState(VoiceConnectionState::Connected);
    VoiceLog::Info(Ctx, "Room " + roomName + " ready; remote audio plays via the ADM. " +
                            base::Format("Mic publishing allowed={0}.", true));
    OnConnected.Raise();
}

// Takes full or partial lists. The local identity, entries without a usable id and known
// participants are skipped, so receiving the same list twice raises no second event.
void VoiceRoomClientNative::AddParticipants(const Json& list) {
    if (!list.is_array()) {
        return;
    }
    for (const auto& p : list) {
        if (!p.is_object()) {
            continue;
        }
        const std::string id = IdText(p.value("id", Json()));
        if (id.empty() || id == _token.Identity || remote_.count(id)) {
            continue;
        }
        remote_.insert(id);
        if (isConnected_) {
            VoiceLog::Info(Ctx, "Remote audio track subscribed from participant " + id + "; " +
                                    base::Format("plays via ADM (enabled={0}).", _remoteAudioEnabled));
            OnRemoteAudio.Raise(id, _token.RoomName);
        }
    }
}

void VoiceRoomClientNative::HandlePluginEvent(const Json& data) {
    const std::string kind = data.value("audiobridge", std::string());
    // Nothing else in the message matters once the room is gone, hence the early return.
    if (kind == "destroyed") {
        HandleRoomLost("the room was destroyed");
        return;
    }
    if (const auto list = data.find("participants"); list != data.end()) {
        AddParticipants(*list);
    }
    if (const auto leaving = data.find("leaving"); leaving != data.end()) {
        const std::string id = IdText(*leaving);
        if (remote_.erase(id) > 0) {
            VoiceLog::Info(Ctx, "Remote audio track unsubscribed from " + id + " (sid=" + _token.RoomName + ").");
        }
        HandleParticipantDisconnected(id);
    }
    // Only a kick of the local identity ends the room; a notice about someone else does nothing
    // here.
    if (const auto kicked = data.find("kicked"); kicked != data.end() && IdText(*kicked) == _token.Identity) {
        HandleRoomLost("kicked from the room");
    }
}

// Marks the room as dead without removing it: session, media object and token stay for a later
// teardown or reconnect. _micEnabled is deliberately untouched, since the reconnect reads the
// player's choice from it. A second report for the same room stops at the guard because the first
// one cleared isConnected_. The event comes last, when a listener can start a reconnect on settled
// state.
void VoiceRoomClientNative::HandleRoomLost(const std::string& reason) {
    VoiceLog::Info(Ctx, "Room state changed: disconnected (" + reason + ").");
    // A room that never connected reports its failure through the connect itself.
    if (_intentionalDisconnect || connectionState_ == VoiceConnectionState::Disconnected || !isConnected_) {
        return;
    }
    // A lost room carries nothing: the microphone and playback must not look live.
    isConnected_ = false;
    if (media_) {
        media_->Stop();
    }
    SetConnectionState(VoiceConnectionState::Failed);
    VoiceLog::Warn(Ctx, "Room " + _token.RoomName + " disconnected without a requested disconnect.");
    OnUnexpectedDisconnect.Raise();
}

engine::Task<void> VoiceRoomClientNative::SetMicEnabledAsync(bool enabled, engine::CancellationToken ct) {
    auto gate = co_await EnterSerial();
    // An explicit choice replaces what a failed reconnect remembered. Without this, a player who
    // switches off after such a failure would get the microphone back at the next reconnect, which
    // tests _micEnabled || micWanted_.
    micWanted_ = false;
    try {
        co_await SetMicCore(enabled, ct);
    } catch (...) {
        gate->TrySetResult();
        throw;
    }
    gate->TrySetResult();
}

// Starts the change without waiting, so the caller learns the outcome from OnMicEnabled and not
// from this call.
void VoiceRoomClientNative::SetMicEnabled(bool enabled) {
    auto task = SetMicEnabledAsync(enabled, {});
    task.Forget();
}

// The track is published on the first enable in each room; later switches only mute, record and
// send. Callers must already hold the serial gate. If publishing throws, nothing after it runs and
// the microphone stays off.
engine::Task<void> VoiceRoomClientNative::SetMicCore(bool enabled, engine::CancellationToken ct) {
    bool justPublished = false;
    if (enabled && !_micTrackPublished) {
        co_await PublishMicTrackAsync(ct);
        OnMicTrackPublished.Raise();
        justPublished = true;
    }
    _micEnabled = enabled;
    if (_micTrack) {
        SendMute(!enabled);
    }
    if (_platformAudio) {
        // Switching off stops the recording but keeps the track published, so the next enable
        // needs no new publish.
        if (!enabled) {
            _platformAudio->StopRecording();
        } else if (!justPublished) {
            // Skipped right after publishing, which has already started the recording and applied
            // the route.
            if (!_platformAudio->StartRecording()) {
                throw VoiceTokenException(VoiceTokenErrorKind::Network, "the microphone could not be started");
            }
            if (_platformAudioController) {
                _platformAudioController->ApplyRoute();
            }
        }
    }
    if (media_) {
        media_->SetSending(enabled && _micTrackPublished);
    }
    VoiceLog::Info(Ctx, base::Format("SetMicEnabledAsync({0}) — track muted={1}, ADM recording={2}, justPublished={3}.",
                                     enabled, !enabled, enabled ? "on" : "off", justPublished));
    OnMicEnabled.Raise(enabled);
}

// Recording starts first, then the room is asked to accept a muted track. A refusal stops the
// recording again and clears the track flag, so the next enable tries from the beginning. Success
// leaves the track muted; SetMicCore unmutes it.
engine::Task<void> VoiceRoomClientNative::PublishMicTrackAsync(engine::CancellationToken ct) {
    VoiceLog::Info(Ctx, PublishStart);
    if (!_platformAudio || !_platformAudio->StartRecording()) {
        throw VoiceTokenException(VoiceTokenErrorKind::Network, "the microphone could not be started");
    }
    if (_platformAudioController) {
        _platformAudioController->ApplyRoute();
    }
    _micSource = true;
    _micTrack = true;
    _micEnabled = false;
    // A copy, so the session outlives the wait even if a teardown clears the member.
    auto room = _room;
    Json reply;
    bool failed = !room || !isConnected_;
    if (!failed) {
        reply = co_await room->RequestAsync(ConfigureBody(true), ct);
        failed = reply.contains("error_code");
    }
    if (failed) {
        VoiceLog::Warn(Ctx, PublishFailed);
        _platformAudio->StopRecording();
        _micTrack = false;
        throw VoiceTokenException(VoiceTokenErrorKind::Rejected, std::string(PublishFailed));
    }
    _micTrackPublished = true;
    VoiceLog::Info(Ctx, Published);
}

void VoiceRoomClientNative::SendMute(bool muted) {
    if (!_room || !isConnected_) {
        return;
    }
    // The room and the flag are passed as parameters, not captured: parameters are kept in the
    // coroutine frame, while captures would die with the temporary lambda at the end of this
    // statement. Failures end in a warning because nobody waits for this task.
    auto task = [](std::shared_ptr<Janus::JanusSession> room, bool m) -> engine::Task<void> {
        try {
            const Json reply = co_await room->RequestAsync(ConfigureBody(m), {});
            if (reply.contains("error_code")) {
                VoiceLog::Warn(Ctx, "The room refused a mute change: " + reply.value("error", std::string()));
            }
        } catch (const std::exception& e) {
            VoiceLog::Warn(Ctx, std::string("Mute change not delivered: ") + e.what());
        }
    }(_room, muted);
    task.Forget();
}

// The choice is kept even without a media session, and the next connect applies it. The event goes
// out even when the value is the same as before.
void VoiceRoomClientNative::SetRemoteAudioEnabled(bool enabled) {
    _remoteAudioEnabled = enabled;
    ApplyRemoteAudioMuteState();
    VoiceLog::Info(Ctx, base::Format("SetRemoteAudioEnabled({0}) — opponent playback {1}.", enabled,
                                     enabled ? "unmuted" : "muted"));
    OnRemoteAudioEnabledChanged.Raise(enabled);
}

void VoiceRoomClientNative::ApplyRemoteAudioMuteState() {
    if (media_) {
        media_->SetPlayback(_remoteAudioEnabled);
    }
}

// Compares the new speakers with the levels reported last and raises events only for differences.
void VoiceRoomClientNative::HandleActiveSpeakersChanged(const std::vector<std::string>& speakers, float level) {
    if (!_room) {
        return;
    }
    std::set<std::string> current;
    for (const auto& identity : speakers) {
        if (identity.empty() || !remote_.count(identity)) {
            continue;
        }
        current.insert(identity);
        // The comparison is with the last reported level, not the last measured one, so slow drift
        // still gets through: from 0.30, a level of 0.33 is ignored, but 0.36 differs by 0.06 and
        // is reported.
        const auto it = _remoteSpeakerLevels.find(identity);
        const bool held = it != _remoteSpeakerLevels.end() && it->second > 0;
        // Small wobbles of the level are not worth an event each.
        if (!held || std::abs(it->second - level) >= LevelStep) {
            _remoteSpeakerLevels[identity] = std::max(level, MinSpeakingLevel);
            OnRemoteParticipantVoiceActivityChanged.Raise(identity, true, level);
        }
    }
    for (auto it = _remoteSpeakerLevels.begin(); it != _remoteSpeakerLevels.end();) {
        if (!current.count(it->first)) {
            // Copied because erase destroys the key. The iterator has already moved on when the
            // event is raised.
            const std::string identity = it->first;
            it = _remoteSpeakerLevels.erase(it);
            OnRemoteParticipantVoiceActivityChanged.Raise(identity, false, 0.0f);
        } else {
            ++it;
        }
    }
    const bool aggregate = !current.empty();
    // Raised only when the overall answer flips: a second speaker joining the first causes no
    // event.
    if (aggregate != _lastAggregateRemoteSpeaking) {
        _lastAggregateRemoteSpeaking = aggregate;
        OnRemoteSpeakingChanged.Raise(aggregate);
    }
}

// Ends the speaking state of someone who leaves at once, without waiting for the next level
// update. If that was the last speaker, the overall flag also turns false.
void VoiceRoomClientNative::HandleParticipantDisconnected(const std::string& identity) {
    if (!identity.empty() && _remoteSpeakerLevels.erase(identity) > 0) {
        OnRemoteParticipantVoiceActivityChanged.Raise(identity, false, 0.0f);
    }
    const bool aggregate = !_remoteSpeakerLevels.empty();
    if (aggregate != _lastAggregateRemoteSpeaking) {
        _lastAggregateRemoteSpeaking = aggregate;
        OnRemoteSpeakingChanged.Raise(aggregate);
    }
    VoiceLog::Info(Ctx, "Participant " + identity + " disconnected; keeping room open (match flow handles end-of-match).");
}

void VoiceRoomClientNative::HandleConnectionQualityChanged(VoiceConnectionQuality quality, const std::string& identity) {
    VoiceLog::Info(Ctx, base::Format("Connection quality changed to {0} for participant {1}.", NameOf(quality), identity));
    // Only the local player's quality is stored, while the event is raised for whichever identity
    // was passed in.
    if (identity == _token.Identity) {
        connectionQuality_ = quality;
    }
    OnConnectionQualityChanged.Raise(quality, identity);
}

void VoiceRoomClientNative::ResetRemoteSpeakingState() {
    // The levels move to a local map first, so listeners that change the member cannot disturb the
    // loop. A moved-from map has unspecified content, hence the explicit clear.
    auto levels = std::move(_remoteSpeakerLevels);
    _remoteSpeakerLevels.clear();
    for (const auto& [identity, _] : levels) {
        OnRemoteParticipantVoiceActivityChanged.Raise(identity, false, 0.0f);
    }
    if (_lastAggregateRemoteSpeaking) {
        _lastAggregateRemoteSpeaking = false;
        OnRemoteSpeakingChanged.Raise(false);
    }
}

// Removes what belongs to one room and keeps the audio device, the token, the playback choice and
// micWanted_. It clears _micEnabled, so a caller that wants to restore the microphone must read it
// beforehand. The null tests allow repeated calls.
void VoiceRoomClientNative::DropRoom() {
    ResetRemoteSpeakingState();
    if (_platformAudio) {
        _platformAudio->StopRecording();
    }
    _micEnabled = false;
    if (media_) {
        media_->Stop();
        media_.reset();
    }
    if (_room) {
        // Closed explicitly because a waiting connect or request may hold its own reference, and
        // resetting the member would then not end the session.
        _room->Close();
    }
    _room.reset();
    _micTrack = false;
    _micTrackPublished = false;
    _micSource = false;
    remote_.clear();
}

void VoiceRoomClientNative::TearDownRoom() {
    VoiceLog::Info(Ctx, "Full teardown: room + platform audio.");
    DropRoom();
    _platformAudioController.reset();
    _platformAudio.reset();
    isConnected_ = false;
    SetConnectionState(VoiceConnectionState::Disabled);
}

// Leaves the connection state alone, so during a reconnect of a live room listeners see Connected
// change to Connecting without Disabled in between.
void VoiceRoomClientNative::TearDownRoomKeepPlatformAudio() {
    DropRoom();
    isConnected_ = false;
    VoiceLog::Info(Ctx, "Room disconnected; the audio device module stays for the reconnect.");
}

void VoiceRoomClientNative::Disconnect() {
    VoiceLog::Info(Ctx, "Disconnect requested.");
    // Set before the teardown, so that a loss reported while the room closes is not taken for an
    // unexpected one. Listeners see Disconnected first and then Disabled, which is the final
    // state.
    _intentionalDisconnect = true;
    SetConnectionState(VoiceConnectionState::Disconnected);
    TearDownRoom();
    isConnected_ = false;
    OnDisconnected.Raise();
}

void VoiceRoomClientNative::Dispose() {
    if (_disposed) {
        return;
    }
    // Set first, so a call to Dispose from a listener during the teardown returns at once. Unlike
    // Disconnect, this raises no OnDisconnected.
    _disposed = true;
    _intentionalDisconnect = true;
    VoiceLog::Info(Ctx, "Dispose.");
    TearDownRoom();
}

engine::Task<void> VoiceRoomClientNative::ReconnectAsync(engine::CancellationToken ct) {
    auto gate = co_await EnterSerial();
    try {
        co_await ReconnectCore(ct);
    } catch (...) {
        gate->TrySetResult();
        throw;
    }
    gate->TrySetResult();
}

engine::Task<void> VoiceRoomClientNative::ReconnectCore(engine::CancellationToken ct) {
    if (_disposed) {
        throw ObjectDisposedException("VoiceRoomClientNative");
    }
    if (!_token.IsValid()) {
        throw engine::InvalidOperationException("No valid token to reconnect with.");
    }
    // A reconnect that failed left the microphone off; the player's choice still holds for the next one.
    const bool wasMic = _micEnabled || micWanted_;
    const bool wasRemote = _remoteAudioEnabled;
    micWanted_ = wasMic;
    VoiceLog::Info(Ctx, base::Format("ReconnectAsync: room={0}, preserving micEnabled={1}, remoteAudioEnabled={2}.",
                                     _token.RoomName, wasMic, wasRemote));
    // Comes after the choices were read, because dropping the room clears _micEnabled.
    TearDownRoomKeepPlatformAudio();
    co_await ConnectCore(_token, ct);
    _remoteAudioEnabled = wasRemote;
    ApplyRemoteAudioMuteState();
    if (wasMic) {
        // Calls the core directly: this coroutine already holds the gate, and SetMicEnabledAsync
        // would wait for it forever.
        co_await SetMicCore(true, ct);
    }
    // Cleared only after full success. If the connect or the microphone step throws, the wish
    // stays set for the next attempt.
    micWanted_ = false;
    VoiceLog::Info(Ctx, "Reconnect complete; mic and opponent-audio state restored.");
}

engine::Task<void> VoiceRoomClientNative::ReconnectWithTokenAsync(VoiceTokenInfo newToken, engine::CancellationToken ct) {
    auto gate = co_await EnterSerial();
    try {
        co_await ReconnectWithTokenCore(std::move(newToken), ct);
    } catch (...) {
        gate->TrySetResult();
        throw;
    }
    gate->TrySetResult();
}

engine::Task<void> VoiceRoomClientNative::ReconnectWithTokenCore(VoiceTokenInfo newToken, engine::CancellationToken ct) {
    if (_disposed) {
        throw ObjectDisposedException("VoiceRoomClientNative");
    }
    // Checked before the teardown, so an invalid token leaves the present room running.
    if (!newToken.IsValid()) {
        throw ArgumentException("New token is invalid.", "newToken");
    }
    const bool wasMic = _micEnabled || micWanted_;
    micWanted_ = wasMic;
    VoiceLog::Info(Ctx, base::Format("ReconnectWithTokenAsync: room={0}, preserving micEnabled={1}.",
                                     newToken.RoomName, wasMic));
    TearDownRoomKeepPlatformAudio();
    // ConnectCore stores the new token, so later plain reconnects use it too. Playback needs no
    // restoring here, since its setting survives the drop and is applied to the new media session.
    co_await ConnectCore(std::move(newToken), ct);
    if (wasMic) {
        co_await SetMicCore(true, ct);
    }
    micWanted_ = false;
    VoiceLog::Info(Ctx, "Reconnect complete; mic state restored.");
}

engine::Task<void> VoiceRoomClientNative::AndroidRouteWatchdog(engine::CancellationToken ct) {
    // The controller stays alive while its watchdog waits; disposal ends the loop at its next test.
    auto controller = _platformAudioController;
    // Before the first connect and after a full teardown there is no controller, and the watchdog
    // ends immediately; it has to be started again once a connect has built one.
    if (!controller) {
        co_return;
    }
    co_await controller->AndroidRouteWatchdog(ct);
}

} // namespace Morvix::MorvixApp::Network::Voice
