/*
 * Plays a controller's states as positions, scales, rotations and alphas on this object and those
 * it finds by path. Update moves each layer's time on and takes any transition that is due, then
 * Evaluate mixes clips, layers and fades into one pose and writes it through the bindings. Bind
 * has to run before a pose is written, because it records the resting values that poses build on
 * and that Unbind puts back. trackBindings_ and each layer's fadeFrom hold positions in bindings_
 * order, so a rebind must reset the layers too.
 */
#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Parameters returns a reference, so the empty case needs a list that outlives the call.
const std::vector<AnimatorControllerParameter> noParameters;

// Widens a track's values to the three of its property; the rest keep `base`.
std::array<float, 3> Expand(const AnimationTrack& t, const float v[3], std::array<float, 3> base) {
    switch (t.property) {
    case AnimatedProperty::Scale:
        // A single value scales all axes alike: 2 gives 2, 2, 2.
        if (t.components == 1) {
            return {v[0], v[0], v[0]};
        }
        break;
    case AnimatedProperty::Rotation:
        // A single value turns about z and keeps the resting x and y.
        if (t.components == 1) {
            base[2] = v[0];
            return base;
        }
        break;
    default:
        break;
    }
    // A two-component position of 3, 4 over a base of 0, 0, 5 gives 3, 4, 5.
    for (int i = 0; i < t.components; ++i) {
        base[i] = v[i];
    }
    return base;
}

const char* PropertyName(AnimatedProperty p) {
    switch (p) {
    case AnimatedProperty::Position:
        return "position";
    case AnimatedProperty::Scale:
        return "scale";
    case AnimatedProperty::Rotation:
        return "rotation";
    case AnimatedProperty::Alpha:
        return "alpha";
    }
    return "?";
}

} // namespace

// The controller is shared and bools carry over, but triggers are cleared and the layers start in
// their default states.
Animator::Animator(const Animator& o)
    : Cloneable<Animator, Behaviour>(o), speed(o.speed), keepAnimatorStateOnDisable(o.keepAnimatorStateOnDisable),
      controller_(o.controller_), values_(o.values_) {
    // The copy binds its own objects on first use.
    ResetStates(false);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Puts the old resting values back while the bindings still exist, so the new controller
    // doesn't take an animated pose for its defaults.
    Unbind(true);
    controller_ = std::move(controller);
    ResetStates(true);
}

const std::vector<AnimatorControllerParameter>& Animator::Parameters() const {
    return controller_ ? controller_->parameters : noParameters;
}

// A name of the wrong type is treated like a missing one: a warning and -1, which the callers take
// as nothing to do.
int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0 || controller_->parameters[i].type != type) {
        Log::Warning("[Animator] " + Name() + ": no " + (type == AnimatorParameterType::Bool ? "bool" : "trigger") +
                     " parameter named " + std::string(name));
        return -1;
    }
    return i;
}

// Transitions are tried at once, not at the next Update, so the state may have changed on return.
// Layers go in order, and a trigger used up by one is no longer set for the next. An unused
// trigger stays set for later checks.
void Animator::SetParameter(int index, bool value) {
    if (index < 0) {
        return;
    }
    values_[index] = value;
    for (int l = 0; l < LayerCount(); ++l) {
        CheckTransitions(l);
    }
}

void Animator::SetTrigger(std::string_view name) {
    SetParameter(Parameter(name, AnimatorParameterType::Trigger), true);
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) {
        // Needs no transition check, as a trigger condition holds only while the trigger is set.
        values_[i] = false;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    SetParameter(Parameter(name, AnimatorParameterType::Bool), value);
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i];
}

int Animator::LayerCount() const {
    return controller_ ? static_cast<int>(controller_->layers.size()) : 0;
}

bool Animator::HasState(int layer, int hash) const {
    if (layer < 0 || layer >= LayerCount()) {
        return false;
    }
    const auto& states = controller_->layers[layer].states;
    return std::any_of(states.begin(), states.end(), [hash](const AnimatorState& s) { return s.nameHash == hash; });
}

// The pointer leads into the controller, so it is good only while that controller lives.
const AnimatorState* Animator::CurrentState(int layer) const {
    if (layer < 0 || layer >= LayerCount()) {
        return nullptr;
    }
    return &controller_->layers[layer].states[layers_[layer].state];
}

