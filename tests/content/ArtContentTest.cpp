// The generated art as the game looks it up: the names other code asks for, every atlas region kept, and a
// table skin whose pockets sit where the simulation's pockets are.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Log.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "sim/table/PoolConstants.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(POOL_SOURCE_DIR) / "content";

// Pads to three digits, as the item keys are written: the prefix INVENTORY_CUE_ with 7 gives
// INVENTORY_CUE_007.
std::string Numbered(const char* prefix, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
    return buf;
}

// Opens the real content folder for each test and keeps every handle the test loads until the end,
// so that sprites and clips stay valid while they are examined.
class ArtContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SdlSystem::InitVideo());
        ASSERT_TRUE(cat_.Open(kContent));
    }
    void TearDown() override {
        // The handles came from the catalogue, so they are given back before it closes.
        for (auto& h : handles_) {
            h->Release();
        }
        handles_.clear();
        cat_.Close();
    }

    // Stores the handle for TearDown and returns the loaded atlas. The pointer can be empty when
    // loading fails, so callers assert it before use.
    std::shared_ptr<SpriteAtlas> Atlas(const std::string& key) {
        auto h = cat_.Load(key, AssetType::Atlas);
        handles_.push_back(h);
        return h->Result<SpriteAtlas>();
    }

    ContentCatalogue cat_;
    std::vector<ContentHandlePtr> handles_;
};

TEST_F(ArtContentTest, EveryAtlasKeepsEveryRegionOfItsPicture) {
    // Starts before the first load, so the check at the end sees whatever loading the atlases
    // logged.
    LogCapture log;
    // The list comes from the catalogue itself, so an atlas added later is checked without a
    // change here.
    const auto entries = nlohmann::json::parse(std::ifstream(kContent / "catalogue.json"))["entries"];
    int atlases = 0;
    for (const auto& [key, e] : entries.items()) {
        if (e.value("type", "") != "atlas") {
            continue;
        }
        ++atlases;
        const auto regions = nlohmann::json::parse(std::ifstream(kContent / e["regions"].get<std::string>()));
        auto atlas = Atlas(key);
        ASSERT_TRUE(atlas) << key;
        // The expected count is read from the region file apart from the loader, so a region
        // dropped while loading shows up as a difference.
        EXPECT_EQ(atlas->Count(), regions["sprites"].size()) << key;
    }
    // Guards against a loop that matched nothing and so passed without checking anything.
    EXPECT_GE(atlases, 9);
    EXPECT_FALSE(log.Contains("[Content]"));
}

TEST_F(ArtContentTest, SpritesTheGameAsksForByName) {
    struct Case {
        std::string atlas;
        std::vector<std::string> names;
    };
    // The loops below add names by position: 0 is the balls, 4 the avatars, 5 the frames, 6 the
    // cues and 7 their icons. A row inserted before one of these shifts them and sends the names
    // to the wrong atlas.
    std::vector<Case> cases = {
        {"balls", {"ball_shading", "ball_shadow"}},
        {"table_marks",
         {"highlight_0", "highlight_1", "highlight_2", "highlight_3", "pocket_marker", "pocket_target",
          "ball_in_hand_circle", "ball_in_hand_hand", "ball_rail", "power_bar_frame", "power_bar_slider",
          "power_bar_glow", "guide_ring"}},
        {"spin_control", {"spin_ball", "spin_dot"}},
        {"ui_skin",
         {"panel_small", "panel_medium", "panel_large", "title_bar_small", "title_bar_medium", "title_bar_large",
          "button_primary", "button_secondary", "button_close", "input_field", "dim", "spinner", "coin",
          "coin_small", "vip_badge"}},
        {"avatar_pack_1", {}},
        {"frame_pack_1", {}},
        {"cue_pack", {}},
        {"cues_pack_icon", {}},
        {"cue_trails",
         {"trail_soft_dot", "trail_spark", "trail_flame", "trail_flame_spiky", "trail_flame_toon", "trail_bolt",
          "trail_smoke_dark", "trail_smoke_white", "trail_cloud_toxic", "trail_ice", "trail_bubble", "trail_heart",
          "trail_star", "trail_note"}},
    };
    // Balls count from 0 and avatars from 1, so one loop yields ball_0 to ball_15 and avatar keys
    // 001 to 016.
    for (int n = 0; n < 16; ++n) {
        cases[0].names.push_back("ball_" + std::to_string(n));
        // The icon loader asks the pack for the item key itself.
        cases[4].names.push_back(Numbered("INVENTORY_AVATAR_", n + 1));
    }
    for (int n = 1; n <= 4; ++n) {
        cases[5].names.push_back(Numbered("INVENTORY_FRAME_", n));
    }
    // The default cue and every cue that carries a shot effect: a missing one would leave the cue invisible.
    for (int n = 1; n <= 20; ++n) {
        cases[6].names.push_back(Numbered("INVENTORY_CUE_", n));
        // The icon pack uses the same key as the cue pack, so each cue needs a region in both.
        cases[7].names.push_back(Numbered("INVENTORY_CUE_", n));
    }
    for (const auto& c : cases) {
        auto atlas = Atlas(c.atlas);
        ASSERT_TRUE(atlas) << c.atlas;
        for (const auto& name : c.names) {
            EXPECT_TRUE(atlas->GetSprite(name)) << c.atlas << "/" << name;
        }
    }
}

