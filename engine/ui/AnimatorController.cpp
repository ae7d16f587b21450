/*
 * Builds an AnimatorController from parsed JSON and supplies the name lookups and key
 * interpolation used with it. FromJson creates an empty controller and has one Reader fill it in a
 * fixed order: parameters, clips, then layers. The order matters because names are turned into
 * vector indexes as they are read, conditions looking up parameters and states looking up clips. A
 * step that meets a fault writes a message to the error string shared with FromJson and returns
 * false, which ends the chain of calls and discards the half-filled controller.
 */
#include "engine/ui/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

using nlohmann::json;

// EaseFromName matches these spellings exactly, case included, so "outquad" is not found. An Ease
// value without a row here cannot be named in a controller's JSON.
const std::pair<const char*, Ease> easeNames[] = {
    {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},   {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},         {"InOutExpo", Ease::InOutExpo},
    {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
    {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
};

// Reads the controller, stopping at the first fault with a message that says where it is.
class Reader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader; it is written only
    // when a step fails.
    explicit Reader(std::string& error) : error_(error) {}

    // Returns false every time, so a step can report and give up in one return statement. A track
    // without keys gives, for example: no "keys" at clips/Show/tracks/0.
    bool Fail(const std::string& where, const std::string& what) {
        error_ = what + " at " + where;
        return false;
    }

    // A missing optional key succeeds and leaves `out` as the caller set it, so callers preload
    // their default. A key that is present with another type, null included, fails even when it is
    // optional.
    bool String(const json& j, const char* key, std::string& out, const std::string& where, bool required) {
        auto it = j.find(key);
        if (it == j.end()) {
            return !required || Fail(where, std::string("no \"") + key + "\"");
        }
        if (!it->is_string()) {
            return Fail(where, std::string("\"") + key + "\" is not a string");
        }
        out = it->get<std::string>();
        return true;
    }

    // An absent key counts as success and keeps the value already in `out`. Callers that need to
    // know whether the key was there must ask the JSON themselves, as Clips and Layers do.
    bool Number(const json& j, const char* key, float& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) {
            return true;
        }
        // The type test has to come first, since get<double> throws on a string or an object.
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            return Fail(where, std::string("\"") + key + "\" is not a number");
        }
        out = it->get<float>();
        return true;
    }

    bool Bool(const json& j, const char* key, bool& out, const std::string& where) {
        auto it = j.find(key);
        if (it == j.end()) {
            return true;
        }
        if (!it->is_boolean()) {
            return Fail(where, std::string("\"") + key + "\" is not true or false");
        }
        out = it->get<bool>();
        return true;
    }

    // The whole section may be missing, but once it is there each entry needs a unique, non-empty
    // name and a known type.
    bool Parameters(const json& j, AnimatorController& c) {
        auto it = j.find("parameters");
        if (it == j.end()) {
            return true;
        }
        if (!it->is_array()) {
            return Fail("parameters", "not an array");
        }
        for (const json& p : *it) {
            // The entry is appended only after it passes its checks, so the current size is the
            // index of the one being read.
            const std::string where = "parameters/" + std::to_string(c.parameters.size());
            if (!p.is_object()) {
                return Fail(where, "not an object");
            }
            AnimatorControllerParameter param;
            std::string type;
            // "default" is read for triggers as well as bools, and without it defaultBool keeps
            // its initial value.
            if (!String(p, "name", param.name, where, true) || !String(p, "type", type, where, true) ||
                !Bool(p, "default", param.defaultBool, where)) {
                return false;
            }
            if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
            } else if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
            } else {
                return Fail(where, "type \"" + type + "\" is neither \"bool\" nor \"trigger\"");
            }
            // FindParameter searches the entries stored so far, so of two equal names the second
            // is the one reported.
            if (param.name.empty() || c.FindParameter(param.name) >= 0) {
                return Fail(where, "an empty or repeated parameter name");
            }
            param.nameHash = AnimatorNameHash(param.name);
            c.parameters.push_back(std::move(param));
        }
        return true;
    }

    // Fills one track from its JSON object. On success the track has at least one key, its keys
    // are in time order and they all carry the same number of values; Clips and Sample build on
    // this.
    bool Track(const json& t, AnimationTrack& track, const std::string& where) {
        if (!t.is_object()) {
            return Fail(where, "not an object");
        }
        std::string property, ease;
        if (!String(t, "path", track.path, where, false) || !String(t, "property", property, where, true) ||
            !String(t, "ease", ease, where, false)) {
            return false;
        }
        // The permitted number of values per key depends on the property: position takes 2 or 3,
        // scale and rotation 1 to 3, alpha exactly 1.
        int minComponents = 1, maxComponents = 1;
        if (property == "position") {
            track.property = AnimatedProperty::Position;
            minComponents = 2;
            maxComponents = 3;
        } else if (property == "scale") {
            track.property = AnimatedProperty::Scale;
            maxComponents = 3;
        } else if (property == "rotation") {
            track.property = AnimatedProperty::Rotation;
            maxComponents = 3;
        } else if (property == "alpha") {
            track.property = AnimatedProperty::Alpha;
        } else {
            return Fail(where, "unknown property \"" + property + "\" (position, scale, rotation or alpha)");
        }
        // An empty ease is treated like a missing one and leaves the track's initial ease in
        // place.
        if (!ease.empty() && !EaseFromName(ease, track.ease)) {
            return Fail(where, "unknown ease \"" + ease + "\"");
        }
        auto keys = t.find("keys");
        if (keys == t.end() || !keys->is_array() || keys->empty()) {
            return Fail(where, "no \"keys\"");
        }
        for (const json& k : *keys) {
            // [time, value...]
            if (!k.is_array() || k.size() < 2 || k.size() > 4 ||
                !std::all_of(k.begin(), k.end(), [](const json& v) { return v.is_number(); })) {
                return Fail(where, "a key that is not [time, value...]");
            }
            // The first element is the time, so [0.5, 10, 20] has n = 2, which suits a position
            // but is refused for alpha.
            const int n = static_cast<int>(k.size()) - 1;
            if (n < minComponents || n > maxComponents) {
                return Fail(where, "a key with " + std::to_string(n) + " values for " + property);
            }
            // The first key settles the count for the track and later ones must agree, because
            // Sample uses a single `components` for both keys it blends.
            if (!track.keys.empty() && n != track.components) {
                return Fail(where, "keys with different numbers of values");
            }
            track.components = n;
            AnimationTrack::Key key;
            key.time = k[0].get<float>();
            for (int i = 0; i < n; ++i) {
                key.value[i] = k[i + 1].get<float>();
            }
            // Sample's binary search needs ascending times. Equal times are let through and make a
            // step: with keys at 0, 1 and 1, the value jumps at time 1 from the second key's to
            // the third's.
            if (!std::isfinite(key.time) || key.time < 0 ||
                (!track.keys.empty() && key.time < track.keys.back().time)) {
                return Fail(where, "key times that are negative or not in order");
            }
            track.keys.push_back(key);
        }
        return true;
    }

    // Runs before Layers so that states can find their clips by name.
    bool Clips(const json& j, AnimatorController& c) {
        auto it = j.find("clips");
        if (it == j.end()) {
            return true;
        }
        if (!it->is_object()) {
            return Fail("clips", "not an object of named clips");
        }
        // The library's default object type sorts its keys, so clips are stored in name order and
        // not in the order of the file. A clip's index can therefore shift when another clip is
        // added.
        for (const auto& [name, v] : it->items()) {
            const std::string where = "clips/" + name;
            if (!v.is_object()) {
                return Fail(where, "not an object");
            }
            AnimationClip clip;
            clip.name = name;
            // -1 marks a length that has not been given. An explicit negative length is refused
            // below, so the mark cannot be confused with a value from the file.
            clip.length = -1;
            if (!Number(v, "length", clip.length, where) || !Bool(v, "loop", clip.loop, where)) {
                return false;
            }
            if (v.contains("length") && clip.length < 0) {
                return Fail(where, "a negative length");
            }
            if (auto tracks = v.find("tracks"); tracks != v.end()) {
                if (!tracks->is_array()) {
                    return Fail(where, "\"tracks\" is not an array");
                }
                for (const json& t : *tracks) {
                    AnimationTrack track;
                    if (!Track(t, track, where + "/tracks/" + std::to_string(clip.tracks.size()))) {
                        return false;
                    }
                    clip.tracks.push_back(std::move(track));
                }
            }
            // Without a given length the clip lasts until its latest key: tracks ending at 0.4 and
            // 1.2 make it 1.2, and a clip with no tracks gets 0. Calling back() needs no test
            // because Track refuses an empty key list.
            if (clip.length < 0) {
                clip.length = 0;
                for (const auto& t : clip.tracks) {
                    clip.length = std::max(clip.length, t.keys.back().time);
                }
            }
            c.clips.push_back(std::move(clip));
        }
        return true;
    }

    // Needs the parameters to be loaded already, as each condition stores an index into them and
    // not a name. A missing or empty list is accepted here; Layers then insists on an exit time.
    bool Conditions(const json& t, AnimatorTransition& tr, const AnimatorController& c, const std::string& where) {
        auto it = t.find("conditions");
        if (it == t.end()) {
            return true;
        }
        if (!it->is_array()) {
            return Fail(where, "\"conditions\" is not an array");
        }
        for (const json& cj : *it) {
            std::string parameter;
            AnimatorCondition cond;
            if (!cj.is_object()) {
                return Fail(where, "a condition that is not an object");
            }
            // When "is" is left out, the condition keeps its initial expected value.
            if (!String(cj, "parameter", parameter, where, true) || !Bool(cj, "is", cond.value, where)) {
                return false;
            }
            cond.parameter = c.FindParameter(parameter);
            if (cond.parameter < 0) {
                return Fail(where, "a condition on the unknown parameter \"" + parameter + "\"");
            }
            tr.conditions.push_back(cond);
        }
        return true;
    }

    // The one section that must be present, with at least one layer and at least one state in
    // each. Every state is read before the layer's default and transitions are resolved, so these
    // may name any state wherever it stands in the list.
    bool Layers(const json& j, AnimatorController& c) {
        auto it = j.find("layers");
        if (it == j.end() || !it->is_array() || it->empty()) {
            return Fail("layers", "no layers");
        }
        for (const json& lj : *it) {
            const std::string where = "layers/" + std::to_string(c.layers.size());
            if (!lj.is_object()) {
                return Fail(where, "not an object");
            }
            AnimatorLayer layer;
            std::string defaultState;
            if (!String(lj, "name", layer.name, where, false) || !String(lj, "default", defaultState, where, false)) {
                return false;
            }
            auto states = lj.find("states");
            if (states == lj.end() || !states->is_array() || states->empty()) {
                return Fail(where, "no \"states\"");
            }
            // Maps a state's name to its index within this layer only. Layers may thus reuse
            // names, and a transition cannot lead into another layer.
            std::map<std::string, int> byName;
            for (const json& sj : *states) {
                const std::string swhere = where + "/states/" + std::to_string(layer.states.size());
                AnimatorState state;
                std::string clip;
                if (!sj.is_object()) {
                    return Fail(swhere, "not an object");
                }
                if (!String(sj, "name", state.name, swhere, true) || !String(sj, "clip", clip, swhere, false) ||
                    !Number(sj, "speed", state.speed, swhere)) {
                    return false;
                }
                // A speed of 0 passes, so code that divides by the speed has to allow for it.
                if (state.speed < 0) {
                    return Fail(swhere, "a negative speed");
                }
                if (state.name.empty() || byName.count(state.name)) {
                    return Fail(swhere, "an empty or repeated state name");
                }
                // A state may have no clip, in which case its index keeps its initial value. The
                // test after the search takes a negative index as not found, so it depends on
                // AnimatorState starting with a negative clip.
                if (!clip.empty()) {
                    for (size_t i = 0; i < c.clips.size(); ++i) {
                        if (c.clips[i].name == clip) {
                            state.clip = static_cast<int>(i);
                        }
                    }
                    if (state.clip < 0) {
                        return Fail(swhere, "the unknown clip \"" + clip + "\"");
                    }
                }
                state.nameHash = AnimatorNameHash(state.name);
                byName[state.name] = static_cast<int>(layer.states.size());
                layer.states.push_back(std::move(state));
            }
            // With no default named, the layer keeps its initial defaultState.
            if (!defaultState.empty()) {
                auto d = byName.find(defaultState);
                if (d == byName.end()) {
                    return Fail(where, "the unknown default state \"" + defaultState + "\"");
                }
                layer.defaultState = d->second;
            }
            // Transitions from any state and from a particular state are gathered apart, so that
            // they can be joined in a set order once all are read.
            std::vector<AnimatorTransition> fromAny, fromState;
            if (auto ts = lj.find("transitions"); ts != lj.end()) {
                if (!ts->is_array()) {
                    return Fail(where, "\"transitions\" is not an array");
                }
                // Neither list's size gives the position in the file, since the entries are split
                // over two, so error messages need a counter of their own.
                int index = 0;
                for (const json& tj : *ts) {
                    const std::string twhere = where + "/transitions/" + std::to_string(index++);
                    AnimatorTransition tr;
                    std::string from, to;
                    if (!tj.is_object()) {
                        return Fail(twhere, "not an object");
                    }
                    if (!String(tj, "from", from, twhere, true) || !String(tj, "to", to, twhere, true) ||
                        !Number(tj, "duration", tr.duration, twhere) || !Conditions(tj, tr, c, twhere)) {
                        return false;
                    }
                    // The presence of the key is what counts: "exitTime": 0 is a real exit time,
                    // while leaving it out means there is none.
                    if (tj.contains("exitTime")) {
                        tr.hasExitTime = true;
                        if (!Number(tj, "exitTime", tr.exitTime, twhere)) {
                            return false;
                        }
                    }
                    auto toIt = byName.find(to);
                    if (toIt == byName.end()) {
                        return Fail(twhere, "the unknown state \"" + to + "\"");
                    }
                    tr.to = toIt->second;
                    // "*" stands for any state and leaves `from` at its initial value; the split
                    // below reads a negative `from` as that case. A state may also name itself as
                    // its target.
                    if (from != "*") {
                        auto fromIt = byName.find(from);
                        if (fromIt == byName.end()) {
                            return Fail(twhere, "the unknown state \"" + from + "\"");
                        }
                        tr.from = fromIt->second;
                    }
                    if (tr.duration < 0 || tr.exitTime < 0) {
                        return Fail(twhere, "a negative duration or exit time");
                    }
                    // Such a transition would have nothing to hold it back, so it is refused at
                    // load.
                    if (tr.conditions.empty() && !tr.hasExitTime) {
                        return Fail(twhere, "a transition with neither conditions nor an exit time");
                    }
                    (tr.from < 0 ? fromAny : fromState).push_back(std::move(tr));
                }
            }
            // Any-state transitions go first, and each group keeps its file order: A to B, * to C,
            // B to A is stored as * to C, A to B, B to A. Code that takes the first match would
            // therefore prefer the any-state ones.
            layer.transitions = std::move(fromAny);
            layer.transitions.insert(layer.transitions.end(), fromState.begin(), fromState.end());
            c.layers.push_back(std::move(layer));
        }
        return true;
    }

