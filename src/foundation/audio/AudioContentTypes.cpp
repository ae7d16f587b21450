/*
 * Teaches the content system to build the audio types from JSON. A TemplateValue specialisation
 * reads one sound effect record, and RegisterAudioContentTypes binds the member names of the music
 * player and the sound list to their fields. The registration has to run before content that names
 * these types is read.
 */
#include "foundation/audio/AudioContentTypes.h"

#include "foundation/audio/MorvixSoundEffectsListObject.h"
#include "foundation/audio/MusicPlayer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"

namespace engine {

using RedesignScripts::AudioManager::MorvixSoundEffectsListObject;

// A specialisation must be declared before the first use that would instantiate the template, so
// it stays above the registration.
template <> struct TemplateValue<MorvixSoundEffectsListObject::SoundEffect> {
    static bool Read(const nlohmann::json& j, MorvixSoundEffectsListObject::SoundEffect& out, TemplateContext& ctx) {
        if (!j.is_object()) {
            return ctx.Fail("a sound effect is an object");
        }
        // Reading goes into a local record that is moved out only at the end, so a failure leaves
        // the caller's value untouched. Members absent from the JSON keep their defaults, such as
        // volume 1 and pitch 1.
        MorvixSoundEffectsListObject::SoundEffect s;
        for (const auto& [name, v] : j.items()) {
            // The names are tried in turn and just the matching reader runs. An unknown name fails
            // the whole record, so a misspelt member is reported instead of being silently
            // dropped.
            const bool ok = name == "id"                   ? TemplateValue<std::string>::Read(v, s.id, ctx)
                            : name == "name"               ? TemplateValue<std::string>::Read(v, s.name, ctx)
                            : name == "description"        ? TemplateValue<std::string>::Read(v, s.description, ctx)
                            : name == "audioClipReference" ? TemplateValue<AssetReference>::Read(v, s.audioClipReference, ctx)
                            : name == "isLoop"             ? TemplateValue<bool>::Read(v, s.isLoop, ctx)
                            : name == "delay"              ? TemplateValue<float>::Read(v, s.delay, ctx)
                            : name == "volume"             ? TemplateValue<float>::Read(v, s.volume, ctx)
                            : name == "pitch"              ? TemplateValue<float>::Read(v, s.pitch, ctx)
                                                           : ctx.Fail("a sound effect has no member \"" + name + "\"");
            if (!ok) {
                return false;
            }
        }
        out = std::move(s);
        return true;
    }
};

} // namespace engine

namespace RedesignScripts::AudioManager {

void RegisterAudioContentTypes() {
    // The flag makes repeated calls harmless, so several callers can each ask for the registration
    // without registering the types twice.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The mixer is a shared object and not an asset, so content picks it by word: "Main" points
    // the player at it and "None" leaves the player to set the volume on its own audio source.
    engine::ComponentRegistry::Shared()
        .Register<MusicPlayer>("MusicPlayer")
        .EnumSetter<bool>(
            "audioMixer", [](MusicPlayer& p, bool main) { p.audioMixer = main ? &engine::AudioMixer::Shared() : nullptr; },
            {{"Main", true}, {"None", false}})
        .Field("musicVolumeParam", &MusicPlayer::musicVolumeParam)
        .Field("fadeDuration", &MusicPlayer::fadeDuration)
        .Field("menuMusicClip", &MusicPlayer::menuMusicClip);
    engine::DataAssetRegistry::Shared()
        .Register<MorvixSoundEffectsListObject>("MorvixSoundEffectsListObject")
        .Field("soundEffects", &MorvixSoundEffectsListObject::soundEffects);
}

} // namespace RedesignScripts::AudioManager
