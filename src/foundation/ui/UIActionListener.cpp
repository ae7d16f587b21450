/*
 * Forwards five static page events to the component's own event lists while it is enabled.
 */
#include "foundation/ui/UIActionListener.h"

#include "foundation/ui/UIController.h"

namespace Zolt::UI::Controller {

void UIActionListener::OnEnable() {
    // The handlers capture this, so each id is kept for OnDisable to remove exactly that handler;
    // one left behind could still be called after the listener is gone.
    in_ = UIController::onAnimationIn.Subscribe([this](IUserInterface* p) { onAnimationIn.Invoke(p); });
    out_ = UIController::onAnimationOut.Subscribe([this](IUserInterface* p) { onAnimationOut.Invoke(p); });
    open_ = UIController::onDialogOpen.Subscribe([this](IUserInterface* p) { onDialogOpen.Invoke(p); });
    closing_ = UIController::onDialogStartClosing.Subscribe([this](IUserInterface* p) { onStartClosing.Invoke(p); });
    clear_ = UIController::OnScreenClear.Subscribe([this] { onScreenClear.Invoke(); });
}

void UIActionListener::OnDisable() {
    UIController::onAnimationIn.Unsubscribe(in_);
    UIController::onAnimationOut.Unsubscribe(out_);
    UIController::onDialogOpen.Unsubscribe(open_);
    UIController::onDialogStartClosing.Unsubscribe(closing_);
    UIController::OnScreenClear.Unsubscribe(clear_);
}

} // namespace Zolt::UI::Controller
