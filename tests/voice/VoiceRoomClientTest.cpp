// Two room clients talk through a real Janus AudioBridge on loopback: A's tone source plays 440 Hz, B's 660 Hz,
// and each sink must hear the other's tone well above its own and above a reference bin.

#include "VoiceTestKit.h"

#include "engine/core/Log.h"
#include "voice/VoiceTokenException.h"

#include <gtest/gtest.h>

namespace pool::testing {
namespace {

using Voice::VoiceRoomClientNative;
using Voice::VoiceTokenErrorKind;
using Voice::VoiceTokenException;
using Voice::VoiceTokenInfo;
using Voice::Media::ToneAudioDevice;

// Judges the room client by sound: each peer sends a tone, and the level at that frequency in the
// other peer's sink decides. The fixture starts the server, makes room m1 with two tokens and
// builds two peers that have not joined; Talk joins them and plays enough frames to measure. The
// tests then switch the microphone or playback, stop the server or offer a bad token or address,
// and check levels or state again. Client tasks finish while the shared loop is pumped.
constexpr double A = 440.0;
constexpr double B = 660.0;
constexpr double Reference = 1000.0;

// The device is kept beside the client so that a test can read what its sink heard.
struct Peer {
    std::shared_ptr<ToneAudioDevice> device;
    std::shared_ptr<VoiceRoomClientNative> client;
    int unexpected = 0;
};

class TwoClients : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        janus.Start();
        rooms = std::make_unique<JanusRooms>(loop, janus);
        // These two tokens are the room's whole list, which is why any other token is refused.
        rooms->Create("m1", {"tok-a", "tok-b"});
        a = MakePeer(A);
        b = MakePeer(B);
    }
    void TearDown() override {
        // Clients go first, while the server and room still exist. Work left on the main thread is
        // run last, while the peers it may refer to are still alive.
        a.client->Dispose();
        b.client->Dispose();
        rooms.reset();
        engine::MainThread::RunPending();
    }

    Peer MakePeer(double hz) {
        Peer p;
        p.device = std::make_shared<ToneAudioDevice>(hz);
        auto device = p.device;
        // The factory captures its own copy of the device pointer, not the local peer, which is
        // gone once this returns.
        p.client = VoiceRoomClientNative::Create([device] { return device; });
        return p;
    }
    VoiceTokenInfo Token(const std::string& token, const std::string& identity) const {
        return VoiceTokenInfo(janus.Url(), token, "m1", identity, "m1");
    }
    void Join(Peer& p, const std::string& token, const std::string& identity) {
        // The handler keeps a reference to the peer, so pass a fixture member, not a temporary. It
        // is attached before connecting so that no loss goes uncounted.
        p.client->OnUnexpectedDisconnect.Subscribe([&p] { ++p.unexpected; });
        Await(loop, p.client->ConnectAsync(Token(token, identity), {}));
        Await(loop, p.client->SetMicEnabledAsync(true, {}));
    }
    // Both talking for 3 s.
    void Talk() {
        Join(a, "tok-a", "user-a");
        Join(b, "tok-b", "user-b");
        // 150 frames for 3 s makes 20 ms a frame, so the 50 frames used elsewhere are 1 s.
        ASSERT_TRUE(PlayFrames(loop, *b.device, 150));
    }
    // Compares levels within one sink, so overall volume does not matter: a tone heard at -20 dB
    // needs both other bins at -50 dB or lower.
    static void ExpectHears(const Peer& listener, double heard, double own) {
        const double h = LevelDb(*listener.device, heard);
        EXPECT_GE(h - LevelDb(*listener.device, Reference), 30.0) << "tone " << heard;
        EXPECT_GE(h - LevelDb(*listener.device, own), 30.0) << "own tone " << own;
    }

    pooltest::FrameLoop loop;
    JanusServer janus;
    std::unique_ptr<JanusRooms> rooms;
    Peer a;
    Peer b;
};

