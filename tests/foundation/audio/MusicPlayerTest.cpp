/*
 * Checks the music player's fades, ducking, muting, mixer output and clip loading, and the name
 * and id lookups of the sound effects list. The fixture writes short sine-wave clips and a sound
 * list into a content folder, opens a catalogue over them and builds a player on an inactive
 * object so that it can be configured before it wakes. Time moves only when a test steps the app,
 * so a fade can be caught halfway or just before its end. Results are read from the audio source,
 * the shared mixer, the captured log and the completion state of the tasks that the play and stop
 * calls return.
 */
#include "../ContentFixture.h"
#include "../SineWav.h"

#include "foundation/audio/AudioContentTypes.h"
#include "foundation/audio/MorvixSoundEffectsListObject.h"
#include "foundation/audio/MusicPlayer.h"

#include "lobby/settings/SettingsData.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"

#include <cstdlib>

namespace {

using namespace RedesignScripts::AudioManager;
using foundation::testing::ContentFixture;
using foundation::testing::SineWav;
using engine::LogLevel;

// The audio system, the mixer and the preferences are reached through static calls and shared by
// the whole process, so SetUp resets them before a test builds its player.
class MusicPlayerTest : public ContentFixture {
protected:
    void SetUp() override {
        // The last argument of 0 keeps a driver already chosen in the environment. Without one,
        // the dummy driver lets the tests run on a machine with no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::AudioSystem::Shutdown();
        engine::AudioMixer::Shared().Reset();
        ContentFixture::SetUp();
        RegisterAudioContentTypes();
        engine::Prefs::UseFile(root_ / "prefs.json");
        engine::Prefs::DeleteAll();
        // This must be stored before Make, because the player already reports 0.8 as its target
        // right after activation. DeleteAll comes first so that a setting left in the file cannot
        // change the starting state.
        engine::Prefs::SetFloat("settings_music_volume", 0.8f);
        Write("music/menu.wav", SineWav(330, 3000));
        Write("music/other.wav", SineWav(550, 3000));
        // The second record leaves out the clip, loop flag, volume and pitch, so loading it also
        // shows what missing fields become. Both records share a name to make the catalogue data
        // ambiguous by name and distinct by id.
        Write("data/sounds.json", R"({"class": "MorvixSoundEffectsListObject", "soundEffects": [
            {"id": "s1", "name": "Tick", "audioClipReference": "g-menu", "isLoop": true, "volume": 0.5},
            {"id": "s2", "name": "Tick", "description": "a second of the same name"}]})");
        // The file of "music_broken" is never written, which gives the tests a known reference
        // whose load has to fail.
        OpenCatalogue(R"(
            "music_menu": {"type": "audio", "file": "music/menu.wav", "guid": "g-menu"},
            "music_other": {"type": "audio", "file": "music/other.wav", "guid": "g-other"},
            "music_broken": {"type": "audio", "file": "music/none.wav", "guid": "g-broken"},
            "Sounds": {"type": "asset", "file": "data/sounds.json"})");
    }
    void TearDown() override {
        // A test that works only with the sound list never calls Make, so there may be no player
        // to destroy.
        if (player) {
            engine::Object::Destroy(player->GetGameObject());
        }
        // One more frame runs after the destroy call and before the content is torn down, while
        // the catalogue and audio system are still up.
        app.Step(0.01);
        ContentFixture::TearDown();
        engine::AudioSystem::Shutdown();
    }
    // Builds the player on an inactive object and activates it last, so the clip, mixer and
    // parameter name are in place when activation reads them. Without a mixer the player sets the
    // volume of the source. With one it writes to the named mixer parameter.
    MusicPlayer* Make(bool mixer, const std::string& param = "MusicVolume") {
        engine::GameObject* go = engine::GameObject::Create("[MusicPlayer]");
        go->SetActive(false);
        source = go->AddComponent<engine::AudioSourceComponent>();
        player = go->AddComponent<MusicPlayer>();
        player->menuMusicClip = engine::AssetReference("g-menu");
        player->audioMixer = mixer ? &engine::AudioMixer::Shared() : nullptr;
        player->musicVolumeParam = param;
        go->SetActive(true);
        return player;
    }
    engine::AudioSource& Src() { return source->Source(); }
    float MixerDb() {
        // The name is fixed here, so this reads the right level only for players made with the
        // default parameter name.
        float db = 0;
        engine::AudioMixer::Shared().GetFloat("MusicVolume", db);
        return db;
    }
    // Steps 0.1 s frames for `seconds`, keeping each frame's volume.
    std::vector<float> Run(double seconds, bool mixer = false) {
        std::vector<float> seen;
        // Adding 0.5 before the cast rounds to the nearest frame count, so a product such as 1.3 *
        // 10 that lands just under 13 still gives 13 frames and not 12.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            app.Step(0.1);
            // In mixer mode the decibels are turned back into a linear level, so the returned
            // samples have the same scale in both modes.
            seen.push_back(mixer ? MusicPlayer::ToLinear(MixerDb()) : Src().Volume());
        }
        return seen;
    }
    // Equal neighbours count as rising, and so does a list of fewer than two samples. A false
    // result means only that the level dropped at least once, not that it fell throughout.
    static bool Rising(const std::vector<float>& v) {
        for (size_t i = 1; i < v.size(); ++i) {
            if (v[i] < v[i - 1]) {
                return false;
            }
        }
        return true;
    }

    // Both pointers refer to components of the object built by Make. The object owns them, and
    // TearDown destroys it through the player.
    engine::AudioSourceComponent* source = nullptr;
    MusicPlayer* player = nullptr;
    engine::LogCapture log;
};

