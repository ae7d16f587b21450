#pragma once
#include <map>
#include <string>

namespace engine {

// The mixer's groups ("Music" and "Effects") and their exposed volume parameters in decibels.
// "MusicVolume" is the music group's volume.
class AudioMixer {
public:
    enum class Group { Music, Effects };

    static AudioMixer& Shared();
    AudioMixer();

    // Linear 0..1 to decibels: -80 dB at or below 0.0001, else 20 * log10(v).
    static float LinearToDecibels(float linear);
    static float DecibelsToLinear(float decibels);

    // False for a name that is not exposed.
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;
    float GroupGain(Group g) const; // linear factor applied to every source of the group
    void Reset();

private:
    std::map<std::string, std::pair<Group, float>> params_;
};

} // namespace engine
