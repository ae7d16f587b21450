// The voice chat manager of player A against a real Janus, with player B's room client as the other side: each
// case starts a match on the match channel and checks what A's manager and both sinks show.

#include "FakeRoomClient.h"
#include "troubleshooter/TroubleshooterPage.h"
#include "VoiceTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"
#include "tests/foundation/TempFolder.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceRepairService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>


namespace pool::testing {
namespace {

using Voice::VoiceAvailability;
using Voice::VoiceChatConfig;
using Voice::VoiceChatManager;
using Voice::VoiceRoomClientNative;
using Voice::VoiceTokenErrorKind;
using Voice::VoiceTokenInfo;
using Voice::Media::ToneAudioDevice;
namespace GameSockets = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets;

// Player A's device plays 440 and the peer's plays 660. Neither side plays 1000, so the level
// found there is the floor against which Hears judges a tone. A new tone in these cases must stay
// clear of all three.
constexpr double A = 440.0;
constexpr double B = 660.0;
constexpr double Reference = 1000.0;

// Builds the match message the channel would carry. The id user-a has to equal the one SignIn
// gives the local user, because that is how A's own entry can be told from the opponent's. The
// opponent carries tok-b, the token the peer joins with; as a bot it carries an empty one.
GameSockets::MatchRoot MatchOf(const std::string& id, const std::string& tokenA, bool bot = false) {
    GameSockets::MatchRoot m;
    m.matchId = id;
    GameSockets::Player a;
    a.id = "user-a";
    a.voiceChatToken = tokenA;
    GameSockets::Player b;
    b.id = "user-b";
    b.isBot = bot;
    b.voiceChatToken = bot ? "" : "tok-b";
    m.players = std::vector<GameSockets::Player>{a, b};
    return m;
}

// Everything one case needs: a Janus of its own, the peer already talking in room m1, and A's
// manager listening to the match channel. Cases raise events on the channel, pump the loop and
// read the counters that the subscriptions below fill. Those callbacks capture the fixture, so the
// manager must be destroyed before the fixture's members go.
class ManagerFixture {
public:
    ManagerFixture() {
        // Log lines reach the console only when VOICE_LOG is set in the environment; its value
        // does not matter.
        engine::Log::SetConsoleEnabled(getenv("VOICE_LOG") != nullptr);
        // Paths and preferences are static, shared by the whole test process. Pointing them at
        // this case's temporary folder and clearing them keeps a switch changed in one case from
        // showing up in the next.
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        engine::Prefs::DeleteAll();
        // Stores a release with voice chat on before the manager is created, so the cases start
        // from an enabled feature.
        net::SettingsVersionModel version;
        net::VersionRelease release;
        release.type = "MYKET";
        release.voiceChat = true;
        version.releases.push_back(release);
        foundation::LocalDB::Queries::Settings::UpdateSettingsVersion(version);
        SignIn(false);
        // Start returns once the WebSocket port answers, so the rooms can be created straight
        // after it. Creating them first would find no server.
        janus.Start();
        rooms = std::make_unique<JanusRooms>(loop, janus);
        // Room m1 also admits tok-a2, which the token rotation case switches to; m2 is the room of
        // the following match. The token "forged" is in neither list, which is what makes the
        // server refuse it.
        rooms->Create("m1", {"tok-a", "tok-b", "tok-a2"});
        rooms->Create("m2", {"tok-a", "tok-b"});
        // The factory hands out the same device each time it is called, so a case can go on
        // measuring peerDevice after the peer has reconnected.
        peer = VoiceRoomClientNative::Create([d = peerDevice] { return d; });
        // The peer is in the room with its microphone on before A's manager exists, so A joins a
        // room in which somebody is already talking.
        Await(loop, peer->ConnectAsync(VoiceTokenInfo(janus.Url(), "tok-b", "m1", "user-b", "m1"), {}));
        Await(loop, peer->SetMicEnabledAsync(true, {}));
        // Three reconnect attempts with a first delay of 1 s; the waits then double, giving 1, 2
        // and 4 s. Cases that step over these delays rely on the numbers: 1.1 s passes the first,
        // and more than 7 s passes them together.
        auto config = std::make_shared<VoiceChatConfig>(janus.Url(), true, 3, 1.0f, 5.0f);
        // Called whenever the manager wants a new room client, so clientsMade tells a rejoin of
        // the same client (count unchanged) from a replacement. useFakes is read at the call and
        // not at construction, which lets a case switch to fakes before it starts its match.
        manager = VoiceChatManager::Create(config, [this]() -> std::shared_ptr<Voice::IVoiceRoomClient> {
            ++clientsMade;
            if (useFakes) {
                fakes.push_back(std::make_shared<FakeRoomClient>());
                return fakes.back();
            }
            return VoiceRoomClientNative::Create([d = device] { return d; });
        });
        // Binding and subscribing come before any match starts, so the counters see a case's
        // events from the first one on.
        manager->BindMatchChannel(channel);
        manager->OnVoiceReady.Subscribe([this] { ++ready; });
        manager->OnVoiceFailed.Subscribe([this](VoiceTokenErrorKind k) { failures.push_back(k); });
        manager->OnUnexpectedDisconnect.Subscribe([this] { ++unexpected; });
        manager->OnVoiceTokenRefreshed.Subscribe([this] { ++refreshed; });
        manager->OnMicTrackPublished.Subscribe([this] { ++published; });
        manager->OnVoiceAvailabilityChanged.Subscribe([this](VoiceAvailability a) { availability.push_back(a); });
        manager->OnVoiceStopped.Subscribe([this] { ++stopped; });
        // Notes each event as text with the level rounded to a whole number: a level of 0.3 while
        // speaking gives "user-b on 0", the end of speech "user-b off 0". The exact levels go into
        // their own list, and only those raised while speaking, so the closing 0 does not disturb
        // comparisons of neighbouring levels.
        manager->OnRemoteParticipantVoiceActivityChanged.Subscribe(
            [this](const std::string& who, bool speaking, float level) {
                speakers.push_back(who + (speaking ? " on " : " off ") + std::to_string(std::lround(level)));
                if (speaking) {
                    levels.push_back(level);
                }
            });
    }
    // The manager goes first, while the channel, the server and the loop it works with still live.
    // Work that the teardown posted to the main thread is then run before the members it may touch
    // are destroyed. The signed-in user is static and would otherwise stay for the next test.
    ~ManagerFixture() {
        manager->Destroy();
        manager.reset();
        peer->Dispose();
        rooms.reset();
        engine::MainThread::RunPending();
        Tavrin::Network::Auth::Authenticator::SetUser(nullptr);
    }

