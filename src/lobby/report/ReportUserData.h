#pragma once

#include "foundation/ui/PageModel.h"

namespace lobby {

// The report page's model: the page keeps nothing beyond its toggles.
class ReportUserData : public Zolt::UI::Controller::PageModel<ReportUserData> {
public:
    ReportUserData Load() override { return *this; }
};

} // namespace lobby
