/*
 * Plays one match against a server on the match scene and reports it as JSON events such as begin,
 * shot, synced and end. Run signs in and queues through OnlineMatchmaker at real speed, loads the
 * scene, switches PacedLoop to the asked speed and lets a BotModule play the local side through
 * LocalPlayerView. Log lines, turn ends and the view's finish event update the outcome, the sync
 * path and the time of the last news, which the frame loop reads to decide when to stop. A set-up
 * failure is recorded rather than returned, so the end line and the ordered teardown run either
 * way.
 */
#include "tools/matchtool/OnlineMatch.h"
#include "tools/matchtool/RunSupport.h"

#include "app/routing/AppRouter.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/io/TextResources.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "hud/match/MatchSceneHUD.h"
#include "tools/matchtool/OnlineMatchmaker.h"
#include "json/Json.h"
#include "match/bot/BotModule.h"
#include "match/view/GameplayModel.h"
#include "match/view/NetworkSyncModule.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "net/auth/Authenticator.h"
#include "tools/matchtool/VoiceSide.h"
#include "net/socket/MorvixSocket.h"
#include "sim/game/PoolGameManager.h"
#include "sim/game/TableSnapshot.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "sim/game/TableStateHash.h"
#include "sim/table/SimLog.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tools {

namespace {

using pool::json::Json;
using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;
using RealClock = std::chrono::steady_clock;

using run::Hex;
using run::kFrame;
using run::RoutineHost;
using run::TempFolder;

// UTC for the engine's clock. The pacing and the time limits use the steady clock instead, which
// does not jump when the system time is adjusted.
std::int64_t RealUtcMs() { return engine::SystemClock().UtcUnixMs(); }

// steady_clock is CLOCK_MONOTONIC here: the same clock in every process of the machine.
double MonotonicMs() {
    // Whole microseconds are taken first, so the result keeps three decimals: 1234567 microseconds
    // become 1234.567.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(RealClock::now().time_since_epoch());
    return static_cast<double>(us.count()) / 1000.0;
}

// The root view as the local player's computer player sees it: the same view, except that its strike goes out as
// the player's own shot. The bot's turn routine plays only for a player marked as a bot, so the local player is
// marked while the routine thinks and unmarked at the strike.
class LocalPlayerView final : public match::IPoolGameView {
public:
    LocalPlayerView(match::PoolGameView& view, std::function<void(int shotNumber)> onStrike)
        : v(view), onStrike_(std::move(onStrike)) {}

    void StrikeShot(bool allowChangeShotNumber) override {
        sim::PoolGameManager* gm = v.GameManager();
        if (gm != nullptr && gm->turnPlayer != nullptr) {
            // Cleared before the strike is passed on; Run sets the mark again for each turn it
            // starts.
            gm->turnPlayer->isBot = false;
        }
        if (gm != nullptr && onStrike_) {
            // Called ahead of the forwarded strike, so this report comes before anything the
            // strike itself sets off. On a table at shot number 4 it receives 5.
            onStrike_(gm->shotNumber + 1); // the number the move goes out with
        }
        v.StrikeShot(allowChangeShotNumber);
    }