    // A guest is a user without a phone number; the id is the same either way. Calling it again
    // replaces the user for the whole process, as the guest case does after the fixture has signed
    // in a full one.
    static void SignIn(bool guest) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "user-a";
        if (!guest) {
            user->PhoneNumber = "09120000000";
        }
        Tavrin::Network::Auth::Authenticator::SetUser(user);
    }
    // The last started match is recorded before the event goes out, as a repair takes its match
    // from there. Cases that want a repair without an ordinary connect set that field alone and
    // raise nothing.
    void Start(const GameSockets::MatchRoot& m) {
        channel->LastStartedMatch = m;
        channel->OnMatchStart.Raise(m);
    }
    // Waits for exactly one ready event, so it suits the first connection of a case; a later one
    // has to wait for the next count itself.
    bool StartAndConnect(const std::string& token = "tok-a") {
        Start(MatchOf("m1", token));
        return loop.PumpUntil([&] { return ready == 1; });
    }
    void MicOn() { Await(loop, manager->SetMicEnabledAsync(true)); }
    // True when the wanted tone stands at least 30 dB above both the unused frequency and the
    // listener's own tone. With the wanted tone at -20, the floor at -60 and the own tone at -45,
    // the differences are 40 and 25, so the answer is false: the listener is hearing itself.
    bool Hears(ToneAudioDevice& listener, double heard, double own) {
        const double h = LevelDb(listener, heard);
        return h - LevelDb(listener, Reference) >= 30.0 && h - LevelDb(listener, own) >= 30.0;
    }
    // Runs game time forward in 20 ms frames until `done` (the reconnect loop waits in game time).
    bool Advance(const std::function<bool()>& done) { return loop.PumpAdvancing(done, 0.02, 20000); }
    // Brings the stopped server back with the match's room and the peer in it.
    void RestartServer() {
        // The server keeps its port over Stop and Start, so the address in the manager's
        // configuration and in the peer's token still holds. The rooms are made anew before the
        // peer reconnects, or it would have none to join. tok-a2 is not admitted here.
        janus.Start();
        rooms = std::make_unique<JanusRooms>(loop, janus);
        rooms->Create("m1", {"tok-a", "tok-b"});
        Await(loop, peer->ReconnectAsync({}));
    }
    // Runs one repair on a new service and waits for its result. As the service is new on each
    // call, a case about what a service remembers from one repair to the next has to keep its own.
    Voice::VoiceRepairResult Repair() {
        auto* service = engine::GameObject::Create("VoiceRepairService")->AddComponent<Voice::VoiceRepairService>();
        auto task = service->RepairAsync({});
        Await(loop, task, 30000);
        return task.Result();
    }

