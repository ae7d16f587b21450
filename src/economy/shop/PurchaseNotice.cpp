/*
 * Logs the press of a price button and shows a fixed text in an OK dialog over the current page;
 * closing it triggers nothing further.
 */
#include "economy/shop/PurchaseNotice.h"

#include "engine/core/Log.h"
#include "foundation/errors/UIHelper.h"

namespace economy {

void PurchaseNotice::Show() {
    engine::Log::Info("[Store] a price button was pressed; buying with money is not available in this client");
    Sorvel::UI::UIHelper::ShowOkDialog(Title, Text, [](Sorvel::UI::UIHelper::OkResult) {},
                                       Zolt::UI::Controller::UIShowType::OVER_CURRENT);
}

} // namespace economy
