/*
 * Runs the game's own content directory through the code that reads it, checking that the effect
 * list, the effect manager, the music player and the sound list load and agree with each other.
 * The fixture opens the shared catalogue and updates it from app.InputPoll, so a pending load
 * advances only while a test calls app.Step. Tests therefore start a task, step a bounded number
 * of frames and then assert that it completed. The first tests check rows and references. The
 * later ones render to an off-screen target and count pixels, with a MediaFrame taking over the
 * catalogue updates.
 */
#include "foundation/audio/AudioContentTypes.h"
#include "foundation/audio/MorvixSoundEffectsListObject.h"
#include "foundation/audio/MusicPlayer.h"
#include "foundation/effects/EffectBehaviorPoolSO.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectListObject.h"
#include "foundation/effects/EffectManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using namespace RedesignScripts::EffectManager;
namespace fs = std::filesystem;

// Every effect id another part of the game plays, and whether its sound loops.
const std::pair<const char*, bool> kPlayedIds[] = {
    {"Billiards_BallCollide", false}, {"Billiards_BallEdgeCollide", false}, {"Billiards_BallStickCollide", false},
    {"Billiards_BallInHole", false}, {"Billiards_BallRollingBasket", true}, {"Billiards_GameBegin", false},
    {"Billiards_TurnChange", false}, {"Billiards_Gameover", false}, {"Billiards_Toast_Solid", false},
    {"Billiards_Toast_Stripe", false}, {"MatchMaking_Start_Tier1", false}, {"MatchMaking_Start_Tier2", false},
    {"MatchMaking_Start_Tier3", false}, {"MatchMaking_VersusPage", true}, {"MatchMaking_FoundMatch", false},
    {"Games_TimerTick", true}, {"Count_Money", false}, {"MatchResult_Win", false}, {"MatchResult_Lose", false},
    {"Emote_Received", false},
};
// Each name becomes an effect id by adding a prefix and a suffix, so "IceFloor" is looked up as
// "CueShotEffect_IceFloor_Trail". A name added here needs a row with particles in the shipped
// list.
const char* const kCueEffects[] = {"SoftFire", "SpikyFire", "LightningFloorPurple", "SmokeWhiteSoft",
                                   "StinkyCloud", "IceFloor", "Bubble", "Heart", "Star", "SmokeWhite",
                                   "MusicNotes", "ToonFire"};

class ShippedEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. Otherwise the dummy
        // driver lets the tests run on a machine without a sound device. It has to be set before
        // anything opens audio.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        RegisterEffectContentTypes();
        RedesignScripts::AudioManager::RegisterAudioContentTypes();
        // The process id keeps test processes running side by side from sharing, and then
        // deleting, one preferences file.
        prefs_ = fs::temp_directory_path() / ("pool_shipped_effects_prefs_" + std::to_string(::getpid()) + ".json");
        engine::Prefs::UseFile(prefs_);
        ASSERT_TRUE(cat().Open(fs::path(POOL_SOURCE_DIR) / "content"));
        // Loads complete inside app.Step because of this subscription. Without it, or a MediaFrame
        // in its place, waiting loops would use up their frames with the task still open.
        loads_ = app.InputPoll.Subscribe([] { cat().Update(); });
    }
    void TearDown() override {
        // The two drawing tests have already unsubscribed loads_ themselves, so here the call gets
        // a spent id and has to tolerate it. It comes before the last step so that this frame no
        // longer updates the catalogue, which is closed right after.
        app.InputPoll.Unsubscribe(loads_);
        app.Step(0.01);
        cat().Close();
        engine::AudioSystem::Shutdown();
        fs::remove(prefs_);
    }
    static engine::ContentCatalogue& cat() { return engine::ContentCatalogue::Shared(); }

    // Declared before app, which is given its address: members are destroyed in reverse order, so
    // the clock outlives the application.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::HandlerId loads_ = 0;
    fs::path prefs_;
    // Constructed with the fixture, before SetUp runs, so the checks for an empty error log at the
    // end of a test also cover opening the catalogue.
    engine::LogCapture log;
};

