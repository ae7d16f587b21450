// The voice parts that need no server: the token manager, the audio route ranks, the voice log, and the jitter
// buffer and RTP reader under the media.

#include "FrameLoop.h"
#include "engine/core/Log.h"
#include "net/auth/Authenticator.h"
#include "voice/PlatformAudioController.h"
#include "voice/VoiceLog.h"
#include "voice/VoiceTokenManager.h"
#include "voice/media/IAudioDevice.h"
#include "voice/media/JitterBuffer.h"
#include "voice/media/VoiceProcessing.h"
#include "voice/media/RtpPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

namespace Voice = Morvix::MorvixApp::Network::Voice;
namespace GameSockets = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets;
using Voice::VoiceTokenErrorKind;
using Voice::VoiceTokenException;

// An empty token stands for a player without one. The bot flag is assigned only for bots and
// otherwise keeps the default of the model.
GameSockets::Player PlayerOf(std::string id, std::string token, bool bot = false) {
    GameSockets::Player p;
    p.id = std::move(id);
    p.voiceChatToken = std::move(token);
    if (bot) {
        p.isBot = true;
    }
    return p;
}

GameSockets::MatchRoot MatchOf(std::string id, std::vector<GameSockets::Player> players) {
    GameSockets::MatchRoot m;
    m.matchId = std::move(id);
    m.players = std::move(players);
    return m;
}

// Makes "me" the local player for each test. The user is held by the static Authenticator, so
// TearDown clears it to keep it from reaching later tests.
class VoiceTokenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "me";
        Tavrin::Network::Auth::Authenticator::SetUser(user);
    }
    void TearDown() override { Tavrin::Network::Auth::Authenticator::SetUser(nullptr); }

    engine::LogCapture log;
    std::shared_ptr<Voice::VoiceChatConfig> config =
        std::make_shared<Voice::VoiceChatConfig>("ws://voice.test/", true, 3, 1.0f, 5.0f);
    Voice::VoiceTokenManager tokens{config};
};

// Each row holds one faulty match and goes through the three entry points: the applicability
// check, Extract, which throws, and TryExtract, which returns false for the same input.
TEST_F(VoiceTokenManagerTest, ExtractFailsWithTheKindAndMessageOfEachFault) {
    struct Case {
        const char* name;
        std::optional<GameSockets::MatchRoot> match;
        // Applicability is a separate answer from success: the "no token" row has two human
        // players, so voice applies although its extraction fails.
        bool applicable;
        VoiceTokenErrorKind kind;
        std::string message;
        // A missing value is logged as a warning, while a bot in the match is a normal state and
        // stays out of the warnings.
        bool warned;
    };
    const Case cases[] = {
        {"no match", std::nullopt, false, VoiceTokenErrorKind::Missing, "MatchRoot is null.", true},
        {"no id", MatchOf("", {PlayerOf("me", "t")}), false, VoiceTokenErrorKind::Missing,
         "MatchRoot.matchId is empty.", true},
        {"not in match", MatchOf("m", {PlayerOf("you", "t")}), false, VoiceTokenErrorKind::Missing,
         "Local player not found in match.", true},
        {"local bot", MatchOf("m", {PlayerOf("me", "t", true), PlayerOf("you", "u")}), false,
         VoiceTokenErrorKind::NotApplicable, "Local player is a bot; voice not applicable.", false},
        {"bot opponent", MatchOf("m", {PlayerOf("me", "t"), PlayerOf("bot", "", true)}), false,
         VoiceTokenErrorKind::NotApplicable, "Opponent is a bot; voice not applicable.", false},
        {"no token", MatchOf("m", {PlayerOf("me", ""), PlayerOf("you", "u")}), true, VoiceTokenErrorKind::Missing,
         "voiceChatToken missing on player me for match m.", true},
    };
    for (const auto& c : cases) {
        // Cleared for each row, or a warning from an earlier row would satisfy or spoil the check
        // of this one.
        log.Clear();
        // An absent match becomes a null pointer; the others point into the table, which outlives
        // the calls.
        const GameSockets::MatchRoot* match = c.match ? &*c.match : nullptr;
        EXPECT_EQ(Voice::VoiceTokenManager::IsVoiceApplicable(match), c.applicable) << c.name;
        try {
            tokens.Extract(match);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const VoiceTokenException& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.name;
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        Voice::VoiceTokenInfo info;
        EXPECT_FALSE(tokens.TryExtract(match, info)) << c.name;
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "[VoiceTokenManager] Extract failed"), c.warned) << c.name;
        // A failed extraction leaves no current token behind, and as the manager is shared by the
        // rows this also holds after several failures in a row.
        EXPECT_FALSE(tokens.Current().has_value()) << c.name;
    }
}

