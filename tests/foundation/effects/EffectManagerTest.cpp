/*
 * Plays effects from a small content catalogue written to disk and checks which sounds run, which
 * visuals appear and when each one goes away. The fixture writes wave files, visual templates and
 * a table of effect rows, loads the table, then wakes a manager whose single audio source carries
 * both the loop and the one-shots. Starting an effect is asynchronous: Play returns a task and
 * Await runs the app until it ends, while tests that depend on exact timing step the frames
 * themselves. The last test listens to the mixer's output and measures the strength of each tone,
 * so it also waits on the sound device's own thread.
 */
#include "../ContentFixture.h"
#include "../SineWav.h"

#include "foundation/effects/EffectBehaviorPoolSO.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/effects/EffectUIAnnouncer.h"

#include "lobby/settings/SettingsData.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace RedesignScripts::EffectManager;
using foundation::testing::ContentFixture;
using foundation::testing::SineWav;
using engine::LogLevel;

// Each sound gets its own tone, so the captured output can be told apart by frequency alone.
constexpr double kLoopHz = 440, kOtherLoopHz = 660, kClickHz = 1320;

// Pastes both strings in unescaped and puts a comma before extra, so extra must hold at least one
// JSON member.
std::string Row(const std::string& id, const std::string& extra) {
    return R"({"effectId": ")" + id + R"(", )" + extra + "}";
}

class EffectManagerTest : public ContentFixture {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment; otherwise the dummy one is
        // used and no sound hardware is needed. It has to be set before the audio device is
        // opened.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The audio system and the mixer are shared by the whole process, so whatever an earlier
        // test left in them is cleared first.
        engine::AudioSystem::Shutdown();
        engine::AudioMixer::Shared().Reset();
        ContentFixture::SetUp();
        // The JSON below names components and asset classes as strings, so their types are
        // registered before the catalogue loads any of it.
        RegisterEffectContentTypes();
        engine::Prefs::UseFile(root_ / "prefs.json");
        // Sound switch and volume are read from the preferences, so stored values must not leak in
        // from elsewhere.
        engine::Prefs::DeleteAll();