TEST_F(ShippedEffectsTest, EveryPlayedIdHasARowWithItsLoopFlag) {
    auto h = cat().Load("EffectListObject", engine::AssetType::Object);
    auto list = h->Result<EffectListObject>();
    ASSERT_TRUE(list) << h->Error();
    std::set<std::string> ids;
    for (const auto& e : list->effects) {
        // insert returns false in second when the id is already in the set, which is how a
        // duplicate row is caught.
        EXPECT_TRUE(ids.insert(e.effectId).second) << "two rows for " << e.effectId;
        EXPECT_GE(e.playDelay, 0) << e.effectId;
        if (e.hasAudio) {
            EXPECT_TRUE(cat().KeyExists(e.audioClip.RuntimeKey(), engine::AssetType::AudioClip)) << e.effectId;
        }
        // Only the key's presence is checked here. Whether the template really yields an object is
        // left to the test that plays each row.
        if (e.hasParticles) {
            EXPECT_FALSE(e.particleTemplate.RuntimeKey().empty()) << e.effectId;
        }
    }
    // The loop above goes from rows to assets; this one goes from the ids the game plays back to
    // rows, so an id renamed in content fails here.
    for (const auto& [id, loops] : kPlayedIds) {
        auto* e = list->GetEffectById(id);
        ASSERT_TRUE(e) << id;
        EXPECT_TRUE(e->hasAudio) << id;
        EXPECT_EQ(e->sfxSettings.loop, loops) << id;
    }
    for (const char* name : kCueEffects) {
        const std::string id = std::string("CueShotEffect_") + name + "_Trail";
        auto* e = list->GetEffectById(id);
        ASSERT_TRUE(e) << id;
        EXPECT_TRUE(e->hasParticles) << id;
    }
    EXPECT_TRUE(list->Pool());
    EXPECT_TRUE(list->Pool()->Factory());
    h->Release();
}

TEST_F(ShippedEffectsTest, EveryRowPlaysThroughTheShippedManager) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = cat().Instantiate("EffectManager");
    ASSERT_TRUE(go);
    EffectManager* manager = go->GetComponent<EffectManager>();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->effectList);
    ASSERT_TRUE(manager->sfxAudioSource);
    engine::GameObject* anchor = engine::GameObject::Create("Announcer", canvas);
    manager->uiAnnouncerParent = anchor->GetTransform();

    for (const auto& e : manager->effectList->effects) {
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "Billiards_Toast_Solid" gets the announcer as its parent, "Billiards_TurnChange" gets
        // none.
        const bool announced = e.effectId.rfind("Billiards_Gameover", 0) == 0 || e.effectId.rfind("Billiards_Toast", 0) == 0;
        engine::Transform* parent = announced ? anchor->GetTransform() : nullptr;
        auto task = manager->PlayEffect(e.effectId, std::nullopt, parent);
        // Ten frames of 1/60 s give the task about 0.17 s of game time. The loop ends early on
        // completion, and the assertion after it reports a row that hangs.
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        ASSERT_TRUE(task.IsCompleted()) << e.effectId;
        // The result is the spawned visual, so a row with only a sound must complete with an empty
        // result, and a row with particles must not.
        EXPECT_EQ(static_cast<bool>(task.Result()), e.hasParticles) << e.effectId;
        manager->StopEffect(e.effectId, 0);
    }
    // Rows may share a sound, so the ids go into a set first: three rows using two clips would
    // have to leave two cached clips. The cache is read after every effect was stopped, so
    // stopping must not drop clips.
    std::set<std::string> sounds;
    for (const auto& e : manager->effectList->effects) {
        if (e.hasAudio) {
            sounds.insert(e.audioClip.AssetGUID());
        }
    }
    EXPECT_EQ(manager->CachedClips(), sounds.size()); // each distinct sound loaded once
    // Warnings count only when the audio system is open. On a machine where it can't open, they
    // are accepted, while errors fail the test either way.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty() || !engine::AudioSystem::IsOpen());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());

    // The pool's visual builds from its factory.
    auto pooled = manager->effectList->Pool()->Request();
    ASSERT_TRUE(pooled);
    EXPECT_TRUE(pooled->particleSystem);
    engine::Object::Destroy(go);
}

