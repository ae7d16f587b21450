/*
 * Turns tab clicks into SelectTab calls, which record the chosen id, move the indicator and then
 * raise TabSelected. The move is either a jump or a routine that closes in on the target frame by
 * frame.
 */
#include "foundation/widgets/UITabBar.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace foundation {

void UITabBar::Awake() {
    for (const engine::Ref<Tab>& tab : tabs) {
        if (Tab* t = tab.Get()) {
            t->AddListener([self = engine::Ref<UITabBar>(this), tab] {
                if (self && tab) {
                    self->SelectTab(tab->tabId, false);
                }
            });
        }
    }
}

void UITabBar::SelectTab(const std::string& tabId, bool instant) {
    // The current id passes again while no target is known, so a tab without an indicatorTarget
    // reports each tap.
    if (tabId.empty() || (tabId == currentTabId_ && currentTarget_)) {
        return;
    }
    currentTabId_ = tabId;
    Tab* found = nullptr;
    for (const engine::Ref<Tab>& tab : tabs) {
        if (tab && tab->tabId == tabId) {
            found = tab.Get();
            break;
        }
    }
    if (!found) {
        return;
    }
    currentTarget_ = found->indicatorTarget;
    if (indicator && currentTarget_) {
        // Otherwise two slides would pull the indicator toward different tabs.
        slide_.Stop();
        if (instant) {
            indicator->SetPosition(currentTarget_->Position());
        } else {
            slide_ = StartRoutine(Slide(currentTarget_));
        }
    }
    TabSelected.Raise(tabId);
    engine::Log::Info("Tab Selected: " + tabId);
}

// Moves along x only. The goal is read once, so a target that moves during the slide is not
// followed.
engine::Routine UITabBar::Slide(engine::Ref<engine::RectTransform> target) {
    const engine::Vector3 start = indicator->Position();
    const engine::Vector3 goal{target->Position().x, start.y, start.z};
    while (indicator) {
        const engine::Vector3 at = indicator->Position();
        if (engine::Vector3::Distance(at, goal) < 0.1f) {
            indicator->SetPosition(goal);
            co_return;
        }
        // At 60 frames a second and speed 20, each step covers a third of the remaining distance;
        // the clamp keeps a long frame from overshooting.
        const float t = engine::Mathf::Clamp01(engine::Time::DeltaTime() * indicatorMoveSpeed);
        indicator->SetPosition(at + (goal - at) * t);
        co_await engine::WaitNextFrame();
    }
}

} // namespace foundation
