/*
 * Plays one offline pool match frame by frame and hands the caller a JSON record for each shot,
 * then a closing line. Run points the engine's paths, preferences and random source at a
 * temporary, seeded set-up, loads the match scene and gives the local player a BotModule beside
 * the one the view owns. A log sink notices the strike and stores the table as it stood before it;
 * the OnTurnEnd handler joins that with the table afterwards and emits the record. Sink, handler
 * and frame loop share Run's local variables by reference, so the order of the teardown matters.
 */
#include "tools/matchtool/HeadlessMatch.h"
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
#include "json/Json.h"
#include "match/bot/BotModule.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "sim/game/PoolGameManager.h"
#include "sim/game/TableStateHash.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "sim/table/SimLog.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace tools {

namespace {

using pool::json::Json;
using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;

using run::Hex;
using run::kFrame;
using run::RoutineHost;
using run::TempFolder;
constexpr int kLocalIndex = 1; // the baseline's first player, the one the scene plays for

// The live table as a match state: the balls on the table in the live list's order with raw positions, the
// pocketed balls in pocketing order, the rules' state and whose turn it is.
Json TableJson(const sim::PoolGameManager& gm) {
    GameSockets::PoolState state;
    std::vector<int> ids;
    std::vector<std::int64_t> xs;
    std::vector<std::int64_t> ys;
    // Ids and coordinates are pushed in the same pass, so entry i of the three arrays describes
    // one ball. With balls 1, 8 and 3 on the list and 8 pocketed, onTableBalls is [1, 3].
    for (const sim::PoolBall* b : gm.balls) {
        if (!b->IsPocketed) {
            ids.push_back(b->Id);
            xs.push_back(b->Position.RawX);
            ys.push_back(b->Position.RawY);
        }
    }
    std::vector<int> pocketed;
    for (const sim::PoolBall* b : gm.allPocketedBalls) {
        pocketed.push_back(b->Id);
    }
    state.onTableBalls = std::move(ids);
    state.ballPositionsX = std::move(xs);
    state.ballPositionsY = std::move(ys);
    state.pocketedBalls = std::move(pocketed);
    state.tableType = gm.state;
    state.declaredPocket = gm.declaredPocket;
    state.shotNumber = gm.shotNumber;
    state.ballInHand = gm.ballInHand;
    state.firstShot = gm.shotNumber == 0;
    // With fewer than two players the colours keep the state's defaults, as there is no second
    // entry to read.
    if (gm.players.size() >= 2) {
        state.p1Color = gm.players[0].colorType;
        state.p2Color = gm.players[1].colorType;
    }
    Json out = pool::json::ToJson(state);
    // The key is written even when nobody is at turn, so each record has the same shape.
    out["nowPlaying"] = gm.turnPlayer != nullptr ? Json(gm.turnPlayer->index) : Json();
    return out;
}

// What the rules made of the shot.
Json Verdict(const sim::PoolGameManager& gm) {
    // Takes the balls from turnPocketedBalls, while TableJson takes them from allPocketedBalls:
    // this list answers for the shot and the other for the match.
    Json v;
    v["turn"] = gm.turnPlayer != nullptr ? Json(gm.turnPlayer->index) : Json();
    v["ballInHand"] = gm.ballInHand;
    v["tableType"] = gm.state;
    Json groups = Json::array();
    for (const sim::PoolPlayer& p : gm.players) {
        // Entry i is the group of gm.players[i], written as a plain number.
        groups.push_back(static_cast<int>(p.colorType));
    }
    v["groups"] = groups;
    Json pocketed = Json::array();
    for (const sim::PoolBall* b : gm.turnPocketedBalls) {
        pocketed.push_back(b->Id);
    }
    v["pocketed"] = pocketed;
    v["firstHitBall"] = gm.firstHitBall != nullptr ? Json(gm.firstHitBall->Id) : Json();
    v["winner"] = gm.winner ? Json(*gm.winner) : Json();
    return v;
}

// The shot the view strikes is logged as "<color=yellow> {shot} </color>" just before the table is struck.
std::optional<GameSockets::PoolShot> StrikeLine(const std::string& text) {
    static const std::string open = "<color=yellow> {";
    static const std::string close = " </color>";
    // The size is tested before the comparison with the end: the sizes are unsigned, so on a
    // shorter text the subtraction would wrap. The two markers take 16 and 9 characters, so
    // anything under 25 is turned away first.
    if (text.rfind(open, 0) != 0 || text.size() < open.size() + close.size() ||
        text.compare(text.size() - close.size(), close.size(), close) != 0) {
        return std::nullopt;
    }
    // The opening marker ends with the JSON's own brace, hence the "- 1" that keeps it. A
    // 7-character body such as {"a":1} makes a text of 15 + 7 + 9 = 31 characters, and the cut is
    // substr(15, 7).
    const std::string body = text.substr(open.size() - 1, text.size() - close.size() - (open.size() - 1));
    auto shot = pool::json::Parse<GameSockets::PoolShot>(body);
    // A line with the right wrapping that does not parse as a shot counts as an ordinary log line.
    if (!shot.Ok()) {
        return std::nullopt;
    }
    return shot.Value();
}

} // namespace

