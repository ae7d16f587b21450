/*
 * Creates and switches the effect trails that follow the cue ball, and watches for the local
 * player's effect going off. Start subscribes to the view and the match channel; a match start
 * clears the old trails and runs a routine that fills _playerTrails by player index. Turn changes,
 * played messages and the end of that routine lead to ActivateCurrentTurnTrail, which reads the
 * turn player from the table. Played messages also refresh the HUD and run the depletion check,
 * whose flag lasts until the next match start.
 */
#include "match/cueeffects/CueShotEffectController.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "match/balls/BallView.h"
#include "match/balls/BallViewManager.h"
#include "match/cueeffects/CueShotEffectHudWidget.h"
#include "match/cueeffects/CueShotEffectRegistry.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"
#include "net/socket/Match.h"
#include "sim/game/PoolGameManager.h"

namespace match {

namespace {

using Kavo::Navigation::Routing::RouteContext;
using RedesignScripts::EffectManager::EffectBehavior;
using RedesignScripts::EffectManager::EffectManager;

app::IAppState* AppState() {
    const auto& context = Kavo::EventManager::Simulation::SingletonRegister<RouteContext>::instance();
    return context ? context->State() : nullptr;
}

// The cue ball's view, by the manager's table of views (ball id 0).
engine::Transform* CueBallView(const IPoolGameView& view) {
    const BallViewManager* manager = view.GetBallViewManager();
    if (manager == nullptr) {
        return nullptr;
    }
    const auto& views = manager->BallViews();
    const auto it = views.find(0);
    // The table holds references, so an entry can be present while its ball view is already gone.
    BallView* ball = it != views.end() ? it->second.Get() : nullptr;
    return ball != nullptr ? ball->GetTransform() : nullptr;
}

} // namespace

bool CueShotEffectController::PlayerHasEffectCharges(const GameSockets::Player& player,
                                                     const std::string& effectPackKey) {
    if (!player.updates || !player.updates->consumables) {
        return false;
    }
    // An entry of the key with no amount left does not end the search: amounts 0 and 3 under the
    // same key give true.
    for (const GameSockets::ConsumableUpdate& c : *player.updates->consumables) {
        if (c.key == effectPackKey && c.amount.value_or(0) > 0) {
            return true;
        }
    }
    return false;
}

void CueShotEffectController::Start() {
    _gameplayModel = GameplayModel::Registered();
    _gameView = _gameplayModel ? _gameplayModel->gameView : nullptr;
    events_ = dynamic_cast<PoolGameView*>(_gameView);
    // Remembered from the start, because a destroyed view and a view of another type both leave
    // events_ empty later. View needs this flag to tell the two apart.
    viewIsObject_ = static_cast<bool>(events_);
    if (PoolGameView* view = events_.Get()) {
        gameStart_ = view->OnGameStart.Subscribe([this](const GameSockets::MatchRoot& r) { OnMatchStart(r); });
        changeTurn_ = view->OnChangeTurn.Subscribe([this](bool mine) { OnTurnChanged(mine); });
    }
    app::IAppState* state = AppState();
    _gameProvider = state != nullptr ? state->GameProvider() : nullptr;
    if (_gameProvider) {
        if (GameSockets::Match* channel = _gameProvider->GetMatch()) {
            played_ = channel->OnMatchPlayed.Subscribe([this](const GameSockets::MatchRoot& r) { OnMatchPlayed(r); });
        }
    }
    // Set even if no view or channel was found; Unsubscribe checks for both again before using
    // them.
    subscribed_ = true;
}

void CueShotEffectController::OnDestroy() {
    DestroyAllTrails();
    Unsubscribe();
}

void CueShotEffectController::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    // The view goes with the scene too; its events are only touched while it is alive.
    if (PoolGameView* view = events_.Get()) {
        view->OnGameStart.Unsubscribe(gameStart_);
        view->OnChangeTurn.Unsubscribe(changeTurn_);
    }
    if (_gameProvider) {
        // The provider is held by shared pointer and can be asked here, while the channel is
        // fetched again instead of being kept as a raw pointer.
        if (GameSockets::Match* channel = _gameProvider->GetMatch()) {
            channel->OnMatchPlayed.Unsubscribe(played_);
        }
    }
}

