#pragma once

#include "app/scenes/SceneTransition.h"
#include "app/scenes/SceneTransitionPuzzlePieceItem.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// The puzzle variant: once the screen is covered its grid of pieces flips over, a rain of pieces falls, and the
// pieces turn back in batches, nearest their pivot first, while the scene loads.
class SceneTransitionPuzzlePiecesController final : public SceneTransition {
public:
    std::vector<engine::Ref<SceneTransitionPuzzlePieceItem>> transitionPuzzlePieces;
    engine::Ref<engine::GameObject> puzzleRain;
    engine::Ref<engine::GameObject> puzzleGrid;
    engine::Ref<engine::GameObject> transitionCamera;
    // Pieces that may start turning before a pause; batches are of floor(parallelRotateCount) + 1.
    float parallelRotateCount = 0;
    // The pause between batches and each piece's turn, in frames (multiples of the frame time of the moment).
    float effectDuration = 0;
    float rotateSpeed = 0;
    float startDelay = 0;
    engine::Ref<engine::Slider> _progressBar;

    engine::Slider* ProgressBar() const override { return _progressBar.Get(); }

protected:
    void Awake() override;
    void OnSceneLoaded(const SceneInstance& scene) override;

private:
    void OnFadeOut();
    engine::Routine Effect();
};

} // namespace app