// The server address comes from the configuration and not from the match, so the same match is
// valid for one manager and invalid for the other.
TEST_F(VoiceTokenManagerTest, AnEmptyServerUrlIsMissingAndKeepsTheCurrentToken) {
    const auto match = MatchOf("m", {PlayerOf("me", "t"), PlayerOf("you", "u")});
    tokens.Extract(&match);
    // A second manager with its own state: its failure must leave the token that the first one
    // extracted in place.
    Voice::VoiceTokenManager blank(std::make_shared<Voice::VoiceChatConfig>("", true, 3, 1.0f, 5.0f));
    try {
        blank.Extract(&match);
        ADD_FAILURE();
    } catch (const VoiceTokenException& e) {
        EXPECT_EQ(e.Kind(), VoiceTokenErrorKind::Missing);
        EXPECT_EQ(std::string(e.what()),
                  "Extracted VoiceTokenInfo is invalid: VoiceTokenInfo(room=m, identity=me, match=m, valid=False)");
    }
    EXPECT_FALSE(blank.Current().has_value());
    EXPECT_TRUE(tokens.HasActiveToken());
    // The text form never carries the token or the server.
    EXPECT_EQ(tokens.Current()->ToString().find("ws://"), std::string::npos);
}

// The rows run in order on one manager. The first four are refused for another match, an absent
// local player, an empty token and an unchanged token, so "t1" stays until the last row brings
// "t2". A row added after that one would have to expect "t2".
TEST_F(VoiceTokenManagerTest, UpdatesRotateOnlyTheTokenOfTheSameMatch) {
    const auto first = MatchOf("m", {PlayerOf("me", "t1"), PlayerOf("you", "u")});
    tokens.Extract(&first);
    struct Case {
        GameSockets::MatchRoot update;
        bool rotated;
        // The token the manager holds after the update, whether or not it was rotated.
        std::string token;
    };
    const Case cases[] = {
        {MatchOf("other", {PlayerOf("me", "t9")}), false, "t1"},
        {MatchOf("m", {PlayerOf("you", "u")}), false, "t1"},
        {MatchOf("m", {PlayerOf("me", "")}), false, "t1"},
        {MatchOf("m", {PlayerOf("me", "t1")}), false, "t1"},
        {MatchOf("m", {PlayerOf("me", "t2")}), true, "t2"},
    };
    for (const auto& c : cases) {
        Voice::VoiceTokenInfo refreshed;
        EXPECT_EQ(tokens.ApplyUpdate(&c.update, refreshed), c.rotated) << c.update.matchId;
        EXPECT_EQ(tokens.Current()->Token, c.token);
        EXPECT_EQ(tokens.Current()->RoomName, "m");
        EXPECT_EQ(tokens.Current()->Identity, "me");
        // The output stays empty when nothing was rotated, so a caller can't mistake the old token
        // for a new one.
        EXPECT_EQ(refreshed.Token, c.rotated ? c.token : "");
    }
    tokens.Dispose();
    Voice::VoiceTokenInfo refreshed;
    // After Dispose an update throws instead of returning false, even for a match that was valid
    // before.
    EXPECT_THROW(tokens.ApplyUpdate(&first, refreshed), Voice::ObjectDisposedException);
}

