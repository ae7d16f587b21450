#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace lobby {

// The report page's widgets, set in its template: one toggle per reason, submit and close.
class ReportUserView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Toggle> reportNameToggle;
    engine::Ref<engine::Toggle> reportPlayToggle;
    engine::Ref<engine::Toggle> reportVoiceChatToggle;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Button> closeButton;
};

} // namespace lobby
