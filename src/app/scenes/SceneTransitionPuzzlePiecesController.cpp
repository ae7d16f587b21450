/*
 * Plays the puzzle effect around the base class's scene change. The covered event starts
 * OnFadeOut, whose timers show the rain and then start Effect, which turns the pieces back in
 * batches. OnSceneLoaded hides the camera and grid on a timer of its own, independent of how far
 * Effect has come.
 */
#include "app/scenes/SceneTransitionPuzzlePiecesController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "foundation/util/Timer.h"

#include <algorithm>

namespace app {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}
} // namespace

void SceneTransitionPuzzlePiecesController::Awake() {
    SceneTransition::Awake();
    // A list set in the template wins; the grid is searched only when that list is empty.
    if (transitionPuzzlePieces.empty() && puzzleGrid) {
        for (auto* piece : puzzleGrid->GetComponentsInChildren<SceneTransitionPuzzlePieceItem>(true)) {
            transitionPuzzlePieces.emplace_back(piece);
        }
    }
    onScreenFadeout.AddListener([this] { OnFadeOut(); });
}

void SceneTransitionPuzzlePiecesController::OnFadeOut() {
    for (const auto& piece : transitionPuzzlePieces) {
        if (piece) {
            engine::Tweens::LocalRotate(piece->GetTransform(), {0, 0, 180}, 0.02f);
        }
    }
    SetActive(transitionCamera, true);
    // The frame count becomes seconds once, from the current frame time: at 0.02 seconds a frame,
    // 20 frames give 0.4 seconds, whatever later frames take.
    foundation::Timer::Schedule(*this, 20 * engine::Time::DeltaTime(), [this] {
        SetActive(puzzleGrid, false);
        SetActive(puzzleRain, true);
        foundation::Timer::Schedule(*this, 50 * engine::Time::DeltaTime(), [this] { StartRoutine(Effect()); });
    });
}

engine::Routine SceneTransitionPuzzlePiecesController::Effect() {
    SetActive(puzzleRain, false);
    SetActive(puzzleGrid, true);
    co_await engine::WaitForSeconds(startDelay);
    // Pieces at equal depth keep their list order, and missing ones count as depth 0.
    std::stable_sort(transitionPuzzlePieces.begin(), transitionPuzzlePieces.end(),
                     [](const auto& a, const auto& b) { return (a ? a->depth() : 0) < (b ? b->depth() : 0); });
    // A copy: the list may be set again while the pieces turn.
    const auto pieces = transitionPuzzlePieces;
    float started = 0;
    for (const auto& piece : pieces) {
        // With a count of 2, three pieces start before the test 3 > 2 brings a pause, so seven
        // pieces go as 3, 3 and 1. Missing pieces count towards a batch too.
        if (started > parallelRotateCount) {
            co_await engine::WaitForSeconds(effectDuration * engine::Time::DeltaTime());
            started = 0;
        }
        if (piece) {
            engine::Tweens::LocalRotate(piece->GetTransform(), {0, 0, 0}, rotateSpeed * engine::Time::DeltaTime())
                ->SetEase(engine::Ease::OutBounce);
        }
        started += 1;
    }
}

void SceneTransitionPuzzlePiecesController::OnSceneLoaded(const SceneInstance&) {
    foundation::Timer::Schedule(*this, 25 * engine::Time::DeltaTime(), [this] {
        SetActive(transitionCamera, false);
        SetActive(puzzleGrid, false);
    });
}

} // namespace app