// A platform audio manager with a scripted device list.
class FakeRoute final : public Voice::IAudioRoute {
public:
    // From API level 31 on the controller uses the communication device calls; below it, the
    // speakerphone switch.
    int sdk = 31;
    int mode = 0;
    std::optional<Device> current;
    std::vector<Device> devices;
    // The type of each device that was set, in order. Clearing the device leaves this history
    // alone, so a needless second pin shows up as an extra entry.
    std::vector<int> pinned;
    bool wired = false;
    bool speakerphone = false;
    bool listening = false;
    // Makes the device query throw, as a platform call can.
    bool failList = false;

    int SdkInt() const override { return sdk; }
    int GetMode() override { return mode; }
    void SetMode(int m) override { mode = m; }
    std::optional<Device> GetCommunicationDevice() override { return current; }
    std::vector<Device> GetAvailableCommunicationDevices() override {
        if (failList) {
            throw std::runtime_error("audio service died");
        }
        return devices;
    }
    // The request is always accepted and takes effect at once, so the next look at the route finds
    // this device active.
    bool SetCommunicationDevice(const Device& d) override {
        pinned.push_back(d.type);
        current = d;
        return true;
    }
    void ClearCommunicationDevice() override { current.reset(); }
    void SetSpeakerphoneOn(bool on) override { speakerphone = on; }
    // Both Bluetooth answers are fixed to off, which leaves the wired flag as the only input to
    // the speakerphone decision.
    bool IsBluetoothA2dpOn() override { return false; }
    bool IsBluetoothScoOn() override { return false; }
    bool IsWiredHeadsetOn() override { return wired; }
    // Only the fact of the registration is kept. The fake never reports a device change, so a test
    // that changes the list must call the controller or let the watchdog find it.
    void AddOnCommunicationDeviceChangedListener(DeviceListener*) override { listening = true; }
    void RemoveOnCommunicationDeviceChangedListener(DeviceListener*) override { listening = false; }
};

// Runs a whole life of the controller for each device list: Initialize takes call mode and pins a
// device, Dispose gives both back.
TEST(PlatformAudioControllerTest, PinsTheBestRankedDeviceOfTheList) {
    using D = Voice::IAudioRoute::Device;
    struct Case {
        const char* name;
        // The second value of each device is its type: from {1, 1}, {2, 2}, {3, 7} the device of
        // type 7 is pinned.
        std::vector<D> devices;
        std::optional<D> current;
        // Empty when no call to set a device is expected, either because nothing in the list has a
        // rank or because the best device is already current.
        std::vector<int> pinned;
        const char* line;
    };
    const Case cases[] = {
        {"bluetooth first", {{1, 1}, {2, 2}, {3, 7}}, std::nullopt, {7}, "setCommunicationDevice(type=7) -> True"},
        {"first of two wired", {{1, 3}, {2, 4}}, std::nullopt, {3}, "setCommunicationDevice(type=3) -> True"},
        {"earpiece only", {{1, 1}}, std::nullopt, {}, "No ranked communication device available; leaving default route."},
        {"empty list", {}, std::nullopt, {}, "No ranked communication device available; leaving default route."},
        {"already pinned", {{1, 1}, {2, 2}}, D{2, 2}, {}, "Best route (type=2) already active; skipping re-pin."},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        auto route = std::make_shared<FakeRoute>();
        route->devices = c.devices;
        route->current = c.current;
        // A start value that differs from both call mode and the fake's default of 0, so the later
        // check proves that the earlier mode was restored and not just reset.
        route->mode = 1;
        {
            Voice::PlatformAudioController controller(std::make_shared<int>(0), route);
            controller.Initialize();
            EXPECT_EQ(route->mode, Voice::PlatformAudioController::MODE_IN_COMMUNICATION) << c.name;
            EXPECT_EQ(route->pinned, c.pinned) << c.name;
            EXPECT_TRUE(log.Contains(c.line)) << c.name;
            EXPECT_TRUE(route->listening) << c.name;
            controller.Dispose();
            EXPECT_FALSE(controller.IsInitialized());
        }
        // By now the controller is disposed and destroyed: the old mode is back, the listener is
        // gone and the pinned device is cleared.
        EXPECT_EQ(route->mode, 1) << c.name;
        EXPECT_FALSE(route->listening) << c.name;
        EXPECT_FALSE(route->current.has_value()) << c.name;
    }
}