    // From here on the calls are handed through unchanged, so the bot aims with the very input
    // state, spin and timers the scene uses. A method added to the interface needs its forwarder
    // here as well.
    void InitializeGame(match::MatchRootPtr root) override { v.InitializeGame(std::move(root)); }
    const std::string& MatchId() const override { return v.MatchId(); }
    const std::string& UserId() const override { return v.UserId(); }
    bool IsMyTurn() const override { return v.IsMyTurn(); }
    sim::PoolGameManager* GameManager() const override { return v.GameManager(); }
    match::InputState* GetInputState() const override { return v.GetInputState(); }
    match::SpinController* GetSpinController() const override { return v.GetSpinController(); }
    match::GameplayModel* GetGameplayModel() const override { return v.GetGameplayModel(); }
    hud::ITutorialService* TutorialService() const override { return v.TutorialService(); }
    match::BallViewManager* GetBallViewManager() const override { return v.GetBallViewManager(); }
    match::TimerManager* GetTimerManager() const override { return v.GetTimerManager(); }
    match::CastVisualizer* GetCastVisualizer() const override { return v.GetCastVisualizer(); }
    match::NetworkSyncModule* GetNetworkSyncModule() const override { return v.GetNetworkSyncModule(); }
    bool CheckForInputLock() override { return v.CheckForInputLock(); }
    void ShowToast(const std::string& text) override { v.ShowToast(text); }
    void UpdatePower(float power) override { v.UpdatePower(power); }
    void VisualizeAim() override { v.VisualizeAim(); }
    void TurnOffAimVisualize() override { v.TurnOffAimVisualize(); }
    void TurnOffBallInHand() override { v.TurnOffBallInHand(); }
    void TurnOffHighlight() override { v.TurnOffHighlight(); }
    void ShowBallInHandCursor(bool force) override { v.ShowBallInHandCursor(force); }
    void SendBroadcast(const GameSockets::CastRoot& castRoot) override { v.SendBroadcast(castRoot); }
    void StopTimers() override { v.StopTimers(); }
    void UpdateTimers(const GameSockets::MatchRoot& root, std::string_view from) override { v.UpdateTimers(root, from); }
    void BackToMenu() override { v.BackToMenu(); }
    engine::SplineContainer* splineContainer() const override { return v.splineContainer(); }
    engine::LineShape* LineOfSight() const override { return v.LineOfSight(); }
    engine::LineShape* AimLine() const override { return v.AimLine(); }
    engine::LineShape* CueBallTrajectory() const override { return v.CueBallTrajectory(); }
    engine::LineShape* SLineOfSight() const override { return v.SLineOfSight(); }
    engine::LineShape* SAimLine() const override { return v.SAimLine(); }
    engine::LineShape* SCueBallTrajectory() const override { return v.SCueBallTrajectory(); }
    engine::GameObject* Highlight() const override { return v.Highlight(); }
    engine::SpriteRenderer* HighLightRenderer() const override { return v.HighLightRenderer(); }
    const std::vector<std::shared_ptr<engine::Texture>>& HighlightSprites() const override {
        return v.HighlightSprites();
    }
    match::GameMode CurrentMode() const override { return v.CurrentMode(); }
    void ReloadTableLayout(match::MatchRootPtr root) override { v.ReloadTableLayout(std::move(root)); }
    match::IGameProvider* GameProvider() const override { return v.GameProvider(); }
    void SetTutorialService(std::shared_ptr<hud::ITutorialService> service) override {
        v.SetTutorialService(std::move(service));
    }
    void MatchStateProxy(match::MatchRootPtr state) override { v.MatchStateProxy(std::move(state)); }
    void ShowTutorialUI() override { v.ShowTutorialUI(); }
    void ShowTutorialCompletionPopup() override { v.ShowTutorialCompletionPopup(); }
    void ShowAdvancedCompletionPopup() override { v.ShowAdvancedCompletionPopup(); }

private:
    // Not owned: the scene's view has to outlive this wrapper.
    match::PoolGameView& v;
    std::function<void(int)> onStrike_;
};

// The frame loop of the run: 1/60 s of engine time per frame, `speed` times faster than real time; the wall clock
// follows the real one.
class PacedLoop {
public:
    explicit PacedLoop(double speed)
        : speed_(speed), clock_(RealUtcMs()), app_(std::make_unique<engine::Application>(&clock_)) {
        base_ = RealClock::now();
    }
    // The schedule starts afresh with the new speed. Otherwise 600 frames already run at speed 1
    // would, at speed 10, count as due after 1 second instead of 10, and the loop would take
    // itself to be 9 seconds late.
    void SetSpeed(double speed) {
        speed_ = speed;
        base_ = RealClock::now();
        frames_ = 0;
    }
    void Step() {
        app_->Step(kFrame);
        Registry::Tick();
        // Engine time moves on by frames, but UTC is set from the real clock after each one, so at
        // a higher speed the two run apart on purpose.
        clock_.SetUtcUnixMs(RealUtcMs());
        ++frames_;
        // The due time is worked out from the start and the number of frames, not by adding one
        // sleep to the next, so late wake-ups do not add up. At speed 10, frame 60 is due 0.1
        // seconds after base_.
        const auto target = base_ + std::chrono::duration_cast<RealClock::duration>(
                                        std::chrono::duration<double>(frames_ * kFrame / speed_));
        const auto now = RealClock::now();
        // When it is late by up to half a second, neither branch is taken: frames follow each
        // other without sleep until the schedule is met again.
        if (target > now) {
            std::this_thread::sleep_until(target);
        } else if (now - target > std::chrono::milliseconds(500)) {
            // Too far behind (a slow machine): go on from here rather than rush.
            base_ = now;
            frames_ = 0;
        }
    }
    // Frames until `done` holds or `realSeconds` pass; false on the time limit.
    bool RunUntil(const std::function<bool()>& done, double realSeconds) {
        // The condition is tested before the time, so one that already holds returns true without
        // running a frame. The limit is checked between frames, so a slow frame can overrun it.
        const auto end = RealClock::now() + std::chrono::duration_cast<RealClock::duration>(
                                                std::chrono::duration<double>(realSeconds));
        while (!done()) {
            if (RealClock::now() > end) {
                return false;
            }
            Step();
        }
        return true;
    }
    // Lets Run destroy the application at a fixed place in its teardown. Step must not be called
    // afterwards.
    void Reset() { app_.reset(); }

private:
    // Step divides by this, so it has to be above zero.
    double speed_;
    // Declared before app_, which receives its address: members are built in this order and
    // destroyed in reverse.
    engine::ManualClock clock_;
    std::unique_ptr<engine::Application> app_;
    // base_ and frames_ describe one schedule and are restarted together; changing one alone would
    // shift each later due time.
    RealClock::time_point base_;
    long long frames_ = 0;
};

// The table as a state at rest between shots (what a state copies: balls, pockets, rules, turn, winner), without
// what the last shot left behind for its verdict; a table loaded from the server's state shows the same.
std::string StateHash(const sim::PoolGameManager& gm) {
    GameSockets::PoolState state;
    sim::WriteTableState(gm, state);
    Json table = Json::object();
    table["state"] = pool::json::ToJson(state);
    table["nowPlaying"] = gm.turnPlayer != nullptr ? Json(gm.turnPlayer->index) : Json();
    table["winner"] = gm.winner ? Json(*gm.winner) : Json();
    // This is 64-bit FNV-1a over the dumped JSON text. As the text is hashed, a renamed field
    // changes the result as much as a moved ball, so only hashes made with the same state format
    // can be compared.
    uint64_t h = 0xCBF29CE484222325ULL;
    // Unsigned, so a byte of 0x80 or more is not sign-extended into the upper bits of the hash.
    // The multiplication wraps modulo 2^64, as is defined for unsigned numbers.
    for (unsigned char c : table.dump()) {
        h = (h ^ c) * 0x100000001B3ULL;
    }
    return Hex(h);
}

Json TableLine(const char* event, const sim::PoolGameManager& gm) {
    Json line = Json::object();
    line["event"] = event;
    line["shotNumber"] = gm.shotNumber;
    line["nowPlaying"] = gm.turnPlayer != nullptr ? Json(gm.turnPlayer->index) : Json();
    line["ballInHand"] = gm.ballInHand;
    line["winner"] = gm.winner ? Json(*gm.winner) : Json();
    // Two hashes go out: this one covers what TableStateHash reads, while stateHash is the one to
    // compare when one side reached the table by loading a state.
    line["hash"] = Hex(sim::TableStateHash(gm));
    line["stateHash"] = StateHash(gm);
    return line;
}

// A search from position 0 with rfind can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// The run replaces process-wide things: the registry's singletons, the shared socket, the log
// sinks and the engine's paths. Two runs in one process therefore have to follow each other.
OnlineMatch::Outcome OnlineMatch::Run(const Options& options, const std::function<void(const std::string&)>& line) {
    namespace Auth = Tavrin::Network::Auth;
    Outcome outcome;
    // Takes the line by value so that the time can be added to it. The handlers below hold this
    // lambda by reference, so they have to be gone before Run returns.
    auto emit = [&options, &line](Json out) {
        if (options.timestamps) {
            out["monotonicMs"] = MonotonicMs();
        }
        line(out.dump());
    };
    TempFolder temp("matchtool-online");
    engine::Paths::SetPersistentDataPath(temp.Path() / "data");
    engine::Prefs::UseFile(temp.Path() / "prefs.json");
    engine::Random::InitState(options.seed);
    // The computer player's aim profiles from the content folder, wherever the run starts.
    foundation::TextResources::InstallCatalogue();
    engine::Log::SetConsoleEnabled(false);
    // Without a path, or when the file cannot be opened, the stream stays closed and the sink
    // drops its lines. An existing file is emptied.
    std::ofstream logFile;
    if (!options.logFile.empty()) {
        logFile.open(options.logFile, std::ios::trunc);
    }
    const engine::Log::SinkId fileSink = engine::Log::AddSink([&logFile](const engine::LogLine& l) {
        if (logFile.is_open()) {
            logFile << l.text << '\n';
        }
    });
    sim::SimLog::Sink previousSimSink = sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});

    // Sign-in, the socket's start-up and matchmaking at real time: their time limits run on the engine's clock
    // while the replies take real time. The match itself runs at the asked speed.
    PacedLoop loop(1.0);
    auto state = std::make_shared<app::AppState>();
    Registry::SingletonRegister<RouteContext>::instance() =
        std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();
    // The first error is kept, since it is the one nearest to the cause.
    auto fail = [&outcome](const std::string& error) {
        if (outcome.error.empty()) {
            outcome.error = error;
        }
    };

    // The socket's reconnection delays and time-outs count real time whatever the speed: at 50 times real time
    // the engine's clock would spend the whole reconnection budget within a short server restart.
    static const engine::SystemClock wallClock;
    // The clock is static, so the pointer stays good for as long as the socket may use it; the
    // teardown takes it back.
    MorvixSocket::SetConnectionClock(&wallClock);

    // Guest sign-in, the socket's start-up step and matchmaking on the table, as the game window enters a match.
    engine::GameObject* entry = engine::GameObject::Create("Matchmaker");
    // Loading the match scene below would otherwise destroy this object together with the scene it
    // was made in.
    engine::GameObject::DontDestroyOnLoad(entry);
    auto* matchmaker = entry->AddComponent<OnlineMatchmaker>();
    matchmaker->options.name = options.name;
    matchmaker->options.table = options.table;
    matchmaker->options.signInSeconds = static_cast<float>(options.startSeconds);
    matchmaker->options.socketSeconds = static_cast<float>(options.startSeconds);
    matchmaker->options.queueSeconds = static_cast<float>(options.startSeconds);
    // With a mobile number, the sign-in step is replaced by the one VoiceSide supplies; otherwise
    // the matchmaker's default stays.
    if (!options.mobile.empty()) {
        matchmaker->options.signIn = VoiceSide::MobileSignIn(options.name, options.mobile);
    }
    std::unique_ptr<VoiceSide> voice;
    if (options.voiceHz > 0) {
        voice = std::make_unique<VoiceSide>(options.voiceUrl, options.voiceHz, emit);
    }
    matchmaker->Begin();
    using Phase = OnlineMatchmaker::Phase;
    // Each of the three stages may take startSeconds, and five seconds are added so that the
    // matchmaker's own limit normally strikes first and names the stage. With 20 seconds per stage
    // this waits at most about 65.
    loop.RunUntil([&] { return matchmaker->CurrentPhase() == Phase::Matched || matchmaker->CurrentPhase() == Phase::Failed; },
                  3 * options.startSeconds + 5);
    if (matchmaker->CurrentPhase() != Phase::Matched) {
        // After a failure the matchmaker tells which stage failed. After a time-out here, the
        // current phase is the stage that hung, so one set of messages serves both.
        switch (matchmaker->CurrentPhase() == Phase::Failed ? matchmaker->FailedIn() : matchmaker->CurrentPhase()) {
        case Phase::Idle:
            fail("no server address: give --server-url=URL (or POOL_SERVER_URL, or \"serverUrl\" in the settings)");
            break;
        case Phase::SigningIn:
            fail("the guest sign-in did not complete");
            break;
        case Phase::StartingSocket:
            fail("the match socket did not start (no state from the server)");
            break;
        default:
            fail("no match started: " + matchmaker->Status());
            break;
        }
    }
    // Kept for the whole match: the subscription to OnMatchPlayed below is made and removed
    // through it.
    std::shared_ptr<MorvixSocket> socket = MorvixSocket::Shared();
    if (voice && outcome.error.empty()) {
        // Bound once there is a match, and not waited for, so play starts whether or not the voice
        // side is ready.
        voice->BindAsync().Forget();
    }

    // The match scene, loaded as the navigation's plan loads it.
    match::PoolGameView* view = nullptr;
    if (outcome.error.empty()) {
        hud::RegisterMatchHUD();
        match::PoolGameplayScene::Register();
        if (!engine::SceneManager::LoadSceneNow(match::PoolGameplayScene::Name)) {
            fail("the match scene did not load");
        } else {
            view = engine::GameObject::FindObjectOfType<match::PoolGameView>();
            // One frame runs before the game manager is read, so what the scene sets up in its
            // first frame is there.
            loop.Step();
        }
    }
    sim::PoolGameManager* gm = view != nullptr ? view->GameManager() : nullptr;
    // This also restarts the schedule, so the time spent loading the scene does not count as
    // lateness.
    loop.SetSpeed(options.speed);
    // A scene that came up in another mode is refused too. The view can be used in the last test
    // because a non-null gm implies a view.
    if (outcome.error.empty() && (gm == nullptr || gm->players.size() < 2 || view->CurrentMode() != match::GameMode::Online)) {
        fail("the match scene set up no online match");
    }

    // These live outside the block below because the handlers write to them by reference and
    // because the end line and the teardown read them afterwards.
    std::string syncPath;
    std::string endCause;
    bool won = false;
    // Real time, so stallSeconds means the same at whatever speed the match runs.
    auto lastNews = RealClock::now();
    std::unique_ptr<LocalPlayerView> localView;
    std::unique_ptr<match::BotModule> localBot;
    // Zero stands for not registered, here and in the two ids below; the teardown undoes only what
    // was set up.
    engine::Log::SinkId syncSink = 0;
    engine::HandlerId finishedId = 0;
    engine::HandlerId playedId = 0;
    if (outcome.error.empty()) {
        const GameSockets::MatchRoot& root = *view->onlineBaselineRoot;
        // Without a server index this is -1, which fits no ordinary seat: each player is then
        // listed as an opponent and the bot falls back to default skills.
        const int myIndex = view->GetGameplayModel()->myServerIndex.value_or(-1);
        Json begin = Json::object();
        begin["event"] = "begin";
        begin["matchId"] = root.matchId;
        begin["myIndex"] = myIndex;
        begin["userId"] = view->UserId();
        Json opponents = Json::array();
        for (const GameSockets::Player& p : *root.players) {
            if (p.index != myIndex) {
                opponents.push_back(Json{{"id", p.id}, {"isBot", p.isBot.value_or(false)}});
            }
        }
        begin["opponents"] = opponents;
        emit(std::move(begin));

        // The progress of a sync is read from the wording of the log, so a changed message in the
        // sync module would silently drop these events.
        syncSink = engine::Log::AddSink([&](const engine::LogLine& l) {
            // A reconciliation can begin before the one in progress says it is complete (a state pushed during a
            // hard sync): the path reported with the next completion is the strongest seen since the last one, so
            // a state load is never reported as "in-sync".
            if (StartsWith(l.text, "[GameSyncModule] Already in sync.")) {
                // The weakest path is written only when nothing else was seen. "Out of sync", then
                // "Already in sync", then "Sync Complete" is thus reported as hard.
                if (syncPath.empty()) {
                    syncPath = "in-sync";
                }
            } else if (StartsWith(l.text, "[GameSyncModule] One shot behind.")) {
                if (syncPath != "hard") {
                    syncPath = "catch-up";
                }
            } else if (StartsWith(l.text, "[GameSyncModule] Out of sync")) {
                syncPath = "hard";
            } else if (StartsWith(l.text, "[GameSyncModule] Sync Complete.")) {
                Json out = TableLine("synced", *gm);
                // A completion that no other message preceded counts as in-sync. The path is
                // cleared afterwards, so the next sync starts without it.
                out["path"] = syncPath.empty() ? std::string("in-sync") : syncPath;
                syncPath.clear();
                emit(std::move(out));
                lastNews = RealClock::now();
            }
        });
        gm->OnTurnEnd.Subscribe([&] {
            emit(TableLine("shot", *gm));
            lastNews = RealClock::now();
        });
        // The event is static and outlives the view, so the teardown has to unsubscribe this
        // handler or it would write to locals that no longer exist. It only notes the result; the
        // loop below stops after the current frame.
        finishedId = match::PoolGameView::OnMatchFinished.Subscribe(
            [&](bool isWinner, const std::string& cause, const std::string&, const std::string&) {
                outcome.ended = true;
                won = isWinner;
                endCause = cause;
            });
        if (options.timestamps) {
            // The index is copied, because the subscription outlasts the block that declares it.
            playedId = socket->match->OnMatchPlayed.Subscribe([&emit, myIndex](const GameSockets::MatchRoot& r) {
                Json out = Json::object();
                out["event"] = "played";
                out["shotNumber"] = r.state ? Json(r.state->shotNumber) : Json();
                out["whoPlayed"] = r.whoPlayed ? Json(*r.whoPlayed) : Json();
                // An absent whoPlayed equals no index, so the move is then reported as not mine.
                out["mine"] = r.whoPlayed == myIndex;
                emit(std::move(out));
            });
        }

        auto* host = engine::GameObject::Create("LocalPlayerBot")->AddComponent<RoutineHost>();
        match::BotSceneLinks links;
        links.startRoutine = [host](engine::Routine r) { return host->StartRoutine(std::move(r)); };
        // The sync module is looked up on each call and may be null, which counts as connected.
        links.socketDisconnected = [view] {
            return view->GetNetworkSyncModule() != nullptr && view->GetNetworkSyncModule()->disconnected;
        };
        links.endMatchCalled = [view] {
            return view->GetNetworkSyncModule() != nullptr && view->GetNetworkSyncModule()->EndMatchCalled;
        };
        const GameSockets::Player* me = nullptr;
        // The player is found by index, not by position in the list; me stays null when none fits.
        for (const GameSockets::Player& p : *root.players) {
            me = p.index == myIndex ? &p : me;
        }
        std::function<void(int)> onStrike;
        // Without timestamps the callback stays empty, and LocalPlayerView skips it.
        if (options.timestamps) {
            onStrike = [&emit](int shotNumber) {
                Json out = Json::object();
                out["event"] = "strike";
                out["shotNumber"] = shotNumber;
                emit(std::move(out));
            };
        }
        localView = std::make_unique<LocalPlayerView>(*view, std::move(onStrike));
        // The bot is given the wrapper and not the view itself, so its strike passes through the
        // override that removes the bot mark.
        localBot = std::make_unique<match::BotModule>(
            *localView,
            sim::PoolBotSkillProfile(me && me->skills ? *me->skills : GameSockets::PoolSkillProfile{}, root.jitter),
            *gm, links);

        int idleFrames = 0;
        // The end comes from the view's finish event, from the shot limit or from a stall. A
        // winner on the local table does not stop the loop by itself, since the finish event also
        // brings the cause.
        while (!outcome.ended && gm->shotNumber < options.maxShots) {
            loop.Step();
            if (voice) {
                voice->Step();
            }
            const match::BotModule* opponent = view->GetBotModule();
            // The table counts as still only when no shot is running and neither side's bot is
            // thinking. The view may have no opponent bot, hence the null test.
            const bool busy = gm->onShot || localBot->IsSimulating() || (opponent && opponent->IsSimulating());
            idleFrames = busy ? 0 : idleFrames + 1;
            // A computer player paused by a lost connection is no news: a run its server left still ends.
            if (gm->onShot || (busy && !links.socketDisconnected())) {
                lastNews = RealClock::now();
            }
            // The last news is the latest turn end, completed sync or busy frame. With
            // stallSeconds at 60, a table where none of these happens for over a minute ends the
            // run.
            if (RealClock::now() - lastNews > std::chrono::duration<double>(options.stallSeconds)) {
                outcome.stalled = true;
                break;
            }
            // The local side plays once the table has been still for half a second, as a person would.
            if (idleFrames >= 30 && view->IsMyTurn() && !view->CheckForInputLock() && !links.endMatchCalled()) {
                gm->turnPlayer->isBot = true;
                localBot->SimulateTurn();
                // The half second starts again, so a turn routine that ends without a strike is
                // asked again after 30 still frames and not in the very next one.
                idleFrames = 0;
            }
        }
        // The match result's navigation and the other client's last pushes.
        loop.RunUntil([] { return false; }, 0.5);
        outcome.winner = gm->winner;
        // This is the table's own shot number, not a count of the shot events sent.
        outcome.shots = gm->shotNumber;
    }

    Json last = Json::object();
    last["event"] = "end";
    last["winner"] = outcome.winner ? Json(*outcome.winner) : Json();
    last["shots"] = outcome.shots;
    last["ended"] = outcome.ended;
    // Both values come from the finish event, so they are left out when the run stopped for
    // another reason.
    if (outcome.ended) {
        last["won"] = won;
        last["endCause"] = endCause;
    }
    // Written while the scene still exists; the manager cannot be read after the reset below.
    if (gm != nullptr) {
        last["hash"] = Hex(sim::TableStateHash(*gm));
    }
    if (outcome.stalled) {
        last["stalled"] = true;
    }
    if (!outcome.error.empty()) {
        last["error"] = outcome.error;
    }
    emit(std::move(last));

    voice.reset();
    // The bot works on references to the wrapper and the manager, so it goes first, then the
    // wrapper, and the scene they point into after both.
    localBot.reset();
    localView.reset();
    if (finishedId != 0) {
        match::PoolGameView::OnMatchFinished.Unsubscribe(finishedId);
    }
    // A set id implies a live socket, as the subscription was made through it. It has to be undone
    // before the pointer is let go below.
    if (playedId != 0) {
        socket->match->OnMatchPlayed.Unsubscribe(playedId);
    }
    // This sink reads the game manager when a sync completes, so it must be gone before the scene
    // is.
    if (syncSink != 0) {
        engine::Log::RemoveSink(syncSink);
    }
    // Gives up this run's share first, so that it does not keep the old socket alive past
    // ResetInstance.
    socket.reset();
    engine::SceneManager::Reset();
    MorvixSocket::ResetInstance();
    MorvixSocket::SetConnectionClock(nullptr);
    loop.Reset();
    Registry::Clear();
    Registry::SingletonRegister<RouteContext>::instance().reset();
    Registry::SingletonRegister<AppRouter>::instance().reset();
    Auth::Authenticator::Reset();
    sim::SimLog::SetSink(previousSimSink);
    // Removed late so that messages from the teardown still reach the file, but before the return,
    // because the sink refers to the local stream.
    engine::Log::RemoveSink(fileSink);
    engine::Paths::Reset();
    return outcome;
}

} // namespace tools
