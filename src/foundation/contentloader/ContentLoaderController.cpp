/*
 * Takes a list of content addresses one at a time, downloads what an address still needs, loads it
 * as an atlas and keeps the status, bar and percentage current. Start and Retry launch Run, which
 * awaits Process for each address; Process in turn awaits Progress during its two long steps. A
 * failed step goes through Fail, which marks the whole run as failed, and the Step pointer tells
 * Run whether the remaining addresses are still worth trying. Only one run may be active, the one
 * held in routine_, because runs share the status, the bar and failed_.
 */
#include "foundation/contentloader/ContentLoaderController.h"

#include "foundation/dialogs/DialogComponents.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/ui/PageComponents.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/PlatformShell.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace Zolt::UI::Controller::Example {
namespace {
constexpr float kStatusPause = 1.5f;
constexpr float kRetryTween = 0.2f;
} // namespace

// Stores the list but starts nothing, so it has to come before Start for the page to run by
// itself; later, Retry picks up the new list. An empty list is stored too, and Start then launches
// no run.
void ContentLoaderController::InjectDependencies(std::optional<std::vector<std::string>> addresses) {
    if (addresses) {
        dependencies = std::move(*addresses);
    }
}

void ContentLoaderController::Start() {
    UserInterface::Start();
    if (engine::Button* b = retryButton.Get()) {
        b->GetTransform()->SetLocalScale({0, 0, 0});
        b->GetGameObject()->SetActive(false);
    }
    if (!dependencies.empty()) {
        routine_ = StartRoutine(Run(dependencies));
    }
}

// Begins again at the first address, not at the one that failed. The old run is stopped first,
// otherwise two runs would write the same status, bar and failed_.
void ContentLoaderController::Retry() {
    StopRoutine(routine_);
    routine_ = StartRoutine(Run(dependencies));
}

// The result is stored before Close, so it is already in place when the page closes. Every result
// but success keeps the page open and brings up the button.
void ContentLoaderController::SetResultData(Result data) {
    resultData = data;
    if (data == Result::AssetLoadedSuccessfully) {
        Close();
        return;
    }
    ShowRetry();
}

void ContentLoaderController::ShowRetry() {
    if (engine::Button* b = retryButton.Get()) {
        engine::Transform* t = b->GetTransform();
        // A hide tween may still be shrinking the button; left running, it would fight the new
        // tween over the same scale.
        engine::Tweens::Kill(t);
        t->SetLocalScale({0, 0, 0});
        b->GetGameObject()->SetActive(true);
        engine::Tweens::Scale(t, 1.0f, kRetryTween)->SetEase(engine::Ease::InQuad);
    }
}

void ContentLoaderController::HideRetry() {
    engine::Button* b = retryButton.Get();
    if (!b) {
        return;
    }
    engine::Transform* t = b->GetTransform();
    // The callback runs when the tween ends, by which time the page may be gone, so it holds a Ref
    // and tests it instead of using the button pointer.
    engine::Ref<engine::GameObject> go(b->GetGameObject());
    engine::Tweens::Kill(t);
    engine::Tweens::Scale(t, 0.0f, kRetryTween)->SetEase(engine::Ease::InQuad)->OnComplete([go] {
        if (go) {
            go->SetActive(false);
        }
    });
}

void ContentLoaderController::SetStatus(const std::string& text) {
    // Kept even when there is no text object, so Status() still answers.
    status_ = text;
    if (statusText) {
        UIExtension::SetText(statusText.Get(), text);
    }
}

// Reports a failure but does not end the run: the caller returns by itself and sets Step::Stop
// when later addresses should be skipped.
void ContentLoaderController::Fail(Result result, const std::string& status, const std::string& log) {
    failed_ = true;
    SetStatus(status);
    engine::Log::Error(log);
    SetResultData(result);
}

void ContentLoaderController::ShowProgress(float percent) {
    if (progressText) {
        UIExtension::SetText(progressText.Get(), engine::Format("{0:0}%", percent * 100.0f));
    }
}

engine::Routine ContentLoaderController::Progress(std::function<float()> percent, std::function<bool()> done,
                                                  std::function<bool()> filled) {
    // The bar follows the progress by a frame's share of the distance, so even an instant step fills visibly; a
    // step that ended without success leaves the loop at once instead of waiting for a bar it will never fill.
    auto bar = [this] { return progressBar ? progressBar->Value() : 1.0f; };
    // Without a progress bar, bar() gives 1, so the loop ends as soon as done() is true.
    while (!done() || (filled() && bar() < 0.99f)) {
        const float p = percent();
        if (engine::Slider* s = progressBar.Get()) {
            // With a target of 1 and frames of 0.02 seconds the bar goes 0, 0.02, 0.0396 and so
            // on, closing in ever more slowly, which is why the loop settles for 0.99. The clamp
            // stops a frame longer than a second from overshooting the target.
            s->SetValue(s->Value() + (p - s->Value()) * std::clamp(engine::Time::DeltaTime(), 0.0f, 1.0f));
        }
        ShowProgress(p);
        co_await engine::WaitNextFrame();
    }
    // The step may have finished during the last wait, so the text is brought up to the final
    // value here.
    ShowProgress(percent());
}

