/*
 * Checks the two emote player pools as they come from the shipped content. A requested player
 * loads a pack's atlas through AssetLoader, steps through the frames of one emote, and gives the
 * atlas up when it returns to its pool or switches packs. AssetLoader::CachedHandles and
 * EmoteAtlasHolders make that ownership visible to the tests. As loads move on only with
 * application frames, the Play helper steps the app until the start task has completed.
 */
#include "foundation/emotes/EmotePlayers.h"

#include "foundation/assets/AssetLoader.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldRenderers.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Kavo::UI::Scroll;

// The two emote pools from the shipped catalogue, by their addresses.
class EmotePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        hud::RegisterEmoteContentTypes();
        ASSERT_TRUE(cat().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    }
    // AssetLoader is emptied first, which also covers atlases still held when a test stopped
    // early. The pool handles go next, then one frame runs, and the catalogue is closed last
    // because the handles came from it.
    void TearDown() override {
        app.InputPoll.Unsubscribe(loads);
        AssetLoader::ReleaseAll();
        for (auto& h : held) {
            h->Release();
        }
        app.Step(0.01);
        cat().Close();
    }
    // The handle stays in held until TearDown, so the pool's content remains loaded for the whole
    // test. A wrong key or type records a failure with the load error and returns null.
    template <class P> std::shared_ptr<P> Pool(const std::string& key) {
        held.push_back(cat().Load(key, engine::AssetType::Object));
        auto pool = held.back()->Result<P>();
        EXPECT_TRUE(pool) << key << ": " << held.back()->Error();
        return pool;
    }
    static engine::ContentCatalogue& cat() { return engine::ContentCatalogue::Shared(); }
    // Starts the emote and runs frames until its start completed.
    template <class P> void Play(P& player, const std::string& pack, const std::string& emote) {
        auto task = player.PlayAsync(pack, emote);
        // The limit is 20 frames of 0.01 s, or 0.2 s of game time. The ASSERT after the loop
        // leaves only this helper, not the calling test, which goes on with its own checks.
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i) {
            app.Step(0.01);
        }
        ASSERT_TRUE(task.IsCompleted());
        app.Step(0.01);
    }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::vector<engine::ContentHandlePtr> held;
    engine::HandlerId loads = 0;
};

TEST_F(EmotePoolTest, APlayerGoingBackIsClearedAndItsPackGivenBack) {
    auto pool = Pool<EmoteImagePlayerItemPoolSO>("EmoteImagePlayerItemPoolSO");
    ASSERT_TRUE(pool);
    ASSERT_TRUE(pool->Item());
    EXPECT_EQ(pool->Item()->Name(), "EmoteImagePlayer");
    engine::Ref<hud::EmoteImagePlayer> player = pool->Request();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->targetRenderer);

    // Showing an emote of a pack: the pack atlas is loaded through the asset loader and a frame is up.
    Play(*player, "INVENTORY_EMOTE_001", "2");
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_NE(player->targetRenderer->sprite, nullptr);
    // Sprite names are pack, emote and frame joined by underscores, so emote "2" of this pack
    // starts at "INVENTORY_EMOTE_001_2_0".
    EXPECT_EQ(player->targetRenderer->sprite->Name(), "INVENTORY_EMOTE_001_2_0");
    // The one cached handle is the pack's atlas. The pool itself was loaded straight from the
    // catalogue and is not counted here.
    EXPECT_EQ(AssetLoader::CachedHandles(), 1u);

    pool->Return(player);
    EXPECT_FALSE(player->GetGameObject()->ActiveSelf());
    EXPECT_EQ(player->targetRenderer->sprite, nullptr);
    EXPECT_FALSE(player->targetRenderer->Enabled());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->LoadedEmoteId().empty());
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);
    // The returned player is handed out again, not a new one. That is why Return has to wipe the
    // sprite, the renderer state and the pack id: the next user would otherwise start with them.
    EXPECT_EQ(pool->Request(), player);
}

TEST_F(EmotePoolTest, TheSpritePlayerPoolClearsItsRendererAndTakesOnlyItsOwnFactory) {
    auto pool = Pool<EmoteSpritePlayerItemPoolSO>("EmoteSpritePlayerItemPoolSO");
    ASSERT_TRUE(pool);
    engine::Ref<hud::EmoteSpritePlayer> player = pool->Request();
    ASSERT_TRUE(player && player->targetRenderer);
    Play(*player, "INVENTORY_EMOTE_002", "1");
    EXPECT_NE(player->targetRenderer->sprite, nullptr);
    pool->Return(player);
    EXPECT_EQ(player->targetRenderer->sprite, nullptr);
    EXPECT_FALSE(player->targetRenderer->Enabled());
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);

    // Returning a destroyed player does nothing (and resets nothing).
    engine::Ref<hud::EmoteSpritePlayer> gone = pool->Request();
    engine::Object::Destroy(gone->GetGameObject());
    pool->Return(gone);
    EXPECT_EQ(pool->IdleCount(), 0u);

    // Only a factory of its own kind is taken.
    struct OtherFactory : Kavo::Factory::FactorySO<hud::EmoteSpritePlayer> {
        engine::Ref<hud::EmoteSpritePlayer> Create() override { return nullptr; }
    };
    pool->SetFactory(std::make_shared<OtherFactory>());
    EXPECT_EQ(pool->Factory(), nullptr);
    EXPECT_EQ(pool->Item(), nullptr);
}

