#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Zolt::UI::Controller {

// What a page needs of its animator. A behaviour on the page's object, so the page finds it there.
class IAnimator : public engine::Behaviour {
public:
    virtual bool HasTrigger(const std::string& triggerName) = 0;
    virtual void SetTrigger(const std::string& parameter) = 0;
    // Seconds of the current state on the first layer ("Lenght" is the name the pages call).
    virtual float GetCurrentAnimationLenght() = 0;
    virtual void Rebind() = 0;
    virtual void UpdateTime(float time) = 0;

protected:
    IAnimator() = default;
};

} // namespace Zolt::UI::Controller
