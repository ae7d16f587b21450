#pragma once
#include <string>
#include <vector>

namespace engine {

class AudioSource;

// Opens the sound device through SDL2_mixer. Without a device the game runs silent: sources accept every call,
// play nothing and report that they are not playing; this is said once in the log.
namespace AudioSystem {

bool Init();
bool IsSilent();
bool IsOpen();
void Shutdown();
std::vector<std::string> Microphones();

// Internal to the audio layer: channel ownership and volume refresh.
void Register(AudioSource* source);
void Unregister(AudioSource* source);
void RefreshVolumes();
int Claim(AudioSource* owner, int channel);
bool Owns(const AudioSource* owner, int channel);

} // namespace AudioSystem

} // namespace engine