        Write("sounds/loop.wav", SineWav(kLoopHz, 1500));
        Write("sounds/other.wav", SineWav(kOtherLoopHz, 1500));
        Write("sounds/click.wav", SineWav(kClickHz, 400));
        // The file exists but cannot be decoded, so the play fails while loading the clip and not
        // while looking for it.
        Write("sounds/broken.wav", "RIFF, but no sound in it");
        const std::string particles = R"({"type": "ParticleSystem", "duration": 3, "loop": false, "rateOverTime": 5})";
        Write("fx/three.json", R"({"name": "Three", "components": [{"type": "Transform"}, )" + particles +
                                   R"(, {"type": "EffectBehavior", "particleSystem": ""}]})");
        // Differs from fx/three.json only in its name and in forceRelease, which moves the release
        // from 3.01 s to 4.0 s after the start.
        Write("fx/forced.json", R"({"name": "Forced", "components": [{"type": "Transform"}, )" + particles +
                                    R"(, {"type": "EffectBehavior", "particleSystem": "", "forceRelease": true}]})");
        // Has no particle system and so no duration to count from: no release is scheduled for
        // this visual.
        Write("fx/plain.json", R"({"name": "Plain", "components": [{"type": "Transform"}, {"type": "EffectBehavior"}]})");
        Write("fx/bare.json", R"({"name": "Bare", "components": [{"type": "Transform"}]})");
        Write("fx/pooled.json", R"({"name": "Pooled", "components": [{"type": "Transform"},
            {"type": "ParticleSystem", "duration": 1, "loop": false}, {"type": "EffectBehavior", "particleSystem": ""}]})");
        Write("fx/toast.json", R"({"name": "Toast", "components": [{"type": "RectTransform"}, )" + particles +
                                   R"(, {"type": "EffectBehavior", "particleSystem": "", "announcer": "Label"}],
            "children": [{"name": "Label", "components": [{"type": "Text", "text": "توپر"},
                                                          {"type": "EffectUIAnnouncer", "movePerSecond": [0, 40]}]}]})");
        // The pool is reached by catalogue key, step by step: EffectList names EffectPool, that
        // names EffectFactory, and that names the template fx_pooled. Renaming one key means
        // changing the entry that refers to it as well.
        Write("data/factory.json", R"({"class": "EffectBehaviorFactorySO", "template": "fx_pooled"})");
        Write("data/pool.json", R"({"class": "EffectBehaviorPoolSO", "factory": "EffectFactory"})");
        // Clips and templates are referred to by guid. Rows with hasParticles but no
        // particleTemplate, such as Pooled and Both, take their visual from the pool; the others
        // get an instance from the catalogue.
        const std::string rows[] = {
            Row("Loop_A", R"("audioClip": "g-loop", "hasAudio": true, "sfxSettings": {"loop": true, "volume": 0.8})"),
            Row("Loop_B", R"("audioClip": "g-other", "hasAudio": true, "sfxSettings": {"loop": true})"),
            Row("Click", R"("audioClip": "g-click", "hasAudio": true, "sfxSettings": {"pitch": 1.1})"),
            Row("Three", R"("particleTemplate": "g-three", "hasParticles": true)"),
            Row("Forced", R"("particleTemplate": "g-forced", "hasParticles": true)"),
            Row("Plain", R"("particleTemplate": "g-plain", "hasParticles": true)"),
            Row("Bare", R"("particleTemplate": "g-bare", "hasParticles": true)"),
            Row("Toast", R"("particleTemplate": "g-toast", "hasParticles": true)"),
            Row("Pooled", R"("hasParticles": true, "vfxSettings": {"scale": 2, "startColor": "#FF0000"})"),
            Row("Both", R"("audioClip": "g-click", "hasAudio": true, "hasParticles": true)"),
            Row("Delayed", R"("audioClip": "g-click", "hasAudio": true, "playDelay": 0.25)"),
            Row("Negative", R"("audioClip": "g-click", "hasAudio": true, "hasParticles": true, "playDelay": -0.5)"),
            Row("BrokenClip", R"("audioClip": "g-broken", "hasAudio": true, "hasParticles": true)"),
        };
        std::string list = R"({"class": "EffectListObject", "pool": "EffectPool", "effects": [)";
        for (size_t i = 0; i < std::size(rows); ++i) {
            // Puts the comma before each row but the first, since JSON allows none after the last.
            list += (i ? ", " : "") + rows[i];
        }
        Write("data/effects.json", list + "]}");
        OpenCatalogue(R"(
            "sfx_loop": {"type": "audio", "file": "sounds/loop.wav", "guid": "g-loop"},
            "sfx_other": {"type": "audio", "file": "sounds/other.wav", "guid": "g-other"},
            "sfx_click": {"type": "audio", "file": "sounds/click.wav", "guid": "g-click"},
            "sfx_broken": {"type": "audio", "file": "sounds/broken.wav", "guid": "g-broken"},
            "fx_three": {"type": "template", "file": "fx/three.json", "guid": "g-three"},
            "fx_forced": {"type": "template", "file": "fx/forced.json", "guid": "g-forced"},
            "fx_plain": {"type": "template", "file": "fx/plain.json", "guid": "g-plain"},
            "fx_bare": {"type": "template", "file": "fx/bare.json", "guid": "g-bare"},
            "fx_pooled": {"type": "template", "file": "fx/pooled.json"},
            "fx_toast": {"type": "template", "file": "fx/toast.json", "guid": "g-toast"},
            "EffectFactory": {"type": "asset", "file": "data/factory.json"},
            "EffectPool": {"type": "asset", "file": "data/pool.json"},
            "EffectList": {"type": "asset", "file": "data/effects.json"})");

        // The handle is kept for the whole test because the manager works with the asset behind
        // it; TearDown releases it.
        list_ = engine::ContentCatalogue::Shared().Load("EffectList", engine::AssetType::Object);
        ASSERT_TRUE(list_->Succeeded()) << list_->Error();
        engine::GameObject* go = engine::GameObject::Create("Effects");
        // Adding the manager to an active object wakes it at once, so the object stays inactive
        // until the effect list and the audio source are set.
        go->SetActive(false);
        source = go->AddComponent<engine::AudioSourceComponent>();
        manager = go->AddComponent<EffectManager>();
        manager->effectList = list_->Result<EffectListObject>();
        manager->sfxAudioSource = source;
        go->SetActive(true);
    }
    void TearDown() override {
        // Covers a test that left through a failed ASSERT before it could remove its hook.
        Mix_SetPostMix(nullptr, nullptr);
        engine::Object::Destroy(manager->GetGameObject());
        // Gives the destroyed manager a frame to finish before the effect list it uses is
        // released.
        app.Step(0.01);
        list_->Release();
        ContentFixture::TearDown();
        engine::AudioSystem::Shutdown();
    }

    // Passes no position and no parent, in which case the visual ends up under the manager's own
    // transform.
    engine::Task<engine::Ref<EffectBehavior>> Play(const std::string& id, std::optional<SfxParams> sfx = std::nullopt,
                                                   std::optional<VfxParams> vfx = std::nullopt) {
        return manager->PlayEffect(id, std::nullopt, nullptr, 0, sfx, vfx);
    }
    // If the task does not end in time this records a failure and returns an empty value, since an
    // unfinished task has no result to hand out. The calling test then continues with its own
    // checks.
    template <class T> T Await(const engine::Task<T>& task) {
        EXPECT_TRUE(RunUntil(task)) << "the effect did not finish starting";
        return task.IsCompleted() ? task.Result() : T{};
    }
    engine::AudioSource& Src() { return source->Source(); }

    engine::ContentHandlePtr list_;
    engine::AudioSourceComponent* source = nullptr;
    EffectManager* manager = nullptr;
    engine::LogCapture log;
};

