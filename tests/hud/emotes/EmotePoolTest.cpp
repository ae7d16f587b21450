/*
 * Checks that an emote player going back to its pool is cleaned and that its pack's atlas is let
 * go. The fixture opens the content catalogue, and each test fetches a pool through Pool(),
 * requests a player, gives it a sprite and a pack id, and returns it. Both tests read the asset
 * loader's count of cached handles, which is shared state, so tear-down releases all assets and
 * the held catalogue handles before it closes the catalogue.
 */
#include "hud/emotes/EmotePlayers.h"

#include "foundation/assets/AssetLoader.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldRenderers.h"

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
    }
    void TearDown() override {
        AssetLoader::ReleaseAll();
        for (auto& h : held) {
            h->Release();
        }
        app.Step(0.01);
        cat().Close();
    }
    // The handle goes into held so that TearDown can release it. A failed load is recorded here
    // but does not stop the test, so callers assert the pointer before using it.
    template <class P> std::shared_ptr<P> Pool(const std::string& key) {
        held.push_back(cat().Load(key, engine::AssetType::Object));
        auto pool = held.back()->Result<P>();
        EXPECT_TRUE(pool) << key << ": " << held.back()->Error();
        return pool;
    }
    static engine::ContentCatalogue& cat() { return engine::ContentCatalogue::Shared(); }

    // Declared before app, which takes its address: members are built in this order and destroyed
    // in reverse.
    engine::ManualClock clock;
    engine::Application app{&clock};
    std::vector<engine::ContentHandlePtr> held;
};

TEST_F(EmotePoolTest, APlayerGoingBackIsClearedAndItsPackGivenBack) {
    auto pool = Pool<EmoteImagePlayerItemPoolSO>("EmoteImagePlayerItemPoolSO");
    ASSERT_TRUE(pool);
    ASSERT_TRUE(pool->Item());
    EXPECT_EQ(pool->Item()->Name(), "EmoteImagePlayer");
    engine::Ref<hud::EmoteImagePlayer> player = pool->Request();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->image);

    // Showing an emote of a pack: the pack atlas is loaded through the asset loader and a frame is up.
    auto atlas = AssetLoader::LoadAsset<engine::SpriteAtlas>("avatar_pack_1");
    ASSERT_TRUE(atlas);
    player->packId = "avatar_pack_1";
    player->image->sprite = atlas->GetSprite("INVENTORY_AVATAR_001");
    player->image->SetEnabled(true);
    // One atlas load leaves one handle, the baseline for the zero expected after the return.
    EXPECT_EQ(AssetLoader::CachedHandles(), 1u);

    pool->Return(player);
    EXPECT_FALSE(player->GetGameObject()->ActiveSelf());
    EXPECT_EQ(player->image->sprite, nullptr);
    EXPECT_FALSE(player->image->Enabled());
    EXPECT_TRUE(player->packId.empty());
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);
    // The idle player is handed out again instead of a new one.
    EXPECT_EQ(pool->Request(), player);
}

TEST_F(EmotePoolTest, TheSpritePlayerPoolClearsItsRendererAndTakesOnlyItsOwnFactory) {
    auto pool = Pool<EmoteSpritePlayerItemPoolSO>("EmoteSpritePlayerItemPoolSO");
    ASSERT_TRUE(pool);
    engine::Ref<hud::EmoteSpritePlayer> player = pool->Request();
    ASSERT_TRUE(player && player->spriteRenderer);
    player->spriteRenderer->sprite = AssetLoader::LoadAsset<engine::SpriteAtlas>("avatar_pack_1")->GetSprite("INVENTORY_AVATAR_002");
    player->packId = "avatar_pack_1";
    pool->Return(player);
    EXPECT_EQ(player->spriteRenderer->sprite, nullptr);
    EXPECT_FALSE(player->spriteRenderer->Enabled());
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);

    // Returning a destroyed player does nothing (and resets nothing).
    engine::Ref<hud::EmoteSpritePlayer> gone = pool->Request();
    engine::Object::Destroy(gone->GetGameObject());
    pool->Return(gone);
    // The request took the only idle player, and the destroyed one was not put back.
    EXPECT_EQ(pool->IdleCount(), 0u);

    // Only a factory of its own kind is taken.
    struct OtherFactory : Kavo::Factory::FactorySO<hud::EmoteSpritePlayer> {
        engine::Ref<hud::EmoteSpritePlayer> Create() override { return nullptr; }
    };
    pool->SetFactory(std::make_shared<OtherFactory>());
    // A refused factory leaves the pool with none; the earlier one is not kept.
    EXPECT_EQ(pool->Factory(), nullptr);
    EXPECT_EQ(pool->Item(), nullptr);
}

} // namespace