// At level 30 there is no device to pin: the speakerphone goes on unless wired headphones are
// connected, and no device listener is registered.
TEST(PlatformAudioControllerTest, BelowApi31WiredHeadphonesKeepTheSpeakerphoneOff) {
    for (const bool wired : {true, false}) {
        auto route = std::make_shared<FakeRoute>();
        route->sdk = 30;
        route->wired = wired;
        Voice::PlatformAudioController controller(std::make_shared<int>(0), route);
        controller.Initialize();
        EXPECT_EQ(route->speakerphone, !wired);
        EXPECT_FALSE(route->listening);
    }
}

// An exception from the platform ends as a warning in the log and does not leave Initialize, so a
// broken audio service can't stop the caller.
TEST(PlatformAudioControllerTest, FailuresAreLoggedAndTheDesktopRouteIsAlreadyActive) {
    engine::LogCapture log;
    auto route = std::make_shared<FakeRoute>();
    route->failList = true;
    Voice::PlatformAudioController failing(std::make_shared<int>(0), route);
    failing.Initialize();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to set communication route: audio service died"));

    // The desktop route reports a device of type 2 as current from the start, so the controller
    // takes the path that skips the pin.
    Voice::PlatformAudioController desktop(std::make_shared<int>(0), std::make_shared<Voice::DesktopAudioRoute>());
    desktop.Initialize();
    EXPECT_TRUE(log.Contains("[Voice] [PlatformAudioController] Best route (type=2) already active; skipping re-pin."));
    // This is why a list with nothing but type 1 leaves the default route in the table test above.
    EXPECT_EQ(Voice::PlatformAudioController::RouteRank(1), Voice::PlatformAudioController::NotRoutable);
}

// The route counts as applied only if the controller has started, the platform is in call mode and
// the current device is the best in the list. Each is broken in turn while the others hold.
TEST(PlatformAudioControllerTest, TheRouteIsSetOnlyWhileCallAudioIsOnTheBestDevice) {
    auto route = std::make_shared<FakeRoute>();
    route->devices = {{1, 2}};
    Voice::PlatformAudioController controller(std::make_shared<int>(0), route);
    EXPECT_FALSE(controller.IsRouteApplied()); // not started yet
    controller.Initialize();
    EXPECT_TRUE(controller.IsRouteApplied());
    route->devices.push_back({2, 3}); // a headset the route has not taken yet
    // Type 3 outranks type 2, which is still the current device, so the answer changes although
    // nobody touched the route.
    EXPECT_FALSE(controller.IsRouteApplied());
    controller.ApplyRoute();
    EXPECT_TRUE(controller.IsRouteApplied());
    route->mode = 0; // something else left call mode
    EXPECT_FALSE(controller.IsRouteApplied());
    // Call mode is put back first, so that the last answer can only come from Dispose.
    route->mode = Voice::PlatformAudioController::MODE_IN_COMMUNICATION;
    controller.Dispose();
    EXPECT_FALSE(controller.IsRouteApplied());
}