TEST_F(ShippedEffectsTest, TheMusicPlayerAndTheSoundListLoad) {
    engine::GameObject* go = cat().Instantiate("MusicPlayer");
    ASSERT_TRUE(go);
    auto* player = go->GetComponent<RedesignScripts::AudioManager::MusicPlayer>();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->MixerMode());
    EXPECT_EQ(player->menuMusicClip.RuntimeKey(), "music_menu_loop");
    auto play = player->PlayMenuMusic();
    // At most 120 steps of 1/30 s, so the music has four seconds of game time to reach the PLAY
    // state.
    for (int i = 0; i < 120 && !play.IsCompleted(); ++i) {
        app.Step(1.0 / 30);
    }
    EXPECT_TRUE(play.IsCompleted());
    EXPECT_EQ(player->State(), RedesignScripts::AudioManager::MusicState::PLAY);
    EXPECT_NEAR(player->LoadedClip()->Length(), 40, 0.1);

    auto h = cat().Load("MorvixSoundEffectsListObject", engine::AssetType::Object);
    auto sounds = h->Result<RedesignScripts::AudioManager::MorvixSoundEffectsListObject>();
    ASSERT_TRUE(sounds) << h->Error();
    // Each reference is only looked up in the catalogue as an audio clip; no sound is loaded or
    // played.
    for (const auto& s : sounds->soundEffects) {
        EXPECT_TRUE(cat().KeyExists(s.audioClipReference.RuntimeKey(), engine::AssetType::AudioClip)) << s.id;
    }
    EXPECT_TRUE(sounds->GetSoundEffectByID("sfx_ui_click"));
    h->Release();
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

} // namespace

#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"

namespace {

// The announcement is really drawn: confetti and a Persian label in the middle of the screen, then nothing.
TEST_F(ShippedEffectsTest, AnAnnouncementIsDrawnAndThenGone) {
    app.InputPoll.Unsubscribe(loads_); // the media frame completes the loads now
    engine::OffscreenRenderer screen(800, 450);
    engine::MediaFrame frame(app, screen);
    frame.present = false;
    engine::GameObject* canvas = engine::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* bg = engine::CreateUiObject("Felt", canvas);
    auto* bgRect = static_cast<engine::RectTransform*>(bg->GetTransform());
    // Anchors at both corners with a zero size delta stretch the image over the whole canvas. Its
    // colour comes to about 13, 89, 51 in bytes, far below the brightness limit used further down,
    // so the background adds nothing to the count.
    bgRect->SetAnchors({0, 0}, {1, 1});
    bgRect->SetSizeDelta({0, 0});
    bg->AddComponent<engine::Image>()->color = {0.05f, 0.35f, 0.2f, 1};
    engine::GameObject* anchor = engine::CreateUiObject("Announcer", canvas);
    engine::GameObject* go = cat().Instantiate("EffectManager");
    ASSERT_TRUE(go);
    EffectManager* manager = go->GetComponent<EffectManager>();
    manager->uiAnnouncerParent = anchor->GetTransform();
    // One frame runs before the anchor's position is read for PlayEffect.
    app.Step(1.0 / 60);

    auto task = manager->PlayEffect("Billiards_Toast_Stripe", anchor->GetTransform()->Position(), anchor->GetTransform());
    // Counts near-white pixels in a 300 by 90 box around the centre (400, 225) of the 800 by 450
    // target. Red is the lowest byte of a pixel. All three channels must exceed 200, so a strongly
    // coloured piece of confetti isn't mistaken for the label.
    auto brightInTheMiddle = [&] {
        std::vector<uint32_t> px;
        EXPECT_TRUE(screen.ReadPixels(px));
        int bright = 0;
        for (int y = 180; y < 270; ++y) {
            for (int x = 250; x < 550; ++x) {
                const uint32_t p = px[static_cast<size_t>(y) * 800 + x];
                const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
                bright += r > 200 && g > 200 && b > 200;
            }
        }
        return bright;
    };
    // One second of frames: long enough for the effect to be up, and short enough that it has not
    // ended yet.
    for (int i = 0; i < 60; ++i) {
        app.Step(1.0 / 60);
    }
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_TRUE(task.Result());
    frame.DrawFrame();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
        screen.SavePng(std::string(dir) + "/announcement.png");
    }
    EXPECT_GT(brightInTheMiddle(), 200); // the white label
    // Three more seconds, after which the effect must have ended by itself, since no StopEffect is
    // called. The same task result that was set above now tests empty, because the object it
    // refers to is gone.
    for (int i = 0; i < 180; ++i) {
        app.Step(1.0 / 60);
    }
    frame.DrawFrame();
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(brightInTheMiddle(), 0);
    engine::Object::Destroy(go);
}

} // namespace