// Seconds of play at the current speeds: a 3 second clip at state speed 2 and animator speed 1
// takes 1.5. At speed 0 the plain clip length is returned, which avoids dividing by zero.
float Animator::StateLength(const AnimatorState& s) const {
    if (s.clip < 0) {
        return 0;
    }
    const float rate = std::fabs(s.speed * speed);
    const float length = controller_->clips[s.clip].length;
    return rate > 0 ? length / rate : length;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* s = CurrentState(layer);
    if (!s) {
        Log::Warning("[Animator] " + Name() + ": no layer " + std::to_string(layer));
        return info;
    }
    info.shortNameHash = s->nameHash;
    info.speed = s->speed;
    info.length = StateLength(*s);
    if (s->clip >= 0) {
        const AnimationClip& clip = controller_->clips[s->clip];
        info.loop = clip.loop;
        // Not wrapped for looping clips: 5 seconds into a 2 second clip gives 2.5, two full rounds
        // and a half. States without a clip, or with an empty one, report 1.
        info.normalizedTime = clip.length > 0 ? layers_[layer].time / clip.length : 1.f;
    } else {
        info.normalizedTime = 1.f;
    }
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].fading;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(AnimatorNameHash(stateName), layer, normalizedTime);
}

// A negative layer searches them all and plays the first match only. The time is a share of the
// clip, so 0.5 of a 4 second clip starts at 2. There is no fade, and one already running on that
// layer is cut off.
void Animator::Play(int hash, int layer, float normalizedTime) {
    for (int l = layer < 0 ? 0 : layer; l < LayerCount() && (layer < 0 || l == layer); ++l) {
        const auto& states = controller_->layers[l].states;
        for (size_t s = 0; s < states.size(); ++s) {
            if (states[s].nameHash == hash) {
                const int clip = states[s].clip;
                const float length = clip >= 0 ? controller_->clips[clip].length : 0.f;
                StartState(l, static_cast<int>(s), normalizedTime * length, 0);
                return;
            }
        }
    }
    Log::Warning("[Animator] " + Name() + ": no state to play with hash " + std::to_string(hash));
}

// Sends each layer to its default state, with no fade. Bools survive unless clearing is asked for
// or the parameter count has changed; triggers are dropped either way. Objects keep their pose
// until the next Evaluate.
void Animator::ResetStates(bool clearParameters) {
    const size_t n = controller_ ? controller_->parameters.size() : 0;
    if (clearParameters || values_.size() != n) {
        values_.assign(n, false);
        for (size_t i = 0; i < n; ++i) {
            values_[i] = controller_->parameters[i].type == AnimatorParameterType::Bool &&
                         controller_->parameters[i].defaultBool;
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (controller_->parameters[i].type == AnimatorParameterType::Trigger) {
                values_[i] = false;
            }
        }
    }
    layers_.assign(LayerCount(), LayerState{});
    for (int l = 0; l < LayerCount(); ++l) {
        layers_[l].state = controller_->layers[l].defaultState;
    }
}

// The order matters: Unbind restores the resting values before Bind reads them again as defaults.
void Animator::Rebind() {
    Unbind(true);
    ResetStates(true);
    Bind();
}

// Gives each pair of path and property one binding shared by all clips, so the value has a single
// default and a single slot in the pose. Does nothing when already bound, which lets Update call
// it each time.
void Animator::Bind() {
    if (bound_ || !controller_ || !GetGameObject()) {
        return;
    }
    bound_ = true;
    bindings_.clear();
    trackBindings_.assign(controller_->clips.size(), {});
    Transform* self = GetTransform();
    for (size_t c = 0; c < controller_->clips.size(); ++c) {
        const AnimationClip& clip = controller_->clips[c];
        for (const AnimationTrack& track : clip.tracks) {
            int index = -1;
            for (size_t b = 0; b < bindings_.size(); ++b) {
                if (bindings_[b].path == track.path && bindings_[b].property == track.property) {
                    index = static_cast<int>(b);
                }
            }
            if (index < 0) {
                Binding b;
                b.path = track.path;
                b.property = track.property;
                Transform* t = track.path.empty() ? self : self->Find(track.path);
                if (t) {
                    b.transform = t;
                    b.rect = dynamic_cast<RectTransform*>(t);
                    if (track.property == AnimatedProperty::Alpha) {
                        // A canvas group wins over a graphic on the same object.
                        b.group = t->GetComponent<CanvasGroup>();
                        b.graphic = b.group ? nullptr : t->GetComponent<Graphic>();
                    }
                    b.valid = track.property != AnimatedProperty::Alpha || b.group || b.graphic;
                }
                if (!b.valid) {
                    Log::Warning("[Animator] " + Name() + ": clip '" + clip.name + "' animates " +
                                 PropertyName(track.property) + " of '" + track.path + "', which " +
                                 (t ? "has no canvas group or graphic" : "is not there"));
                } else {
                    // Read before this animator writes anything, so it is the resting value.
                    b.defaults = Read(b);
                }
                index = static_cast<int>(bindings_.size());
                // Failed bindings are kept as well, so another clip with the same track finds this
                // one and doesn't warn again.
                bindings_.push_back(std::move(b));
            }
            // One entry for each track, in track order, as Evaluate looks bindings up by track
            // number; -1 marks a track to skip.
            trackBindings_[c].push_back(bindings_[index].valid ? index : -1);
        }
    }
}