// With no device change reported by the fake, the second pin can come only from the watchdog
// looking at the list again.
TEST(PlatformAudioControllerTest, TheWatchdogPinsAHeadsetPluggedInLater) {
    pooltest::FrameLoop loop;
    auto route = std::make_shared<FakeRoute>();
    route->devices = {{1, 2}};
    Voice::PlatformAudioController controller(std::make_shared<int>(0), route);
    controller.Initialize();
    ASSERT_EQ(route->pinned, std::vector<int>{2});
    engine::CancellationTokenSource stop;
    auto watchdog = controller.AndroidRouteWatchdog(stop.Token());
    route->devices.push_back({2, 3});
    // 76 steps of 0.02 s make 1.52 s of frame time, within which the watchdog must have looked at
    // the list.
    for (int i = 0; i < 76; ++i) {
        loop.Advance(0.02);
    }
    EXPECT_EQ(route->pinned, (std::vector<int>{2, 3}));
    controller.Dispose();
    // 80 steps are 1.6 s, longer than the wait that was enough for the first pin, so a watchdog
    // still alive would have had its turn.
    for (int i = 0; i < 80; ++i) {
        loop.Advance(0.02);
    }
    // The token source is never cancelled here: Dispose alone has to end the watchdog.
    EXPECT_TRUE(watchdog.IsCompleted());
    EXPECT_EQ(route->pinned.size(), 2u);
}

// Plays noise, feeds a delayed and quieter copy of it to the microphone, and compares the energy
// before and after processing. The microphone holds nothing but echo, so whatever remains is echo
// that was not removed.
TEST(VoiceProcessingTest, TheEchoOfWhatIsPlayedIsRemovedFromTheMicrophone) {
    Voice::Media::VoiceProcessing processing;
    ASSERT_TRUE(processing.Ready());
    constexpr int Frame = Voice::Media::IAudioDevice::FrameSamples;
    constexpr int DelayFrames = 3; // 60 ms from loudspeaker to microphone
    // The fixed seed gives the same noise on each run, so the measured level does not vary by
    // chance.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 3000.0);
    std::vector<std::vector<std::int16_t>> played;
    double in = 0;
    double out = 0;
    for (int f = 0; f < 300; ++f) {
        std::vector<std::int16_t> far(Frame);
        double low = 0;
        for (auto& s : far) {
            // A simple low-pass filter: each sample keeps 0.7 of the previous value and takes 0.3
            // of new noise.
            low = 0.7 * low + 0.3 * noise(random); // speech-like: more low than high
            // Clamped before the cast, because a value outside the 16-bit range would not survive
            // it.
            s = static_cast<std::int16_t>(std::clamp(low, -32000.0, 32000.0));
        }
        // The played frame is handed over before the microphone frame of the same step, so the
        // canceller knows the sound before its echo comes in.
        processing.Render(far);
        played.push_back(far);
        std::vector<std::int16_t> mic(Frame, 0);
        // The first three frames are silent because nothing has had time to come back; after that
        // frame 10, for example, hears frame 7 at half its amplitude.
        if (f >= DelayFrames) {
            for (int i = 0; i < Frame; ++i) {
                mic[i] = static_cast<std::int16_t>(played[f - DelayFrames][i] / 2);
            }
        }
        // Capture changes the samples in place, so the untouched echo is copied first for the
        // comparison.
        const auto before = mic;
        // The 60 is the delay in milliseconds and must change together with DelayFrames, at 20 ms
        // a frame.
        processing.Capture(mic, 60);
        // Frames 250 to 299 are 50 frames of 20 ms, which is one second.
        if (f >= 250) { // the last second, once the canceller has adapted
            for (int i = 0; i < Frame; ++i) {
                in += double(before[i]) * before[i];
                out += double(mic[i]) * mic[i];
            }
        }
    }
    // 20 dB means that at most a hundredth of the echo's energy is left. The lower bound of 1
    // avoids a division by zero when the output is fully silent.
    EXPECT_GE(10.0 * std::log10(in / std::max(out, 1.0)), 20.0);
}

// Verbose is a static switch shared by the whole program; the test ends with it on.
TEST(VoiceLogTest, VerboseGatesOnlyInformation) {
    engine::LogCapture log;
    Voice::VoiceLog::Verbose = false;
    Voice::VoiceLog::Info("X", "quiet");
    Voice::VoiceLog::Warn("X", "loud");
    Voice::VoiceLog::Error("", "empty context");
    Voice::VoiceLog::Verbose = true;
    Voice::VoiceLog::Info("X", "back");
    const auto lines = log.Lines();
    // Four calls leave three lines: "quiet" is dropped for good and does not appear once Verbose
    // is on again.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "[Voice] [X] loud");
    EXPECT_EQ(lines[1].text, "[Voice] [] empty context");
    EXPECT_EQ(lines[2].text, "[Voice] [X] back");
}

