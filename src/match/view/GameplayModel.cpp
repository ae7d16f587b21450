#include "match/view/GameplayModel.h"

#include "foundation/events/Simulation.h"

namespace match {

namespace {
using Registry = Kavo::EventManager::Simulation::SingletonRegister<GameplayModel>;
}

GameplayModel* GameplayModel::Registered() { return Registry::instance().get(); }

void GameplayModel::Awake() {
    // The scene owns the component; the registry only points at it while it lives.
    Registry::instance() = std::shared_ptr<GameplayModel>(this, [](GameplayModel*) {});
}

void GameplayModel::OnDestroy() {
    if (Registry::instance().get() == this) {
        Registry::instance().reset();
    }
}

} // namespace match