TEST_F(EffectManagerTest, AOneShotOverlapsTheRunningLoop) {
    ASSERT_TRUE(engine::AudioSystem::IsOpen());
    Await(Play("Loop_A"));
    EXPECT_TRUE(Src().IsPlaying());
    EXPECT_TRUE(Src().loop);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f);
    EXPECT_EQ(manager->ActiveLoopingAudio(), std::set<std::string>{"Loop_A"});

    Await(Play("Click", SfxParams(0.5f)));
    EXPECT_TRUE(Src().IsPlaying()); // the loop goes on
    EXPECT_EQ(Src().PlayingOneShots(), 1);
    EXPECT_FLOAT_EQ(Src().Pitch(), 1.1f); // the one-shot's pitch is set on the shared source
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f); // a one-shot's volume is a scale, not the source's volume
    EXPECT_EQ(manager->ActiveLoopingAudio(), std::set<std::string>{"Loop_A"});

    // Stopping an id that only played one-shots leaves every sound alone.
    manager->StopEffect("Click", 0.5f);
    EXPECT_TRUE(Src().IsPlaying());
    EXPECT_EQ(Src().PlayingOneShots(), 1);
    // Loop_A owns the loop, so this stop takes effect: it also clears the source's loop flag and
    // clip and removes the id from the active set.
    manager->StopEffect("Loop_A", 0.5f);
    EXPECT_FALSE(Src().IsPlaying());
    EXPECT_FALSE(Src().loop);
    EXPECT_EQ(Src().clip, nullptr);
    EXPECT_TRUE(manager->ActiveLoopingAudio().empty());
}

TEST_F(EffectManagerTest, ASecondLoopReplacesTheFirst) {
    Await(Play("Loop_A"));
    auto first = Src().clip;
    // The source holds one looping clip at a time, so starting Loop_B swaps the clip and drops
    // Loop_A from the active set.
    Await(Play("Loop_B", SfxParams(0.3f)));
    EXPECT_NE(Src().clip, first);
    EXPECT_EQ(Src().clip->Name(), "other");
    EXPECT_FLOAT_EQ(Src().Volume(), 0.3f); // on a looping row the override sets the source's volume
    EXPECT_EQ(manager->ActiveLoopingAudio(), std::set<std::string>{"Loop_B"});
    // The first id is no longer the loop: stopping it leaves the second playing.
    manager->StopEffect("Loop_A", 0);
    EXPECT_TRUE(Src().IsPlaying());
    EXPECT_EQ(Src().clip->Name(), "other");
    manager->StopLoopingAudio();
    EXPECT_FALSE(Src().IsPlaying());
    EXPECT_TRUE(manager->ActiveLoopingAudio().empty());
}

TEST_F(EffectManagerTest, SoundOffLeavesARunningLoopAndSilencesLaterEffects) {
    Await(Play("Loop_A"));
    // Saving does two things: it stores the preference and changes the live switch without the
    // manager having to reload.
    lobby::SettingsData().SaveSoundEnabled(false);
    EXPECT_FALSE(EffectManager::SoundEnable());
    EXPECT_EQ(engine::Prefs::GetInt("settings_sound_enabled", 1), 0);
    EXPECT_TRUE(Src().IsPlaying());

    // Afterwards: no sound, but the visual still plays.
    auto both = Await(Play("Both"));
    EXPECT_EQ(Src().PlayingOneShots(), 0);
    EXPECT_TRUE(both);
    // With sound off a looping row does not touch the source, so the clip is still the one from
    // Loop_A.
    Await(Play("Loop_B"));
    EXPECT_EQ(Src().clip->Name(), "loop");

    lobby::SettingsData().SaveSoundEnabled(true);
    Await(Play("Click"));
    EXPECT_EQ(Src().PlayingOneShots(), 1);
}

