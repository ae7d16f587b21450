/*
 * Blocks input while pages load, driven by UIController's events. A load start adds the page name
 * to the static `_pendingLoads`; opening, failing or being discarded removes it. SyncVisibility
 * then derives the visible state from whether that set is empty and restarts the delay after which
 * the spinner and status text appear.
 */
#include "foundation/ui/LoadingOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/UIController.h"
#include "sim/math/FloatToInt.h"

namespace Zolt::UI::Controller {

void LoadingOverlay::Awake() {
    mCanvas = GetComponent<engine::Canvas>();
    // References that are already assigned win; only empty ones are looked up on this object.
    if (!overlay) {
        overlay = GetComponent<engine::Image>();
    }
    if (!inputBlocker) {
        inputBlocker = GetComponent<engine::Button>();
    }
    if (inputBlocker) {
        // Taps on the overlay are swallowed.
        inputBlocker->onClick.RemoveAllListeners();
        inputBlocker->persistentOnClick.Clear();
        inputBlocker->onClick.AddListener([] {});
    }
}

void LoadingOverlay::OnEnable() {
    start_ = UIController::onPageLoadStart.Subscribe([this](const std::string& n) { OnPageLoadStart(n); });
    open_ = UIController::onDialogOpen.Subscribe([this](IUserInterface* d) { OnDialogOpened(d); });
    complete_ = UIController::onPageLoadComplete.Subscribe(
        [this](const std::string& n, bool success) { OnPageLoadComplete(n, success); });
    discarded_ = UIController::onDialogDiscarded.Subscribe([this](const std::string& n) { OnDialogDiscarded(n); });
    // The pending set is shared and may already hold loads begun while this overlay was disabled,
    // so the state is brought up to date at once.
    SyncVisibility();
}

void LoadingOverlay::OnDisable() {
    UIController::onPageLoadStart.Unsubscribe(start_);
    UIController::onDialogOpen.Unsubscribe(open_);
    UIController::onPageLoadComplete.Unsubscribe(complete_);
    UIController::onDialogDiscarded.Unsubscribe(discarded_);
    CancelSpinnerDelay();
}

void LoadingOverlay::OnDestroy() {
    if (_spinnerDelayCts) {
        _spinnerDelayCts->Dispose();
        _spinnerDelayCts.reset();
    }
}

void LoadingOverlay::OnPageLoadStart(const std::string& pageName) {
    if (pageName.empty()) {
        return;
    }
    // Names form a set that ignores case: starting "Shop" and then "shop" leaves one entry, and a
    // single open clears it.
    _pendingLoads.insert(pageName);
    SyncVisibility();
}

void LoadingOverlay::OnDialogOpened(IUserInterface* dialog) {
    if (dialog && !dialog->PageName().empty() && _pendingLoads.erase(dialog->PageName()) > 0) {
        SyncVisibility();
    }
}

void LoadingOverlay::OnPageLoadComplete(const std::string& pageName, bool success) {
    // A page that loaded stays pending until it opens.
    if (!success && !pageName.empty() && _pendingLoads.erase(pageName) > 0) {
        SyncVisibility();
    }
}

void LoadingOverlay::OnDialogDiscarded(const std::string& pageName) {
    // A loaded page that will never open would otherwise keep the whole UI blocked.
    if (!pageName.empty() && _pendingLoads.erase(pageName) > 0) {
        SyncVisibility();
    }
}

// Each call hides the spinner and starts the wait afresh. With a delay of 1 second, a load
// starting at 0 s and another at 0.6 s bring the spinner up at 1.6 s, not at 1 s.
void LoadingOverlay::SyncVisibility() {
    const bool active = !_pendingLoads.empty();
    if (overlay) {
        overlay->SetEnabled(active);
    }
    if (inputBlocker) {
        inputBlocker->SetInteractable(active);
    }
    if (mCanvas) {
        mCanvas->SetEnabled(active);
    }
    if (spinner) {
        spinner->SetActive(false);
    }
    if (statusText) {
        statusText->GetGameObject()->SetActive(false);
    }
    CancelSpinnerDelay();
    if (!active) {
        return;
    }
    // Linked to the destroy token, so the wait ends either through CancelSpinnerDelay or when the
    // overlay is destroyed.
    auto linked = engine::CancellationTokenSource::CreateLinkedTokenSource({GetCancellationTokenOnDestroy()});
    _spinnerDelayCts = std::make_unique<engine::CancellationTokenSource>(linked);
    DelayedSpinnerAsync(_spinnerDelayCts->Token()).Forget();
}

engine::Task<void> LoadingOverlay::DelayedSpinnerAsync(engine::CancellationToken ct) {
    // Only `self` is touched after the wait: the overlay may be gone by then (the token then ends the wait).
    engine::Ref<LoadingOverlay> self(this);
    try {
        // Seconds become milliseconds: the default of 1 gives 1000.
        co_await engine::Delay(sim::FloatToInt<int>(spinnerDelaySeconds * 1000), engine::DelayType::DeltaTime, ct);
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // `_pendingLoads` is static, so reading it does not depend on the overlay still existing.
    if (self && !_pendingLoads.empty()) {
        if (self->spinner) {
            self->spinner->SetActive(true);
        }
        if (self->statusText) {
            self->statusText->GetGameObject()->SetActive(true);
        }
    }
}

void LoadingOverlay::CancelSpinnerDelay() {
    if (_spinnerDelayCts) {
        // The member is emptied before Cancel, so any code that cancelling runs and that comes
        // back here finds nothing left to cancel.
        auto cts = std::move(_spinnerDelayCts);
        cts->Cancel();
        cts->Dispose();
    }
}

} // namespace Zolt::UI::Controller
