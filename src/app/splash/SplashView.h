#pragma once

#include "app/bootstrap/StartupRunResult.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace app {

// The splash page's widgets. Every widget may be missing; an operation on a missing one does nothing.
class SplashView : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> loadingProgressBar;
    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::CanvasGroup> loadingGroup;
    engine::Ref<engine::CanvasGroup> errorGroup;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Button> offlineButton;
    engine::Ref<engine::Image> bgImage;
    engine::Ref<engine::Image> loadingBarImage;
    engine::Ref<engine::Image> loadingBGImage;
    // Where the bar is heading, 0 to 1.
    float targetProgress = 0;

    void SetVersionText(const std::string& version);
    // Visible, interactable and catching the pointer, or none of them.
    static void SetGroup(engine::CanvasGroup* group, bool show);
    void ShowLoadingUI(bool show) { SetGroup(loadingGroup.Get(), show); }
    void ShowErrorUI(bool show) { SetGroup(errorGroup.Get(), show); }
    void SetStatus(const std::string& s);
    void SetError(const std::string& s);
    void SetProgress(float completed, float total);
    // 0 changes nothing; else the bar and "بارگذاری {0}%" rounded half to even.
    void SetLoadingProgress(float progress);
    float GetLoadingProgress() const;
    static std::string BuildFailureMessage(const StartupRunResult& result);
    // The percentage shown for a bar value.
    static int Percent(float progress);

    // The offline sample match, not awaited.
    void OnOfflineClicked();

    // Loads the three pictures of the SPLASH_ICONS category one after another; the backdrop fades in over
    // 0.5 s. A failure ends the loading and the images keep the template's pictures.
    engine::Task<void> LoadPicturesAsync();

protected:
    void Start() override;
    // The bar closes the frame time's share of the distance left; the backdrop's fade moves on.
    void Update() override;

private:
    float fadeElapsed_ = -1; // below 0: no fade running
};

} // namespace app
