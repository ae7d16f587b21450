/*
 * Builds one tween sequence from the waypoint list and steers it through Play, Pause, Resume and
 * Stop. A stopped patrol has no sequence, so IsPlaying and IsPaused are then both false.
 */
#include "foundation/widgets/PatrolMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"

namespace foundation {

void PatrolMove::OnEnable() {
    if (_playOnEnable) {
        engine::StartDelayedCall(*this, 0, [this] { Play(); }); // the next frame
    }
}

void PatrolMove::Play() {
    Stop();
    if (_waypoints.empty()) {
        return;
    }
    sequence_ = engine::Tweens::MakeSequence();
    for (const Waypoint& w : _waypoints) {
        sequence_->Append(engine::Tweens::Move(GetTransform(), w.position, w.duration)->SetEase(_ease));
        if (w.wait > 0) {
            sequence_->AppendInterval(w.wait);
        }
    }
    if (_loop) {
        // The loop covers the whole sequence, waits included, not the single moves.
        sequence_->SetLoops(engine::Tween::InfiniteLoops, _loopType);
    }
    sequence_->SetTarget(this);
}

void PatrolMove::Stop() {
    if (sequence_ && sequence_->IsActive()) {
        sequence_->Kill(false);
    }
    sequence_.reset();
}

void PatrolMove::Pause() {
    if (sequence_ && sequence_->IsActive()) {
        sequence_->Pause();
    }
}

void PatrolMove::Resume() {
    if (sequence_ && sequence_->IsActive()) {
        sequence_->Play();
    }
}

bool PatrolMove::IsPlaying() const { return sequence_ && sequence_->IsActive() && sequence_->IsPlaying(); }

bool PatrolMove::IsPaused() const { return sequence_ && sequence_->IsActive() && !sequence_->IsPlaying(); }

} // namespace foundation