TEST_F(MusicPlayerTest, FadesInToTheStoredVolumeAndOutToSilenceOnTheGameClock) {
    Make(false);
    EXPECT_FLOAT_EQ(player->TargetVolume(), 0.8f);
    auto play = player->PlayMenuMusic();
    app.Step(0.1); // the clip loads
    ASSERT_TRUE(Src().IsPlaying());
    EXPECT_EQ(player->State(), MusicState::STOP); // until the fade-in completes
    // Thirteen frames bring the fade to 1.4 s, just short of its end. The single frame after the
    // checks takes it to 1.5 s, where the task completes and the state turns to PLAY.
    const auto in = Run(1.3); // the fade began in the frame the clip loaded, 0.1 s ago
    EXPECT_TRUE(Rising(in));
    EXPECT_GT(in.front(), 0.0f);
    EXPECT_LT(in.back(), 0.8f);
    EXPECT_EQ(player->State(), MusicState::STOP);
    Run(0.1);
    EXPECT_TRUE(play.IsCompleted());
    EXPECT_EQ(player->State(), MusicState::PLAY);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[MusicPlayer] Loaded clip: menu, length: 3s, isMuted: False, "
                                             "targetVolume: 0.8, audioMixer: null"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[MusicPlayer] FadeIn complete. volume: 0.8"));

    auto stop = player->StopMusic();
    EXPECT_EQ(player->State(), MusicState::STOP);
    // The state changes to STOP at once, but the source has to keep playing while it fades. After
    // 14 frames it is still audible, and two more carry it past the end.
    const auto out = Run(1.4);
    EXPECT_FALSE(Rising(out));
    EXPECT_TRUE(Src().IsPlaying());
    Run(0.2);
    EXPECT_TRUE(stop.IsCompleted());
    EXPECT_FALSE(Src().IsPlaying());
    EXPECT_FLOAT_EQ(Src().Volume(), 0);
    EXPECT_EQ(player->LoadedClip(), nullptr);
    EXPECT_EQ(engine::ContentCatalogue::Shared().CachedHandles(), 0u); // the clip was given back
}

TEST_F(MusicPlayerTest, AKilledFadeNeverResumesWhoeverAwaitedIt) {
    Make(false);
    // A stop during the fade-in: the play never reaches PLAY.
    auto play = player->PlayMenuMusic();
    // Half a second is well inside the 1.5 s fade-in, so the stop interrupts it. The 3 s that
    // follow would be enough for the play to finish if it were still being waited on.
    Run(0.5);
    auto stop = player->StopMusic();
    Run(3);
    EXPECT_FALSE(play.IsCompleted());
    EXPECT_EQ(player->State(), MusicState::STOP);
    EXPECT_TRUE(stop.IsCompleted());
    EXPECT_FALSE(Src().IsPlaying());

    // A new play during the fade-out of a stop: the stop never stops the source nor gives the clip back.
    auto again = player->PlayMenuMusic();
    Run(2);
    ASSERT_EQ(player->State(), MusicState::PLAY);
    auto stop2 = player->StopMusic();
    Run(0.5);
    // The stop is half a second into its fade-out here. The following 4 s leave room for the
    // change of track, the load and the full fade-in, so a stop that resumed would show up as a
    // silent source.
    auto other = player->PlayMusic(engine::AssetReference("g-other"));
    Run(4);
    EXPECT_FALSE(stop2.IsCompleted());
    EXPECT_TRUE(other.IsCompleted());
    EXPECT_EQ(player->State(), MusicState::PLAY);
    EXPECT_TRUE(Src().IsPlaying());
    EXPECT_EQ(Src().clip->Name(), "other");
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f);
}

