/*
 * Declares the adapter through which code that knows only IAnimator drives an engine Animator.
 */
#pragma once

#include "engine/core/Object.h"
#include "foundation/ui/IAnimator.h"

namespace engine {
class Animator;
}

namespace Zolt::UI::Controller {

// The page animator over the engine's animator component.
class AnimatorClass : public IAnimator {
public:
    // May be assigned beforehand; if empty, Adopt looks for the component on the same object.
    engine::Ref<engine::Animator> animator;

    bool HasTrigger(const std::string& triggerName) override;
    void SetTrigger(const std::string& parameter) override;
    float GetCurrentAnimationLenght() override;
    void Rebind() override;
    void UpdateTime(float time) override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Adopt();
};

} // namespace Zolt::UI::Controller