// A player of the shipped pools with the shipped packs: four frames per emote at ten frames a second.
TEST_F(EmotePoolTest, FramesStepAtTheRateAndAOnceOnlyEmoteKeepsItsLastFrame) {
    auto pool = Pool<EmoteImagePlayerItemPoolSO>("EmoteImagePlayerItemPoolSO");
    engine::Ref<hud::EmoteImagePlayer> player = pool->Request();
    ASSERT_TRUE(player);
    // Must be set before Play so that it applies to this run.
    player->loop = false;
    Play(*player, "INVENTORY_EMOTE_001", "3");
    std::vector<std::string> seen;
    // 60 steps of 0.01 s make 0.6 s, while four frames at ten a second need 0.4 s, so the run goes
    // well past the end. Only changes of name are recorded: a wrap back to frame 0 or a cleared
    // sprite would show up as a fifth entry.
    for (int i = 0; i < 60; ++i) {
        const std::string name = player->targetRenderer->sprite ? player->targetRenderer->sprite->Name() : "";
        if (seen.empty() || seen.back() != name) {
            seen.push_back(name);
        }
        app.Step(0.01);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"INVENTORY_EMOTE_001_3_0", "INVENTORY_EMOTE_001_3_1",
                                              "INVENTORY_EMOTE_001_3_2", "INVENTORY_EMOTE_001_3_3"}));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->targetRenderer->Enabled());
    pool->Return(player);
}

TEST_F(EmotePoolTest, MissingFramesAreReportedAndARateOfZeroHoldsTheFirstFrame) {
    auto pool = Pool<EmoteImagePlayerItemPoolSO>("EmoteImagePlayerItemPoolSO");
    engine::Ref<hud::EmoteImagePlayer> player = pool->Request();
    // Frames 4 and 5 don't exist in the pack. They keep their places as null entries, so the list
    // still has six slots and the index of a frame doesn't shift.
    player->frameCount = 6; // the packs hold four
    player->framesPerSecond = 0;
    engine::LogCapture log;
    Play(*player, "INVENTORY_EMOTE_002", "0");
    EXPECT_TRUE(log.Contains("[EmoteImagePlayer] Sprite not found in atlas 'INVENTORY_EMOTE_002': INVENTORY_EMOTE_002_0_4"));
    ASSERT_EQ(player->Frames().size(), 6u);
    EXPECT_EQ(player->Frames()[5], nullptr);
    // Five seconds in a single step would pass many frames at any normal rate. At rate 0 the
    // player stays on frame 0 and still counts as playing.
    app.Step(5.0);
    EXPECT_EQ(player->targetRenderer->sprite->Name(), "INVENTORY_EMOTE_002_0_0");
    EXPECT_TRUE(player->IsPlaying());

    // An unknown pack plays nothing.
    engine::Ref<hud::EmoteImagePlayer> other = pool->Request();
    Play(*other, "NOT_A_PACK", "0");
    EXPECT_TRUE(log.Contains("[EmoteImagePlayer] Failed to load emote atlas: NOT_A_PACK"));
    EXPECT_FALSE(other->IsPlaying());
    pool->Return(player);
    pool->Return(other);
}

// One player going back leaves the atlas to another that still shows the same pack; switching packs gives the
// earlier one back.
TEST_F(EmotePoolTest, AnAtlasGoesBackWithItsLastHolder) {
    auto pool = Pool<EmoteSpritePlayerItemPoolSO>("EmoteSpritePlayerItemPoolSO");
    engine::Ref<hud::EmoteSpritePlayer> a = pool->Request();
    engine::Ref<hud::EmoteSpritePlayer> b = pool->Request();
    Play(*a, "INVENTORY_EMOTE_001", "0");
    Play(*b, "INVENTORY_EMOTE_001", "1");
    // Two holders share one cached atlas. The atlas may be released only when this count falls to
    // zero, or the other player would lose the sprites it is showing.
    EXPECT_EQ(hud::EmoteAtlasHolders::Holders("INVENTORY_EMOTE_001"), 2);
    pool->Return(a);
    EXPECT_EQ(AssetLoader::CachedHandles(), 1u);
    // Two frame periods at ten a second, so b has to step to further sprites of the atlas after a
    // has gone back.
    app.Step(0.2);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_NE(b->targetRenderer->sprite, nullptr);

    // Switching packs must drop the old hold as well as take the new one. The handle count stays
    // at 1 because one atlas replaced the other.
    Play(*b, "INVENTORY_EMOTE_002", "0");
    EXPECT_EQ(hud::EmoteAtlasHolders::Holders("INVENTORY_EMOTE_001"), 0);
    EXPECT_EQ(hud::EmoteAtlasHolders::Holders("INVENTORY_EMOTE_002"), 1);
    EXPECT_EQ(AssetLoader::CachedHandles(), 1u);
    EXPECT_EQ(b->LoadedEmoteId(), "INVENTORY_EMOTE_002");
    pool->Return(b);
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);
}

} // namespace
