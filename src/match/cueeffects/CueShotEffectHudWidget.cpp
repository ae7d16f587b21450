/*
 * Finds the local player's cue through the registered GameplayModel and the route context's state,
 * then asks the registry whether that cue has an effect and the charge service for the numbers to
 * show. Refresh does the whole lookup and keeps its result in _currentCueKey and
 * _lastKnownCharges. RefreshIfChanged compares against that pair to skip a needless redraw.
 */
#include "match/cueeffects/CueShotEffectHudWidget.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "match/cueeffects/CueShotEffectChargeService.h"
#include "match/cueeffects/CueShotEffectRegistry.h"
#include "match/view/GameplayModel.h"

namespace match {

namespace {

// The local player's cue in the last started match, or empty.
std::string LocalCueKey() {
    const GameplayModel* model = GameplayModel::Registered();
    const auto& context =
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    const app::IAppState* state = context ? context->State() : nullptr;
    // The tests run left to right, so `players` is reached only once the state and its last
    // started match are known to exist.
    if (model == nullptr || !model->myServerIndex || state == nullptr || !state->LastStartedMatch() ||
        !state->LastStartedMatch()->players) {
        return {};
    }
    for (const GameSockets::Player& p : *state->LastStartedMatch()->players) {
        if (p.index == *model->myServerIndex) {
            return p.profile ? p.profile->cue : std::string();
        }
    }
    return {};
}

} // namespace

void CueShotEffectHudWidget::Refresh() {
    engine::Text* text = chargeText.Get();
    if (text == nullptr) {
        return;
    }
    _currentCueKey = LocalCueKey();
    if (_currentCueKey.empty() || CueShotEffectRegistry::GetByCueKey(_currentCueKey) == nullptr) {
        Hide();
        return;
    }
    const int charges = CueShotEffectChargeService::GetCharges(_currentCueKey);
    const int size = CueShotEffectChargeService::GetPackSize(_currentCueKey);
    _lastKnownCharges = charges;
    // Undoes an earlier Hide, which switches off the whole game object and not just the text.
    GetGameObject()->SetActive(true);
    text->SetText(engine::Format("{0}/{1}", charges, size));
    text->color = charges > 0 ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 0.7f};
}

void CueShotEffectHudWidget::RefreshIfChanged() {
    // An empty key means no cue was found last time, so the full lookup is tried again.
    if (!_currentCueKey.empty() && CueShotEffectChargeService::GetCharges(_currentCueKey) == _lastKnownCharges) {
        return;
    }
    Refresh();
}

void CueShotEffectHudWidget::Hide() {
    GetGameObject()->SetActive(false);
}

} // namespace match
