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
// Opening the device takes a good part of a second on some machines: a program that shows its window first calls
// OpenLater at start and OpenNow once the first frame is on screen. In between Init opens nothing, clips keep their
// encoded data (decoded when the device opens) and sources play nothing; a loop asked for meanwhile starts then.
void OpenLater();
bool IsWaitingToOpen();
bool OpenNow();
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
