/*
 * Picks a table key and puts its texture on the cloth, from two triggers: one frame after the
 * start, and whenever the followed view raises its game start. Both end in SetIcon, which records
 * the wanted key and starts a load; the load applies its texture only if that key is still wanted.
 * Coroutines and handlers hold weak references, since the component can be destroyed while they
 * wait.
 */
#include "match/table/TableView.h"

#include "engine/core/GameObject.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"
#include "net/socket/IGameProvider.h"
#include "net/socket/Match.h"

namespace match {

namespace {

// Null when no route context is registered; callers then fall back to empty or default keys.
app::IAppState* AppState() {
    using Kavo::Navigation::Routing::RouteContext;
    const auto& context = Kavo::EventManager::Simulation::SingletonRegister<RouteContext>::instance();
    return context ? context->State() : nullptr;
}

engine::Task<void> ApplyNextFrame(engine::Ref<TableView> self, engine::CancellationToken lifetime) {
    // (The token comes in as a parameter: gcc 12 destroys a temporary made inside a co_await operand twice.)
    co_await engine::NextFrame(lifetime);
    if (TableView* view = self.Get()) {
        // A started match without a table key counts as no match here, so the player's own choice
        // applies.
        std::string key = TableView::MatchKey();
        view->SetIcon(key.empty() ? TableView::LocalKey() : key);
    }
}

engine::Task<void> Load(engine::Ref<TableView> self, std::string key) {
    std::shared_ptr<engine::Texture> texture = co_await ::AssetLoader::LoadAssetAsync<engine::Texture>(key);
    TableView* view = self.Get();
    // Checked after the wait, as things may have changed meanwhile. If "A" is requested and then
    // "B", a late "A" finds "B" pending and is dropped. A failed load leaves the present skin in
    // place.
    if (!view || !texture || view->pendingTableKey != key) {
        co_return;
    }
    if (engine::SpriteRenderer* r = view->meshRenderer.Get()) {
        if (!r->material) {
            r->material = std::make_shared<engine::Material>();
        }
        r->material->mainTexture = std::move(texture);
    }
}

} // namespace

std::string TableView::MatchKey() {
    app::IAppState* state = AppState();
    if (!state) {
        return {};
    }
    const GameSockets::MatchRoot* started = nullptr;
    // The match channel's last started match comes first; the one kept by the app state is used
    // only when the channel has none.
    if (const auto& provider = state->GameProvider()) {
        if (GameSockets::Match* channel = provider->GetMatch(); channel && channel->LastStartedMatch) {
            started = &*channel->LastStartedMatch;
        }
    }
    if (!started && state->LastStartedMatch()) {
        started = &*state->LastStartedMatch();
    }
    return started ? started->gameTypeTable : std::string();
}

std::string TableView::LocalKey() {
    app::IAppState* state = AppState();
    if (!state || state->SelectedGameTableId().empty()) {
        return FallbackTableKey;
    }
    const std::string& selected = state->SelectedGameTableId();
    // The chosen id counts only if a stored table has that key, so an outdated choice leads to the
    // fallback.
    if (const auto tables = foundation::LocalDB::Queries::Settings::GetTableSettings()) {
        for (const auto& table : *tables) {
            if (table.key == selected) {
                return table.key;
            }
        }
    }
    return FallbackTableKey;
}

void TableView::Start() {
    if (!meshRenderer) {
        meshRenderer = GetComponent<engine::SpriteRenderer>();
    }
    PoolGameView* view = nullptr;
    // A registered model decides alone: if its view is not a PoolGameView, no search of the scene
    // follows and no event is followed.
    if (GameplayModel* model = GameplayModel::Registered()) {
        view = dynamic_cast<PoolGameView*>(model->gameView);
    } else {
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
    }
    if (view) {
        Follow(view, view->OnGameStart);
    }
    ApplyNextFrame(engine::Ref<TableView>(this), GetCancellationTokenOnDestroy()).Forget();
}

void TableView::Follow(engine::Object* owner, engine::Event<const GameSockets::MatchRoot&>& onGameStart) {
    // Only one event is followed at a time. The raw event pointer may be used only while its owner
    // lives, so the owner's reference is tested first.
    if (followed_ && followedOwner_) {
        followed_->Unsubscribe(subscription_);
    }
    followedOwner_ = owner;
    followed_ = &onGameStart;
    engine::Ref<TableView> self(this);
    subscription_ = onGameStart.Subscribe([self](const GameSockets::MatchRoot& root) {
        if (TableView* view = self.Get()) {
            view->OnGameStart(root);
        }
    });
}

void TableView::OnGameStart(const GameSockets::MatchRoot& root) {
    SetIcon(root.gameTypeTable.empty() ? LocalKey() : root.gameTypeTable);
}

void TableView::SetIcon(std::string tableKey) {
    if (tableKey.empty()) {
        tableKey = FallbackTableKey;
    }
    // The key must be recorded before the load starts, because the load compares against it on
    // completion.
    pendingTableKey = tableKey;
    Load(engine::Ref<TableView>(this), std::move(tableKey)).Forget();
}

void TableView::OnDestroy() {
    // The view may have gone first (scene end); its event went with it.
    if (followed_ && followedOwner_) {
        followed_->Unsubscribe(subscription_);
    }
    followed_ = nullptr;
}

} // namespace match
