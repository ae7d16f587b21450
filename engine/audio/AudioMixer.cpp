/*
 * Keeps a volume in decibels for each named parameter and turns it into a linear gain for the
 * parameter's group. SetFloat stores a clamped value, then has AudioSystem refresh its volumes;
 * GroupGain reads the value back as a factor.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSystem.h"

#include <cmath>

namespace engine {

AudioMixer& AudioMixer::Shared() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() { Reset(); }

void AudioMixer::Reset() {
    params_.clear();
    params_["MusicVolume"] = {Group::Music, 0.f};
    params_["EffectsVolume"] = {Group::Effects, 0.f};
}

// The floor avoids the logarithm of zero: 0.0001 is exactly -80 dB, which DecibelsToLinear maps
// back to full silence. 0.5 gives about -6 dB.
float AudioMixer::LinearToDecibels(float v) { return v <= 0.0001f ? -80.f : 20.f * std::log10(v); }

float AudioMixer::DecibelsToLinear(float db) { return db <= -80.f ? 0.f : std::pow(10.f, db / 20.f); }

bool AudioMixer::SetFloat(const std::string& name, float db) {
    auto it = params_.find(name);
    // NaN would slip through both clamp comparisons below.
    if (it == params_.end() || std::isnan(db)) {
        return false;
    }
    it->second.second = db < -80.f ? -80.f : (db > 20.f ? 20.f : db);
    AudioSystem::RefreshVolumes();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& db) const {
    auto it = params_.find(name);
    if (it == params_.end()) {
        return false;
    }
    db = it->second.second;
    return true;
}

float AudioMixer::GroupGain(Group g) const {
    for (const auto& [name, p] : params_) {
        if (p.first == g) {
            return DecibelsToLinear(p.second);
        }
    }
    // A group without a parameter plays unchanged.
    return 1.f;
}

} // namespace engine
