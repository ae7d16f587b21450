#pragma once

#include "app/scenes/SceneInstance.h"
#include "engine/content/AssetReference.h"
#include "engine/content/DownloadHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Slider;
} // namespace engine

namespace app {

// A scene change behind a screen: the screen covers the view ("screen-fade-out"), the scene loads and activates
// behind it, the screen stays at least `_minTransitionTime` seconds from the start and then uncovers
// ("screen-fade-in"); only then is the load reported. A load that fails is uncovered as well and reported as
// failed, so the view is never left covered.
class SceneTransition : public engine::Behaviour {
public:
    using Loaded = std::function<void(const SceneInstance&)>;

    engine::Ref<engine::Animator> screenFade;
    float _minTransitionTime = 1;
    // Listeners wired in the template: the screen is fully covered, and it has uncovered the new scene.
    engine::PersistentCalls _onScreenFadeout;
    engine::PersistentCalls _onScreenFadein;

    virtual engine::Slider* ProgressBar() const = 0;
    // Starts a covered change of the single loaded scene and returns at once. The dependencies are not used here.
    virtual void Load(const std::string& sceneName, Loaded onSceneLoaded,
                      const std::vector<engine::AssetReference>& loadingDependencies = {});
    // The slider at the download's fraction, its label at the fraction as "{0:0}%".
    virtual void UpdateProgressbar(const engine::DownloadHandle& download);
    // Downloads what each reference still lacks, one after another, showing the progress.
    engine::Routine CheckAndDownloadDependencies(std::vector<engine::AssetReference> loadingDependencies);

    // Code that listens too (the variants' own steps).
    engine::UiEvent<> onScreenFadeout;
    engine::UiEvent<> onScreenFadein;
    // When uncovering may begin, in seconds of game time.
    float TimeToHide() const { return _timeToHide; }

protected:
    // The new scene is active (or failed to load), still covered.
    virtual void OnSceneLoaded(const SceneInstance&) {}

private:
    void SceneReady(SceneInstance scene);
    void Uncover(SceneInstance scene);

    float _timeToHide = 0;
    Loaded _onSceneLoaded;
    int change_ = 0; // a later Load replaces the change in progress
};

} // namespace app