TEST_F(EffectManagerTest, TheSoundVolumeScalesOneShotsAndTheLoopAndFollowsTheSlider) {
    ASSERT_TRUE(engine::AudioSystem::IsOpen());
    Await(Play("Loop_A"));
    // The source's volume is the row's volume times the setting: 0.8 x 0.5 = 0.4.
    lobby::SettingsData().SaveSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("settings_sound_volume", 1), 0.5f);
    EXPECT_FLOAT_EQ(Src().Volume(), 0.4f); // the running loop follows at once
    Await(Play("Click", SfxParams(0.5f)));
    // The override of 0.5 times the setting of 0.5 gives 0.25. The source's own 0.4 is not part of
    // this figure.
    EXPECT_EQ(Src().PlayingOneShotVolumes(), std::vector<float>{0.25f});
    lobby::SettingsData().SaveSoundVolume(7.0f); // out of range: full volume
    EXPECT_FLOAT_EQ(Src().Volume(), 0.8f);
}

TEST_F(EffectManagerTest, TheStoredSoundVolumeIsReadWhenAManagerIsMade) {
    // Writes the preference directly instead of through SettingsData, so the manager learns of it
    // only by the explicit load that follows. Then 0.4 x 0.25 gives the 0.1 expected below.
    engine::Prefs::SetFloat("settings_sound_volume", 0.25f);
    manager->LoadSoundSettingData();
    EXPECT_FLOAT_EQ(EffectManager::SoundVolume(), 0.25f);
    Await(Play("Loop_B", SfxParams(0.4f)));
    EXPECT_FLOAT_EQ(Src().Volume(), 0.1f);
}

TEST_F(EffectManagerTest, TheStoredSwitchIsReadWhenAManagerIsMade) {
    // Stored without telling the live manager, so the switch changes only when something reads the
    // preferences.
    engine::Prefs::SetInt("settings_sound_enabled", 0);
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<EffectManager>();
    // A later manager gives way to the live one and reads nothing.
    EXPECT_TRUE(second->IsDestroyed());
    // The stored 0 is still unread, which is how the test can tell that the second manager did not
    // load it.
    EXPECT_TRUE(EffectManager::SoundEnable());
    EXPECT_EQ(EffectManager::Instance(), manager);
    manager->LoadSoundSettingData();
    EXPECT_FALSE(EffectManager::SoundEnable());
}

TEST_F(EffectManagerTest, VisualsReleaseAfterTheirDurationOnRealTime) {
    struct Case {
        const char* id;
        double releasedAfter; // seconds after the visual started; negative: never
    };
    // At a quarter of normal speed, a release counted in scaled time would take 12.04 s to reach
    // 3.01 s, far beyond the 6 s the loop below covers.
    engine::Time::SetTimeScale(0.25f); // releases count unscaled time
    // Three and Forced share a particle duration of 3 s: the normal release follows it by 0.01 s
    // and the forced one by a full second.
    for (const Case c : {Case{"Three", 3.01}, Case{"Forced", 4.0}, Case{"Plain", -1}}) {
        auto task = Play(c.id);
        // Steps by hand and stops at the frame that completes the task, because the start time
        // below is worked out from that frame.
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            app.Step(0.005);
        }
        engine::Ref<EffectBehavior> spawned = task.Result();
        ASSERT_TRUE(spawned) << c.id;
        EXPECT_TRUE(spawned->IsFromCatalogue());
        // The release counts from the frame in which the visual started.
        const double start = engine::Time::UnscaledTime() - engine::Time::UnscaledDeltaTime();
        double gone = -1;
        // 1200 steps of 0.005 s cover 6 s, enough for the latest release at 4 s and long enough to
        // see that Plain stays.
        for (int i = 0; i < 1200 && gone < 0; ++i) {
            app.Step(0.005);
            // The Ref turns false once its object is destroyed, so no separate notice of the
            // release is needed.
            if (!spawned) {
                gone = engine::Time::UnscaledTime() - start;
            }
        }
        if (c.releasedAfter < 0) {
            EXPECT_LT(gone, 0) << c.id;
            EXPECT_FALSE(spawned->HasScheduledRelease());
        } else {
            EXPECT_GE(gone, c.releasedAfter - 1e-6) << c.id;
            // A release can only be seen at the end of a step, so it may appear up to 0.005 s
            // late; the rest allows for rounding.
            EXPECT_LE(gone, c.releasedAfter + 0.0051) << c.id;
        }
    }
    // The time scale is global, so it goes back to normal for the tests that follow.
    engine::Time::SetTimeScale(1);
}

