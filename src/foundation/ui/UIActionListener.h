#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Zolt::UI::Controller {

class IUserInterface;

// A bindable event that carries a page.
using UIPageEvent = engine::EventList<IUserInterface*>;

// Relays the page stack's events to bindable events of a scene object while it is enabled.
class UIActionListener : public engine::Behaviour {
public:
    UIPageEvent onAnimationIn;
    UIPageEvent onAnimationOut;
    UIPageEvent onDialogOpen;
    UIPageEvent onStartClosing;
    engine::EventList<> onScreenClear;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId in_ = 0, out_ = 0, open_ = 0, closing_ = 0, clear_ = 0;
};

} // namespace Zolt::UI::Controller