IPoolGameView* CueShotEffectController::View() const {
    // For a scene object the tracked reference turns null on destruction, whereas _gameView would
    // go on holding the old address. Code here should therefore get the view through this method.
    if (viewIsObject_) {
        return events_.Get();
    }
    return _gameView;
}

void CueShotEffectController::OnMatchStart(const GameSockets::MatchRoot&) {
    _depletionToastShownThisMatch = false;
    RefreshHud(false);
    // The old trails must go before the routine starts, since it fills the same map.
    DestroyAllTrails();
    StartRoutine(SpawnTrailsForAllPlayers());
}

void CueShotEffectController::OnTurnChanged(bool) {
    ActivateCurrentTurnTrail();
}

void CueShotEffectController::RefreshHud(bool onlyIfChanged) {
    CueShotEffectHudWidget* widget = _gameplayModel ? _gameplayModel->cueShotEffectHudWidget.Get() : nullptr;
    if (widget == nullptr) {
        return;
    }
    if (onlyIfChanged) {
        widget->RefreshIfChanged();
    } else {
        widget->Refresh();
    }
}

void CueShotEffectController::DestroyAllTrails() {
    for (auto& [index, trail] : _playerTrails) {
        // A trail may have been destroyed already, for instance together with the ball view it
        // hangs under, so the reference is checked first.
        if (engine::GameObject* go = trail.Get()) {
            engine::Object::Destroy(go);
        }
    }
    _playerTrails.clear();
}

// Loads the trails one after another, suspending at each PlayEffect. The scene may change during a
// wait, which is why the parent is a tracked reference and is tested again for every player.
engine::Routine CueShotEffectController::SpawnTrailsForAllPlayers() {
    IPoolGameView* view = View();
    sim::PoolGameManager* table = view != nullptr ? view->GameManager() : nullptr;
    if (table == nullptr || table->players.empty()) {
        co_return;
    }
    engine::Ref<engine::Transform> parent = CueBallView(*view);
    if (!parent) {
        co_return;
    }
    // A copy: the table's players are read once, as they were when the match started.
    const std::vector<sim::PoolPlayer> players = table->players;
    for (const sim::PoolPlayer& player : players) {
        const GameSockets::Profile profile = player.playerProfile.value_or(GameSockets::Profile{});
        std::string pack = profile.cueEffect;
        // The profile's own effect comes first. If it is empty, a bot gets the effect registered
        // for its cue, while a human player gets no trail.
        if (pack.empty()) {
            if (player.isBot.value_or(false)) {
                pack = CueShotEffectRegistry::GetEffectPackKey(profile.cue);
            }
            if (pack.empty()) {
                engine::Log::Info(
                    engine::Format("[CueShotEffect] Player {0} has no cueEffect, skipping trail.", player.index));
                continue;
            }
        }
        const auto* definition = CueShotEffectRegistry::GetByEffectPackKey(pack);
        // A pack unknown to the registry and a definition without an effect id are handled alike:
        // the player is skipped and the others still get their trails.
        const std::string id = definition != nullptr ? definition->effectId : std::string();
        if (id.empty()) {
            engine::Log::Info(engine::Format(
                "[CueShotEffect] Player {0} cueEffect '{1}' not in registry, skipping trail.", player.index, pack));
            continue;
        }
        engine::Log::Info(
            engine::Format("[CueShotEffect] Player {0} cueEffect='{1}', effectId='{2}'", player.index, pack, id));
        EffectManager* manager = EffectManager::Instance();
        if (manager == nullptr || !parent) {
            continue; // no effects in this scene, or the ball view went meanwhile
        }
        // The trail's name is the effect id plus a suffix, so an id of "spark" would ask for
        // "spark_Trail".
        engine::Ref<EffectBehavior> effect = co_await manager->PlayEffect(id + "_Trail", std::nullopt, parent.Get(), 0);
        if (EffectBehavior* e = effect.Get()) {
            engine::GameObject* go = e->GetGameObject();
            // Each trail starts hidden, so that the trails of several players do not show together
            // while the rest are loading.
            go->SetActive(false);
            go->GetTransform()->SetLocalPosition({0, 0, 0});
            // The slot can already be filled, for example when two players share an index or a
            // second match start overlaps this routine. The old trail is destroyed so that it is
            // not left in the scene without an owner; the comparison with go keeps the trail about
            // to be stored from being destroyed.
            if (engine::GameObject* old = _playerTrails[player.index].Get(); old != nullptr && old != go) {
                engine::Object::Destroy(old);
            }
            _playerTrails[player.index] = go;
        }
    }
    // A turn change during the loading could only show trails that were in the map by then, so the
    // choice is made again now that the map is filled.
    ActivateCurrentTurnTrail();
}