TEST_F(EffectManagerTest, StopReleasesTheTrackedVisualsButNotOnesReusedByLaterPlays) {
    auto a = Await(Play("Pooled"));
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->IsFromCatalogue());
    // Scale and start colour come from the vfxSettings of the Pooled row: 2 and #FF0000, which is
    // red at full alpha.
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalScale().x, 2);
    EXPECT_EQ(a->particleSystem->startColor, engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(a->particleSystem->IsPlaying());
    EXPECT_EQ(a->GetTransform()->Parent(), manager->GetTransform());
    EXPECT_EQ(manager->ActiveEffectCount("Pooled"), 1u);

    // It releases itself after its second (back to the pool), and a later play of another id takes it again.
    Frames(110, 0.01);
    // A pooled visual is switched off, not destroyed, so the reference stays valid and can be
    // compared with the next play's object.
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    auto b = Await(Play("Both", std::nullopt, VfxParams(std::nullopt, false)));
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->particleSystem->IsPlaying());
    // Both names refer to the same object now. Stopping Pooled must not release it merely because
    // Pooled used it earlier, though the id's count still drops to 0.
    manager->StopEffect("Pooled", 0.5f);
    EXPECT_TRUE(b->GetGameObject()->ActiveSelf()); // serves "Both" now: left alone
    EXPECT_EQ(manager->ActiveEffectCount("Pooled"), 0u);
    manager->StopEffect("Both", 0);
    EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(b->HasScheduledRelease()); // released early: its timer cannot release a later use
}

TEST_F(EffectManagerTest, NegativeDelayPlaysNothingAndAPositiveOneWaitsScaledTime) {
    auto negative = Play("Negative");
    // The task is complete before a single frame has run; the frames below then show that nothing
    // starts late either.
    ASSERT_TRUE(negative.IsCompleted());
    EXPECT_FALSE(negative.Result());
    Frames(3);
    EXPECT_EQ(Src().PlayingOneShots(), 0);
    EXPECT_EQ(manager->ActiveEffectCount("Negative"), 0u);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());

    // Even a row without delay starts on a later frame than the call.
    auto click = Play("Click");
    EXPECT_FALSE(click.IsCompleted());
    EXPECT_EQ(Src().PlayingOneShots(), 0);

    auto delayed = Play("Delayed");
    // 20 frames of 0.01 s reach 0.2 s, short of the delay of 0.25 s; the 10 after them bring it to
    // 0.3 s.
    Frames(20, 0.01);
    EXPECT_FALSE(delayed.IsCompleted());
    Frames(10, 0.01);
    EXPECT_TRUE(delayed.IsCompleted());
}

TEST_F(EffectManagerTest, UnknownIdsAndBrokenTemplatesGiveNone) {
    auto unknown = Play("NoSuchEffect");
    // An unknown id is refused inside the call itself, so no frame is needed before the result can
    // be read.
    ASSERT_TRUE(unknown.IsCompleted());
    EXPECT_FALSE(unknown.Result());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[EffectManager] Effect ID 'NoSuchEffect' not found!"));
    // A template without an EffectBehavior on its root gives no visual and is not kept.
    EXPECT_FALSE(Await(Play("Bare")));
    EXPECT_EQ(manager->ActiveEffectCount("Bare"), 0u);
    // The instance made from the template has to be given back too, not just left untracked.
    EXPECT_EQ(engine::ContentCatalogue::Shared().LiveInstances(), 0u);
}

