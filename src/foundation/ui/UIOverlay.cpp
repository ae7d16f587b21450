/*
 * Moves one shared backdrop under the page that has just opened and turns its image off when the
 * screen clears. It relies on a page setting its canvas order before raising onDialogOpen, as that
 * order is copied here.
 */
#include "foundation/ui/UIOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/UIController.h"

namespace Zolt::UI::Controller {

void UIOverlay::Awake() {
    overlay = GetComponent<engine::Image>();
    // The button is added when missing; the image and canvas may be absent, so later uses check
    // them.
    overlayButton = GetGameObject()->GetOrAddComponent<engine::Button>();
    mCanvas = GetComponent<engine::Canvas>();
}

void UIOverlay::Start() {
    if (overlayButton) {
        // Both listener lists are emptied so that closing the current page is the only click
        // action left.
        overlayButton->onClick.RemoveAllListeners();
        overlayButton->persistentOnClick.Clear();
        overlayButton->onClick.AddListener([] { UIController::CloseCurrentDialog(); });
    }
}

void UIOverlay::OnEnable() {
    open_ = UIController::onDialogOpen.Subscribe([this](IUserInterface* page) { OnDialogOpen(page); });
    clear_ = UIController::OnScreenClear.Subscribe([this] { OnScreenClear(); });
}

void UIOverlay::OnDisable() {
    UIController::onDialogOpen.Unsubscribe(open_);
    UIController::OnScreenClear.Unsubscribe(clear_);
}

void UIOverlay::OnDialogOpen(IUserInterface* page) {
    // A page without a backdrop leaves it as the previous page set it.
    if (!page || !page->hasOverlayBackground()) {
        return;
    }
    if (overlay) {
        overlay->SetEnabled(true);
    }
    if (overlayButton) {
        overlayButton->SetInteractable(page->EnableEscape());
    }
    engine::Canvas* pageCanvas = page->GetCanvas();
    if (mCanvas && pageCanvas) {
        mCanvas->sortingLayerID = pageCanvas->sortingLayerID;
        mCanvas->SetSortingLayerName(pageCanvas->SortingLayerName());
        // A second page with order 2 puts the backdrop at 1, level with the first page.
        mCanvas->sortingOrder = pageCanvas->sortingOrder - 1;
        // Canvases of equal order draw in the order they were enabled: enabling the backdrop again puts it over
        // the page below, which has the order it now has.
        mCanvas->SetEnabled(false);
        mCanvas->SetEnabled(true);
    }
}

void UIOverlay::OnScreenClear() {
    if (overlay) {
        overlay->SetEnabled(false);
    }
}

} // namespace Zolt::UI::Controller