// A failure does not return early: it fills outcome.error, the later stages are skipped when that
// is set, and the closing line and the teardown run in either case.
HeadlessMatch::Outcome HeadlessMatch::Run(const Options& options, const std::function<void(const std::string&)>& line) {
    Outcome outcome;
    TempFolder temp("matchtool");
    engine::Paths::SetPersistentDataPath(temp.Path() / "data");
    engine::Prefs::UseFile(temp.Path() / "prefs.json");
    // Seeded before the scene is loaded, so whatever its set-up draws already comes from the
    // chosen sequence.
    engine::Random::InitState(options.seed);
    // The computer player's aim profiles from the content folder, as the baseline is, wherever the run starts.
    foundation::TextResources::InstallCatalogue();
    // This concerns the console output; the recording below relies on log lines still reaching the
    // sinks.
    engine::Log::SetConsoleEnabled(false);
    sim::SimLog::Sink previousSimSink = sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});

    // The application keeps working with this clock's address, so the clock is declared first and
    // outlives it.
    engine::ManualClock clock;
    auto app = std::make_unique<engine::Application>(&clock);
    auto state = std::make_shared<app::AppState>();
    state->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    Registry::SingletonRegister<RouteContext>::instance() =
        std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();

    // The shot in flight: what the table was when it was struck.
    struct Pending {
        GameSockets::PoolShot shot;
        Json before;
        int shooter = 0;
        bool ballInHand = false;
    };
    // Filled by the log sink and emptied by the turn-end handler. While it is filled, the loop
    // does not count frames towards a stall.
    std::optional<Pending> pending;
    match::PoolGameView* view = nullptr;
    const engine::Log::SinkId sink = engine::Log::AddSink([&](const engine::LogLine& logLine) {
        if (view == nullptr || view->GameManager() == nullptr) {
            return;
        }
        if (auto shot = StrikeLine(logLine.text)) {
            const sim::PoolGameManager& gm = *view->GameManager();
            // Everything is copied now, because the strike that follows changes the positions, the
            // turn and the ball in hand.
            pending = Pending{*shot, TableJson(gm), gm.turnPlayer != nullptr ? gm.turnPlayer->index : 0,
                              gm.ballInHand};
        }
    });

    hud::RegisterMatchHUD();
    match::PoolGameplayScene::Register();
    if (!engine::SceneManager::LoadSceneNow(match::PoolGameplayScene::Name)) {
        outcome.error = "the match scene did not load";
    } else {
        view = engine::GameObject::FindObjectOfType<match::PoolGameView>();
        app->Step(kFrame);
        Registry::Tick();
    }
    sim::PoolGameManager* gm = view != nullptr ? view->GameManager() : nullptr;
    // Both seats must be filled before a bot is built. The first test keeps a load error from
    // being overwritten by this one.
    if (outcome.error.empty() && (gm == nullptr || gm->players.size() < 2)) {
        outcome.error = "the match scene set up no offline match";
    }

    std::unique_ptr<match::BotModule> localBot;
    if (outcome.error.empty()) {
        // The scene plays the opponent's turns itself; the local player's side gets a bot of its own, with the
        // local player's skills, driving the same input state and strike.
        auto* host = engine::GameObject::Create("LocalPlayerBot")->AddComponent<RoutineHost>();
        match::BotSceneLinks links;
        links.startRoutine = [host](engine::Routine r) { return host->StartRoutine(std::move(r)); };
        const GameSockets::MatchRoot& root = *view->onlineBaselineRoot;
        // The list counts from 0 and the players' indexes from 1, so entry 0 is the player
        // kLocalIndex names.
        const GameSockets::Player& me = (*root.players)[0];
        localBot = std::make_unique<match::BotModule>(
            *view, sim::PoolBotSkillProfile(me.skills.value_or(GameSockets::PoolSkillProfile{}), root.jitter), *gm,
            links);

        // A turn end without a recorded strike writes no line and does not count towards maxShots.
        gm->OnTurnEnd.Subscribe([&] {
            if (!pending) {
                return;
            }
            ++outcome.shots;
            Json record;
            record["shot"] = outcome.shots;
            record["shooter"] = pending->shooter;
            record["before"] = pending->before;
            record["ballInHand"] = pending->ballInHand;
            record["poolShot"] = pool::json::ToJson(pending->shot);
            record["after"] = TableJson(*gm);
            record["verdict"] = Verdict(*gm);
            record["hash"] = Hex(sim::TableStateHash(*gm));
            line(record.dump());
            pending.reset();
        });

        int idleFrames = 0;
        int quietFrames = 0;
        while (!gm->winner && outcome.shots < options.maxShots) {
            app->Step(kFrame);
            Registry::Tick();
            const match::BotModule* opponent = view->GetBotModule();
            const bool busy = gm->onShot || localBot->IsSimulating() || (opponent && opponent->IsSimulating());
            idleFrames = busy ? 0 : idleFrames + 1;
            // idleFrames times the local bot's next move and starts again when it is asked to
            // play; quietFrames does not, so a bot that thinks in no frame and never strikes still
            // ends as a stall. With the default of 36000 the loop breaks on quiet frame 36001.
            quietFrames = pending || busy ? 0 : quietFrames + 1;
            if (quietFrames > options.stallFrames) {
                outcome.stalled = true;
                break;
            }
            // The local side plays once the table has been still for half a second, as a person would.
            if (idleFrames >= 30 && gm->turnPlayer != nullptr && gm->turnPlayer->index == kLocalIndex) {
                gm->turnPlayer->isBot = true; // the turn routine plays only for a bot
                localBot->SimulateTurn();
                idleFrames = 0;
            }
        }
        // The last shot's reconciliation.
        for (int i = 0; i < 30 && gm->onShot; ++i) {
            app->Step(kFrame);
        }
        outcome.winner = gm->winner;
    }

    // The stalled and error keys appear only when they apply; winner and shots are there in each
    // case.
    Json last;
    last["winner"] = outcome.winner ? Json(*outcome.winner) : Json();
    last["shots"] = outcome.shots;
    if (outcome.stalled) {
        last["stalled"] = true;
    }
    if (!outcome.error.empty()) {
        last["error"] = outcome.error;
    }
    line(last.dump());

    // The bot was built on references to the view and the game manager, so it goes before the
    // scene does.
    localBot.reset();
    // The sink reads view and pending, so it is removed before the scene reset can log a line with
    // the view already gone.
    engine::Log::RemoveSink(sink);
    engine::SceneManager::Reset();
    app.reset();
    Registry::Clear();
    Registry::SingletonRegister<RouteContext>::instance().reset();
    Registry::SingletonRegister<AppRouter>::instance().reset();
    sim::SimLog::SetSink(previousSimSink);
    engine::Paths::Reset();
    return outcome;
}

} // namespace tools
