/*
 * Bridges the match view and the event simulation. Start finds the view through the registered
 * GameplayModel and subscribes to four of its events; each handler schedules the matching
 * announcement event with a delay of 0. OnDestroy removes the subscriptions using the ids kept
 * from Start.
 */
#include "match/effects/BilliardsEffectScheduler.h"

#include "foundation/events/Simulation.h"
#include "match/effects/OnBilliardsGameBegin.h"
#include "match/effects/OnBilliardsGameOver.h"
#include "match/effects/OnBilliardsNotice.h"
#include "match/effects/OnBilliardsTurnChange.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"

namespace Morvix::Events::Billiards {

using Kavo::EventManager::Simulation;

void BilliardsEffectScheduler::Awake() {
    // A later scheduler does not take over while the first is still referenced.
    if (!instance_) {
        instance_ = this;
    }
}

void BilliardsEffectScheduler::Start() {
    match::GameplayModel* model = match::GameplayModel::Registered();
    poolGameView = model ? dynamic_cast<match::PoolGameView*>(model->gameView) : nullptr;
    match::PoolGameView* view = poolGameView.Get();
    // With no model, or a game view of another type, nothing is subscribed and the scheduler stays
    // idle.
    if (!view) {
        return;
    }
    // The handlers hold a Ref and test it before each call, so they do not depend on a raw `this`
    // staying alive.
    engine::Ref<BilliardsEffectScheduler> self(this);
    start_ = view->OnGameStart.Subscribe([self](const GameSockets::MatchRoot& root) {
        if (self) {
            self->GameStart(root);
        }
    });
    over_ = view->OnGameOver.Subscribe([self](bool won) {
        if (self) {
            self->GameEnd(won);
        }
    });
    turn_ = view->OnChangeTurn.Subscribe([self](bool mine) {
        if (self) {
            self->ChangeTurn(mine);
        }
    });
    sides_ = view->OnSidesDecided.Subscribe([self](bool solid) {
        if (self) {
            self->SidesAnnounce(solid);
        }
    });
}

void BilliardsEffectScheduler::OnDestroy() {
    if (match::PoolGameView* view = poolGameView.Get()) {
        view->OnGameStart.Unsubscribe(start_);
        view->OnGameOver.Unsubscribe(over_);
        view->OnChangeTurn.Unsubscribe(turn_);
        view->OnSidesDecided.Unsubscribe(sides_);
    }
}

void BilliardsEffectScheduler::GameStart(const GameSockets::MatchRoot&) { Simulation::Schedule<OnBilliardsGameBegin>(0); }

void BilliardsEffectScheduler::GameEnd(bool isClientWinner) {
    // The result is written into the event after it has been scheduled, so this relies on Schedule
    // returning before the event executes.
    Simulation::Schedule<OnBilliardsGameOver>(0)->isClient = isClientWinner;
}

void BilliardsEffectScheduler::ChangeTurn(bool) { Simulation::Schedule<OnBilliardsTurnChange>(0); }

void BilliardsEffectScheduler::SidesAnnounce(bool isSolid) {
    Simulation::Schedule<OnBilliardsNotice>(0)->isSolid = isSolid;
}

} // namespace Morvix::Events::Billiards
