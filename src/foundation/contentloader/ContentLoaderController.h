#pragma once

#include "foundation/dialogs/UIWithResult.h"

#include "engine/content/DownloadHandle.h"
#include "engine/task/Routine.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Slider;
} // namespace engine

namespace Zolt::UI::Controller::Example {

enum class ContentLoaderResult {
    NoNetworkConnection = 0,
    FailedToGetDownloadSize = 1,
    FailedToResolveRemoteLoadPath = 2,
    NoInternetAccessToRemoteLoadPath = 3,
    FailedToDownloadDependencies = 4,
    FailedToLoadAsset = 5,
    AssetLoadedSuccessfully = 6,
};

// Page "ContentLoader": makes sure each given address's remote content is downloaded and loads it as a sprite
// atlas, with a status line, a progress bar and a percentage, and a retry button after a failure. It reports
// success, and closes, only once every address has loaded; any failure leaves it open with that failure as its
// result.
class ContentLoaderController : public UIWithResult<ContentLoaderResult> {
public:
    using Result = ContentLoaderResult;

    ContentLoaderController() : UIWithResult<ContentLoaderResult>(Result::FailedToLoadAsset) {}

    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::GameObject> progressText;
    engine::Ref<engine::GameObject> statusText;
    // The content host's base address; left empty on the template, the content-server address set for the app is
    // used.
    std::string remoteBaseUrl;
    engine::Ref<engine::Button> retryButton;
    std::vector<std::string> dependencies;

    // None leaves the stored list.
    void InjectDependencies(std::optional<std::vector<std::string>> addresses);
    void SetResultData(Result data) override;
    // Runs the checks again for the same addresses (bound to the retry button on the template).
    void Retry();

    bool Running() const { return routine_.IsRunning(); }
    // The status line shown now.
    const std::string& Status() const { return status_; }

protected:
    void Start() override;

private:
    enum class Step { Next, Stop };
    engine::Routine Run(std::vector<std::string> addresses);
    engine::Routine Process(std::string key, Step* outcome);
    // Eases the bar toward `percent()` every frame until `done()`, and on to 0.99 when `filled()`.
    engine::Routine Progress(std::function<float()> percent, std::function<bool()> done, std::function<bool()> filled);
    void SetStatus(const std::string& text);
    void Fail(Result result, const std::string& status, const std::string& log);
    void ShowProgress(float percent);
    void HideRetry();
    void ShowRetry();

    engine::RoutineHandle routine_;
    std::string status_;
    bool failed_ = false;
};

// Registers the page with the shared component registry, once.
void RegisterContentLoaderComponents();

} // namespace Zolt::UI::Controller::Example