TEST_F(MusicPlayerTest, DuckAndRestore) {
    Make(false);
    player->PlayMenuMusic();
    Run(0.5);
    // The state stays STOP until the fade-in completes, and ducking takes effect only from PLAY.
    player->DuckVolume(0.3f); // still fading in: ignored
    EXPECT_EQ(player->State(), MusicState::STOP);
    Run(1.5);
    ASSERT_EQ(player->State(), MusicState::PLAY);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f);

    player->DuckVolume(0.3f);
    EXPECT_EQ(player->State(), MusicState::DUCK);
    Run(1.6);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.3f);
    // A new volume while ducked applies at once; restoring fades from there to the same volume.
    player->SetVolume(0.9f);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.9f);
    player->RestoreVolume();
    EXPECT_EQ(player->State(), MusicState::PLAY);
    Run(1.6);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.9f);
    player->RestoreVolume(); // not ducked: nothing
    EXPECT_EQ(player->State(), MusicState::PLAY);
    EXPECT_FALSE(player->Fading());
}

TEST_F(MusicPlayerTest, TheSettingsSilenceAndReLevelAtOnce) {
    Make(false);
    player->PlayMenuMusic();
    Run(2);
    // No frame is stepped between saving and checking, so the new level has to reach the source
    // inside the save call itself, with no fade.
    lobby::SettingsData().SaveMusicEnabled(false);
    EXPECT_TRUE(player->IsMuted());
    EXPECT_FLOAT_EQ(Src().Volume(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("settings_music_enabled", 1), 0);
    lobby::SettingsData().SaveMusicEnabled(true);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f);
    lobby::SettingsData().SaveMusicVolume(1.7f); // the slider's value, clamped by the player
    EXPECT_FLOAT_EQ(Src().Volume(), 1.0f);
    // Only the level that is played gets clamped. The preference keeps the raw 1.7 while the
    // source plays at 1.0.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("settings_music_volume"), 1.7f);
    lobby::SettingsData().SaveMusicVolume(-1);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.0f);
}

