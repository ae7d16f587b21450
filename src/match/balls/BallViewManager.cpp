/*
 * Keeps one scene object per ball id and passes updates on to its view. Building copies the
 * template for each ball in the game manager's list and files the copy under the ball's id;
 * clearing detaches and destroys the copies and empties the map, which the destructor does as
 * well. The glow pass works on the simulation's balls instead: it sets a flag on them and touches
 * no view.
 */
#include "match/balls/BallViewManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "match/balls/BallView.h"
#include "sim/game/PoolGameManager.h"

namespace match {

BallViewManager::BallViewManager(sim::PoolGameManager* manager, engine::GameObject* templ, engine::Transform* parent)
    : gameManager(manager), ballTemplate(templ), viewParent(parent) {}

BallViewManager::~BallViewManager() { ClearAll(); }

void BallViewManager::Initialize() {
    ClearAll();
    CreateAll();
}

void BallViewManager::ClearAll() {
    for (auto& [id, view] : ballViews) {
        // A view can be gone before its map entry is, so the reference is tested first; the map is
        // emptied afterwards either way.
        if (BallView* v = view.Get()) {
            v->Detach();
            engine::Object::Destroy(v->GetGameObject());
        }
    }
    ballViews.clear();
}

void BallViewManager::CreateAll() {
    if (!gameManager) {
        return;
    }
    for (sim::PoolBall* ball : gameManager->allBalls) {
        CreateBallView(ball);
    }
}

void BallViewManager::CreateBallView(sim::PoolBall* ball) {
    engine::GameObject* templ = ballTemplate.Get();
    // Without a template that carries a BallView the ball is skipped with a warning and gets no
    // new map entry, so a caller of Find must be ready for null.
    if (!templ || !templ->GetComponent<BallView>()) {
        engine::Log::Warning("[BallViewManager] No ball template: ball " + std::to_string(ball->Id) + " has no view");
        return;
    }
    engine::Transform* parent = viewParent.Get();
    engine::GameObject* copy = engine::GameObject::Instantiate(*templ, parent ? parent->GetGameObject() : nullptr);
    copy->SetName("Ball " + std::to_string(ball->Id));
    // The template from BallViewTemplate is inactive, so the copy has to be switched on here.
    copy->SetActive(true);
    BallView* view = copy->GetComponent<BallView>();
    view->Initialize(ball->Id, ball);
    if (auto it = ballViews.find(ball->Id); it != ballViews.end() && it->second) {
        it->second->Detach(); // a later ball with the same id replaces it
        engine::Object::Destroy(it->second->GetGameObject());
    }
    ballViews[ball->Id] = view;
}

void BallViewManager::UpdatePass() {
    if (!gameManager) {
        return;
    }
    for (auto& [id, view] : ballViews) {
        BallView* v = view.Get();
        if (!v) {
            continue;
        }
        // A view whose id has left the manager's ball list is not refreshed and not removed: it
        // stays as it last looked until ClearAll.
        for (sim::PoolBall* ball : gameManager->allBalls) {
            if (ball->Id == id) {
                v->UpdateVisuals();
                break;
            }
        }
    }
}

void BallViewManager::UpdateVisuals() { UpdatePass(); }

void BallViewManager::ResetVisuals() {
    ClearAll();
    CreateAll();
    engine::Log::Info("🔄 BallViewManager ResetVisuals");
}

void BallViewManager::UpdateAllBallViews() {
    UpdatePass();
    engine::Log::Info("🔄 BallViewManager UpdateAllBallViews");
}

void BallViewManager::UpdateGlowEffects(sim::PoolGameManager* manager, std::optional<int> myServerIndex,
                                        bool showGlow, bool firstMatch) {
    if (!manager || manager->players.size() < 2) {
        return;
    }
    const bool ownTurn = myServerIndex.has_value() && manager->turnPlayer != nullptr &&
                         manager->turnPlayer->index == *myServerIndex && !manager->onShot;
    // Both players' groups are written on each call, so the pass also takes a glow away: once the
    // shot is running or the turn has passed, ownTurn is false and the flag is cleared. Pocketed
    // balls are not in the list and keep their last value.
    for (size_t k = 0; k < 2; ++k) {
        const sim::PoolPlayer& player = manager->players[k];
        const bool glow = showGlow && firstMatch && ownTurn && myServerIndex == player.index;
        for (sim::PoolBall* ball : GetRemainingBalls(manager, player.colorType)) {
            ball->IsGlowing = glow;
        }
    }
}

std::vector<sim::PoolBall*> BallViewManager::GetRemainingBalls(const sim::PoolGameManager* manager,
                                                               sim::ColorType color) {
    std::vector<sim::PoolBall*> out;
    if (!manager) {
        return out;
    }
    for (sim::PoolBall* ball : manager->allBalls) {
        if (ball->colorType == color && !ball->IsPocketed) {
            out.push_back(ball);
        }
    }
    return out;
}

BallView* BallViewManager::Find(int id) const {
    auto it = ballViews.find(id);
    return it == ballViews.end() ? nullptr : it->second.Get();
}

} // namespace match