TEST_F(EffectManagerTest, AClipThatFailsToLoadEndsThePlayWithAWarningAndNoVisual) {
    // Keeps only warnings that begin with the manager's tag, because loading the clip may log
    // warnings of its own. rfind with position 0 compares at the start of the text alone.
    auto managerWarnings = [&] {
        std::vector<std::string> out;
        for (const std::string& w : log.Texts(LogLevel::Warning)) {
            if (w.rfind("[EffectManager]", 0) == 0) {
                out.push_back(w);
            }
        }
        return out;
    };
    EXPECT_FALSE(Await(Play("BrokenClip")));
    const auto warnings = managerWarnings();
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("[EffectManager] Error playing effect 'BrokenClip': ", 0), 0u) << warnings[0];
    EXPECT_EQ(manager->ActiveEffectCount("BrokenClip"), 0u) << "the visual after the failed sound is not spawned";
    // A failed clip must not stay in the cache, or the second play below would not try the load
    // again.
    EXPECT_EQ(manager->CachedClips(), 0u);
    EXPECT_EQ(Src().PlayingOneShots(), 0);
    // The next play tries the load again and fails the same way.
    EXPECT_FALSE(Await(Play("BrokenClip")));
    EXPECT_EQ(managerWarnings().size(), 2u);
}

TEST_F(EffectManagerTest, AClipLoadsOncePerIdentityEvenForPlaysThatOverlap) {
    // All three plays are started before any frame runs, so their loads are under way together.
    auto first = Play("Click");
    auto again = Play("Click"); // while the first still loads the row's clip: it waits for that load
    auto other = Play("Both");  // another row with the same clip
    Await(first);
    Await(again);
    Await(other);
    // Click and Both name the same guid, so two rows end up with one cached clip.
    EXPECT_EQ(manager->CachedClips(), 1u);
    // Sharing the load does not merge the plays: three calls give three sounds.
    EXPECT_EQ(Src().PlayingOneShots(), 3);
    // One load in the catalogue, held by each row's reference, and by this look.
    EXPECT_EQ(engine::ContentCatalogue::Shared().Load("sfx_click")->ReferenceCount(), 3);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(EffectManagerTest, AnAnnouncementShowsItsLabelAtTheAnchorAndGoesAfterItsDuration) {
    engine::GameObject* anchor = engine::GameObject::Create("Announcer");
    anchor->GetTransform()->SetPosition({3, 2, 0});
    manager->uiAnnouncerParent = anchor->GetTransform();
    // Passes both a position and a parent, so the visual has to sit under the anchor and at the
    // anchor's world position.
    auto task = manager->PlayEffect("Toast", anchor->GetTransform()->Position(), anchor->GetTransform());
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
        app.Step(0.01);
    }
    engine::Ref<EffectBehavior> toast = task.Result();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->GetTransform()->Parent(), anchor->GetTransform());
    EXPECT_EQ(toast->GetTransform()->Position(), (engine::Vector3{3, 2, 0}));
    ASSERT_TRUE(toast->announcer);
    engine::Ref<EffectUIAnnouncer> label = toast->announcer;
    // The cast is unchecked, so the Label node of the template has to come with a RectTransform.
    auto* rect = static_cast<engine::RectTransform*>(label->GetTransform());
    const float y0 = rect->AnchoredPosition().y;
    // Fading in from nothing, fully there after half a second, for two seconds, then fading out and gone.
    EXPECT_LT(label->Group()->alpha, 0.1f);
    // 55 frames of 0.01 s make 0.55 s, just after the fade-in ends. At 40 units per second the
    // label has moved about 22; the tolerance allows for frames counted before y0 was read.
    Frames(55, 0.01);
    EXPECT_FLOAT_EQ(label->Group()->alpha, 1);
    EXPECT_NEAR(rect->AnchoredPosition().y - y0, 40 * 0.55f, 1.5f);
    // Now at 2.45 s, shortly before the fade-out starts at 2.5 s.
    Frames(190, 0.01);
    EXPECT_FLOAT_EQ(label->Group()->alpha, 1);
    // At 2.75 s, halfway through the fade-out, so the alpha lies strictly between 0 and 1.
    Frames(30, 0.01);
    EXPECT_LT(label->Group()->alpha, 1);
    EXPECT_GT(label->Group()->alpha, 0);
    // At 2.95 s both are still there; the last 10 frames lead to 3.05 s, past the end of both.
    Frames(20, 0.01);
    EXPECT_TRUE(label);
    EXPECT_TRUE(toast);
    Frames(10, 0.01);
    EXPECT_FALSE(label); // the label destroyed itself after about 3 s
    EXPECT_FALSE(toast); // and the effect went at 3.01 s
}

