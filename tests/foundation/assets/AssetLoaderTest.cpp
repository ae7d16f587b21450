/*
 * Checks how an icon's key and category become the address of an asset, and how the loader
 * fetches, caches and releases what lies there. The resolver tests are plain tables of input and
 * expected address. The loader tests run on a small catalogue written to disk, where an
 * asynchronous load completes in a later frame, hence RunUntil() before a result is read. The
 * loader and the catalogue are shared state, so each test of the fixture ends by releasing the
 * loader's assets.
 */
#include "../ContentFixture.h"

#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

#include <optional>

namespace {

using foundation::testing::ContentFixture;
using engine::LogLevel;

std::optional<std::string> None() { return std::nullopt; }

TEST(PackAddressResolverTest, AvatarAndFramePacks) {
    struct Case {
        const char* key;
        std::optional<std::string> avatar, frame;
    };
    // Avatars lie 16 to a pack and frames 4 to a pack, counted from 1: pack = (n - 1) / 16 + 1, so
    // 16 gives 1, 17 gives 2 and 2147483647 gives 134217728. The prefix matches in either case,
    // and leading zeros, a plus sign and spaces around the number are accepted. Zero, negative
    // numbers, other characters and numbers beyond a 32-bit int give no address.
    const Case cases[] = {
        {"INVENTORY_AVATAR_1", "avatar_pack_1", None()},
        {"INVENTORY_AVATAR_16", "avatar_pack_1", None()},
        {"INVENTORY_AVATAR_17", "avatar_pack_2", None()},
        {"INVENTORY_AVATAR_0017", "avatar_pack_2", None()},
        {"inventory_avatar_5", "avatar_pack_1", None()},
        {"INVENTORY_AVATAR_ 33 ", "avatar_pack_3", None()},
        {"INVENTORY_AVATAR_+2", "avatar_pack_1", None()},
        {"INVENTORY_AVATAR_2147483647", "avatar_pack_134217728", None()},
        {"INVENTORY_AVATAR_2147483648", None(), None()},
        {"INVENTORY_AVATAR_0", None(), None()},
        {"INVENTORY_AVATAR_-3", None(), None()},
        {"INVENTORY_AVATAR_", None(), None()},
        {"INVENTORY_AVATAR_7a", None(), None()},
        {"INVENTORY_AVATAR_1 2", None(), None()},
        {"AVATAR_3", None(), None()},
        {"", None(), None()},
        {"INVENTORY_FRAME_4", None(), "frame_pack_1"},
        {"INVENTORY_FRAME_5", None(), "frame_pack_2"},
        {"Inventory_Frame_008", None(), "frame_pack_2"},
        {"INVENTORY_FRAME_0", None(), None()},
        {"INVENTORY_FRAME_x", None(), None()},
    };
    // Both functions are asked about each key, so an avatar key must also give no frame pack and
    // the other way round.
    for (const Case& c : cases) {
        EXPECT_EQ(PackAddressResolver::GetAvatarPackAddress(c.key), c.avatar) << c.key;
        EXPECT_EQ(PackAddressResolver::GetFramePackAddress(c.key), c.frame) << c.key;
    }
}

TEST(PackAddressResolverTest, CategoriesNameTheirAtlasExactly) {
    struct Case {
        const char* key;
        const char* category;
        std::optional<std::string> address;
    };
    // Category names are compared with their case, unlike the key prefixes above: game_table_card
    // is unknown, and an unknown or empty category makes the key itself the address. Avatars and
    // frames go by their number, so a malformed one has no address and does not fall back to the
    // key.
    const Case cases[] = {
        {"mainmenuBG", "GAME_TABLE_CARD", "GameTables"},
        {"mainmenuBG", "game_table_card", "mainmenuBG"},
        {"level_5", "LEVELUP_ICONS", "levelup_icon"},
        {"o", "OFFER_ICONS", "OfferIcons"},
        {"s", "SHOP_ICONS", "ShopIcons"},
        {"b", "BADGE_ICONS", "badges_icons"},
        {"p", "SPLASH_ICONS", "SplashIcons"},
        {"INVENTORY_CUE_009", "INVENTORY_CUE", "cues_pack_icon"},
        {"pack1", "INVENTORY_SENTENCE", "sentences_icon_pack"},
        {"pack2", "INVENTORY_EMOTE", "emote_icon_pack"},
        {"INVENTORY_AVATAR_17", "INVENTORY_AVATAR", "avatar_pack_2"},
        {"INVENTORY_FRAME_5", "INVENTORY_FRAME", "frame_pack_2"},
        {"INVENTORY_AVATAR_abc", "INVENTORY_AVATAR", None()},
        {"key", "SOMETHING_ELSE", "key"},
        {"key", "", "key"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackAddressResolver::ResolveAddress(c.key, c.category), c.address) << c.key << " " << c.category;
    }
    // Previews differ from icons for some categories: a cue comes from cue_pack and not
    // cues_pack_icon, and an emote's key is itself the address. Avatars and frames use the same
    // pack for both.
    EXPECT_EQ(PackAddressResolver::ResolvePreviewAddress("INVENTORY_CUE_009", "INVENTORY_CUE"), "cue_pack");
    EXPECT_EQ(PackAddressResolver::ResolvePreviewAddress("INVENTORY_FRAME_5", "INVENTORY_FRAME"), "frame_pack_2");
    EXPECT_EQ(PackAddressResolver::ResolvePreviewAddress("INVENTORY_AVATAR_16", "INVENTORY_AVATAR"), "avatar_pack_1");
    EXPECT_EQ(PackAddressResolver::ResolvePreviewAddress("pack2", "INVENTORY_EMOTE"), "pack2");
    EXPECT_EQ(PackAddressResolver::ResolvePreviewAddress("x", ""), "x");
}

// Adds a small set of atlases and sprites to the content folder, and a log capture for the
// loader's warnings.
class AssetLoaderTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The four atlases share this one picture and differ in their region files, so what tells
        // their sprites apart is the name, not the pixels.
        Picture("atlases/pack.png", 64, 16);
        Write("atlases/avatar_pack_1.json", R"({"sprites": {"INVENTORY_AVATAR_016": {"x": 0, "y": 0, "w": 16, "h": 16},
                                                              "INVENTORY_AVATAR_5": {"x": 16, "y": 0, "w": 16, "h": 16}}})");
        Write("atlases/avatar_pack_2.json", R"({"sprites": {"INVENTORY_AVATAR_17": {"x": 0, "y": 0, "w": 16, "h": 16}}})");
        Write("atlases/frame_pack_2.json", R"({"sprites": {"INVENTORY_FRAME_5": {"x": 0, "y": 0, "w": 16, "h": 16}}})");
        Write("atlases/levelup_icon.json", R"({"sprites": {"levelup_icon": {"x": 0, "y": 0, "w": 16, "h": 16},
                                                             "badges_levelup": {"x": 16, "y": 0, "w": 32, "h": 16}}})");
        Picture("sprites/mainmenuBG.png", 8, 8);
        // The entry "broken" names a file that is not written, which gives an address that exists
        // and yet fails to load.
        OpenCatalogue(R"(
            "avatar_pack_1": {"type": "atlas", "file": "atlases/pack.png", "regions": "atlases/avatar_pack_1.json"},
            "avatar_pack_2": {"type": "atlas", "file": "atlases/pack.png", "regions": "atlases/avatar_pack_2.json"},
            "frame_pack_2": {"type": "atlas", "file": "atlases/pack.png", "regions": "atlases/frame_pack_2.json"},
            "levelup_icon": {"type": "atlas", "file": "atlases/pack.png", "regions": "atlases/levelup_icon.json"},
            "mainmenuBG": {"type": "sprite", "file": "sprites/mainmenuBG.png"},
            "broken": {"type": "sprite", "file": "sprites/none.png"})");
    }
    void TearDown() override {
        // Must come before the base class closes the catalogue, since the loader still holds
        // handles from it.
        AssetLoader::ReleaseAll();
        ContentFixture::TearDown();
    }
    engine::LogCapture log;
};

