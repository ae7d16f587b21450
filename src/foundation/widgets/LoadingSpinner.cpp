/*
 * Keeps one endless turn tween from enable to disable, ending any old one before starting another.
 */
#include "foundation/widgets/LoadingSpinner.h"

#include "engine/core/GameObject.h"
#include "foundation/widgets/TurnZ.h"

namespace foundation {

void LoadingSpinner::Stop() {
    if (rotation_) {
        rotation_->Kill();
        rotation_.reset();
    }
}

void LoadingSpinner::OnEnable() {
    Stop();
    rotation_ = TurnZ(GetTransform(), -360.f, 1.f);
    // Linear easing keeps the speed even where one loop meets the next.
    rotation_->SetEase(engine::Ease::Linear)->SetLoops(engine::Tween::InfiniteLoops, engine::LoopType::Incremental);
}

void LoadingSpinner::OnDisable() { Stop(); }

} // namespace foundation
