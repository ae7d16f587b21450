/*
 * Shows finger gestures as tutorial hints. FingerGestureHint keeps at most one hint object active,
 * FingerStrokeAnimation moves its object along a repeating stroke, and FingerGestureHintSettings
 * supplies the gestures for each step, read from JSON content. The content is accepted whole or
 * not at all: one bad entry empties the list and logs an error.
 */
#include "hud/tutorialhints/FingerGestureHint.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace hud {

void FingerGestureHint::Show(GestureType type) {
    // Asking again for the gesture on display changes nothing, so its object is not switched off
    // and on.
    if (type == activeGesture && (type == GestureType::None || shown)) {
        return;
    }
    Hide();
    // Gesture value 1 uses hintObjects[0]. Value 0 gives -1 and, like a missing object, leaves
    // everything hidden with activeGesture at None.
    const int index = static_cast<int>(type) - 1;
    if (index < 0 || index >= static_cast<int>(hintObjects.size()) || !hintObjects[static_cast<size_t>(index)]) {
        return;
    }
    shown = hintObjects[static_cast<size_t>(index)];
    shown->SetActive(true);
    activeGesture = type;
}

void FingerGestureHint::Hide() {
    if (engine::GameObject* go = shown.Get()) {
        go->SetActive(false);
    }
    shown = nullptr;
    activeGesture = GestureType::None;
}

void FingerStrokeAnimation::OnEnable() {
    elapsed = 0;
    Place();
}

void FingerStrokeAnimation::Update() {
    elapsed += engine::Time::DeltaTime();
    if (period > 0) {
        // Keeps the remainder instead of restarting at 0: with a period of 2, 2.1 becomes 0.1 and
        // the rhythm does not drift.
        elapsed = std::fmod(elapsed, period);
    }
    Place();
}

void FingerStrokeAnimation::Place() {
    // Presses through the first four fifths of the stroke, then lifts back to the start.
    const float t = period > 0 ? std::min(1.0f, elapsed / (period * 0.8f)) : 1.0f;
    // Eases in and out: t of 0.25 gives about 0.16, 0.5 gives 0.5.
    const float eased = t * t * (3 - 2 * t);
    if (auto* rect = engine::RectTransform::Of(GetGameObject()->GetTransform())) {
        rect->SetAnchoredPosition(from + (to - from) * eased);
    }
}

std::vector<FingerGestureHintSettings::GestureSequenceEntry>
FingerGestureHintSettings::GetSequenceForStep(TutorialStep step) const {
    // The first entry for a step wins; a step without one gets an empty list.
    for (const StepGestureSequence& s : stepSequences) {
        if (s.step == step) {
            return s.gestures;
        }
    }
    return {};
}

namespace {

// {"step": 1, "gestures": [{"gesture": 1, "advanceMode": 0, "aimMatchTolerance": 2}, ...]}, numbers as the enums.
bool ReadSequences(const nlohmann::json& j, std::vector<FingerGestureHintSettings::StepGestureSequence>& out) {
    using S = FingerGestureHintSettings;
    if (!j.is_array()) {
        return false;
    }
    out.clear();
    for (const nlohmann::json& item : j) {
        if (!item.is_object() || !item.value("step", nlohmann::json()).is_number_integer()) {
            return false;
        }
        S::StepGestureSequence seq;
        seq.step = static_cast<TutorialStep>(item["step"].get<int>());
        // A step without the gestures key is valid and gets an empty sequence.
        const nlohmann::json gestures = item.value("gestures", nlohmann::json::array());
        if (!gestures.is_array()) {
            return false;
        }
        for (const nlohmann::json& g : gestures) {
            // Anything but an object, or an object without a gesture, becomes -1 and is rejected
            // below; a missing advanceMode counts as 0.
            const int type = g.is_object() ? g.value("gesture", -1) : -1;
            const int mode = g.is_object() ? g.value("advanceMode", 0) : -1;
            if (type < 0 || type > 6 || mode < 0 || mode > 3) {
                return false;
            }
            S::GestureSequenceEntry e;
            e.gesture = static_cast<FingerGestureHint::GestureType>(type);
            e.advanceMode = static_cast<S::AdvanceMode>(mode);
            e.aimMatchTolerance = g.value("aimMatchTolerance", e.aimMatchTolerance);
            seq.gestures.push_back(e);
        }
        out.push_back(std::move(seq));
    }
    return true;
}

} // namespace

void FingerGestureHintSettings::RegisterContentType() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    using S = FingerGestureHintSettings;
    engine::DataAssetRegistry::Shared().Register<S>("FingerGestureHintSettings").Setter<nlohmann::json>(
        "stepSequences", [](S& s, nlohmann::json j) {
            if (!ReadSequences(j, s.stepSequences)) {
                // ReadSequences may have stored some steps before it failed, so the partial list
                // is dropped.
                s.stepSequences.clear();
                engine::Log::Error("[FingerGestureHintSettings] stepSequences is not a list of steps and gestures");
            }
        });
}

} // namespace hud