TEST_F(AssetLoaderTest, IconsComeFromTheirPackOnceAndRepeatsCostNoNewLoad) {
    auto first = AssetLoader::LoadIconAsync("INVENTORY_AVATAR_17", "INVENTORY_AVATAR");
    // The load has only been started; it completes when a later frame updates the catalogue.
    EXPECT_FALSE(first.IsCompleted());
    ASSERT_TRUE(RunUntil(first));
    ASSERT_TRUE(first.Result());
    EXPECT_EQ(first.Result()->Name(), "INVENTORY_AVATAR_17");

    auto frame = AssetLoader::LoadIconAsync("INVENTORY_FRAME_5", "INVENTORY_FRAME");
    ASSERT_TRUE(RunUntil(frame));
    EXPECT_EQ(frame.Result()->Name(), "INVENTORY_FRAME_5");

    // A repeated icon of a loaded pack: one cache lookup and an await that has already completed.
    const size_t handles = engine::ContentCatalogue::Shared().CachedHandles();
    // The pack is already cached, so the task is complete on return and gives the same sprite; the
    // catalogue's count of handles, taken before, must not change.
    for (int i = 0; i < 3; ++i) {
        auto again = AssetLoader::LoadIconAsync("INVENTORY_AVATAR_17", "INVENTORY_AVATAR");
        ASSERT_TRUE(again.IsCompleted());
        EXPECT_EQ(again.Result(), first.Result());
    }
    EXPECT_EQ(engine::ContentCatalogue::Shared().CachedHandles(), handles);
    EXPECT_EQ(engine::ContentCatalogue::Shared().Load("avatar_pack_2")->ReferenceCount(), 2); // the loader's and this
    // One handle for avatar_pack_2 and one for frame_pack_2, however many icons were asked for.
    EXPECT_EQ(AssetLoader::CachedHandles(), 2u);

    // The avatar numbered 16 sits in the first pack, with number 5.
    auto sixteen = AssetLoader::LoadIconAsync("INVENTORY_AVATAR_016", "INVENTORY_AVATAR");
    // The key's 016 is read as 16 to find the pack, (16 - 1) / 16 + 1 = 1, while the sprite is
    // listed in that pack under the full key with its zero.
    ASSERT_TRUE(RunUntil(sixteen));
    EXPECT_TRUE(sixteen.Result());
    auto five = AssetLoader::LoadIconAsync("INVENTORY_AVATAR_5", "INVENTORY_AVATAR");
    // Loading number 16 has brought in the whole pack, so number 5 needs no frame.
    ASSERT_TRUE(five.IsCompleted());
    EXPECT_TRUE(five.Result());
}

