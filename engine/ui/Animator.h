#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/AnimatorController.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float length = 0;         // seconds at the state's speed
    float normalizedTime = 0; // 1 at the end of one pass of the clip
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const { return AnimatorNameHash(name) == shortNameHash; }
};

// Plays the state machines of an AnimatorController on the objects below it: each frame (after every update,
// in scaled time) the layers advance, take the transitions whose conditions hold, and write their clips' values.
// A state change takes effect in the call that causes it (a trigger, a bool, Play), so the current state's length
// can be read right after. Properties the controller animates are bound on first use; their values at that moment
// are the defaults that Rebind restores and that a state which does not animate them shows.
class Animator : public Cloneable<Animator, Behaviour> {
public:
    Animator() = default;
    Animator(const Animator& other);

    float speed = 1;
    // Off: re-enabling the object starts every layer again in its default state (bool values are kept).
    bool keepAnimatorStateOnDisable = false;

    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }
    void SetController(std::shared_ptr<const AnimatorController> controller);

    const std::vector<AnimatorControllerParameter>& Parameters() const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    int LayerCount() const;
    bool HasState(int layer, int stateNameHash) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Starts a state at once, in `layer` or (-1) in the first layer that has it.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);

    // Puts back the values found when the properties were bound, binds them again, and starts over: parameters
    // at their defaults, every layer at the start of its default state.
    void Rebind();
    // Advances by `deltaTime` seconds and writes the pose now (0 applies the current states as they are).
    void Update(float deltaTime);

protected:
    using Behaviour::Update;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Binding {
        std::string path;
        AnimatedProperty property;
        Ref<Transform> transform;
        Ref<RectTransform> rect;
        Ref<CanvasGroup> group;
        Ref<Graphic> graphic;
        std::array<float, 3> defaults{};
        bool valid = false;
    };
    struct LayerState {
        int state = 0;
        float time = 0; // seconds into the state, speeds applied
        bool fading = false;
        float fadeElapsed = 0, fadeDuration = 0;
        std::vector<std::array<float, 3>> fadeFrom;
    };

    void Bind();
    void Unbind(bool restore);
    void ResetStates(bool clearParameters);
    int Parameter(std::string_view name, AnimatorParameterType type) const;
    // Sets a parameter and takes the transitions it opens, in every layer.
    void SetParameter(int index, bool value);
    const AnimatorState* CurrentState(int layer) const;
    float StateLength(const AnimatorState& s) const;
    bool CheckTransitions(int layer);
    void StartState(int layer, int state, float time, float fade);
    std::array<float, 3> Read(const Binding& b) const;
    void Write(const Binding& b, const std::array<float, 3>& v);
    void Evaluate();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<bool> values_; // per parameter: a bool's value, or whether a trigger is set
    std::vector<LayerState> layers_;
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> trackBindings_; // per clip, per track: the binding, -1 when it did not resolve
    bool bound_ = false;
    bool wasDisabled_ = false;
};

} // namespace engine