TEST_F(ArtContentTest, BallSpritesAreOneUnitSoTheViewScalesThemByTheDiameter) {
    auto balls = Atlas("balls");
    ASSERT_TRUE(balls);
    // With a width and height of one unit, a scale equal to the diameter draws the ball at its
    // true size. Any other size would make the drawn ball differ from the simulated one.
    for (int n = 0; n < 16; ++n) {
        auto s = balls->GetSprite("ball_" + std::to_string(n));
        ASSERT_TRUE(s) << n;
        EXPECT_FLOAT_EQ(s->WorldSize().x, 1.f) << n;
        EXPECT_FLOAT_EQ(s->WorldSize().y, 1.f) << n;
    }
    // The shading must share the ball's width, or it would not cover the ball when both get the
    // same scale.
    EXPECT_FLOAT_EQ(balls->GetSprite("ball_shading")->WorldSize().x, 1.f);
}

// The skin is drawn in metres round the table centre: each pocket's centre must be a dark hole, the bed green
// felt, and the picture's corners (outside the rounded rail) clear.
// The cue's tip sits 0.45 above its pivot, so at the sprite's rest offset (0.49 behind the ball) it clears the ball.
TEST_F(ArtContentTest, CueTipRestsJustBehindTheCueBall) {
    auto cues = Atlas("cue_pack");
    ASSERT_TRUE(cues);
    // Raw is fixed point with 32 fraction bits, so dividing by 2 to the 32nd, 4294967296, gives
    // the length in metres.
    const float radius = sim::PoolConstants::BALL_RADIUS.Raw / 4294967296.f;
    for (const auto& name : cues->Names()) {
        auto s = cues->GetSprite(name);
        // The pivot is a fraction of the height counted from the bottom, so the part above it is
        // the height times one minus the pivot.
        const float tipAbovePivot = s->WorldSize().y * (1 - s->Pivot().y);
        // The distance from the ball's centre to the tip is about 0.49 - 0.45 = 0.04. Above one
        // radius the tip does not touch the ball, and below two the gap is smaller than a radius.
        EXPECT_GT(0.49f - tipAbovePivot, radius) << name;
        EXPECT_LT(0.49f - tipAbovePivot, 2 * radius) << name;
        EXPECT_GT(s->WorldSize().y, 1.f) << name;
    }
}