// These keys give no address, so there is nothing to load. The caller gets a null sprite from a
// task that has not faulted, plus a warning with the key it passed in.
TEST_F(AssetLoaderTest, AMalformedAvatarOrFrameKeyIsAKeyNotFound) {
    for (const char* key : {"INVENTORY_AVATAR_abc", "INVENTORY_AVATAR_0", "INVENTORY_FRAME_"}) {
        const std::string category = std::string(key).find("FRAME") != std::string::npos ? "INVENTORY_FRAME"
                                                                                           : "INVENTORY_AVATAR";
        auto icon = AssetLoader::LoadIconAsync(key, category);
        ASSERT_TRUE(RunUntil(icon)) << key;
        EXPECT_FALSE(icon.IsFaulted()) << key;
        EXPECT_EQ(icon.Result(), nullptr) << key;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("[AssetLoader] Key not found: ") + key)) << key;
    }
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);
    // A sprite missing from a pack that exists: none, no message.
    log.Clear();
    // Number 3 resolves to avatar_pack_1, which loads but lists only 016 and 5.
    auto missing = AssetLoader::LoadIconAsync("INVENTORY_AVATAR_3", "INVENTORY_AVATAR");
    ASSERT_TRUE(RunUntil(missing));
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(AssetLoaderTest, OneEntryPerAddressWithATypeTestOnReuse) {
    auto atlas = AssetLoader::LoadAssetAsync<engine::SpriteAtlas>("avatar_pack_1");
    ASSERT_TRUE(RunUntil(atlas));
    ASSERT_TRUE(atlas.Result());
    // The address is cached as an atlas, so asking for a sprite there gives null at once: no
    // second load and no second entry. The blocking call follows the same rule, and asking for the
    // right type still gives the first atlas.
    auto asSprite = AssetLoader::LoadAssetAsync<engine::Sprite>("avatar_pack_1");
    ASSERT_TRUE(asSprite.IsCompleted());
    EXPECT_EQ(asSprite.Result(), nullptr);
    EXPECT_EQ(AssetLoader::LoadAsset<engine::Sprite>("avatar_pack_1"), nullptr);
    EXPECT_EQ(AssetLoader::LoadAsset<engine::SpriteAtlas>("avatar_pack_1"), atlas.Result());
}

// The level-up icon's address is an atlas the level preview reads by category and the inbox row by its key alone.
TEST_F(AssetLoaderTest, AnIconWithoutCategoryAtAnAtlasAddressIsTheAtlasSpriteOfThatName) {
    auto icon = AssetLoader::LoadIconAsync("avatar_pack_2", "");
    ASSERT_TRUE(RunUntil(icon));
    EXPECT_EQ(icon.Result(), nullptr); // the atlas holds no sprite of its own name
    // With no category the key is both the address and the name of the sprite to look up; this
    // atlas does hold a sprite called levelup_icon.
    auto level = AssetLoader::LoadIconAsync("levelup_icon", "");
    ASSERT_TRUE(RunUntil(level));
    ASSERT_TRUE(level.Result());
    EXPECT_EQ(level.Result()->Name(), "levelup_icon");
    // Here the category gives the address, levelup_icon, and the key picks the sprite inside that
    // atlas.
    auto big = AssetLoader::LoadIconAsync("badges_levelup", "LEVELUP_ICONS");
    ASSERT_TRUE(RunUntil(big));
    ASSERT_TRUE(big.Result());
    EXPECT_EQ(big.Result()->Name(), "badges_levelup");
    // This address is a sprite of its own and is returned as it is, with no lookup by name.
    auto plain = AssetLoader::LoadIconAsync("mainmenuBG", "");
    ASSERT_TRUE(RunUntil(plain));
    EXPECT_TRUE(plain.Result());
}

