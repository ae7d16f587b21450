/*
 * Compares the installed version with the stored settings-version record and turns the verdict
 * into popups and a step result. A forced update fails the step whatever happens in its popup,
 * while an optional one lets the step pass on either answer. Both popups report through a callback
 * that completes a CompletionSource, and AwaitResult turns that into something a coroutine can
 * await and cancel. A cancellation leaves through all of these methods as an exception.
 */
#include "app/operations/CheckForceUpdateOperation.h"

#include "app/bootstrap/StartupLog.h"
#include "app/bootstrap/TaskTimeout.h"
#include "app/forceupdate/ForceUpdateManager.h"
#include "app/forceupdate/StoreUpdateLauncher.h"
#include "engine/core/Errors.h"
#include "engine/task/CompletionSource.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/UIController.h"

namespace app {

namespace {
const char* const ForceTitle = "بهروزرسانی اجباری";
const char* const ForceMessage = "نسخه برنامه شما قدیمی است. برای ادامه، لطفاً برنامه را بهروزرسانی کنید.";
const char* const OptionalTitle = "بهروزرسانی جدید";
const char* const OptionalMessage = "نسخه جدیدی از برنامه در دسترس است. آیا میخواهید الان بهروزرسانی کنید؟";
const char* const OptionalYes = "بهروزرسانی";
const char* const OptionalNo = "بعداً";

using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;
using Zolt::UI::Controller::Example::OkPopup;
using Zolt::UI::Controller::Example::YesNoPopup;

// The popup's result; a cancellation when the token fires first passes on, any other failure is logged under
// `failedLine` and gives nothing.
template <class R>
engine::Task<std::optional<R>> AwaitResult(engine::CompletionSource<R> source, engine::CancellationToken ct,
                                           std::string failedLine) {
    // Two parties may complete the source: the popup's callback and this cancellation. Both use
    // the Try forms, so the first one decides and the later one has no effect. The lambda holds a
    // copy, which relies on copies of a CompletionSource completing the same task.
    engine::CancellationTokenRegistration registration = ct.Register([source]() mutable { source.TrySetCanceled(); });
    std::exception_ptr cancelled;
    std::optional<R> result;
    try {
        const engine::Task<R> task = source.GetTask();
        result = co_await task;
    } catch (const engine::OperationCanceledException&) {
        // Stored rather than rethrown here, so that the registration is disposed of first on this
        // path too.
        cancelled = std::current_exception();
    } catch (const std::exception& e) {
        StartupLog::Warn(failedLine + e.what());
    }
    registration.Dispose();
    if (cancelled) {
        std::rethrow_exception(cancelled);
    }
    co_return result;
}
} // namespace

engine::Task<OpResult> CheckForceUpdateOperation::RunAsync(engine::CancellationToken ct) {
    const ForceUpdateResult result =
        ForceUpdateManager::Evaluate(foundation::LocalDB::Queries::Settings::GetSettingsVersion());
    // The forced case is tested first and returns, so a result with both flags set shows only the
    // forced popup.
    if (result.ForceUpdateRequired) {
        StartupLog::Warn("[CheckForceUpdateOperation] Force update required: " + result.Reason);
        co_await ShowForceUpdatePopupAsync(ct);
        // Reached even after the player chose the update or the popup was not available, so the
        // boot never continues on a version that is too old.
        co_return OpResult::Fail("Force update required: installed version is below the server minimum.");
    }
    if (result.OptionalUpdateAvailable) {
        StartupLog::Info("[CheckForceUpdateOperation] Optional update available: " + result.Reason);
        co_await ShowOptionalUpdatePopupAsync(ct);
    }
    co_return OpResult::Ok();
}

engine::Task<void> CheckForceUpdateOperation::ShowForceUpdatePopupAsync(engine::CancellationToken ct) {
    while (true) {
        // Checked on every pass, so a cancelled boot does not put the popup up again.
        ct.ThrowIfCancellationRequested();
        const engine::Ref<Zolt::UI::Controller::IUserInterface> page = co_await UIController::GetDialogAsync("OkPopup");
        auto* popup = page ? dynamic_cast<OkPopup*>(page.Get()) : nullptr;
        if (popup == nullptr) {
            StartupLog::Warn("[CheckForceUpdateOperation] OkPopup not available; skipping popup.");
            co_return;
        }
        // With asynchronous continuations the waiting coroutine does not resume inside the popup's
        // own callback, which could still be busy closing the page.
        engine::CompletionSource<OkPopup::Result> source(engine::ContinuationMode::Asynchronous);
        // The callback is set before the popup is shown, so an early answer cannot be missed.
        popup->FullFill(ForceTitle, ForceMessage, [source](OkPopup::Result r) mutable { source.TrySetResult(r); });
        UIController::ShowDialog(popup, UIShowType::OVER_CURRENT);
        StartupLog::Info("[CheckForceUpdateOperation] Force-update popup shown.");
        const std::optional<OkPopup::Result> chosen =
            co_await AwaitResult(source, ct, "[CheckForceUpdateOperation] Force-update popup await failed: ");
        // Empty means that the await failed and was logged. The loop ends rather than showing a
        // popup that may fail again, and RunAsync still fails the step.
        if (!chosen) {
            co_return;
        }
        if (*chosen == OkPopup::Result::Ok) {
            StoreUpdateLauncher::LaunchUpdate();
            co_return;
        }
        // Any result but Ok comes here and starts another pass. A player who dismisses the popup
        // twice and then presses Ok sees it three times, and LaunchUpdate runs once.
        StartupLog::Info("[CheckForceUpdateOperation] Force-update popup dismissed without update. Re-showing.");
    }
}

engine::Task<void> CheckForceUpdateOperation::ShowOptionalUpdatePopupAsync(engine::CancellationToken ct) {
    const engine::Ref<Zolt::UI::Controller::IUserInterface> page = co_await UIController::GetDialogAsync("YesNoPopup");
    auto* popup = page ? dynamic_cast<YesNoPopup*>(page.Get()) : nullptr;
    if (popup == nullptr) {
        StartupLog::Warn("[CheckForceUpdateOperation] YesNoPopup not available; skipping optional-update popup.");
        co_return;
    }
    // The same bridge as in the forced popup, but without a loop: one answer, or one failed await,
    // settles it.
    engine::CompletionSource<YesNoPopup::Result> source(engine::ContinuationMode::Asynchronous);
    popup->Configure(OptionalTitle, OptionalMessage, OptionalYes, OptionalNo,
                     [source](YesNoPopup::Result r) mutable { source.TrySetResult(r); });
    UIController::ShowDialog(popup, UIShowType::OVER_CURRENT);
    const std::optional<YesNoPopup::Result> chosen =
        co_await AwaitResult(source, ct, "[CheckForceUpdateOperation] Optional-update popup await failed: ");
    // An empty optional never equals Yes, so a failed await counts as a refusal and the boot goes
    // on.
    if (chosen == YesNoPopup::Result::Yes) {
        StoreUpdateLauncher::LaunchUpdate();
    }
}

} // namespace app
