/*
 * Picks a cue key and shows the matching sprite from the atlas on this object's renderer. Start
 * finds the game view, subscribes to its turn changes and schedules the first choice for the next
 * frame; later turn changes choose again. Both paths go through SetIcon, which records the wanted
 * key and starts an asynchronous ShowWhenLoaded. Requests can overlap while the atlas loads, and
 * pendingCueKey settles which of them may set the sprite.
 */
#include "match/cue/CueView.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"
#include "sim/game/PoolGameManager.h"

namespace match {

void CueView::Start() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    GameplayModel* model = GameplayModel::Registered();
    // The cast gives null when the registered game view is of another type, and the scene search
    // below then takes over.
    PoolGameView* view = model != nullptr ? dynamic_cast<PoolGameView*>(model->gameView) : nullptr;
    if (view == nullptr) {
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
    }
    poolGameView = view;
    if (view != nullptr) {
        turnChanged_ = view->OnChangeTurn.Subscribe([this](bool mine) { OnTurnChanged(mine); });
    }
    StartRoutine(ApplyInitialCueNextFrame());
}

void CueView::OnDestroy() {
    if (PoolGameView* view = poolGameView.Get()) {
        // The handler captures this object, so it must be removed before the object goes while the
        // view lives on.
        view->OnChangeTurn.Unsubscribe(turnChanged_);
    }
}

std::string CueView::TurnPlayerCueKey() const {
    const PoolGameView* view = poolGameView.Get();
    const sim::PoolGameManager* table = view != nullptr ? view->GameManager() : nullptr;
    if (table == nullptr || table->turnPlayer == nullptr || !table->turnPlayer->playerProfile) {
        return {};
    }
    return table->turnPlayer->playerProfile->cue;
}

engine::Routine CueView::ApplyInitialCueNextFrame() {
    co_await engine::WaitNextFrame();
    std::string key = TurnPlayerCueKey();
    if (key.empty()) {
        key = GetLocalLoadoutCueKey(); // at the start the local player's own cue stands in
    }
    SetIcon(std::move(key));
}

// Unlike the first choice, this does not fall back to the local loadout: the turn may be the
// opponent's, and the local player's cue would be the wrong one to show.
void CueView::OnTurnChanged(bool) {
    std::string key = TurnPlayerCueKey();
    SetIcon(key.empty() ? std::string(FallbackCueKey) : std::move(key));
}

std::string CueView::GetLocalLoadoutCueKey() {
    const auto& context =
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    app::IAppState* state = context ? context->State() : nullptr;
    const economy::PlayerLoadout* loadout = state != nullptr ? state->Loadout() : nullptr;
    if (loadout != nullptr) {
        for (const auto& item : loadout->loadout) {
            // The first cue item ends the search even if its key is empty, in which case the
            // fallback key is returned.
            if (item.itemKey == "INVENTORY_CUE") {
                return item.key.empty() ? std::string(FallbackCueKey) : item.key;
            }
        }
    }
    return FallbackCueKey;
}

void CueView::SetIcon(std::string cueKey) {
    if (cueKey.empty()) {
        cueKey = FallbackCueKey;
    }
    // Recorded before the task starts, so that the task's comparison with its own key already sees
    // this request.
    pendingCueKey = cueKey;
    // A task tied to the view's lifetime, not a routine on its object: the cue is hidden between shots, and a
    // hidden object starts no routine.
    ShowWhenLoaded(std::move(cueKey), GetGameObject()->GetCancellationTokenOnDestroy()).Forget();
}

// The key and token are taken by value because they must outlive the caller across the wait. The
// self reference shows after the wait whether this object still exists; members may not be touched
// before that check.
engine::Task<void> CueView::ShowWhenLoaded(std::string cueKey, engine::CancellationToken token) {
    engine::Ref<CueView> self(this);
    if (!cachedAtlas) {
        // Loaded through the loader's cache; a failed load leaves the sprite as it is and the next request retries.
        auto atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(CueAtlasAddress);
        if (!self || token.IsCancellationRequested()) {
            co_return;
        }
        cachedAtlas = atlas;
    }
    // If A and then B are requested during the load, both tasks resume, but A finds B pending and
    // stops. The order in which the loads finish therefore does not matter.
    if (pendingCueKey != cueKey) {
        co_return; // a later request has overtaken this one
    }
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (renderer != nullptr && cachedAtlas) {
        renderer->sprite = cachedAtlas->GetSprite(cueKey);
    }
}

} // namespace match
