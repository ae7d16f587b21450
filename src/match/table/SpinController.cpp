/*
 * Moves the spin control between two poses held by marker objects and turns a pointer position
 * into a spin value. The control's x scale doubles as its disc radius, so the easing in Update
 * also changes how SelectSpin reads the pointer. SetSpin is where a spin gets stored in the input
 * state and shown by the dot.
 */
#include "match/table/SpinController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "match/view/GameplayModel.h"
#include "match/view/InputState.h"

#include <algorithm>
#include <cmath>

namespace match {

SpinController::SpinController(GameplayModel* model, InputState* state) : gameplayModel(model), inputState(state) {}

void SpinController::Update() {
    engine::GameObject* parent = gameplayModel ? gameplayModel->spinParent.Get() : nullptr;
    engine::GameObject* target = inputState && inputState->SpinSelectionMode ? gameplayModel->spinEnd.Get()
                                                                              : gameplayModel ? gameplayModel->spinStart.Get()
                                                                                              : nullptr;
    if (!parent || !target) {
        return;
    }
    // Covers a share of the remaining gap per call, about 8% at 1/60 s. The clamp makes a frame of
    // 0.2 s or longer land on the target instead of passing it.
    const float k = std::clamp(engine::Time::DeltaTime() * 5.0f, 0.0f, 1.0f);
    engine::Transform* p = parent->GetTransform();
    const engine::Transform* t = target->GetTransform();
    p->SetPosition(p->Position() + (t->Position() - p->Position()) * k);
    p->SetLocalScale(p->LocalScale() + (t->LocalScale() - p->LocalScale()) * k);
}

void SpinController::SelectSpin(engine::Vector2 m) {
    engine::GameObject* parent = gameplayModel ? gameplayModel->spinParent.Get() : nullptr;
    if (!parent) {
        return;
    }
    const float r = parent->GetTransform()->LocalScale().x;
    const engine::Vector3 c = parent->GetTransform()->Position();
    // A pointer on or outside the edge leaves the spin unchanged. With radius 0.45 and the centre
    // at 0, a pointer at x = 0.225 gives a side spin of 0.5. The test on r also guards the
    // division.
    if (r > 0 && engine::Vector2::Distance(m, {c.x, c.y}) < r) {
        SetSpin((m.x - c.x) / r, (m.y - c.y) / r);
    }
}

void SpinController::SetSpin(float x, float y) {
    // Too long a vector keeps its direction and is cut to length 1: (3, 4) becomes (0.6, 0.8).
    if (x * x + y * y > 1.0f) {
        const float len = std::sqrt(x * x + y * y);
        x /= len;
        y /= len;
    }
    if (inputState) {
        inputState->Spin = {x, y};
    }
    if (engine::GameObject* dot = gameplayModel ? gameplayModel->spinIndicator.Get() : nullptr) {
        // The dot is a child of the scaled control, so unit disc coordinates serve directly as its
        // local position.
        dot->GetTransform()->SetLocalPosition({x, y, 0});
    }
}

} // namespace match