void Animator::Unbind(bool restore) {
    if (restore) {
        for (const Binding& b : bindings_) {
            if (b.valid) {
                Write(b, b.defaults);
            }
        }
    }
    bindings_.clear();
    trackBindings_.clear();
    bound_ = false;
}

// Supplies both the resting values and the start of a fade. If the object has gone, the recorded
// default stands in.
std::array<float, 3> Animator::Read(const Binding& b) const {
    Transform* t = b.transform.Get();
    if (!t) {
        return b.defaults;
    }
    switch (b.property) {
    case AnimatedProperty::Position:
        if (RectTransform* r = b.rect.Get()) {
            // A rect transform is animated by its anchored x and y, not by its local ones.
            const Vector2 p = r->AnchoredPosition();
            return {p.x, p.y, r->LocalPosition().z};
        } else {
            const Vector3 p = t->LocalPosition();
            return {p.x, p.y, p.z};
        }
    case AnimatedProperty::Scale: {
        const Vector3 s = t->LocalScale();
        return {s.x, s.y, s.z};
    }
    case AnimatedProperty::Rotation: {
        const Vector3 e = t->LocalEulerAngles();
        return {e.x, e.y, e.z};
    }
    case AnimatedProperty::Alpha:
        if (CanvasGroup* g = b.group.Get()) {
            return {g->alpha, 0, 0};
        }
        if (Graphic* g = b.graphic.Get()) {
            return {g->color.a, 0, 0};
        }
        break;
    }
    return b.defaults;
}

// Transform setters are called only when the value differs, so a pose that holds still doesn't
// touch the transform each frame. Objects that have gone are skipped.
void Animator::Write(const Binding& b, const std::array<float, 3>& v) {
    Transform* t = b.transform.Get();
    if (!t) {
        return;
    }
    switch (b.property) {
    case AnimatedProperty::Position:
        if (RectTransform* r = b.rect.Get()) {
            if (r->AnchoredPosition() != Vector2{v[0], v[1]}) {
                r->SetAnchoredPosition({v[0], v[1]});
            }
        } else if (t->LocalPosition() != Vector3{v[0], v[1], v[2]}) {
            t->SetLocalPosition({v[0], v[1], v[2]});
        }
        break;
    case AnimatedProperty::Scale:
        if (t->LocalScale() != Vector3{v[0], v[1], v[2]}) {
            t->SetLocalScale({v[0], v[1], v[2]});
        }
        break;
    case AnimatedProperty::Rotation: {
        const Quaternion q = Quaternion::Euler(v[0], v[1], v[2]);
        const Quaternion cur = t->LocalRotation();
        // Compares quaternions because different Euler angles can give the same rotation.
        if (q.x != cur.x || q.y != cur.y || q.z != cur.z || q.w != cur.w) {
            t->SetLocalRotation(q);
        }
        break;
    }
    case AnimatedProperty::Alpha:
        if (CanvasGroup* g = b.group.Get()) {
            g->alpha = v[0];
        } else if (Graphic* g = b.graphic.Get()) {
            g->color.a = v[0];
        }
        break;
    }
}

// Takes the first transition in list order that is due, at most one per call.
bool Animator::CheckTransitions(int layer) {
    const AnimatorLayer& def = controller_->layers[layer];
    LayerState& ls = layers_[layer];
    const AnimatorState& current = def.states[ls.state];
    const float clipLength = current.clip >= 0 ? controller_->clips[current.clip].length : 0.f;
    // A state without a clip counts as finished, so exit times up to 1 pass at once. For a 2
    // second clip, an exit time of 0.75 is reached at 1.5 seconds.
    const float normalized = clipLength > 0 ? ls.time / clipLength : 1.f;
    for (const AnimatorTransition& t : def.transitions) {
        // A negative `from` matches any state but the target itself, which would otherwise restart
        // for as long as its conditions held.
        if (t.from < 0 ? t.to == ls.state : t.from != ls.state) {
            continue;
        }
        if (t.hasExitTime && normalized < t.exitTime) {
            continue;
        }
        // Triggers must be set and bools must equal the wanted value; with no conditions this
        // holds at once.
        const bool hold = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
            return values_[c.parameter] ==
                   (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger || c.value);
        });
        if (!hold) {
            continue;
        }
        // Cleared only for the transition taken, so one that failed on another condition leaves
        // its triggers set.
        for (const AnimatorCondition& c : t.conditions) {
            if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger) {
                values_[c.parameter] = false;
            }
        }
        StartState(layer, t.to, 0, t.duration);
        return true;
    }
    return false;
}

