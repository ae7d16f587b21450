#pragma once

#include "app/scenes/SceneTransition.h"

namespace app {

// The plain variant: the screen fades over the view and off the new scene.
class SceneTransitionScreenFade final : public SceneTransition {
public:
    engine::Ref<engine::Slider> _progressBar;
    engine::Slider* ProgressBar() const override { return _progressBar.Get(); }
};

} // namespace app
