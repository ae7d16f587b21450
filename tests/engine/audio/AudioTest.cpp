/*
 * Tests the sound layer against SDL_mixer itself: which channels play, how loud they are, and what
 * happens when the device is missing or opened late. Clips are made from sine tones built in
 * memory, or written to temporary files where loading by path matters. The audio system and the
 * mixer are shared by the whole process, so the fixture shuts down and resets them around each
 * test, and each test chooses for itself when or whether a device opens. One test has SDL write
 * its output to a file and measures the samples.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace engine;

namespace {

// A mono 16-bit PCM WAV of a sine tone.
std::vector<unsigned char> SineWav(int milliseconds, int rate = 22050, int amplitude = 8000) {
    // 500 ms at 22050 Hz gives 11025 frames; a fraction of a frame is dropped. The product of rate
    // and milliseconds has to fit an int.
    const int frames = rate * milliseconds / 1000;
    std::vector<unsigned char> w;
    // WAV numbers are stored with the lowest byte first, whatever the machine's own order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            w.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
    };
    auto put16 = [&](uint16_t v) {
        w.push_back(static_cast<unsigned char>(v));
        w.push_back(static_cast<unsigned char>(v >> 8));
    };
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own eight leading bytes: 36 bytes of header remain, plus two
    // bytes per frame. For 11025 frames that is 22086.
    put32(36 + frames * 2);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format block is 16 bytes long: PCM, one channel, the rate, bytes per second, bytes per
    // frame and bits per sample. The values have to agree with each other, so a change to stereo
    // or another depth touches several of them.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(frames * 2);
    for (int i = 0; i < frames; ++i) {
        // A step of 0.05 radians makes a period of about 126 samples, near 175 Hz at the default
        // rate. The amplitude must stay within 32767 to fit the signed sample.
        put16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(i * 0.05))));
    }
    return w;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A device or a mixer setting left by an earlier test would otherwise decide how this one
        // starts.
        AudioSystem::Shutdown();
        AudioMixer::Shared().Reset();
    }
    void TearDown() override {
        AudioSystem::Shutdown();
    }
};

} // namespace

TEST_F(AudioTest, OneShotOverlapsALoopOnTheSameSource) {
    ASSERT_TRUE(AudioSystem::Init()) << "the dummy audio driver should open";
    AudioSource effects;
    effects.clip = AudioClip::FromMemory(SineWav(2000), "loop");
    effects.loop = true;
    effects.Play();
    ASSERT_TRUE(effects.IsPlaying());
    // The clips last 1.5 and 2 seconds, far longer than the checks take, so none should run out in
    // between.
    effects.PlayOneShot(AudioClip::FromMemory(SineWav(1500), "hit"), 0.5f);
    effects.PlayOneShot(AudioClip::FromMemory(SineWav(1500), "hit2"));
    EXPECT_TRUE(effects.IsPlaying());
    EXPECT_EQ(effects.PlayingOneShots(), 2);
    // Asks SDL_mixer for all channels: the loop and the two hits each need one of their own.
    EXPECT_GE(Mix_Playing(-1), 3);
    // Stopping the loop leaves the one-shots sounding.
    effects.Stop();
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_EQ(effects.PlayingOneShots(), 2);
}

TEST_F(AudioTest, MusicVolumeIsExposedInDecibelsAndReadBack) {
    struct Case {
        float linear, db;
    };
    // Decibels are 20 times the base-10 logarithm: 0.5 gives -6.0206 and 0.1 gives -20. Zero has
    // no logarithm and is held at -80, the same value 0.0001 reaches by calculation.
    for (const Case c : {Case{1, 0}, Case{0.5f, -6.0206f}, Case{0.0001f, -80}, Case{0, -80}, Case{0.1f, -20}}) {
        EXPECT_NEAR(AudioMixer::LinearToDecibels(c.linear), c.db, 1e-3) << c.linear;
    }
    AudioMixer& m = AudioMixer::Shared();
    ASSERT_TRUE(m.SetFloat("MusicVolume", AudioMixer::LinearToDecibels(0.5f)));
    float db = 0;
    ASSERT_TRUE(m.GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, -6.0206f, 1e-3);
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(db), 0.5f, 1e-5);
    // An unknown parameter is refused by the return value in both directions.
    EXPECT_FALSE(m.SetFloat("NoSuchParam", 0));
    EXPECT_FALSE(m.GetFloat("NoSuchParam", db));
}

TEST_F(AudioTest, GroupVolumeScalesItsSourcesOnly) {
    ASSERT_TRUE(AudioSystem::Init());
    AudioSource music, sfx;
    music.output = AudioMixer::Group::Music;
    music.clip = AudioClip::FromMemory(SineWav(1000), "menu");
    music.loop = true;
    sfx.clip = AudioClip::FromMemory(SineWav(1000), "fx");
    sfx.loop = true;
    music.Play();
    sfx.Play();
    // Set while both loops are already playing, so the change has to reach channels in use and not
    // just later sounds.
    AudioMixer::Shared().SetFloat("MusicVolume", AudioMixer::LinearToDecibels(0.5f));
    int musicChannel = -1, sfxChannel = -1;
    // Passing -1 asks for the number of channels without changing it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (AudioSystem::Owns(&music, ch)) {
            musicChannel = ch;
        }
        if (AudioSystem::Owns(&sfx, ch)) {
            sfxChannel = ch;
        }
    }
    ASSERT_GE(musicChannel, 0);
    ASSERT_GE(sfxChannel, 0);
    // A volume of -1 just reads the channel. Half of SDL_mixer's maximum of 128 is 64; the other
    // source was not put in the music group and stays at the maximum.
    EXPECT_EQ(Mix_Volume(musicChannel, -1), 64);
    EXPECT_EQ(Mix_Volume(sfxChannel, -1), MIX_MAX_VOLUME);
    AudioMixer::Shared().SetFloat("MusicVolume", -80);
    // -80 decibels is a factor of 0.0001, and 128 times that falls to 0 on the channel's
    // whole-number scale.
    EXPECT_EQ(Mix_Volume(musicChannel, -1), 0);
}

TEST_F(AudioTest, ClipsLoadOnceAndPitchMakesThemShorter) {
    ASSERT_TRUE(AudioSystem::Init());
    const auto path = std::filesystem::temp_directory_path() / "pool_audio_test_tone.wav";
    {
        const auto bytes = SineWav(500);
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before it is loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    auto a = AudioClip::Load(path.string());
    auto b = AudioClip::Load(path.string());
    ASSERT_TRUE(a);
    // The same path gives the same clip object while the first is still held.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NEAR(a->Length(), 0.5f, 0.02f);
    Mix_Chunk* normal = a->ChunkFor(1);
    Mix_Chunk* fast = a->ChunkFor(2);
    ASSERT_NE(fast, nullptr);
    // Double pitch needs half the bytes; the margin of 8 allows for rounding to whole samples.
    EXPECT_NEAR(static_cast<double>(fast->alen), normal->alen / 2.0, 8);
    // The pitched chunk is made once and kept, so asking again returns the same pointer.
    EXPECT_EQ(a->ChunkFor(2), fast);
    EXPECT_FALSE(AudioClip::Load((std::filesystem::temp_directory_path() / "pool_no_such.wav").string()));
    std::filesystem::remove(path);
}

TEST_F(AudioTest, NoSoundDeviceRunsSilentAndSaysSoOnce) {
    // Capturing has to begin before the first attempt to open the device, or its warning would be
    // missed.
    LogCapture log;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the string that getenv pointed to.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(AudioSystem::Init());
    EXPECT_TRUE(AudioSystem::IsSilent());
    {
        AudioSource a, b;
        a.clip = AudioClip::FromMemory(SineWav(100), "x");
        a.loop = true;
        a.SetVolume(0.7f);
        a.Play();
        a.PlayOneShot(a.clip);
        // This source has no clip, so playing nothing on a silent system is covered too.
        b.Play();
        EXPECT_FALSE(a.IsPlaying());
        EXPECT_EQ(a.PlayingOneShots(), 0);
        // The volume is remembered even though no channel exists to apply it to.
        EXPECT_FLOAT_EQ(a.Volume(), 0.7f);
        a.Stop();
    }
    EXPECT_FALSE(AudioSystem::Init());
    int warnings = 0;
    for (const auto& line : log.Texts(LogLevel::Warning)) {
        // Counts the lines that begin with this text. The second failed Init must not add another.
        warnings += line.rfind("[Audio] No sound device", 0) == 0;
    }
    EXPECT_EQ(warnings, 1);
    // The environment belongs to the whole process, so later tests would otherwise ask for the
    // missing driver as well.
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST_F(AudioTest, ManyLoudClicksAtOnceNeverReachFullScale) {
    // The sound device is a file: what the game sends to the speakers, sample by sample.
    const auto file = std::filesystem::temp_directory_path() / ("pool_audio_disk_" + std::to_string(getpid()) + ".raw");
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    // SDL reads both variables when it opens the device, so they are set first.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
    ASSERT_TRUE(AudioSystem::Init()) << "the disk audio driver should open";
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The file holds bare samples without a header, so their format has to be asked for while the
    // device is still open.
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    {
        // A break: clicks near full scale, many at once and more a moment later, as the rack scatters.
        AudioSource balls;
        // One click peaks at about 0.92 of full scale, so a plain sum of twelve would go far
        // beyond it.
        const auto click = AudioClip::FromMemory(SineWav(300, 22050, 30000), "click");
        for (int i = 0; i < 12; ++i) {
            balls.PlayOneShot(click, 1.0f);
        }
        // 60 ms into clicks of 300 ms, so the second dozen lands on top of the first.
        SDL_Delay(60);
        for (int i = 0; i < 12; ++i) {
            balls.PlayOneShot(click, 1.0f);
        }
        // Waits for the clicks to end, for at least 5 seconds at most tries, so a channel that
        // hangs cannot hold up the test forever.
        for (int i = 0; i < 500 && Mix_Playing(-1) > 0; ++i) {
            SDL_Delay(10);
        }
        SDL_Delay(100);
    }
    AudioSystem::Shutdown(); // the file is complete once the device is closed
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GT(bytes.size(), 4096u);
    // Full scale: 1.0 in floating point, 32767 in 16-bit samples.
    double peak = 0;
    int atFullScale = 0;
    if (format == AUDIO_F32SYS) {
        const auto* f = reinterpret_cast<const float*>(bytes.data());
        for (size_t i = 0; i < bytes.size() / sizeof(float); ++i) {
            peak = std::max(peak, static_cast<double>(std::fabs(f[i])));
            atFullScale += std::fabs(f[i]) >= 1.0f;
        }
    } else {
        ASSERT_EQ(format, AUDIO_S16SYS);
        const auto* s16 = reinterpret_cast<const int16_t*>(bytes.data());
        for (size_t i = 0; i < bytes.size() / sizeof(int16_t); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s16[i])) / 32767.0);
            // Counts samples at either end of the range, the positive and the negative.
            atFullScale += std::abs(static_cast<int>(s16[i])) >= 32767;
        }
    }
    EXPECT_EQ(atFullScale, 0) << "samples at full scale";
    // Without this a mix turned down to nothing would pass the check above.
    EXPECT_GT(peak, 0.5) << "the clicks are loud, not silenced";
}

TEST_F(AudioTest, ADeviceOpenedLaterDecodesTheClipsLoadedMeanwhileAndStartsTheLoopsAskedFor) {
    const auto path = std::filesystem::temp_directory_path() / ("pool_audio_later_" + std::to_string(getpid()) + ".wav");
    {
        const auto bytes = SineWav(500);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // Puts the system into a waiting state in which clips can be loaded and sources played before
    // there is a device.
    AudioSystem::OpenLater();
    const auto fromFile = AudioClip::Load(path.string());
    const auto fromMemory = AudioClip::FromMemory(SineWav(400), "loop");
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromMemory);
    // A missing file is reported at once, even though decoding is put off.
    EXPECT_FALSE(AudioClip::Load((std::filesystem::temp_directory_path() / "pool_no_such.wav").string()));
    AudioSource music, click;
    music.clip = fromMemory;
    music.loop = true;
    music.Play();
    click.clip = fromFile;
    click.Play();
    // Nothing opened meanwhile, and nothing said about a missing device.
    EXPECT_FALSE(AudioSystem::Init());
    // Waiting is a state of its own: Init fails as it does without a device, but the system does
    // not count as silent.
    EXPECT_TRUE(AudioSystem::IsWaitingToOpen());
    EXPECT_FALSE(AudioSystem::IsSilent());
    EXPECT_FALSE(fromFile->HasSamples());
    EXPECT_FALSE(music.IsPlaying());

    // Opening decodes the clips in place, so the pointers handed out earlier now have samples and
    // a length.
    ASSERT_TRUE(AudioSystem::OpenNow());
    EXPECT_FALSE(AudioSystem::IsWaitingToOpen());
    EXPECT_TRUE(fromFile->HasSamples());
    EXPECT_NEAR(fromFile->Length(), 0.5f, 0.02f);
    EXPECT_TRUE(fromMemory->HasSamples());
    EXPECT_TRUE(music.IsPlaying()) << "the loop asked for while waiting plays now";
    EXPECT_FALSE(click.IsPlaying()) << "a one-off sound of the waiting time is not played late";
    // The path still leads to the clip loaded while waiting, not to a second copy.
    EXPECT_EQ(AudioClip::Load(path.string()), fromFile);
    std::filesystem::remove(path);
}
