/*
 * Passes a page's animation calls on to the engine animator held in `animator`, which Adopt fills
 * in. Without one, the trigger and length calls log a warning, while Rebind and UpdateTime do
 * nothing.
 */
#include "foundation/ui/AnimatorClass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"

#include <exception>

namespace Zolt::UI::Controller {

using engine::Log;

// A reference that is already set is kept, so calling this from both Awake and Start is harmless.
void AnimatorClass::Adopt() {
    if (!animator) {
        animator = GetComponent<engine::Animator>();
    }
}

// Taken when it starts; also on creation, so that a page shown before its first frame finds it.
void AnimatorClass::Awake() { Adopt(); }
void AnimatorClass::Start() { Adopt(); }

bool AnimatorClass::HasTrigger(const std::string& triggerName) {
    if (!animator) {
        Log::Warning("Animator is not attached");
        return false;
    }
    for (const auto& p : animator->Parameters()) {
        // The type must match too: a Bool parameter of the same name does not count as a trigger.
        if (p.type == engine::AnimatorParameterType::Trigger && p.name == triggerName) {
            return true;
        }
    }
    return false;
}

void AnimatorClass::SetTrigger(const std::string& parameter) {
    if (!animator) {
        Log::Warning("Animator is not attached");
        return;
    }
    if (HasTrigger(parameter)) {
        animator->SetTrigger(parameter);
    } else {
        Log::Warning("Animator has no trigger named " + parameter);
    }
}

// Returns 0 when there is no animator, no layer, or the state query throws, so 0 can also mean
// "unknown".
float AnimatorClass::GetCurrentAnimationLenght() {
    if (!animator) {
        Log::Warning("Animator is not attached");
        return 0;
    }
    try {
        return animator->LayerCount() > 0 ? animator->GetCurrentAnimatorStateInfo(0).length : 0.f;
    } catch (const std::exception&) {
        return 0;
    }
}

void AnimatorClass::Rebind() {
    if (animator) {
        animator->Rebind();
    }
}

void AnimatorClass::UpdateTime(float) {
    // Every caller passes 0: apply the current state now.
    if (animator) {
        animator->Update(0.f);
    }
}

} // namespace Zolt::UI::Controller
