#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/ui/RectTransform.h"
#include "foundation/widgets/Tab.h"

#include <string>
#include <vector>

namespace foundation {

// A row of tabs with one sliding indicator: a tap or SelectTab moves the indicator under the chosen tab and
// reports the tab's id.
class UITabBar : public engine::Behaviour {
public:
    std::vector<engine::Ref<Tab>> tabs;
    engine::Ref<engine::RectTransform> indicator;
    float indicatorMoveSpeed = 20;
    engine::Event<const std::string&> TabSelected;

    const std::vector<engine::Ref<Tab>>& Tabs() const { return tabs; }
    const std::string& CurrentTabId() const { return currentTabId_; }
    // Ignored for an empty id or the current one; an id no tab has changes the current id and nothing else.
    void SelectTab(const std::string& tabId, bool instant);

protected:
    void Awake() override;

private:
    engine::Routine Slide(engine::Ref<engine::RectTransform> target);

    std::string currentTabId_;
    engine::Ref<engine::RectTransform> currentTarget_;
    engine::RoutineHandle slide_;
};

} // namespace foundation
