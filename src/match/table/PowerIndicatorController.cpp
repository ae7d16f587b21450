/*
 * Turns the shot power and the bar's shown or hidden state into object positions and a glow
 * colour. It keeps no state of its own beyond the model pointer: the slide goes on from wherever
 * the bar stands, so its two methods can be called in either order.
 */
#include "match/table/PowerIndicatorController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "match/view/GameplayModel.h"

#include <algorithm>

namespace match {

PowerIndicatorController::PowerIndicatorController(GameplayModel* model) : gameplayModel(model) {}

void PowerIndicatorController::UpdatePosition(bool shouldHide) {
    engine::GameObject* bar = gameplayModel ? gameplayModel->powerIndicatorParent.Get() : nullptr;
    if (!bar) {
        return;
    }
    engine::Transform* t = bar->GetTransform();
    const engine::Vector3 target = shouldHide ? outPos : inPos;
    const engine::Vector3 to = target - t->Position();
    const float step = Speed * engine::Time::DeltaTime();
    const float distance = to.Magnitude();
    // Landing on the target within one step prevents overshoot and also avoids dividing by a zero
    // distance. At 1/60 s a step is 0.025 units, so the 1.72 units between the places take about
    // 1.15 s.
    t->SetPosition(distance <= step ? target : t->Position() + to * (step / distance));
}

void PowerIndicatorController::UpdatePower(float power) {
    if (!gameplayModel) {
        return;
    }
    const float p = std::clamp(power, 0.0f, 1.0f);
    if (engine::GameObject* handle = gameplayModel->powerIndicator.Get()) {
        handle->GetTransform()->SetLocalPosition({0, -HandleTravel * p, 0.08f});
    }
    if (engine::SpriteRenderer* glow = gameplayModel->powerIndicatorShadow.Get()) {
        if (!glow->material) {
            glow->material = std::make_shared<engine::Material>();
        }
        // The four channels fade together: full glow at no power, gone at full power.
        glow->material->color = {1 - p, 1 - p, 1 - p, 1 - p};
    }
    if (engine::GameObject* cue = gameplayModel->cue.Get(); cue && cue->GetTransform()->ChildCount() > 0) {
        // Child 0 must be the cue's sprite. It rests at -0.49 and is drawn back to -0.80 at full
        // power.
        cue->GetTransform()->GetChild(0)->SetLocalPosition({0, -0.31f * p - 0.49f, 0});
    }
}

} // namespace match