TEST_F(MusicPlayerTest, MixerModeWritesDecibels) {
    // The conversion is 20 * log10(level): 0.5 gives about -6.02 and 0.0001 gives exactly -80.
    // Zero has no logarithm, so it takes the same floor of -80.
    EXPECT_NEAR(MusicPlayer::ToDecibels(0.5f), -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(MusicPlayer::ToDecibels(0.0001f), -80);
    EXPECT_FLOAT_EQ(MusicPlayer::ToDecibels(0), -80);
    EXPECT_FLOAT_EQ(MusicPlayer::ToDecibels(1), 0);

    Make(true);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[MusicPlayer] Mixer param 'MusicVolume' found, current value: "));
    EXPECT_EQ(Src().output, engine::AudioMixer::Group::Music);
    player->SetVolume(0.5f);
    EXPECT_NEAR(MixerDb(), -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(Src().Volume(), 1); // the source itself stays untouched
    player->SetMute(true);
    EXPECT_FLOAT_EQ(MixerDb(), -80);
    player->SetMute(false);

    player->PlayMenuMusic();
    app.Step(0.1);
    EXPECT_FLOAT_EQ(Src().Volume(), 1);
    // The level set earlier is the fade's target, so the parameter must climb back to about -6.02
    // dB while the source stays at 1.
    const auto in = Run(1.6, true);
    EXPECT_TRUE(Rising(in));
    EXPECT_EQ(player->State(), MusicState::PLAY);
    EXPECT_NEAR(MixerDb(), -6.0206f, 1e-3);
    // A linear 0.25 is about -12.04 dB, so this also shows that the duck level is given on the
    // linear scale.
    player->DuckVolume(0.25f);
    Run(1.6, true);
    EXPECT_NEAR(MixerDb(), MusicPlayer::ToDecibels(0.25f), 1e-3);
}

TEST_F(MusicPlayerTest, AMissingMixerParameterIsAnError) {
    // The parameter is looked up during activation, so the error is already logged before anything
    // is played or a frame is run.
    Make(true, "NoSuchParam");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[MusicPlayer] Mixer param 'NoSuchParam' not found"));
}

TEST_F(MusicPlayerTest, SameTrackEmptyReferenceAndAClipThatFailsToLoad) {
    Make(false);
    player->PlayMenuMusic();
    Run(2);
    // The task is complete on return without a frame being stepped, since a track that is already
    // playing needs neither a load nor a fade.
    auto same = player->PlayMusic(engine::AssetReference("g-menu"));
    EXPECT_TRUE(same.IsCompleted());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[MusicPlayer] Same track already playing, skipping."));
    auto empty = player->PlayMusic(engine::AssetReference());
    EXPECT_TRUE(empty.IsCompleted());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[MusicPlayer] PlayMusic called with null or empty clip reference."));

    // The same clip loaded but stopped: it fades out at once, loads again and fades in.
    player->StopMusic();
    Run(2);
    // The reference is the same as before, but the source has stopped, so the same-track shortcut
    // must not apply.
    auto replay = player->PlayMenuMusic();
    Run(2);
    EXPECT_TRUE(replay.IsCompleted());
    EXPECT_TRUE(Src().IsPlaying());

    // A failed load ends the task as faulted instead of leaving it pending, and the player stays
    // in PLAY from the replay above.
    auto broken = player->PlayMusic(engine::AssetReference("g-broken"));
    Run(2);
    ASSERT_TRUE(broken.IsCompleted());
    EXPECT_TRUE(broken.IsFaulted());
    EXPECT_EQ(player->State(), MusicState::PLAY); // unchanged
}

TEST_F(MusicPlayerTest, ALaterPlayTakesOverALoadStillRunningAndNothingIsLeftLoaded) {
    Make(false);
    auto first = player->PlayMusic(engine::AssetReference("g-menu"));
    // No frame runs between the two calls, so the first load is overtaken before any fade begins.
    // Unlike a play whose fade is killed, this one does complete, without a fault.
    auto second = player->PlayMusic(engine::AssetReference("g-other")); // before the first clip has loaded
    Run(2);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_TRUE(first.IsCompleted() && !first.IsFaulted()); // ended quietly
    EXPECT_EQ(Src().clip->Name(), "other");
    EXPECT_EQ(player->State(), MusicState::PLAY);
    auto stop = player->StopMusic();
    Run(2);
    EXPECT_EQ(engine::ContentCatalogue::Shared().CachedHandles(), 0u); // neither load was left behind
}

// The list is filled in code, so the lookups need no catalogue or player. With two records named
// "Tick", the name lookup returns s1, the first in order, while s2 can be reached by its id.
// Matching is case-sensitive, and a miss returns null.
TEST(MorvixSoundEffectsListObjectTest, FindsTheFirstRecordByNameOrId) {
    MorvixSoundEffectsListObject list;
    list.soundEffects.push_back({"s1", "Tick", "", engine::AssetReference("g"), true, 0, 0.5f, 1});
    list.soundEffects.push_back({"s2", "Tick", "", {}, false, 0, 1, 1});
    ASSERT_TRUE(list.GetSoundEffectByName("Tick"));
    EXPECT_EQ(list.GetSoundEffectByName("Tick")->id, "s1");
    EXPECT_EQ(list.GetSoundEffectByID("s2")->name, "Tick");
    EXPECT_EQ(list.GetSoundEffectByName("tick"), nullptr);
    EXPECT_EQ(list.GetSoundEffectByID("s3"), nullptr);
}

TEST_F(MusicPlayerTest, TheSoundListLoadsFromTheCatalogue) {
    // No frame is stepped before the result is read, so the load has to be finished when this call
    // returns.
    auto h = engine::ContentCatalogue::Shared().Load("Sounds", engine::AssetType::Object);
    auto list = h->Result<MorvixSoundEffectsListObject>();
    ASSERT_TRUE(list) << h->Error();
    ASSERT_EQ(list->soundEffects.size(), 2u);
    EXPECT_EQ(list->soundEffects[0].audioClipReference.AssetGUID(), "g-menu");
    EXPECT_TRUE(list->soundEffects[0].isLoop);
    EXPECT_FLOAT_EQ(list->soundEffects[0].volume, 0.5f);
    // The record in the JSON has no pitch, so this is the default value.
    EXPECT_FLOAT_EQ(list->soundEffects[1].pitch, 1);
    h->Release();
}

} // namespace