// Takes the list by value: the coroutine outlives the call that started it, and InjectDependencies
// may replace the member meanwhile.
engine::Routine ContentLoaderController::Run(std::vector<std::string> addresses) {
    failed_ = false;
    for (const std::string& key : addresses) {
        Step outcome = Step::Next;
        co_await Process(key, &outcome);
        // No ShowRetry is needed here, as Fail has just shown the button and no later address has
        // hidden it.
        if (outcome == Step::Stop) {
            co_return;
        }
    }
    // Success is the whole list's: reported once, after the last address. After a failure the popup stays open
    // with its retry, also when later addresses loaded.
    if (!failed_) {
        SetResultData(Result::AssetLoadedSuccessfully);
    } else {
        // An address processed after the failed one began by hiding the button, so it has to be
        // brought back.
        ShowRetry();
    }
}

engine::Routine ContentLoaderController::Process(std::string key, Step* outcome) {
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    HideRetry();
    const std::optional<int64_t> size = catalogue.DownloadSize(key);
    // No value means the size could not be found out, unlike 0, which means nothing to download.
    // The outcome stays Next, so the following addresses are still tried.
    if (!size) {
        Fail(Result::FailedToGetDownloadSize, "Failed to get download size.", "Failed to get download size for: " + key);
        co_return;
    }
    // With nothing to download, all network checks are skipped and the asset can load while
    // offline.
    if (*size > 0) {
        SetStatus("Checking network connection");
        co_await engine::WaitForSeconds(kStatusPause);
        if (engine::PlatformShell::Current().Reachability() == engine::NetworkReachability::NotReachable) {
            Fail(Result::NoNetworkConnection, "No network connection.", "No network connection.");
            *outcome = Step::Stop;
            co_return;
        }
        SetStatus("Checking remote load path");
        co_await engine::WaitForSeconds(kStatusPause);
        // An address set on the page wins over the catalogue's own.
        const std::string remoteLoadPath = remoteBaseUrl.empty() ? catalogue.RemoteBaseUrl() : remoteBaseUrl;
        if (remoteLoadPath.empty()) {
            Fail(Result::FailedToResolveRemoteLoadPath, "Failed to resolve remote load path.",
                 "Failed to resolve remote load path.");
            *outcome = Step::Stop;
            co_return;
        }
        SetStatus("Checking internet access to remote load path");
        co_await engine::WaitForSeconds(kStatusPause);
        // A HEAD request asks for the headers alone, enough to learn whether the host answers
        // before a download begins.
        auto head = engine::net::WebRequest::Head(remoteLoadPath);
        head->SetTimeouts(10000, 15000);
        head->Send();
        co_await head->WaitAsync();
        if (!head->IsSuccessStatus()) {
            Fail(Result::NoInternetAccessToRemoteLoadPath, "No internet access to remote load path.",
                 "No internet access to remote load path.");
            *outcome = Step::Stop;
            co_return;
        }
        // Lets go of the finished request now; otherwise the coroutine would hold it through the
        // whole download and load.
        head.reset();
        SetStatus("Downloading assets dependencies");
        co_await engine::WaitForSeconds(kStatusPause);
        engine::DownloadHandlePtr download = catalogue.DownloadDependenciesAsync(key, remoteLoadPath);
        // Kept in a variable of its own: gcc 12 destroyed the temporaries of such a co_await expression twice.
        engine::Routine downloading = Progress([download] { return download->PercentComplete(); },
                                               [download] { return download->IsDone(); },
                                               [download] { return download->Succeeded(); });
        co_await std::move(downloading);
        if (!download->Succeeded()) {
            engine::Log::Warning("[ContentLoader] " + download->Error());
            Fail(Result::FailedToDownloadDependencies, "Failed to download dependencies.",
                 "Failed to download dependencies for: " + key);
            *outcome = Step::Stop;
            co_return;
        }
    }
    // The download left the bar nearly full; loading fills it again from the start.
    if (engine::Slider* s = progressBar.Get()) {
        s->SetValue(0);
    }
    SetStatus("Loading asset " + key);
    co_await engine::WaitForSeconds(kStatusPause);
    engine::ContentHandlePtr atlas = catalogue.LoadAsync(key, engine::AssetType::Atlas);
    engine::Routine loading = Progress([atlas] { return atlas->PercentComplete(); }, [atlas] { return atlas->IsDone(); },
                                       [atlas] { return atlas->Succeeded(); });
    co_await std::move(loading);
    // Read before Release, after which the handle is no longer consulted.
    const bool loaded = atlas->Succeeded();
    // The dialog keeps nothing it loaded.
    atlas->Release();
    if (loaded) {
        SetStatus("Asset loaded successfully.");
    } else {
        // Like a failed size query, this leaves the outcome at Next: the other addresses still
        // load, but failed_ keeps Run from reporting success.
        Fail(Result::FailedToLoadAsset, "Failed to load asset.", "Failed to load asset: " + key);
    }
}

void RegisterContentLoaderComponents() {
    // A function-local static runs its initialiser on the first call only, so repeated calls
    // register nothing twice.
    static const bool once = [] {
        RegisterDialogComponents();
        auto b = engine::ComponentRegistry::Shared().Register<ContentLoaderController>("ContentLoaderController");
        PageFields(b);
        b.Field("titleText", &ContentLoaderController::titleText)
            .Field("messageText", &ContentLoaderController::messageText)
            .Field("progressBar", &ContentLoaderController::progressBar)
            .Field("progressText", &ContentLoaderController::progressText)
            .Field("statusText", &ContentLoaderController::statusText)
            .Field("remoteBaseUrl", &ContentLoaderController::remoteBaseUrl)
            .Field("retryButton", &ContentLoaderController::retryButton)
            .Field("dependencies", &ContentLoaderController::dependencies)
            .Method("Retry", &ContentLoaderController::Retry);
        return true;
    }();
    (void)once;
}

} // namespace Zolt::UI::Controller::Example
