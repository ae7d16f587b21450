#pragma once
#include "base/Result.h"
#include "engine/tween/Ease.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a clip track moves: the anchored position of a rectangle (the local position of a plain object), the
// local scale, the local Euler angles in degrees, or the alpha of the object's canvas group (else its graphic).
enum class AnimatedProperty { Position, Scale, Rotation, Alpha };

// The values of one property over time on the object at `path` below the animator ("" is the animator's own).
struct AnimationTrack {
    struct Key {
        float time = 0;
        float value[3] = {0, 0, 0};
    };
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    // Values per key: position 2 or 3, scale 1 (uniform) 2 or 3, rotation 1 (about z) or 3, alpha 1.
    int components = 1;
    Ease ease = Ease::Linear; // between two keys
    std::vector<Key> keys;    // by time

    // The value at `time` (held before the first and after the last key).
    void Sample(float time, float out[3]) const;
};

struct AnimationClip {
    std::string name;
    float length = 0; // seconds; the last key's time when not given
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;
};

// A condition holds when its trigger is set, or when its bool parameter has `value`.
struct AnimatorCondition {
    int parameter = -1; // index into the controller's parameters
    bool value = true;
};

struct AnimatorTransition {
    int from = -1; // state index in the layer; -1 from any state (never into the state already playing)
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalised time of the source state
    float duration = 0; // seconds of cross-fade from the pose at the moment of the change
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int clip = -1; // none: a state that moves nothing, length 0
    float speed = 1;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions; // from any state first, then in the order given
};

// The state machines of an animator: parameters, clips and layers of states with transitions. Shared by every
// animator that uses it; read from JSON (see content/README.md).
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    // An error saying what is wrong, for JSON that is not a controller.
    static base::Result<std::shared_ptr<AnimatorController>> FromJson(const nlohmann::json& json);
    int FindParameter(std::string_view name) const;
};

// The hash that stands for a state or parameter name.
int AnimatorNameHash(std::string_view name);
// An ease curve by its name ("Linear", "OutBack", ...); false for a name that is none of them.
bool EaseFromName(std::string_view name, Ease& out);

} // namespace engine