TEST_F(ArtContentTest, TableSkinPutsItsHolesOnTheSimulationsPockets) {
    auto h = cat_.Load("TABLE_OFFLINE_BOT", AssetType::Sprite);
    handles_.push_back(h);
    auto skin = h->Result<Sprite>();
    ASSERT_TRUE(skin);
    const auto& tex = *skin->GetTexture();
    const float ppu = skin->PixelsPerUnit();
    // Reads the colour at a point given in metres from the table centre. Positions grow upwards
    // while picture rows grow downwards, so y is subtracted and the pivot is turned over; the
    // point 0, 0 lands on the pivot.
    auto texel = [&](double x, double y) {
        const int px = static_cast<int>(tex.Width() * skin->Pivot().x + x * ppu);
        const int py = static_cast<int>(tex.Height() * (1 - skin->Pivot().y) - y * ppu);
        const uint32_t p = tex.PixelAt(px, py);
        // Splits the pixel from the low byte up into red, green, blue and alpha.
        return std::vector<int>{int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
    };
    using sim::PoolConstants;
    // A corner pocket's centre lies half a pocket radius beyond the table's half width and half
    // height. These values come from the simulation's constants, so changing the table there
    // without redrawing the skin fails this test.
    const double hx = (PoolConstants::TABLE_WIDTH.Raw / 2 + PoolConstants::POCKET_RADIUS.Raw / 2) / 4294967296.0;
    const double hy = (PoolConstants::TABLE_HEIGHT.Raw / 2 + PoolConstants::POCKET_RADIUS.Raw / 2) / 4294967296.0;
    // The last two are the side pockets, at the middle of the long sides and set 0.025 further out
    // than the corner ones.
    const double pockets[6][2] = {{-hx, hy}, {hx, hy}, {-hx, -hy}, {hx, -hy}, {0, hy + 0.025}, {0, -hy - 0.025}};
    for (const auto& p : pockets) {
        const auto c = texel(p[0], p[1]);
        EXPECT_LT(c[0] + c[1] + c[2], 60) << p[0] << ", " << p[1];
        // A fully clear pixel could also read as black, so the hole must be opaque as well as
        // dark.
        EXPECT_EQ(c[3], 255);
    }
    // Felt on the bed, including the last centimetre before the cushion nose (y = 0.667 - 0.03).
    for (const auto& p : {std::pair{0.0, 0.0}, {0.8, 0.3}, {-0.6, 0.627}, {1.26, -0.2}}) {
        const auto c = texel(p.first, p.second);
        // Compares the channels with each other rather than with one exact colour, which leaves
        // room for light and texture in the felt.
        EXPECT_GT(c[1], c[0] + 40) << p.first << ", " << p.second;
        EXPECT_GT(c[1], c[2] + 20) << p.first << ", " << p.second;
    }
    EXPECT_EQ(tex.PixelAt(0, 0) >> 24, 0u);
    EXPECT_EQ(tex.PixelAt(tex.Width() - 1, tex.Height() - 1) >> 24, 0u);
}

// Every shipped sound decodes to real samples (not silence) of a sensible length; the menu music is a 30-60 s loop.
TEST_F(ArtContentTest, SoundsDecodeToAudibleSamples) {
    // Must be set before the audio starts. The dummy driver needs no sound device, and the last
    // argument of 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(AudioSystem::Init());
    const auto entries = nlohmann::json::parse(std::ifstream(kContent / "catalogue.json"))["entries"];
    int sounds = 0;
    for (const auto& [key, e] : entries.items()) {
        if (e.value("type", "") != "audio") {
            continue;
        }
        ++sounds;
        auto h = cat_.Load(key, AssetType::AudioClip);
        handles_.push_back(h);
        auto clip = h->Result<AudioClip>();
        ASSERT_TRUE(clip && clip->HasSamples()) << key;
        EXPECT_GT(clip->Length(), 0.05f) << key;
        // Names that begin with music_ may last up to a minute, all other sounds less than three
        // seconds.
        EXPECT_LT(clip->Length(), key.rfind("music_", 0) == 0 ? 60.f : 3.f) << key;
        const Mix_Chunk* chunk = clip->ChunkFor(1.f);
        ASSERT_TRUE(chunk) << key;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        // alen counts bytes and a sample takes two, so half of it is the number of samples, all
        // channels together.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) {
            // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        // The loudest sample must exceed 3276, a tenth of full scale; a file that decodes to
        // silence or faint noise fails.
        EXPECT_GT(peak, 32768 / 10) << key;
    }
    // As with the atlases, this catches a catalogue in which the loop found too few sounds to mean
    // anything.
    EXPECT_GE(sounds, 12);
    auto music = cat_.Load("music_menu_loop", AssetType::AudioClip);
    handles_.push_back(music);
    ASSERT_TRUE(music->Result<AudioClip>());
    // The loop above already holds the music under 60 s; this adds the lower end of its range.
    EXPECT_GE(music->Result<AudioClip>()->Length(), 30.f);
    AudioSystem::Shutdown();
}

} // namespace
