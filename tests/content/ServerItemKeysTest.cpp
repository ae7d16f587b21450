// Every item key the local game server hands out (its catalogue, level rewards, offer bundles, a new player's
// items) names art the game ships, looked up the way the client looks it up: a key the art does not know shows as
// a blank square, or as the default cue. So does every table key it sends.
#include "StandInServer.h"
#include "foundation/assets/PackAddressResolver.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kContent = fs::path(POOL_SOURCE_DIR) / "content";

class ShippedArt {
public:
    ShippedArt() : entries_(json::parse(std::ifstream(kContent / "catalogue.json"))["entries"]) {}

    std::optional<fs::path> FileOf(const std::string& address) const {
        if (!entries_.contains(address) || !entries_[address].contains("file")) {
            return std::nullopt;
        }
        return kContent / entries_[address]["file"].get<std::string>();
    }
    bool HasEntry(const std::string& address, const char* type) const {
        return entries_.contains(address) && entries_[address].value("type", "") == type;
    }
    bool AtlasHas(const std::optional<std::string>& address, const std::string& sprite) const {
        if (!address || !HasEntry(*address, "atlas")) {
            return false;
        }
        const auto regions = json::parse(std::ifstream(kContent / entries_[*address]["regions"].get<std::string>()));
        return regions["sprites"].contains(sprite);
    }

    // What is missing for the item to show in the inventory grid, its preview and the match; empty when nothing.
    std::string Missing(const std::string& key, const std::string& family) const {
        using R = PackAddressResolver;
        if (family == "INVENTORY_CUE_EFFECT") {
            return match::CueShotEffectRegistry::IsEffectPack(key) ? "" : "no shot effect";
        }
        if (!AtlasHas(R::ResolveAddress(key, family), key)) {
            return "no grid icon";
        }
        if (family == "INVENTORY_CUE" || family == "INVENTORY_AVATAR" || family == "INVENTORY_FRAME") {
            return AtlasHas(R::ResolvePreviewAddress(key, family), key) ? "" : "no preview picture";
        }
        if (family == "INVENTORY_EMOTE") {
            return HasEntry(key, "atlas") ? "" : "no emote frames";
        }
        if (family == "INVENTORY_SENTENCE") {
            return HasEntry(key, "text") ? "" : "no sentences";
        }
        return "unknown family";
    }

private:
    json entries_;
};

// "INVENTORY_CUE_EFFECT_001" -> "INVENTORY_CUE_EFFECT".
std::string FamilyOf(const std::string& key) { return std::regex_replace(key, std::regex("_[0-9]+$"), ""); }

json Data(const pool::testing::StandInServer& server, const char* method, const char* path, const char* body) {
    std::string out;
    EXPECT_EQ(server.Http(method, path, body, &out), 200) << path;
    return json::parse(out)["data"];
}

} // namespace

TEST(ServerItemKeysTest, EveryItemKeyTheServerHandsOutHasShippedArt) {
    pool::testing::StandInServer server;
    const json settings = Data(server, "GET", "/v1/api/public/settings", "")["items"];
    const json player = Data(server, "POST", "/v1/api/app/auth/signup", R"({"name":"Sara"})");

    std::set<std::pair<std::string, std::string>> handed; // key, family as the server names it
    std::set<std::string> catalogue;
    for (const auto& [list, items] : settings["inventory"].items()) {
        for (const auto& item : items) {
            handed.emplace(item["key"], item["categoryKey"]);
            catalogue.insert(item["key"].get<std::string>());
            EXPECT_EQ(FamilyOf(item["key"]), item["categoryKey"]) << item["key"];
        }
    }
    for (const auto& level : settings["levels"]) {
        for (const auto& reward : level["rewards"]) {
            const std::string key = reward["key"];
            if (key.rfind("INVENTORY_", 0) == 0) {
                handed.emplace(key, FamilyOf(key));
            }
        }
    }
    for (const auto& offer : settings["offers"]) {
        for (const auto& c : offer["consumables"]) {
            handed.emplace(c["key"], FamilyOf(c["key"]));
        }
        if (!offer["itemKey"].get<std::string>().empty()) {
            handed.emplace(offer["itemKey"], FamilyOf(offer["itemKey"]));
        }
    }
    ASSERT_FALSE(player["equippables"].empty());
    for (const auto& e : player["equippables"]) {
        // The client's records name the family in itemKey and the item in key.
        EXPECT_EQ(e["itemKey"], e["itemCategoryKey"]) << e["key"];
        EXPECT_EQ(e["itemKey"], FamilyOf(e["key"])) << e["key"];
        EXPECT_TRUE(catalogue.count(e["key"])) << e["key"] << " is not in the server's own catalogue";
        handed.emplace(e["key"], e["itemKey"]);
    }

    const ShippedArt art;
    EXPECT_GE(handed.size(), 13u);
    for (const auto& [key, family] : handed) {
        EXPECT_EQ(art.Missing(key, family), "") << key;
    }
}

TEST(ServerItemKeysTest, KeysWithoutShippedArtAreCaught) {
    const ShippedArt art;
    const struct {
        const char* key;
        const char* family;
        const char* missing;
    } cases[] = {
        {"INVENTORY_CUE_001", "INVENTORY_CUE", ""},
        {"INVENTORY_CUE_2", "INVENTORY_CUE", "no grid icon"},
        {"INVENTORY_AVATAR_1", "INVENTORY_AVATAR", "no grid icon"},
        {"INVENTORY_AVATAR_017", "INVENTORY_AVATAR", "no grid icon"},
        {"INVENTORY_FRAME_004", "INVENTORY_FRAME", ""},
        {"INVENTORY_EMOTE_003", "INVENTORY_EMOTE", "no emote frames"},
        {"INVENTORY_SENTENCE_002", "INVENTORY_SENTENCE", ""},
        {"INVENTORY_CUE_EFFECT_001", "INVENTORY_CUE_EFFECT", ""},
        {"INVENTORY_CUE_EFFECT_1", "INVENTORY_CUE_EFFECT", "no shot effect"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(art.Missing(c.key, c.family), c.missing) << c.key;
    }
}

// The match scene loads the table's skin by the key of the started match's table: a key without art leaves the
// offline table's felt under an online match.
TEST(ServerItemKeysTest, EveryTableTheServerSendsHasASkinOfItsOwn) {
    pool::testing::StandInServer server;
    const json tables = Data(server, "GET", "/v1/api/public/settings", "")["items"]["tables"];
    ASSERT_GE(tables.size(), 4u);
    const ShippedArt art;
    const auto offline = art.FileOf("TABLE_OFFLINE_BOT");
    ASSERT_TRUE(offline && fs::exists(*offline));
    std::set<std::string> files{offline->string()};
    for (const auto& table : tables) {
        const std::string key = table["key"];
        EXPECT_TRUE(art.HasEntry(key, "sprite")) << key;
        const auto file = art.FileOf(key);
        ASSERT_TRUE(file) << key;
        EXPECT_TRUE(fs::exists(*file)) << *file;
        EXPECT_TRUE(files.insert(file->string()).second) << key << " shares its picture with another table";
    }
}