#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/WorldRenderers.h"

namespace {

// Each cue's trail, played through the manager under a moving cue-ball view, is drawn behind the ball.
TEST_F(ShippedEffectsTest, TrailsAreDrawnBehindAMovingBall) {
    app.InputPoll.Unsubscribe(loads_);
    engine::OffscreenRenderer screen(480, 240);
    engine::MediaFrame frame(app, screen);
    frame.present = false;
    frame.clearColor = {0.05f, 0.35f, 0.2f, 1};
    engine::Camera camera;
    // The size is half the visible height, so the view is 0.6 high and, at 480 by 240 pixels, 1.2
    // wide. That makes 400 pixels to a unit, with x = -0.6 at the left edge.
    camera.orthographicSize = 0.3f; // 1.2 x 0.6 m of table
    engine::Camera::SetMain(&camera);
    engine::GameObject* go = cat().Instantiate("EffectManager");
    ASSERT_TRUE(go);
    EffectManager* manager = go->GetComponent<EffectManager>();
    auto balls = cat().Load("balls", engine::AssetType::Atlas);
    const char* const shown[] = {"SoftFire", "IceFloor", "Heart", "StinkyCloud"};
    std::vector<engine::Ref<engine::GameObject>> views;
    for (int row = 0; row < 4; ++row) {
        engine::GameObject* view = engine::GameObject::Create("CueBall");
        view->GetTransform()->SetLocalScale({0.074f, 0.074f, 1});
        // The four rows lie at y = 0.22, 0.075, -0.07 and -0.215, all inside the visible range of
        // -0.3 to 0.3.
        view->GetTransform()->SetPosition({-0.5f, 0.22f - row * 0.145f, 0});
        auto* sr = view->AddComponent<engine::SpriteRenderer>();
        sr->sprite = balls->Result<engine::SpriteAtlas>()->GetSprite(balls->Result<engine::SpriteAtlas>()->Names().front());
        sr->sortingOrder = 10;
        views.push_back(view);
        auto task = manager->PlayEffect(std::string("CueShotEffect_") + shown[row] + "_Trail", std::nullopt,
                                        view->GetTransform());
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        ASSERT_TRUE(task.IsCompleted() && task.Result()) << shown[row];
        // Puts the trail on the centre of its ball, whatever offset it was spawned with. As a
        // child of the view it then moves along with the ball.
        task.Result()->GetTransform()->SetLocalPosition({0, 0, 0});
    }
    // 36 steps of 0.025 carry each ball from x = -0.5 to 0.4, which is pixel column 40 to 400. The
    // steps have to alternate with frames, since a trail forms from movement over time and not
    // from a single jump.
    for (int i = 0; i < 36; ++i) {
        for (auto& v : views) {
            v->GetTransform()->Translate({0.025f, 0, 0}, engine::Space::World);
        }
        app.Step(1.0 / 60);
    }
    frame.DrawFrame();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
        screen.SavePng(std::string(dir) + "/trails.png");
    }
    // Behind the balls (left of where they are now) the felt shows the trails.
    std::vector<uint32_t> px;
    ASSERT_TRUE(screen.ReadPixels(px));
    // 13 and 89 are the clear colour's red 0.05 and green 0.35 scaled to 255; a pixel more than 30
    // away in either channel counts as changed. Columns 40 to 199 cover x from -0.5 to -0.1, well
    // left of the balls at 0.4, so the balls themselves are not counted. The sum runs over all
    // four rows.
    int changed = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 40; x < 200; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * 480 + x];
            const int r = p & 0xFF, g = (p >> 8) & 0xFF;
            changed += std::abs(r - 13) > 30 || std::abs(g - 89) > 30;
        }
    }
    EXPECT_GT(changed, 500);
    balls->Release();
    // The camera is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    engine::Camera::SetMain(nullptr);
    engine::Object::Destroy(go);
}

} // namespace
