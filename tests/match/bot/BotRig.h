#pragma once
// A bot over the real headless match core: the offline table, shot calculation, local referee and reconciliation
// of the stand-in root view, a behaviour that owns the bot's routines, and a frame log of what the bot did.

#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "match/bot/BotModule.h"
#include "match/bot/BotPlacementModule.h"
#include "match/view/InputState.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/SimLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace match::testing {

inline sim::PoolBotSkillProfile Profile(sim::SkillLevel all, std::optional<sim::BotJitterValues> jitter = {}) {
    sim::PoolBotSkillProfile p;
    p.TargetSelection = p.PocketSelection = p.Aiming = p.Spin = p.Power = p.PatternPlay = p.SafetyPlay = p.BankShot =
        p.KickShot = p.ComboShot = all;
    p.jitter = jitter;
    return p;
}

// A ball of a test table, in metres.
struct At {
    int id;
    float x;
    float y;
};

// A match on a given layout: player 1 ("p1", the local player) and player 2 ("p2", a bot); nowPlaying 2 gives the
// bot the turn. Balls not listed count as pocketed. Groups: 0 open, 3 solids, 4 stripes, 2 black.
inline MatchRootPtr BotTable(const std::vector<At>& balls, int nowPlaying = 2, int shotNumber = 5,
                             const char* tableType = "OpenTable", int p1Color = 0, int p2Color = 0,
                             bool ballInHand = false) {
    std::vector<int> ids;
    std::vector<std::int64_t> xs;
    std::vector<std::int64_t> ys;
    for (const At& b : balls) {
        ids.push_back(b.id);
        xs.push_back(R(b.x));
        ys.push_back(R(b.y));
    }
    MatchRootPtr root = MakeMatch(ids, xs, ys, nowPlaying, shotNumber, true);
    std::vector<int> pocketed;
    for (int id = 1; id < 16; ++id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            pocketed.push_back(id);
        }
    }
    root->state->pocketedBalls = pocketed;
    root->state->tableType = tableType;
    root->state->p1Color = static_cast<GameSockets::ColorType>(p1Color);
    root->state->p2Color = static_cast<GameSockets::ColorType>(p2Color);
    root->state->ballInHand = ballInHand;
    root->state->firstShot = shotNumber == 0;
    root->jitter = GameSockets::BotJitter{};
    return root;
}

class BotRig : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        previousSimSink = sim::SimLog::SetSink([this](std::string_view line, sim::SimLog::Level) {
            if (line.find("[BOT-DECISION]") != std::string_view::npos) {
                decisions.push_back(engine::Time::GameTime());
                clock.Advance(planningSeconds);
            }
        });
        engine::GameObject* go = engine::GameObject::Create("BotRoutines");
        owner = go->AddComponent<FrameDriver>();
        owner->onUpdate = [this] { Sample(); };
    }
    void TearDown() override {
        bot.reset();
        view.reset();
        sim::SimLog::SetSink(previousSimSink);
        MatchTestEnv::TearDown();
    }

    // A fresh view and bot on `root`; the bot plays with `profile`.
    void Start(const MatchRootPtr& root, const sim::PoolBotSkillProfile& profile) {
        bot.reset();
        view = std::make_unique<CoreView>(GameMode::Offline, model);
        view->InitializeGame(root);
        BotSceneLinks links;
        links.startRoutine = [this](engine::Routine r) { return owner->StartRoutine(std::move(r)); };
        links.socketDisconnected = [this] { return disconnected; };
        bot = std::make_unique<BotModule>(*view, profile, *view->gameManager, links);
    }
    sim::PoolGameManager& Table() { return *view->gameManager; }
    InputState& Input() { return *view->inputState; }

    // Runs frames until the bot's turn routine has ended; false when it did not within `seconds`.
    bool RunTurn(double seconds = 60.0) {
        const bool ended = RunUntil([this] { return !bot->IsSimulating(); }, static_cast<int>(seconds * 60.0));
        Frame(); // the samples see the frame the turn ended in
        return ended;
    }
    // The bot's shot lines so far, for failure messages.
    std::string ShotLines() const {
        std::string text;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.text.rfind("[BOT-SHOT]", 0) == 0) {
                text += line.text + "\n";
            }
        }
        return text;
    }

    // What the bot showed each frame, and when things happened (game time).
    struct Sample_ {
        float time;
        InputMode mode;
        engine::Vector2 aimTarget;
        engine::Vector2 aimDirection;
        engine::Vector2 cueBall;
    };
    void Sample() {
        if (!view || !view->gameManager) {
            return;
        }
        const sim::PoolBall* cue = view->gameManager->cueBall;
        samples.push_back({engine::Time::GameTime(), view->inputState->Mode, view->inputState->AimTarget,
                           view->inputState->AimDirection,
                           cue != nullptr ? engine::Vector2{cue->Position.X().Float(), cue->Position.Y().Float()}
                                          : engine::Vector2{}});
        if (!strikeTime && !view->struck.empty()) {
            strikeTime = engine::Time::GameTime();
        }
    }
    // The first frame time at which the bot was aiming.
    std::optional<float> FirstAimTime() const {
        for (const Sample_& s : samples) {
            if (s.mode == InputMode::Aiming) {
                return s.time;
            }
        }
        return std::nullopt;
    }
    std::optional<float> LastAimTime() const {
        std::optional<float> last;
        for (const Sample_& s : samples) {
            if (s.mode == InputMode::Aiming) {
                last = s.time;
            }
        }
        return last;
    }

    FrameDriver* owner = nullptr;
    std::unique_ptr<CoreView> view;
    std::unique_ptr<BotModule> bot;
    bool disconnected = false;
    double planningSeconds = 0; // how long each plan appears to take on the real-time clock
    std::vector<float> decisions;
    std::vector<Sample_> samples;
    std::optional<float> strikeTime;
    sim::SimLog::Sink previousSimSink;
};

inline float AngleOf(engine::Vector2 v) { return std::atan2(v.y, v.x) * 57.29578f; }

} // namespace match::testing