TEST_F(AssetLoaderTest, ReleaseGivesTheHandleBackAndTheNextLoadStartsAfresh) {
    auto a = AssetLoader::LoadAssetAsync<engine::Sprite>("mainmenuBG");
    ASSERT_TRUE(RunUntil(a));
    ASSERT_TRUE(a.Result());
    AssetLoader::ReleaseAsset("mainmenuBG");
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);
    // The catalogue's own cache is empty as well, so the loader held the last reference to the
    // handle.
    EXPECT_EQ(engine::ContentCatalogue::Shared().CachedHandles(), 0u);
    AssetLoader::ReleaseAsset("mainmenuBG"); // nothing cached: nothing happens

    auto b = AssetLoader::LoadAssetAsync<engine::Sprite>("mainmenuBG");
    EXPECT_FALSE(b.IsCompleted()); // a new load, done on a later frame
    ASSERT_TRUE(RunUntil(b));
    EXPECT_TRUE(b.Result());
    // A different object shows that the sprite was loaded again and not taken from something left
    // over.
    EXPECT_NE(b.Result(), a.Result());
}

TEST_F(AssetLoaderTest, MissingAndFailingAddressesGiveNoneAndLeaveNothingCached) {
    EXPECT_FALSE(AssetLoader::KeyExists<engine::Sprite>("nowhere"));
    // An address counts as existing only for the type the catalogue lists it under.
    EXPECT_FALSE(AssetLoader::KeyExists<engine::Sprite>("avatar_pack_1")); // an atlas, not a sprite
    EXPECT_TRUE(AssetLoader::KeyExists<engine::SpriteAtlas>("avatar_pack_1"));
    auto exists = AssetLoader::KeyExistsAsync<engine::Sprite>("mainmenuBG");
    ASSERT_TRUE(exists.IsCompleted());
    EXPECT_TRUE(exists.Result());

    auto missing = AssetLoader::LoadAssetAsync<engine::Sprite>("nowhere");
    // The address is looked up before a load is started, so an unknown one completes in the call
    // with null and a warning.
    ASSERT_TRUE(missing.IsCompleted());
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[AssetLoader] Key not found: nowhere"));
    EXPECT_EQ(AssetLoader::LoadAsset<engine::Sprite>("nowhere"), nullptr);

    // In the catalogue but its file is missing: the load fails and the address leaves the cache.
    auto broken = AssetLoader::LoadAssetAsync<engine::Sprite>("broken");
    // This one passes the lookup and fails later, when its file is read, so it needs frames to
    // complete.
    ASSERT_TRUE(RunUntil(broken));
    EXPECT_EQ(broken.Result(), nullptr);
    // The failed entry is gone, so this is a new attempt; it fails as well and must leave nothing
    // cached either.
    EXPECT_EQ(AssetLoader::LoadAsset<engine::Sprite>("broken"), nullptr);
    EXPECT_EQ(AssetLoader::CachedHandles(), 0u);
}

TEST_F(AssetLoaderTest, ABlockingLoadDoesNotWaitForARunningAsynchronousOne) {
    auto pending = AssetLoader::LoadAssetAsync<engine::Sprite>("mainmenuBG");
    ASSERT_FALSE(pending.IsCompleted());
    // The address has an entry whose load is still running. The blocking call returns null for it
    // instead of waiting, so a caller must be ready for null even where the asset exists.
    EXPECT_EQ(AssetLoader::LoadAsset<engine::Sprite>("mainmenuBG"), nullptr);
    ASSERT_TRUE(RunUntil(pending));
    // Once the running load is done, the same call gives its sprite from the cache.
    EXPECT_EQ(AssetLoader::LoadAsset<engine::Sprite>("mainmenuBG"), pending.Result());
    // A blocking load of an address nobody loaded yet completes in the call.
    EXPECT_TRUE(AssetLoader::LoadAsset<engine::SpriteAtlas>("frame_pack_2"));
}

} // namespace
