#pragma once

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "foundation/dialogs/MyButton.h"

#include <string>

namespace foundation {

// One button of a tab bar: the id it reports and where the bar's indicator goes when it is chosen.
class Tab : public Zolt::UI::Controller::Example::MyButton {
public:
    std::string tabId;
    engine::Ref<engine::RectTransform> indicatorTarget;
};

} // namespace foundation
