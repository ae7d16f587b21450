// The generated art as the game looks it up: the names other code asks for, every atlas region kept, and a
// table skin whose pockets sit where the simulation's pockets are.
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Log.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "sim/table/PoolConstants.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(POOL_SOURCE_DIR) / "content";

std::string Numbered(const char* prefix, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
    return buf;
}

class ArtContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SdlSystem::InitVideo());
        ASSERT_TRUE(cat_.Open(kContent));
    }
    void TearDown() override { cat_.Close(); }

    std::shared_ptr<SpriteAtlas> Atlas(const std::string& key) {
        auto h = cat_.Load(key, AssetType::Atlas);
        handles_.push_back(h);
        return h->Result<SpriteAtlas>();
    }

    ContentCatalogue cat_;
    std::vector<ContentHandlePtr> handles_;
};

TEST_F(ArtContentTest, EveryAtlasKeepsEveryRegionOfItsPicture) {
    LogCapture log;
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
        EXPECT_EQ(atlas->Count(), regions["sprites"].size()) << key;
    }
    EXPECT_GE(atlases, 3);
    EXPECT_FALSE(log.Contains("[Content]"));
}

TEST_F(ArtContentTest, SpritesTheGameAsksForByName) {
    struct Case {
        std::string atlas;
        std::vector<std::string> names;
    };
    std::vector<Case> cases = {
        {"balls", {"ball_shading", "ball_shadow"}},
        {"table_marks",
         {"highlight_0", "highlight_1", "highlight_2", "highlight_3", "pocket_marker", "pocket_target",
          "ball_in_hand_circle", "ball_in_hand_hand", "ball_rail", "power_bar_frame", "power_bar_slider",
          "power_bar_glow", "guide_ring"}},
        {"spin_control", {"spin_ball", "spin_dot"}},
    };
    for (int n = 0; n < 16; ++n) {
        cases[0].names.push_back("ball_" + std::to_string(n));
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
    for (int n = 0; n < 16; ++n) {
        auto s = balls->GetSprite("ball_" + std::to_string(n));
        ASSERT_TRUE(s) << n;
        EXPECT_FLOAT_EQ(s->WorldSize().x, 1.f) << n;
        EXPECT_FLOAT_EQ(s->WorldSize().y, 1.f) << n;
    }
    EXPECT_FLOAT_EQ(balls->GetSprite("ball_shading")->WorldSize().x, 1.f);
}

// The skin is drawn in metres round the table centre: each pocket's centre must be a dark hole, the bed green
// felt, and the picture's corners (outside the rounded rail) clear.
TEST_F(ArtContentTest, TableSkinPutsItsHolesOnTheSimulationsPockets) {
    auto h = cat_.Load("TABLE_OFFLINE_BOT", AssetType::Sprite);
    handles_.push_back(h);
    auto skin = h->Result<Sprite>();
    ASSERT_TRUE(skin);
    const auto& tex = *skin->GetTexture();
    const float ppu = skin->PixelsPerUnit();
    auto texel = [&](double x, double y) {
        const int px = static_cast<int>(tex.Width() * skin->Pivot().x + x * ppu);
        const int py = static_cast<int>(tex.Height() * (1 - skin->Pivot().y) - y * ppu);
        const uint32_t p = tex.PixelAt(px, py);
        return std::vector<int>{int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
    };
    using sim::PoolConstants;
    const double hx = (PoolConstants::TABLE_WIDTH.Raw / 2 + PoolConstants::POCKET_RADIUS.Raw / 2) / 4294967296.0;
    const double hy = (PoolConstants::TABLE_HEIGHT.Raw / 2 + PoolConstants::POCKET_RADIUS.Raw / 2) / 4294967296.0;
    const double pockets[6][2] = {{-hx, hy}, {hx, hy}, {-hx, -hy}, {hx, -hy}, {0, hy + 0.025}, {0, -hy - 0.025}};
    for (const auto& p : pockets) {
        const auto c = texel(p[0], p[1]);
        EXPECT_LT(c[0] + c[1] + c[2], 60) << p[0] << ", " << p[1];
        EXPECT_EQ(c[3], 255);
    }
    // Felt on the bed, including the last centimetre before the cushion nose (y = 0.667 - 0.03).
    for (const auto& p : {std::pair{0.0, 0.0}, {0.8, 0.3}, {-0.6, 0.627}, {1.26, -0.2}}) {
        const auto c = texel(p.first, p.second);
        EXPECT_GT(c[1], c[0] + 40) << p.first << ", " << p.second;
        EXPECT_GT(c[1], c[2] + 20) << p.first << ", " << p.second;
    }
    EXPECT_EQ(tex.PixelAt(0, 0) >> 24, 0u);
    EXPECT_EQ(tex.PixelAt(tex.Width() - 1, tex.Height() - 1) >> 24, 0u);
}

} // namespace
