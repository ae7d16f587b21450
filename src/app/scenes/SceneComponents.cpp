/*
 * Tells the component registry which scene components exist and which of their members a template
 * can fill in, each under a string name. The two transition variants share one helper for their
 * common fields, and the puzzle variant adds its own after it.
 */
#include "app/scenes/SceneComponents.h"

#include "app/scenes/LoadSceneManager.h"
#include "app/scenes/SceneTransitionPuzzlePiecesController.h"
#include "app/scenes/SceneTransitionScreenFade.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"

namespace app {

namespace {
// A template over the variant, because `_progressBar` is declared in each variant and not in
// SceneTransition, so a pointer to it can be formed only from the concrete type.
template <class T> engine::ComponentTypeBuilder<T>& TransitionFields(engine::ComponentTypeBuilder<T>& b) {
    return b.Field("screenFade", &T::screenFade)
        .Field("_minTransitionTime", &T::_minTransitionTime)
        .Field("_onScreenFadeout", &T::_onScreenFadeout)
        .Field("_onScreenFadein", &T::_onScreenFadein)
        .Field("_progressBar", &T::_progressBar);
}
} // namespace

void RegisterSceneComponents() {
    // The static's initializer runs on the first call alone, even with several threads calling, so
    // repeated calls register nothing twice.
    static const bool once = [] {
        engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
        r.Register<LoadSceneManager>("LoadSceneManager").Field("_transition", &LoadSceneManager::_transition);
        // The builder gets a name because TransitionFields takes it by non-const reference, which
        // a temporary cannot bind to.
        auto fade = r.Register<SceneTransitionScreenFade>("SceneTransitionScreenFade");
        TransitionFields(fade);
        auto puzzle = r.Register<SceneTransitionPuzzlePiecesController>("SceneTransitionPuzzlePiecesController");
        TransitionFields(puzzle)
            .Field("transitionPuzzlePieces", &SceneTransitionPuzzlePiecesController::transitionPuzzlePieces)
            .Field("puzzleRain", &SceneTransitionPuzzlePiecesController::puzzleRain)
            .Field("puzzleGrid", &SceneTransitionPuzzlePiecesController::puzzleGrid)
            .Field("transitionCamera", &SceneTransitionPuzzlePiecesController::transitionCamera)
            .Field("parallelRotateCount", &SceneTransitionPuzzlePiecesController::parallelRotateCount)
            .Field("effectDuration", &SceneTransitionPuzzlePiecesController::effectDuration)
            .Field("rotateSpeed", &SceneTransitionPuzzlePiecesController::rotateSpeed)
            .Field("startDelay", &SceneTransitionPuzzlePiecesController::startDelay);
        r.Register<SceneTransitionPuzzlePieceItem>("SceneTransitionPuzzlePieceItem")
            .Field("depthPivot", &SceneTransitionPuzzlePieceItem::depthPivot);
        return true;
    }();
    (void)once;
}

} // namespace app