void CueShotEffectController::ActivateCurrentTurnTrail() {
    // All trails are hidden before one is shown, so without a table or a turn player none stays
    // visible.
    for (auto& [index, trail] : _playerTrails) {
        if (engine::GameObject* go = trail.Get()) {
            go->SetActive(false);
        }
    }
    IPoolGameView* view = View();
    sim::PoolGameManager* table = view != nullptr ? view->GameManager() : nullptr;
    if (table == nullptr || table->turnPlayer == nullptr) {
        return;
    }
    // Looked up with find because the index operator would add an empty entry for a player who has
    // no trail.
    const auto it = _playerTrails.find(table->turnPlayer->index);
    if (it != _playerTrails.end()) {
        if (engine::GameObject* go = it->second.Get()) {
            go->SetActive(true);
        }
    }
}

void CueShotEffectController::OnMatchPlayed(const GameSockets::MatchRoot& root) {
    if (!root.players) {
        return;
    }
    RefreshHud(true);
    std::string cueKey;
    const GameplayModel* model = _gameplayModel.Get();
    app::IAppState* state = AppState();
    // The cue key comes from the match as it was last started, matched by the local player's
    // server index. The message in root is used afterwards to see whether the effect is still on.
    // If one of these sources is missing, the key stays empty and the depletion check is skipped.
    if (model != nullptr && model->myServerIndex && state != nullptr && state->LastStartedMatch() &&
        state->LastStartedMatch()->players) {
        const int mine = *model->myServerIndex;
        for (const GameSockets::Player& p : *state->LastStartedMatch()->players) {
            if (p.index == mine) {
                cueKey = p.profile ? p.profile->cue : std::string();
                break;
            }
        }
    }
    if (!cueKey.empty()) {
        CheckDepletionAfterShotAck(cueKey, root);
    }
    // Waiting a frame means the turn player is read from the table after the handling of this
    // message has finished, not in the middle of it.
    StartRoutine(ShowTurnTrailNextFrame());
}

engine::Routine CueShotEffectController::ShowTurnTrailNextFrame() {
    co_await engine::WaitNextFrame();
    ActivateCurrentTurnTrail();
}

void CueShotEffectController::CheckDepletionAfterShotAck(const std::string& cueKey,
                                                         const GameSockets::MatchRoot& root) {
    if (_depletionToastShownThisMatch || cueKey.empty()) {
        return;
    }
    const auto* definition = CueShotEffectRegistry::GetByCueKey(cueKey);
    const std::optional<int> mine = _gameplayModel ? _gameplayModel->myServerIndex : std::nullopt;
    // A cue without a registered effect has nothing to run out, and without the server index the
    // local player cannot be found in the message.
    if (definition == nullptr || !mine || !root.players) {
        return;
    }
    const GameSockets::Player* me = nullptr;
    for (const GameSockets::Player& p : *root.players) {
        if (p.index == *mine) {
            me = &p;
            break;
        }
    }
    // An effect name in the profile means it is still on. A player entry without a profile is
    // treated like one with an empty name.
    if (me == nullptr || (me->profile && !me->profile->cueEffect.empty())) {
        return; // the effect is still on
    }
    // Later played messages still carry the empty effect name, so without this flag the toast
    // would appear again after every shot.
    _depletionToastShownThisMatch = true;
    if (IPoolGameView* view = View()) {
        view->ShowToast("افکت " + definition->effectNameFa + " غیرفعال شد — شارژ تمام شد");
    }
}

} // namespace match
