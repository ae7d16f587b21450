/*
 * Turns the page stack's event reports into tasks that a route plan can await. The show, overlay
 * and wait-for-hide methods go through ShowAndWait, which subscribes handlers for one page name,
 * asks UIController to show the page, and completes the task from whichever report comes first.
 * Success, failure and cancellation all remove the handlers before completing. Hiding all pages
 * and popping overlays return finished tasks.
 */
#include "app/uihost/UIHostAdapter.h"

#include "engine/core/Errors.h"
#include "engine/task/CompletionSource.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/Ordinal.h"

#include <memory>

namespace Kavo::Navigation::Routing {

namespace {

using Zolt::UI::Controller::IUserInterface;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

enum class Until { Shown, Closing };

// One page being waited for: its handlers on the page stack's reports, removed before it completes.
struct PageWait {
    std::string name;
    Until until = Until::Shown;
    // Asynchronous continuations keep the awaiting plan's code from running inside the page
    // stack's event raise.
    engine::CompletionSource<void> done{engine::ContinuationMode::Asynchronous};
    // An id stays 0 when its handler was not subscribed, as `covered` does when waiting for
    // closing.
    engine::HandlerId reached = 0, covered = 0, loaded = 0, discarded = 0;
    engine::CancellationTokenRegistration cancel;

    // Subscribe and Stop both pick the event here, so `until` must be set before subscribing and
    // not change afterwards.
    engine::Event<IUserInterface*>& Reached() const {
        return until == Until::Shown ? UIController::onAnimationIn : UIController::onDialogStartClosing;
    }
    void Stop() {
        Reached().Unsubscribe(reached);
        UIController::onAnimationOut.Unsubscribe(covered);
        UIController::onPageLoadComplete.Unsubscribe(loaded);
        UIController::onDialogDiscarded.Unsubscribe(discarded);
        cancel.Dispose();
    }
    void Fail(const std::string& why) {
        Stop();
        done.TrySetException(std::make_exception_ptr(engine::InvalidOperationException(why)));
    }
};

engine::Task<void> ShowAndWait(std::string name, UIShowType showType, engine::CancellationToken ct, Until until) {
    if (UIController::IsDialogShowing(name)) {
        return engine::CompletedTask();
    }
    auto wait = std::make_shared<PageWait>();
    wait->name = name;
    wait->until = until;
    std::weak_ptr<PageWait> weak = wait;
    // Page names match without regard to case. Locking the weak pointer keeps the record alive
    // through Stop and the completion.
    auto reachedBy = [weak](IUserInterface* page) {
        auto w = weak.lock();
        if (w && page != nullptr && foundation::Ordinal::EqualsIgnoreCase(page->PageName(), w->name)) {
            w->Stop();
            w->done.TrySetResult();
        }
    };
    wait->reached = wait->Reached().Subscribe(reachedBy);
    if (until == Until::Shown) {
        // A page stacked over this one before its show animation ended hides it, and the animation's end never
        // comes: the show is over all the same.
        wait->covered = UIController::onAnimationOut.Subscribe(reachedBy);
    }
    // A successful load is ignored, since loading comes before the awaited report; a failed one
    // ends the wait.
    wait->loaded = UIController::onPageLoadComplete.Subscribe([weak](const std::string& page, bool ok) {
        if (auto w = weak.lock(); w && !ok && foundation::Ordinal::EqualsIgnoreCase(page, w->name)) {
            w->Fail("The page " + w->name + " could not be loaded.");
        }
    });
    wait->discarded = UIController::onDialogDiscarded.Subscribe([weak](const std::string& page) {
        if (auto w = weak.lock(); w && foundation::Ordinal::EqualsIgnoreCase(page, w->name)) {
            w->Fail("The page " + w->name + " was not shown.");
        }
    });
    if (ct.CanBeCanceled()) {
        // Cancelling ends the waiting but does not close the page or withdraw the request.
        wait->cancel = ct.Register([weak] {
            if (auto w = weak.lock()) {
                w->Stop();
                w->done.TrySetCanceled();
            }
        });
    }
    // Requested after subscribing, so a report raised during this call is not missed.
    UIController::ShowDialogAsync(name, showType);
    // The task holds the record while anyone waits; the handlers only look at it.
    engine::Task<void> task = wait->done.GetTask();
    // The lambda captures nothing and takes both values as parameters, because parameters are
    // copied into the coroutine frame while captures would die with the temporary lambda.
    return [](engine::Task<void> t, std::shared_ptr<PageWait> keep) -> engine::Task<void> {
        co_await t;
        (void)keep;
    }(task, wait);
}

} // namespace

engine::Task<void> UIHostAdapter::HideAllAsync(engine::CancellationToken) { return engine::CompletedTask(); }

engine::Task<void> UIHostAdapter::ShowAsync(std::string screenId, UIShowType showType, engine::CancellationToken ct) {
    return ShowAndWait(std::move(screenId), showType, ct, Until::Shown);
}

engine::Task<void> UIHostAdapter::PushOverlayAsync(std::string overlayId, UIShowType showType,
                                                   engine::CancellationToken ct) {
    return ShowAndWait(std::move(overlayId), showType, ct, Until::Shown);
}

engine::Task<void> UIHostAdapter::PopOverlayAsync(std::string, engine::CancellationToken) {
    return engine::CompletedTask();
}

// Completes when the page starts closing, not when its closing animation has ended.
engine::Task<void> UIHostAdapter::ShowAndWaitForHideAsync(std::string screenId, UIShowType showType,
                                                          engine::CancellationToken ct) {
    return ShowAndWait(std::move(screenId), showType, ct, Until::Closing);
}

} // namespace Kavo::Navigation::Routing
