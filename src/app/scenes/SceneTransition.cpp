/*
 * Runs a scene change as a chain of callbacks: Load covers the view and loads the scene,
 * SceneReady waits out the minimum time, and Uncover clears the view and reports. The steps share
 * `change_`, and a step whose number is out of date stops there. A separate routine downloads
 * content and drives the progress bar.
 */
#include "app/scenes/SceneTransition.h"

#include "app/scenes/LoadSceneManager.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/util/Timer.h"
#include "foundation/util/Utility.h"

namespace app {

// Each call takes the next change number and its callbacks compare against it. If a second Load
// raises the number from 1 to 2, the callbacks of the first find 2 and stop, so the first caller
// gets no report.
void SceneTransition::Load(const std::string& sceneName, Loaded onSceneLoaded,
                           const std::vector<engine::AssetReference>&) {
    _onSceneLoaded = std::move(onSceneLoaded);
    // Counted from the start, so the cover animation is part of the minimum. A start at 10.0 with
    // a minimum of 1 gives 11.0.
    _timeToHide = engine::Time::GameTime() + _minTransitionTime;
    const int change = ++change_;
    engine::Ref<SceneTransition> self(this);
    StartRoutine(foundation::Utility::PlayAnimation(0, screenFade.Get(), "screen-fade-out", [self, sceneName, change] {
        if (!self || self->change_ != change) {
            return;
        }
        self->_onScreenFadeout.Invoke();
        self->onScreenFadeout.Invoke();
        [](engine::Ref<SceneTransition> self, std::string name, int change) -> engine::Task<void> {
            SceneInstance scene;
            scene.name = name;
            // A failure becomes data here, so the chain goes on and the view is uncovered. The
            // operation stays null in that case, so Succeeded is false even if the message is
            // empty.
            try {
                const engine::Task<SceneInstance> load =
                    LoadSceneManager::LoadAndActivate(name, engine::LoadSceneMode::Single, true);
                const SceneInstance loaded = co_await load;
                scene.operation = loaded.operation;
            } catch (const std::exception& e) {
                scene.error = e.what();
            }
            engine::Log::Info("OnSceneLoaded");
            // Tested again after the wait: the screen may have been destroyed or a later Load
            // begun while the scene was loading.
            if (self && self->change_ == change) {
                self->SceneReady(std::move(scene));
            }
        }(self, sceneName, change)
                                                                                       .Forget();
    }));
}

void SceneTransition::SceneReady(SceneInstance scene) {
    // The variant's hook runs before any waiting, while the view is still covered.
    OnSceneLoaded(scene);
    const float now = engine::Time::GameTime();
    // With the limit at 11.0, a scene ready at 10.4 waits another 0.6 seconds, and one ready at
    // 11.2 is uncovered at once.
    if (now < _timeToHide) {
        const int change = change_;
        foundation::Timer::Schedule(*this, _timeToHide - now, [this, scene, change] {
            if (change_ == change) {
                Uncover(scene);
            }
        });
    } else {
        Uncover(std::move(scene));
    }
}

void SceneTransition::Uncover(SceneInstance scene) {
    engine::Log::Info("FadeInStarted");
    const int change = change_;
    engine::Ref<SceneTransition> self(this);
    StartRoutine(foundation::Utility::PlayAnimation(0, screenFade.Get(), "screen-fade-in", [self, scene, change] {
        if (!self || self->change_ != change) {
            return;
        }
        engine::Log::Info("FadeIn Completed");
        self->_onScreenFadein.Invoke();
        self->onScreenFadein.Invoke();
        // Copies: the callback may put this screen away, which ends the routine holding this call.
        const SceneInstance report = scene;
        // The function is copied to a local as well, so a callback that starts another Load can
        // replace the member without destroying the function being run.
        if (Loaded done = self->_onSceneLoaded) {
            done(report);
        }
    }));
}

void SceneTransition::UpdateProgressbar(const engine::DownloadHandle& download) {
    engine::Slider* bar = ProgressBar();
    if (bar == nullptr) {
        return;
    }
    // The slider takes the fraction itself and the label takes it times 100: 0.42 shows as 42%.
    const float fraction = download.PercentComplete();
    bar->SetValue(fraction);
    // The label the slider's object carries: its own, else the first one below it.
    engine::GameObject* object = bar->GetGameObject();
    engine::Text* label = object->GetComponent<engine::Text>();
    if (label == nullptr) {
        label = object->GetComponentInChildren<engine::Text>(true);
    }
    if (label != nullptr) {
        label->SetText(engine::Format("{0:0}%", fraction * 100));
    }
}

// The list is taken by value because the routine outlives the call that made it. An unknown size
// skips that one reference, a size of zero or less means nothing to fetch, and a failed download
// ends the routine with the remaining references untried.
engine::Routine SceneTransition::CheckAndDownloadDependencies(std::vector<engine::AssetReference> loadingDependencies) {
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    for (const engine::AssetReference& reference : loadingDependencies) {
        const std::string key = reference.RuntimeKey();
        const std::optional<int64_t> size = key.empty() ? std::nullopt : catalogue.DownloadSize(key);
        if (!size) {
            engine::Log::Error("Failed to get download size for: " + reference.AssetGUID());
            continue;
        }
        if (*size <= 0) {
            continue;
        }
        const engine::DownloadHandlePtr download = catalogue.DownloadDependenciesAsync(key);
        while (!download->IsDone()) {
            UpdateProgressbar(*download);
            co_await engine::WaitNextFrame();
        }
        // Once more after the loop, so the bar shows the final state even when the download was
        // done before the first check.
        UpdateProgressbar(*download);
        if (!download->Succeeded()) {
            engine::Log::Error("Failed to download dependencies for: " + reference.AssetGUID());
            co_return;
        }
    }
}

} // namespace app
