#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sim/state/InterfaceObjects.h"

namespace match {
class PoolGameView;
}

namespace Morvix::Events::Billiards {

// Turns the match view's events into the match announcements: game begin, turn change, sides decided, game over.
class BilliardsEffectScheduler final : public engine::Cloneable<BilliardsEffectScheduler> {
public:
    // The first scheduler made.
    static BilliardsEffectScheduler* Instance() { return instance_.Get(); }

    engine::Ref<match::PoolGameView> poolGameView;

    void GameStart(const GameSockets::MatchRoot& root);
    void GameEnd(bool isClientWinner);
    void ChangeTurn(bool isClientTurn);
    void SidesAnnounce(bool isSolid);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<BilliardsEffectScheduler> instance_;
    engine::HandlerId start_ = 0, over_ = 0, turn_ = 0, sides_ = 0;
};

} // namespace Morvix::Events::Billiards