    // Members are destroyed in reverse order of declaration: the rooms before the server and loop
    // they were given, and the server before the folder.
    foundation::testing::TempFolder data;
    pooltest::FrameLoop loop;
    JanusServer janus;
    std::unique_ptr<JanusRooms> rooms;
    std::shared_ptr<ToneAudioDevice> device = std::make_shared<ToneAudioDevice>(A);
    std::shared_ptr<ToneAudioDevice> peerDevice = std::make_shared<ToneAudioDevice>(B);
    std::shared_ptr<VoiceRoomClientNative> peer;
    std::shared_ptr<GameSockets::Match> channel = std::make_shared<GameSockets::Match>();
    std::shared_ptr<VoiceChatManager> manager;
    int clientsMade = 0;
    bool useFakes = false;
    std::vector<std::shared_ptr<FakeRoomClient>> fakes;
    int ready = 0;
    int unexpected = 0;
    int refreshed = 0;
    int published = 0;
    int stopped = 0;
    std::vector<std::string> speakers;
    std::vector<float> levels;
    // Kept as lists and not as last values, so comparing one with a single-element vector also
    // proves that nothing else was reported.
    std::vector<VoiceTokenErrorKind> failures;
    std::vector<VoiceAvailability> availability;
};

// The function gets a fixture of its own. It returns void because the ASSERT macros leave it with
// a plain return.
struct Case {
    std::string name;
    std::function<void(ManagerFixture&)> run;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VoiceChatManagerCases : public ::testing::TestWithParam<Case> {};

// A fresh fixture for each case means a fresh server, so cases may stop it freely. A failed ASSERT
// inside the function ends that function, after which the fixture is still torn down in order.
TEST_P(VoiceChatManagerCases, Holds) {
    ManagerFixture f;
    GetParam().run(f);
}

const Case cases[] = {
    {"BothTalk",
     [](ManagerFixture& f) {
         // An ASSERT, since nothing below means anything without a connection.
         ASSERT_TRUE(f.StartAndConnect());
         EXPECT_TRUE(f.manager->IsVoiceActive());
         EXPECT_EQ(f.manager->InactivityReason(), "");
         f.MicOn();
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 150));
         // Both directions are measured: A's tone at the peer without the peer's own, then the
         // peer's tone at A without A's own.
         EXPECT_TRUE(f.Hears(*f.peerDevice, A, B));
         EXPECT_TRUE(f.Hears(*f.device, B, A));
         // B talks all along: speaking from the first event on, and a level raised again only when it moved
         // (the audio heard dips when a busy machine plays a frame late; a steady level gives one event).
         ASSERT_FALSE(f.speakers.empty());
         for (const std::string& event : f.speakers) {
             EXPECT_EQ(event.rfind("user-b on ", 0), 0u) << event;
         }
         // Neighbouring levels must differ by at least 0.05: 0.50 followed by 0.56 is a move, 0.50
         // followed by 0.53 should have raised no event.
         for (std::size_t i = 1; i < f.levels.size(); ++i) {
             EXPECT_GE(std::fabs(f.levels[i] - f.levels[i - 1]), 0.05f) << "level " << i << " had not moved";
         }
         // The level is what was heard (a 0.3 tone), not a mere on.
         const float loudest = *std::max_element(f.levels.begin(), f.levels.end());
         // A bare "speaking" flag passed on as a level would be 1.0, which the upper bound
         // refuses.
         EXPECT_GT(loudest, 0.3f);
         EXPECT_LT(loudest, 0.98f);
         const std::size_t heard = f.speakers.size();
         // Ending the match while B still talks must close the speech with exactly one more event,
         // so that no listener is left showing a speaker.
         f.channel->OnMatchEnd.Raise(MatchOf("m1", "tok-a"));
         ASSERT_EQ(f.speakers.size(), heard + 1);
         EXPECT_EQ(f.speakers.back(), "user-b off 0");
     }},
    {"TheOpponentsLevelFollowsTheirVoice",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.levels.size() == 1; }));
         const float loud = f.levels[0];
         // B speaks more softly: a new, lower level while still speaking, then silence ends it.
         f.peerDevice->SetAmplitude(0.1);
         // The limit is relative to the first level: if that was 0.8, the softer voice has to come
         // below 0.48. The next check keeps it above 0.1, so a drop to silence would not pass for
         // soft speech.
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.levels.size() >= 2 && f.levels.back() < loud * 0.6f; }));
         EXPECT_GT(f.levels.back(), 0.1f);
         f.peerDevice->SetToneEnabled(false);
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.speakers.back() == "user-b off 0"; }));
     }},
    {"MicrophoneOff",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 100));
         // Taken while A talks, as the yardstick for the 40 dB drop asked for below; a fixed limit
         // would depend on how loud the tone arrives.
         const double talking = LevelDb(*f.peerDevice, A);
         auto off = f.manager->ToggleMicAsync();
         Await(f.loop, off);
         // The toggle's result is the new state of the microphone, not whether the switch
         // succeeded.
         EXPECT_FALSE(off.Result());
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 50));
         EXPECT_LE(LevelDb(*f.peerDevice, A, 0.5), talking - 40.0);
     }},
    {"PlaybackOff",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         EXPECT_FALSE(f.manager->ToggleRemoteAudio());
         // The cast holds because useFakes is false here, so the factory made a native client.
         auto* client = static_cast<VoiceRoomClientNative*>(f.manager->RoomClient());
         const auto before = client->PacketsReceived();
         ASSERT_TRUE(PlayFrames(f.loop, *f.device, 50));
         // Packets go on arriving while the tone is absent from A's device: muting acts on
         // playback and leaves the reception running.
         EXPECT_GT(client->PacketsReceived(), before + 20);
         EXPECT_LE(LevelDb(*f.device, B, 0.5), -100.0);
     }},
    {"WrongTokenIsRejected",
     [](ManagerFixture& f) {
         f.Start(MatchOf("m1", "forged"));
         ASSERT_TRUE(f.loop.PumpUntil([&] { return !f.failures.empty(); }));
         // The refusal is reported once and as Rejected, not as a network error. Afterwards no
         // client and no active match may remain.
         EXPECT_EQ(f.failures, std::vector<VoiceTokenErrorKind>{VoiceTokenErrorKind::Rejected});
         EXPECT_EQ(f.manager->RoomClient(), nullptr);
         EXPECT_EQ(f.manager->ActiveVoiceMatchId(), "");
     }},
    {"ServerStoppedAndStartedAgain",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         // The microphone was switched on before the server goes, since its return after the
         // reconnect is what this case checks.
         f.janus.Stop();
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.unexpected == 1; }));
         // A lost room is not a live one: the microphone and playback calls must not go to it.
         EXPECT_FALSE(f.manager->IsVoiceActive());
         EXPECT_EQ(f.manager->InactivityReason(), "اتصال ویس ناموفق");
         // The first attempt, 1 s later, finds no server.
         ASSERT_TRUE(f.Advance([&] { return f.manager->ConnectionState() == Voice::VoiceConnectionState::Failed &&
                                            f.clientsMade == 1; }));
         // Game time passes the 1 s delay, then the never-true condition pumps the loop for a
         // while so that the attempt can run and fail. Two attempts are left for the server
         // started below.
         f.loop.Advance(1.1);
         f.loop.PumpUntil([] { return false; }, 200);
         f.janus.Start();
         f.rooms = std::make_unique<JanusRooms>(f.loop, f.janus);
         f.rooms->Create("m1", {"tok-a", "tok-b"});
         Await(f.loop, f.peer->ReconnectAsync({}));
         // Back in the room, and the microphone the player had on is on again.
         ASSERT_TRUE(f.Advance([&] { return f.manager->IsVoiceActive() && f.manager->IsMicEnabled(); }));
         // An attempt that fails while others remain is no failure to the player, and the whole
         // outage counts as one disconnect.
         EXPECT_TRUE(f.failures.empty());
         EXPECT_EQ(f.unexpected, 1);
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 150));
         EXPECT_TRUE(f.Hears(*f.peerDevice, A, B));
     }},
    {"RotatedTokenReconnectsOnce",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         f.channel->OnMatchPlayed.Raise(MatchOf("m1", "tok-a"));  // same token: nothing
         f.channel->OnMatchPlayed.Raise(MatchOf("m1", "tok-a2")); // rotated
         f.channel->OnMatchPlayed.Raise(MatchOf("m1", "tok-a2")); // while rotating: ignored
         // Of the three messages just one leads to a refresh. The count is read again after 100
         // more frames, by which time a second rotation would have had time to show.
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.refreshed == 1; }));
         EXPECT_TRUE(f.failures.empty());
         EXPECT_EQ(f.manager->RoomClient()->RoomName(), "m1");
         EXPECT_TRUE(f.manager->IsVoiceActive());
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 100));
         EXPECT_TRUE(f.Hears(*f.peerDevice, A, B));
         EXPECT_EQ(f.refreshed, 1);
     }},
    {"BotMatchHasNoRoom",
     [](ManagerFixture& f) {
         f.Start(MatchOf("m1", "tok-a", true));
         // The condition never holds, so this simply pumps for a while and gives a wrongly started
         // connection the chance to appear in clientsMade.
         f.loop.PumpUntil([] { return false; }, 100);
         EXPECT_EQ(f.availability, std::vector<VoiceAvailability>{VoiceAvailability::UnavailableOpponentBot});
         EXPECT_EQ(f.clientsMade, 0);
         EXPECT_EQ(f.manager->InactivityReason(), "ویس حریف غیرفعال");
     }},
    {"GuestHasNoRoom",
     [](ManagerFixture& f) {
         // Signing in again after the fixture is built works because the manager looks at the user
         // when the match starts.
         ManagerFixture::SignIn(true);
         f.Start(MatchOf("m1", "tok-a"));
         f.loop.PumpUntil([] { return false; }, 100);
         EXPECT_EQ(f.availability, std::vector<VoiceAvailability>{VoiceAvailability::UnavailableGuest});
         EXPECT_EQ(f.clientsMade, 0);
         EXPECT_EQ(f.manager->InactivityReason(), "فعالسازی ویس چت با ثبت شماره موبایل");
     }},
    {"AnotherMatchTearsTheOldRoomDownFirst",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         // No end of m1 is raised: the start of another match has to leave the old room by itself.
         // tok-a is valid in both rooms, so the token cannot be the reason for a failure.
         f.Start(MatchOf("m2", "tok-a"));
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.ready == 2; }));
         EXPECT_EQ(f.clientsMade, 2);
         EXPECT_EQ(f.manager->ActiveVoiceMatchId(), "m2");
         // The peer in the old room no longer hears A.
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.peer->RemoteParticipants().empty(); }));
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 50));
         EXPECT_LE(LevelDb(*f.peerDevice, A, 0.5), -80.0);
     }},
    {"QuickSwitchesPublishOneMicrophone",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         auto first = f.manager->SetMicEnabledAsync(true);
         // Asked for while the first switch has not been awaited. Both calls must finish, yet the
         // track may be published once only.
         auto second = f.manager->SetMicEnabledAsync(true);
         Await(f.loop, first);
         Await(f.loop, second);
         EXPECT_EQ(f.published, 1);
         EXPECT_TRUE(f.manager->IsMicEnabled());
     }},
    {"RepairWithoutAServerReportsFailure",
     [](ManagerFixture& f) {
         f.janus.Stop();
         // Set without raising the start event, so the repair has a match to join while the
         // manager has made no attempt of its own.
         f.channel->LastStartedMatch = MatchOf("m1", "tok-a");
         auto repair = f.manager->ReconnectForRepairAsync({});
         Await(f.loop, repair);
         EXPECT_FALSE(repair.Result());
         EXPECT_EQ(f.failures, std::vector<VoiceTokenErrorKind>{VoiceTokenErrorKind::Network});
     }},
    {"RepairAfterServerRestartRestoresMicrophoneAndMutedPlayback",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         EXPECT_FALSE(f.manager->ToggleRemoteAudio());
         f.janus.Stop();
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.unexpected == 1; }));
         f.RestartServer();
         // Capturing begins before the repair, as the first line looked for is written when it
         // starts.
         engine::LogCapture log(!getenv("VOICE_LOG"));
         // The reconnect loop is still waiting out its first delay when the player repairs.
         EXPECT_EQ(f.Repair(), Voice::VoiceRepairResult::Success);
         EXPECT_TRUE(log.Contains("RepairAsync: preserving micEnabled=True, remoteAudioEnabled=False."));
         EXPECT_TRUE(log.Contains("Repair complete; state restored."));
         EXPECT_TRUE(f.manager->IsVoiceActive());
         EXPECT_TRUE(f.manager->IsMicEnabled());
         EXPECT_FALSE(f.manager->IsRemoteAudioEnabled());
         // Past every delay of the loop: it never joins another client.
         f.loop.Advance(8.0);
         f.loop.PumpUntil([] { return false; }, 300);
         EXPECT_EQ(f.clientsMade, 2);
         EXPECT_FALSE(log.Contains("Reconnect succeeded"));
         // The peer sees exactly one other participant, so A has not been left in the room twice.
         EXPECT_EQ(f.peer->RemoteParticipants().size(), 1u);
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 150));
         EXPECT_TRUE(f.Hears(*f.peerDevice, A, B));
         EXPECT_LE(LevelDb(*f.device, B, 0.5), -100.0);
     }},
    {"RepairDuringAReconnectAttemptStopsTheLoop",
     [](ManagerFixture& f) {
         // Fakes let the case hold a reconnect attempt open and end it at a chosen moment, which a
         // real server would not allow.
         f.useFakes = true;
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         auto old = f.fakes[0];
         old->Drop();
         // Just past the first delay of 1 s, so the loop has called the old client once and waits
         // for its answer.
         f.loop.Advance(1.1);
         ASSERT_TRUE(f.loop.PumpUntil([&] { return old->reconnects == 1; }));
         // The loop's first attempt is in flight when the player repairs.
         EXPECT_EQ(f.Repair(), Voice::VoiceRepairResult::Success);
         ASSERT_EQ(f.fakes.size(), 2u);
         auto repaired = f.fakes[1];
         EXPECT_TRUE(repaired->mic);
         // The old attempt fails only after the repair has succeeded. A loop still running would
         // take this as its cue for attempt 2; the ten seconds that follow are longer than the
         // remaining delays of 2 and 4 s.
         old->pendingReconnect->TrySetException(std::make_exception_ptr(std::runtime_error("server gone")));
         for (int i = 0; i < 10; ++i) {
             f.loop.Advance(1.0);
         }
         f.loop.PumpUntil([] { return false; }, 100);
         // Neither room is joined again behind the repair's back.
         EXPECT_EQ(repaired->reconnects, 0);
         EXPECT_EQ(old->reconnects, 1);
         EXPECT_EQ(f.clientsMade, 2);
         EXPECT_TRUE(f.manager->IsVoiceActive());
         EXPECT_TRUE(f.failures.empty());
     }},
    {"TroubleshooterPageRepairsAfterAServerRestart",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         f.janus.Stop();
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.unexpected == 1; }));
         PageUnderTest page;
         // Equal bounds leave a fixed pause of 0.05 s between checks in place of a varying one,
         // which keeps the run short.
         page.dialog->_troubleshooter->_minCheckDelay = page.dialog->_troubleshooter->_maxCheckDelay = 0.05f;
         page.run->onClick.Invoke();
         // The run button becoming pressable again marks the end of the checks. The same sign ends
         // the wait after the repair button is pressed.
         ASSERT_TRUE(f.loop.PumpAdvancing([&] { return page.run->Interactable(); }, 0.05, 20000));
         EXPECT_TRUE(page.FixShown());
         f.RestartServer();
         page.fix->onClick.Invoke();
         ASSERT_TRUE(f.loop.PumpAdvancing([&] { return page.run->Interactable(); }, 0.05, 20000));
         EXPECT_EQ(page.status->GetText(), "همه\u200Cچیز درست است");
         EXPECT_EQ(page.Row(2), "✓ اتصال ویس: متصل");
         EXPECT_EQ(page.Row(3), "✓ میکروفون: روشن");
         EXPECT_TRUE(f.manager->IsMicEnabled());
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 100));
         EXPECT_TRUE(f.Hears(*f.peerDevice, A, B));
     }},
    {"ARepairThatCouldNotRejoinLeavesTheMicrophoneToTheNextOne",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.MicOn();
         f.janus.Stop();
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.unexpected == 1; }));
         // The page keeps one repair service: the player taps repair before the server is back, then again.
         auto* service = engine::GameObject::Create("repair")->AddComponent<Voice::VoiceRepairService>();
         auto failed = service->RepairAsync({});
         Await(f.loop, failed, 30000);
         // At this point the microphone is off because the room is lost. The second repair must go
         // by what the player had before the first one, not by what it finds.
         EXPECT_EQ(failed.Result(), Voice::VoiceRepairResult::ReconnectFailed);
         f.RestartServer();
         auto repaired = service->RepairAsync({});
         Await(f.loop, repaired, 30000);
         EXPECT_EQ(repaired.Result(), Voice::VoiceRepairResult::Success);
         EXPECT_TRUE(f.manager->IsMicEnabled());
         ASSERT_TRUE(PlayFrames(f.loop, *f.peerDevice, 150));
         EXPECT_TRUE(f.Hears(*f.peerDevice, A, B));
     }},
    {"RepairKeepsAMicrophoneThatWasOff",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         // The room is healthy and the microphone was never on. The repair must restore that state
         // and not switch it on, hence no published track.
         EXPECT_EQ(f.Repair(), Voice::VoiceRepairResult::Success);
         EXPECT_TRUE(f.manager->IsVoiceActive());
         EXPECT_FALSE(f.manager->IsMicEnabled());
         EXPECT_TRUE(f.manager->IsRemoteAudioEnabled());
         EXPECT_EQ(f.published, 0);
     }},
    {"RepairWithNothingToRecoverFails",
     [](ManagerFixture& f) {
         auto* service = engine::GameObject::Create("repair")->AddComponent<Voice::VoiceRepairService>();
         std::vector<Voice::VoiceRepairResult> events;
         service->OnRepairCompleted.Subscribe([&](Voice::VoiceRepairResult r) { events.push_back(r); });
         // No match has been started, so there is nothing to rejoin and the repair fails although
         // the server is up.
         auto nothing = service->RepairAsync({});
         Await(f.loop, nothing);
         EXPECT_EQ(nothing.Result(), Voice::VoiceRepairResult::ReconnectFailed);
         // A second repair while one waits for an absent server is refused at once, without an event.
         events.clear();
         f.janus.Stop();
         f.channel->LastStartedMatch = MatchOf("m1", "tok-a");
         auto first = service->RepairAsync({});
         auto second = service->RepairAsync({});
         // The refusal is already there when the call returns, without pumping the loop. The
         // single event below belongs to the first repair.
         ASSERT_TRUE(second.IsCompleted());
         Await(f.loop, first);
         EXPECT_EQ(first.Result(), Voice::VoiceRepairResult::ReconnectFailed);
         EXPECT_EQ(second.Result(), Voice::VoiceRepairResult::DuplicateRepairRun);
         EXPECT_EQ(events, std::vector<Voice::VoiceRepairResult>{Voice::VoiceRepairResult::ReconnectFailed});
     }},
    {"ServerGoneForGoodGivesUpAfterThreeAttempts",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         engine::LogCapture log(!getenv("VOICE_LOG"));
         f.janus.Stop();
         // Moves game time in steps of 0.02 s through the waits of 1, 2 and 4 s, at least 350
         // frames, until the failure is reported.
         ASSERT_TRUE(f.Advance([&] { return !f.failures.empty(); }));
         EXPECT_EQ(f.failures, std::vector<VoiceTokenErrorKind>{VoiceTokenErrorKind::Network});
         for (const char* line : {"Reconnect attempt 1/3 in 1.0s...", "Reconnect attempt 2/3 in 2.0s...",
                                  "Reconnect attempt 3/3 in 4.0s...", "Reconnect failed after 3 attempts; giving up."}) {
             EXPECT_TRUE(log.Contains(line)) << line;
         }
         // The client stays, not connected, until the match ends.
         EXPECT_NE(f.manager->RoomClient(), nullptr);
         EXPECT_FALSE(f.manager->IsVoiceActive());
     }},
    {"OnlyTheMatchSceneUnloadTearsDown",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         f.manager->HandleSceneUnloaded("MainMenu");
         EXPECT_TRUE(f.manager->IsVoiceActive());
         f.manager->HandleSceneUnloaded("PoolGameplayScene");
         EXPECT_EQ(f.manager->RoomClient(), nullptr);
         EXPECT_EQ(f.stopped, 1);
     }},
    {"MatchEndTearsDown",
     [](ManagerFixture& f) {
         ASSERT_TRUE(f.StartAndConnect());
         // An end that names another match, such as a late message, must leave the current room
         // alone.
         auto stale = MatchOf("other", "tok-a");
         f.channel->OnMatchEnd.Raise(stale);
         EXPECT_TRUE(f.manager->IsVoiceActive());
         f.channel->OnMatchEnd.Raise(MatchOf("m1", "tok-a"));
         EXPECT_EQ(f.manager->RoomClient(), nullptr);
         EXPECT_EQ(f.manager->CurrentAvailability(), VoiceAvailability::Unknown);
         // The peer seeing A go shows that the leave reached the server and was not just local
         // bookkeeping.
         ASSERT_TRUE(f.loop.PumpUntil([&] { return f.peer->RemoteParticipants().empty(); }));
     }},
};

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Voice, VoiceChatManagerCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
} // namespace pool::testing
