/*
 * Draws the splash page: texts, the loading bar, pictures and the offline button. SetProgress only
 * stores a target, and Update moves the bar towards it each frame and rewrites the percentage from
 * the bar's own value. Update also fades in the background once LoadPicturesAsync has set it, with
 * `fadeElapsed_` as the signal between them: zero or more means fading, negative means idle.
 */
#include "app/splash/SplashView.h"

#include "app/splash/OfflineSampleMatch.h"
#include "base/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/util/StringExtensions.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
const char* const LoadingText = "در حال بارگذاری بازی";
const char* const PercentText = "بارگذاری {0}%";
const char* const VersionPrefix = "نسخه ";
const char* const UnknownFailure = "خطای نامشخص.";
const char* const FailureHeading = "مشکلی در بارگذاری پیش آمده:";
const char* const CriticalMark = "(حیاتی)";
const char* const IconCategory = "SPLASH_ICONS";
constexpr float FadeSeconds = 0.5f;
} // namespace

void SplashView::SetVersionText(const std::string& version) {
    if (version.empty() || !versionText) {
        return;
    }
    versionText->SetText(foundation::StringExtensions::ReverseNumberWithSeparator(VersionPrefix + version));
}

// Input flags change along with the alpha, since a group hidden by alpha alone could still take
// clicks.
void SplashView::SetGroup(engine::CanvasGroup* group, bool show) {
    if (group == nullptr) {
        return;
    }
    group->alpha = show ? 1.0f : 0.0f;
    group->interactable = show;
    group->blocksRaycasts = show;
}

void SplashView::SetStatus(const std::string& s) {
    if (statusText) {
        statusText->SetText(s);
    }
}

void SplashView::SetError(const std::string& s) {
    if (errorText) {
        errorText->SetText(s);
    }
}

void SplashView::SetProgress(float completed, float total) {
    // A total below 1 is raised to 1, which rules out division by zero. Then 3 of 12 gives 0.25,
    // and 15 of 12 is held at 1.
    total = std::max(total, 1.0f);
    targetProgress = std::clamp(completed, 0.0f, total) / total;
    if (completed == 0.0f && progressText) {
        progressText->SetText(LoadingText);
    }
}

// Rounds to the nearest whole percent, with halves going to the even side: 0.125 gives 12 and
// 0.375 gives 38.
int SplashView::Percent(float progress) {
    return static_cast<int>(std::nearbyint(static_cast<double>(progress) * 100.0)); // ties to even by default
}

void SplashView::SetLoadingProgress(float progress) {
    // Zero leaves bar and text alone, so the loading text set by SetProgress stays until the bar
    // has moved.
    if (progress == 0.0f) {
        return;
    }
    if (loadingProgressBar) {
        loadingProgressBar->SetValue(progress);
    }
    if (progressText) {
        progressText->SetText(base::Format(PercentText, Percent(progress)));
    }
}

float SplashView::GetLoadingProgress() const { return loadingProgressBar ? loadingProgressBar->Value() : 0.0f; }

// Each failure takes two lines, the name with the mark if it is critical and the error indented
// below. An empty list gives the general message without the heading.
std::string SplashView::BuildFailureMessage(const StartupRunResult& result) {
    if (result.Failures.empty()) {
        return UnknownFailure;
    }
    std::string text = FailureHeading;
    for (const FailureInfo& f : result.Failures) {
        text += "\n- " + f.Name + " " + (f.Critical ? CriticalMark : "") + "\n  " + f.Error;
    }
    return text;
}

void SplashView::Start() {
    if (offlineButton) {
        offlineButton->onClick.AddListener([this] { OnOfflineClicked(); });
    }
    LoadPicturesAsync().Forget();
}

void SplashView::OnOfflineClicked() { OfflineSampleMatch::StartAsync().Forget(); }

engine::Task<void> SplashView::LoadPicturesAsync() {
    using Loader = ::AssetLoader;
    try {
        // All three pictures are awaited before the first is assigned, so if one load throws, the
        // images keep what they had.
        const engine::SpritePtr splash = co_await Loader::LoadIconAsync("splash", IconCategory);
        const engine::SpritePtr bar = co_await Loader::LoadIconAsync("splash_loadingbar", IconCategory);
        const engine::SpritePtr groove = co_await Loader::LoadIconAsync("splash_loadingbarBG", IconCategory);
        if (bgImage) {
            bgImage->sprite = splash;
            // Starts transparent; setting the elapsed time to zero makes Update begin the fade.
            bgImage->color.a = 0;
            fadeElapsed_ = 0;
        }
        if (loadingBarImage) {
            loadingBarImage->sprite = bar;
        }
        if (loadingBGImage) {
            loadingBGImage->sprite = groove;
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[SplashView] pictures not loaded: ") + e.what());
    }
}

void SplashView::Update() {
    if (fadeElapsed_ >= 0 && bgImage) {
        fadeElapsed_ += std::max(engine::Time::DeltaTime(), 0.0f);
        const float t = std::min(fadeElapsed_ / FadeSeconds, 1.0f);
        // Quick at first, then slowing: after 0.25 of the 0.5 seconds t is 0.5 and the alpha is
        // already 0.75.
        bgImage->color.a = 1 - (1 - t) * (1 - t); // out-quad
        if (t >= 1) {
            fadeElapsed_ = -1;
        }
    }
    if (!loadingProgressBar) {
        return;
    }
    const float v = loadingProgressBar->Value();
    // The bar covers a share of the remaining gap equal to the frame time: a 0.02 second frame
    // moves it from 0 to 0.02 when the target is 1. The cap at 1 keeps a long frame from carrying
    // it past the target.
    const float step = std::min(std::max(engine::Time::DeltaTime(), 0.0f), 1.0f);
    SetLoadingProgress(v + (targetProgress - v) * step);
}

} // namespace app