TEST(JitterBufferTest, ReordersConcealsLossesAndSurvivesTheSequenceWrap) {
    using Voice::Media::JitterBuffer;
    using Voice::Media::RtpPacket;
    // The first argument is the prebuffer: two packets have to be waiting before the first one is
    // given out.
    JitterBuffer buffer(2, 12);
    auto packet = [](std::uint16_t seq) {
        RtpPacket p;
        p.sequence = seq;
        p.payload = {static_cast<std::uint8_t>(seq)};
        return p;
    };
    EXPECT_EQ(buffer.Pop().outcome, JitterBuffer::Outcome::Empty);
    // The highest 16-bit sequence number, so the packet that follows it in order is number 0.
    buffer.Push(packet(65535));
    EXPECT_EQ(buffer.Pop().outcome, JitterBuffer::Outcome::Empty); // still filling the prebuffer
    buffer.Push(packet(1)); // 0 comes after 1
    buffer.Push(packet(0));
    buffer.Push(packet(3));
    std::vector<std::pair<JitterBuffer::Outcome, int>> got;
    for (int i = 0; i < 5; ++i) {
        const auto f = buffer.Pop();
        // Only a packet has a sequence number to compare; the other outcomes are recorded as -1.
        got.emplace_back(f.outcome, f.outcome == JitterBuffer::Outcome::Packet ? f.packet.sequence : -1);
    }
    using O = JitterBuffer::Outcome;
    // 65535, 0 and 1 come out in order across the wrap. Number 2 never arrived but 3 is waiting
    // behind the gap, so 2 is reported lost and then 3 follows.
    const std::vector<std::pair<O, int>> expected = {
        {O::Packet, 65535}, {O::Packet, 0}, {O::Packet, 1}, {O::Lost, -1}, {O::Packet, 3}};
    EXPECT_EQ(got, expected);
    // With nothing waiting behind the gap, the missing next packet is Empty and not Lost.
    EXPECT_EQ(buffer.Pop().outcome, O::Empty);
}

TEST(RtpPacketTest, ReadsWhatItWritesAndRefusesBrokenDatagrams) {
    using Voice::Media::RtpPacket;
    RtpPacket p;
    // In RTP the marker bit shares its byte with the payload type, so setting both shows that the
    // marker survives beside it.
    p.marker = true;
    p.payloadType = 111;
    // The bytes within the numeric fields differ, so a field read from a wrong offset or with its
    // bytes in another order would not compare equal.
    p.sequence = 0xBEEF;
    p.timestamp = 0x01020304;
    p.ssrc = 0xA0B0C0D0;
    p.payload = {1, 2, 3};
    const auto bytes = p.Serialize();
    const auto back = RtpPacket::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sequence, p.sequence);
    EXPECT_EQ(back->timestamp, p.timestamp);
    EXPECT_EQ(back->ssrc, p.ssrc);
    EXPECT_TRUE(back->marker);
    EXPECT_EQ(back->payload, p.payload);

    // Apart from the two short ones, each row starts with a full 12-byte header whose first byte
    // claims something untrue. 0x8F announces 15 sources, which would need 60 more bytes; the 0x90
    // row gives its extension a length of 65535 words; the 0xA0 row ends in a padding count of 9
    // with only one byte after the header.
    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        {0x80, 111, 0, 1},                                        // short
        {0x40, 111, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},                // version 1
        {0x8F, 111, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},                // 15 CSRCs that are not there
        {0x90, 111, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, // extension longer than the datagram
        {0xA0, 111, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 9},             // padding longer than the datagram
    };
    for (const auto& b : broken) {
        EXPECT_FALSE(RtpPacket::Parse(b)) << b.size();
    }
}

} // namespace