TEST_F(TwoClients, EachHearsTheOtherToneAndNotItsOwn) {
    Talk();
    ExpectHears(b, A, B);
    ExpectHears(a, B, A);
    EXPECT_EQ(a.client->RemoteParticipants(), std::set<std::string>{"user-b"});
    EXPECT_EQ(b.client->RemoteParticipants(), std::set<std::string>{"user-a"});
}

TEST_F(TwoClients, AWrongTokenIsRejectedAndAnUnreachableServerIsANetworkFailure) {
    // Each row has one thing wrong: a bad token at the running server, then a listed token at an
    // address where no server was started.
    struct Case {
        std::string url;
        std::string token;
        VoiceTokenErrorKind kind;
    };
    const Case cases[] = {
        {janus.Url(), "not-on-the-list", VoiceTokenErrorKind::Rejected},
        {"ws://127.0.0.1:1/", "tok-a", VoiceTokenErrorKind::Network},
    };
    for (const auto& c : cases) {
        auto client = MakePeer(A).client;
        auto task = client->ConnectAsync(VoiceTokenInfo(c.url, c.token, "m1", "user-a", "m1"), {});
        loop.PumpUntil([&] { return task.IsCompleted(); }, 15000);
        ASSERT_TRUE(task.IsFaulted()) << c.url;
        try {
            // Reading the result of a faulted task rethrows its exception, which carries the kind
            // to compare.
            task.Result();
        } catch (const VoiceTokenException& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.url << ": " << e.what();
        }
        EXPECT_FALSE(client->IsConnected());
        EXPECT_EQ(client->ConnectionState(), Voice::VoiceConnectionState::Failed);
        // TearDown disposes only a and b, so this extra client is disposed here.
        client->Dispose();
    }
}

TEST_F(TwoClients, MicrophoneOffSilencesTheOtherSideWithinHalfASecond) {
    Talk();
    const double talking = LevelDb(*b.device, A);
    Await(loop, a.client->SetMicEnabledAsync(false, {}));
    // Switching the microphone off mutes the track but leaves it published.
    EXPECT_TRUE(a.client->IsMicTrackPublished());
    ASSERT_TRUE(PlayFrames(loop, *b.device, 50));
    // The half second that starts 0.5 s after the switch.
    EXPECT_LE(LevelDb(*b.device, A, 0.5), talking - 40.0);
}

TEST_F(TwoClients, PlaybackOffSilencesTheSinkWhilePacketsStillArrive) {
    Talk();
    b.client->SetRemoteAudioEnabled(false);
    const auto before = b.client->PacketsReceived();
    ASSERT_TRUE(PlayFrames(loop, *b.device, 50));
    // One second at 20 ms a frame is about 50 packets; asking for more than 20 tolerates jitter
    // yet proves that only playback stopped.
    EXPECT_GT(b.client->PacketsReceived(), before + 20);
    EXPECT_LE(LevelDb(*b.device, A, 0.5), -100.0);
    // And back on, the tone returns.
    b.client->SetRemoteAudioEnabled(true);
    ASSERT_TRUE(PlayFrames(loop, *b.device, 50));
    ExpectHears(b, A, B);
}

TEST_F(TwoClients, AStoppedServerIsAnUnexpectedLossAndAReconnectBringsVoiceBack) {
    Talk();
    janus.Stop();
    ASSERT_TRUE(loop.PumpUntil([&] { return a.unexpected == 1 && b.unexpected == 1; }));
    EXPECT_FALSE(a.client->IsConnected());
    EXPECT_EQ(a.client->ConnectionState(), Voice::VoiceConnectionState::Failed);

    janus.Start();
    // The room and its tokens are made again before either client reconnects to them.
    rooms = std::make_unique<JanusRooms>(loop, janus);
    rooms->Create("m1", {"tok-a", "tok-b"});
    Await(loop, a.client->ReconnectAsync({}));
    Await(loop, b.client->ReconnectAsync({}));
    // ReconnectAsync is given no token or microphone setting, so the client must restore both from
    // before the loss.
    EXPECT_TRUE(a.client->IsMicEnabled());
    ASSERT_TRUE(PlayFrames(loop, *b.device, 150));
    ExpectHears(b, A, B);
    ExpectHears(a, B, A);
}

} // namespace
} // namespace pool::testing