private:
    std::string& error_;
};

} // namespace

// 32-bit FNV-1a over the name's bytes, case-sensitive. AnimatorStateInfo::IsName compares against
// its result, so stored and queried hashes must both come from here.
int AnimatorNameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, which would make
    // the hash depend on the platform's char type.
    for (unsigned char ch : name) {
        h = (h ^ ch) * 16777619u;
    }
    // Large hashes come out negative (an empty name gives -2128831035), so the sign of a hash
    // cannot be used to mean "none".
    return static_cast<int>(h);
}

// Leaves `out` untouched when the name is unknown.
bool EaseFromName(std::string_view name, Ease& out) {
    for (const auto& [n, e] : easeNames) {
        if (name == n) {
            out = e;
            return true;
        }
    }
    return false;
}

// Writes only the first `components` entries of `out`, and none at all for a track without keys,
// so the caller should fill `out` beforehand.
void AnimationTrack::Sample(float time, float out[3]) const {
    if (keys.empty()) {
        return;
    }
    // Finds the first key strictly later than `time`. A time that falls exactly on a key thus
    // starts from that key, and from the last one where several share the time.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // Before the first key and from the last key onwards the value is held, not extrapolated; a
    // single key gives a constant.
    if (next == keys.begin() || next == keys.end()) {
        const Key& k = next == keys.begin() ? keys.front() : keys.back();
        std::copy(k.value, k.value + components, out);
        return;
    }
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    // With keys at 1 and 3 holding 10 and 20, time 1.5 is 0.25 of the way, and a linear ease gives
    // 12.5. The eased factor is not clamped, so an ease that leaves the range 0 to 1 carries the
    // value past its keys.
    const float f = span > 0 ? EaseValue(ease, (time - a.time) / span) : 1.f;
    for (int i = 0; i < components; ++i) {
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    }
}

// Compares full names, not hashes, and returns -1 when none matches. Parameters relies on this to
// catch repeats and Conditions to catch unknown names.
int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

base::Result<std::shared_ptr<AnimatorController>> AnimatorController::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) {
        return base::Error{{}, "an animator controller is not a JSON object"};
    }
    auto c = std::make_shared<AnimatorController>();
    std::string error;
    Reader r(error);
    // The || chain runs the steps left to right and stops at the first false, so `error` holds the
    // message of the step that failed. The controller's own name is optional.
    if (!r.String(j, "name", c->name, "controller", false) || !r.Parameters(j, *c) || !r.Clips(j, *c) ||
        !r.Layers(j, *c)) {
        return base::Error{{}, error};
    }
    return c;
}

} // namespace engine