// A fade starts from the values on the objects now, so one that interrupts another goes on from
// what is shown.
void Animator::StartState(int layer, int state, float time, float fade) {
    LayerState& ls = layers_[layer];
    ls.state = state;
    ls.time = time;
    // Without bindings there is nothing to read, so a switch before the first Bind is immediate.
    ls.fading = fade > 0 && bound_;
    ls.fadeElapsed = 0;
    ls.fadeDuration = fade;
    ls.fadeFrom.clear();
    if (ls.fading) {
        for (const Binding& b : bindings_) {
            // Unusable bindings get an entry too, which keeps fadeFrom in step with bindings_.
            ls.fadeFrom.push_back(b.valid ? Read(b) : b.defaults);
        }
    }
}

void Animator::Update(float deltaTime) {
    if (!controller_ || !GetGameObject()) {
        return;
    }
    Bind();
    // A negative delta counts as no time.
    const float dt = std::max(0.f, deltaTime) * speed;
    for (int l = 0; l < LayerCount(); ++l) {
        LayerState& ls = layers_[l];
        ls.time += dt * controller_->layers[l].states[ls.state].speed;
        // Fades follow the animator's speed but not the state's. With a fade of 0.2 and steps of
        // 0.1, the first step is half way and the second ends it.
        if (ls.fading && (ls.fadeElapsed += dt) >= ls.fadeDuration) {
            ls.fading = false;
        }
        CheckTransitions(l);
    }
    // Runs after all layers have moved, so the pose already shows the states just entered. A fade
    // begun in this update has weight 0 and still shows the old values.
    Evaluate();
}

void Animator::Evaluate() {
    // Every bound value starts from its default; the first layer owns them all, later layers only what they animate.
    std::vector<std::array<float, 3>> pose(bindings_.size());
    std::vector<bool> touched(bindings_.size(), false);
    for (size_t b = 0; b < bindings_.size(); ++b) {
        pose[b] = bindings_[b].defaults;
    }
    for (int l = 0; l < LayerCount(); ++l) {
        const LayerState& ls = layers_[l];
        const AnimatorState& s = controller_->layers[l].states[ls.state];
        // Because the first layer owns every value, one that its current clip doesn't animate goes
        // back to its default.
        std::vector<bool> mine(bindings_.size(), l == 0);
        if (s.clip >= 0) {
            const AnimationClip& clip = controller_->clips[s.clip];
            float t = ls.time;
            // Looping time wraps, so 5 seconds into a 2 second clip samples at 1; other clips hold
            // their end.
            if (clip.loop && clip.length > 0) {
                t = std::fmod(t, clip.length);
            } else {
                t = std::min(t, clip.length);
            }
            for (size_t k = 0; k < clip.tracks.size(); ++k) {
                const int b = trackBindings_[s.clip][k];
                if (b < 0) {
                    continue;
                }
                float v[3];
                clip.tracks[k].Sample(t, v);
                // Builds on the default, not on the layer below, so a later layer replaces a value
                // instead of adding to it.
                pose[b] = Expand(clip.tracks[k], v, bindings_[b].defaults);
                mine[b] = true;
            }
        }
        if (ls.fading && ls.fadeDuration > 0) {
            const float w = std::min(1.f, ls.fadeElapsed / ls.fadeDuration);
            for (size_t b = 0; b < bindings_.size(); ++b) {
                if (mine[b]) {
                    for (int i = 0; i < 3; ++i) {
                        // From 10 to 20, with 0.05 of a 0.2 second fade gone, the weight is 0.25
                        // and the result 12.5. On the first layer this also fades values returning
                        // to their defaults.
                        pose[b][i] = ls.fadeFrom[b][i] + (pose[b][i] - ls.fadeFrom[b][i]) * w;
                    }
                }
            }
        }
        for (size_t b = 0; b < bindings_.size(); ++b) {
            touched[b] = touched[b] || mine[b];
        }
    }
    // Written once, after all layers are mixed, so lower layers' values don't show on the objects
    // in between.
    for (size_t b = 0; b < bindings_.size(); ++b) {
        if (touched[b] && bindings_[b].valid) {
            Write(bindings_[b], pose[b]);
        }
    }
}

void Animator::OnEnable() {
    // The first enable doesn't reset, so a state or parameter set before it is kept. After a
    // disable, bools still survive while states and triggers start over.
    if (wasDisabled_ && !keepAnimatorStateOnDisable) {
        ResetStates(false);
    }
    wasDisabled_ = false;
}

// Leaves the bindings and the current pose in place; any reset waits for OnEnable.
void Animator::OnDisable() {
    wasDisabled_ = true;
}

void Animator::LateUpdate() {
    Update(Time::DeltaTime());
}

} // namespace engine
