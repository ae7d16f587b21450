/*
 * Sets up what a voice chat manager reads from the process (folders, prefs, stored settings, the
 * signed-in user) and then creates a real one whose room clients are fakes. A test calls
 * Connect(), which raises the match start on the channel and returns the fake client the manager
 * asked for, and then works through that client's fields. The paths, prefs and user are
 * process-wide, so only one such room can be in use at a time.
 */
#pragma once
// A real voice chat manager over fake room clients, for the voice widgets and checks: no server, states set by hand.

#include "FakeRoomClient.h"
#include "FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"
#include "tests/foundation/TempFolder.h"
#include "voice/VoiceChatManager.h"

#include <memory>
#include <vector>

namespace pool::testing {

namespace GameSockets = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets;

// Without a frame loop of its own, for tests whose fixture runs the application.
class FakeVoiceRoom {
public:
    FakeVoiceRoom() {
        // Quiet unless VOICE_LOG is set in the environment, to whatever value.
        engine::Log::SetConsoleEnabled(getenv("VOICE_LOG") != nullptr);
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        engine::Prefs::DeleteAll();
        net::SettingsVersionModel version;
        net::VersionRelease release;
        release.type = "MYKET";
        release.voiceChat = true;
        version.releases.push_back(release);
        // The settings, with voice chat switched on, and the user are stored before the manager is
        // created, so it finds them in place from the start.
        foundation::LocalDB::Queries::Settings::UpdateSettingsVersion(version);
        SignIn(false);
        auto config = std::make_shared<Voice::VoiceChatConfig>("ws://127.0.0.1:9/", true, 3, 1.0f, 5.0f);
        // Each client the manager asks for is also kept in clients, in order, so the newest is at
        // the back. The lambda holds this, so the room must not move while the manager lives.
        manager = Voice::VoiceChatManager::Create(config, [this]() -> std::shared_ptr<Voice::IVoiceRoomClient> {
            clients.push_back(std::make_shared<FakeRoomClient>());
            return clients.back();
        });
        manager->BindMatchChannel(channel);
    }
    ~FakeVoiceRoom() {
        if (manager) {
            manager->Destroy();
        }
        // Runs what is still queued for the main thread while the channel and the clients exist;
        // they are destroyed only after this body.
        engine::MainThread::RunPending();
        Tavrin::Network::Auth::Authenticator::SetUser(nullptr);
    }

    // A guest here is a user without a phone number. The id stays the same and equals the first
    // player's in Match().
    static void SignIn(bool guest) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "user-a";
        if (!guest) {
            user->PhoneNumber = "09120000000";
        }
        Tavrin::Network::Auth::Authenticator::SetUser(user);
    }
    static GameSockets::MatchRoot Match() {
        GameSockets::MatchRoot m;
        m.matchId = "m1";
        GameSockets::Player a;
        a.id = "user-a";
        a.voiceChatToken = "tok-a";
        GameSockets::Player b;
        b.id = "user-b";
        b.voiceChatToken = "tok-b";
        m.players = std::vector<GameSockets::Player>{a, b};
        return m;
    }
    // Starts the match; the fake room joins at once.
    FakeRoomClient& Connect() {
        // Set before the event, so code that looks up the last match finds the same one as the
        // handlers.
        channel->LastStartedMatch = Match();
        channel->OnMatchStart.Raise(Match());
        engine::MainThread::RunPending();
        // Keeps back() off an empty list, and stops a test whose manager declined to join at the
        // point where it went wrong.
        if (clients.empty() || !manager->IsVoiceActive()) {
            throw std::runtime_error("the fake room did not join");
        }
        return *clients.back();
    }
    // For tests of what happens without a manager. Call it at most once and not before Connect(),
    // as both use the pointer unchecked; the destructor does check it.
    void NoManager() {
        manager->Destroy();
        manager.reset();
    }

    foundation::testing::TempFolder data;
    std::shared_ptr<GameSockets::Match> channel = std::make_shared<GameSockets::Match>();
    std::vector<std::shared_ptr<FakeRoomClient>> clients;
    std::shared_ptr<Voice::VoiceChatManager> manager;
};

// The base is built before the loop and destroyed after it, so the room's set-up and tear-down run
// without a frame loop.
class FakeVoice : public FakeVoiceRoom {
public:
    pooltest::FrameLoop loop;
};

} // namespace pool::testing