// Captures what the mixer hands to the sound device.
struct Capture {
    // Hook runs on the sound thread while the test reads and clears the samples, so each access
    // takes this lock.
    std::mutex mutex;
    std::vector<int16_t> samples; // interleaved stereo
    // Static because the mixer takes a plain function pointer; self is the Capture that was passed
    // along when the hook was set.
    static void Hook(void* self, Uint8* stream, int len) {
        auto* c = static_cast<Capture*>(self);
        std::lock_guard<std::mutex> lock(c->mutex);
        // The mix is in floating point; kept here on the 16-bit scale.
        const auto* f = reinterpret_cast<const float*>(stream);
        // len counts bytes, not samples: 4096 bytes are 1024 floats, or 512 stereo frames.
        for (size_t i = 0; i < static_cast<size_t>(len) / sizeof(float); ++i) {
            // Clamped before the conversion because a float outside the range of int16_t has no
            // defined result there. A full-scale 1.0 becomes 32767.
            c->samples.push_back(static_cast<int16_t>(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
        }
    }
    // The strength of one frequency in the left channel (Goertzel), relative to the signal's power.
    double Strength(double hz, int rate) {
        std::lock_guard<std::mutex> lock(mutex);
        double s1 = 0, s2 = 0, power = 0;
        // The one coefficient of the recurrence below; it depends only on the ratio of the tone to
        // the sample rate, so rate must be the device's real one.
        const double k = 2 * std::cos(2 * M_PI * hz / rate);
        size_t n = 0;
        // Samples are interleaved, so a step of 2 stays on the left channel and n counts frames,
        // not samples.
        for (size_t i = 0; i < samples.size(); i += 2, ++n) {
            const double x = samples[i];
            power += x * x;
            const double s0 = x + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Pure silence has no power, and the division below would be zero by zero.
        if (power == 0 || n == 0) {
            return 0;
        }
        const double magnitude = s1 * s1 + s2 * s2 - k * s1 * s2;
        // Scales the result so that loudness and length cancel out. A pure tone of amplitude A
        // over n frames has a magnitude near A²n²/4 and a power near A²n/2, so the quotient is
        // close to 1; for a tone that is absent it is close to 0.
        return magnitude / (power * static_cast<double>(n) / 2);
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return samples.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        samples.clear();
    }
};

TEST_F(EffectManagerTest, TheRightClipsSamplesReachTheOutput) {
    ASSERT_TRUE(engine::AudioSystem::IsOpen());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    // Hook reads the stream as floats and Strength expects two channels, so with another format or
    // layout the measurements would be meaningless.
    ASSERT_EQ(format, AUDIO_F32SYS);
    ASSERT_EQ(channels, 2);
    Capture capture;
    Mix_SetPostMix(&Capture::Hook, &capture);

    // Waits on the device's own thread, which the dummy driver runs in real time.
    auto listen = [&](size_t frames) {
        // Drops what was captured before, so that a measurement covers only sound mixed after this
        // call.
        capture.Clear();
        // Two samples make one frame. 400 waits of 5 ms put the limit at about 2 s; past it the
        // lambda returns false when too little has arrived.
        for (int i = 0; i < 400 && capture.Count() < frames * 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return capture.Count() >= frames * 2;
    };
    ASSERT_TRUE(listen(2048));
    EXPECT_LT(capture.Strength(kLoopHz, rate), 0.01) << "silence before any effect";

    Await(Play("Loop_A"));
    // A quarter of a second of sound: at a rate of 44100, for example, that is 11025 frames, or
    // nearly 110 periods of the 440 Hz tone.
    ASSERT_TRUE(listen(static_cast<size_t>(rate) / 4));
    EXPECT_GT(capture.Strength(kLoopHz, rate), 0.3);
    EXPECT_LT(capture.Strength(kOtherLoopHz, rate), 0.05);

    Await(Play("Loop_B"));
    // Listening again clears the samples of Loop_A, so the first tone must now be missing from the
    // mix and the second one present.
    ASSERT_TRUE(listen(static_cast<size_t>(rate) / 4));
    EXPECT_GT(capture.Strength(kOtherLoopHz, rate), 0.3);
    EXPECT_LT(capture.Strength(kLoopHz, rate), 0.05);

    manager->StopEffect("Loop_B", 0);
    // The hook points at capture, a local, so it is removed before that goes out of scope.
    Mix_SetPostMix(nullptr, nullptr);
}

} // namespace
