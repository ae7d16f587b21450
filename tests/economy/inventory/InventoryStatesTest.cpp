/*
 * Covers the rules behind the inventory page without any UI: how an item's state is resolved,
 * which filters a tab offers, which items pass them, and how tags and currency names are worded.
 * Resolving a state depends on the loadout and on two process-wide inputs, the signed-in user and
 * the level in the local user store, so that test has a fixture that sets them and points storage
 * at a temporary folder. The filter and wording tests work on in-memory data and need no fixture.
 */
#include "economy/cells/InventoryItemData.h"
#include "economy/inventory/CurrencyDisplayName.h"
#include "economy/inventory/InventoryFilterEngine.h"
#include "economy/inventory/InventoryItemStateResolver.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/auth/Authenticator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace economy;
using Tavrin::Network::Auth::Authenticator;

InventoryItemData Item(std::string id, std::string type, std::vector<std::string> tags, std::string categoryKey = "",
                       std::string categoryName = "") {
    InventoryItemData item;
    item.id = std::move(id);
    item.type = std::move(type);
    item.tags = std::move(tags);
    item.categoryKey = std::move(categoryKey);
    item.categoryName = std::move(categoryName);
    return item;
}

class InventoryStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the folder is removed first in case an
        // earlier run with the same id left one behind.
        data_ = fs::temp_directory_path() / ("pool_inventory_states_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::Paths::SetPersistentDataPath(data_);
    }
    void TearDown() override {
        Authenticator::Reset();
        engine::Paths::Reset();
        fs::remove_all(data_);
    }
    // Sets the inputs that Resolve does not take as arguments: the level through the local user
    // store, VIP through the signed-in user. With signedIn false, vip has no effect.
    static void Player(bool signedIn, bool vip, int level) {
        Tavrin::Network::Api::UserStats stats;
        stats.level = level;
        foundation::LocalDB::Queries::User::UpdateStats(stats);
        if (signedIn) {
            auto user = std::make_shared<Tavrin::Network::Models::User>();
            user->IsVIP = vip;
            Authenticator::SetUser(user);
        } else {
            Authenticator::SetUser(nullptr);
        }
    }
    fs::path data_;
};

TEST_F(InventoryStatesTest, TheFirstMatchingRuleDecidesTheState) {
    PlayerLoadout loadout;
    auto owned = [](std::string key, bool on) {
        Tavrin::Network::Api::UserEquippable e;
        e.key = std::move(key);
        e.isEquipped = on;
        return e;
    };
    loadout.equipables = {owned("INVENTORY_CUE_009", true), owned("INVENTORY_CUE_2", true),
                          owned("INVENTORY_AVATAR_17", false), owned("INVENTORY_EMOTE_1", false),
                          owned("INVENTORY_FRAME_3", false)};
    loadout.RebuildLoadout();
    // Both equipped cues differ just in id, so the id is what leads to Replenish. The VIP tag is
    // checked ahead of ownership and with its case, and a VIP player may equip such an item
    // without owning it. A LEVEL_12 reward is locked at 11 and can be equipped at 12, also without
    // ownership; a level that is missing or not a number falls through to Buy.
    struct Case {
        const char* name;
        InventoryItemData item;
        bool signedIn, vip;
        int level;
        ItemEquipeState state;
        const char* locked;
    } cases[] = {
        {"equipped effect cue", Item("INVENTORY_CUE_009", "Cue", {}), true, false, 1, ItemEquipeState::Replenish, ""},
        {"equipped plain cue", Item("INVENTORY_CUE_2", "Cue", {}), true, false, 1, ItemEquipeState::Equipped, ""},
        {"owned VIP item, player not VIP", Item("INVENTORY_AVATAR_17", "Avatar", {"VIP"}), true, false, 1,
         ItemEquipeState::VIP, ""},
        {"VIP item, nobody signed in", Item("INVENTORY_AVATAR_17", "Avatar", {"VIP"}), false, false, 1,
         ItemEquipeState::VIP, ""},
        {"VIP item, VIP player", Item("X", "Avatar", {"VIP"}), true, true, 1, ItemEquipeState::Equip, ""},
        {"lower-case vip is no VIP tag", Item("X", "Avatar", {"vip"}), true, false, 1, ItemEquipeState::Buy, ""},
        {"owned consumable, VIP player", Item("INVENTORY_EMOTE_1", "Emote", {"CONSUMABLE"}), true, true, 1,
         ItemEquipeState::VIPFree, ""},
        {"owned consumable", Item("INVENTORY_EMOTE_1", "Emote", {"CONSUMABLE"}), true, false, 1,
         ItemEquipeState::Equip, ""},
        {"consumable not owned", Item("E2", "Emote", {"CONSUMABLE"}), true, false, 1, ItemEquipeState::Buy, ""},
        {"owned", Item("INVENTORY_FRAME_3", "Frame", {}), true, false, 1, ItemEquipeState::Equip, ""},
        {"no tags", Item("F9", "Frame", {}), true, false, 1, ItemEquipeState::Buy, ""},
        {"hidden reward below its level", Item("F9", "Frame", {"HIDDEN", "LEVEL_12"}), true, false, 11,
         ItemEquipeState::Locked, "جایزه مرحله 12"},
        {"hidden reward at its level", Item("F9", "Frame", {"HIDDEN", "LEVEL_12"}), true, false, 12,
         ItemEquipeState::Equip, ""},
        {"hidden, level not a number", Item("F9", "Frame", {"HIDDEN", "LEVEL_X"}), true, false, 0,
         ItemEquipeState::Buy, ""},
        {"hidden without a level", Item("F9", "Frame", {"HIDDEN"}), true, false, 0, ItemEquipeState::Buy, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player(c.signedIn, c.vip, c.level);
        // Starts with a leftover value, so the test fails if Resolve does not clear the text for
        // states other than Locked.
        std::string locked = "stale";
        EXPECT_EQ(InventoryItemStateResolver::Resolve(&c.item, &loadout, locked), c.state);
        EXPECT_EQ(locked, c.locked);
    }
    std::string locked;
    EXPECT_EQ(InventoryItemStateResolver::Resolve(nullptr, &loadout, locked), ItemEquipeState::Buy);
    auto cue = Item("INVENTORY_CUE_2", "Cue", {});
    // The same cue was Equipped with the loadout above; without a loadout it counts as not owned.
    EXPECT_EQ(InventoryItemStateResolver::Resolve(&cue, nullptr, locked), ItemEquipeState::Buy);
}

TEST(InventoryFilterEngineTest, ATabOffersItsCategoriesFlagsAndOtherTagsInOrder) {
    // CAT_A and cat_a are one category and zeta and ZETA one tag; the first spelling and label
    // win. The tab's own name, the empty tag, LEVEL_3, RARITY_GOLD and CATEGORY_X must not be
    // offered, nor anything from the cue.
    auto items = std::make_shared<std::vector<InventoryItemData>>(std::vector{
        Item("A1", "Avatar", {"AVATAR", "FEMALE", "RARITY_GOLD", "zeta", "Free"}, "CAT_B", "ب"),
        Item("A2", "avatar", {"male", "vip", "LEVEL_3", "Alpha", "ZETA", "", "cash"}, "CAT_A", "الف"),
        Item("A3", "Avatar", {"HAS_EFFECT"}, "cat_a", "دوم"),
        Item("A4", "Avatar", {}, "CATEGORY_X", "فنی"),
        Item("C1", "Cue", {"Beta"}, "CAT_C", "ج"),
    });
    InventoryFilterEngine engine(items);
    std::string got;
    // Joining values and labels into one string checks the order too: categories by key, then
    // flags in a fixed order, with MALE ahead of FEMALE although FEMALE comes first in the data,
    // then other tags sorted without regard to case. A tag without a translation, such as zeta, is
    // its own label.
    for (const auto& o : engine.GetAvailableTagFilters("AVATAR")) {
        got += o.filterValue + ":" + o.displayLabel + " ";
    }
    EXPECT_EQ(got, "CAT_A:الف CAT_B:ب MALE:مردانه FEMALE:زنانه VIP:VIP HAS_EFFECT:افکتدار Alpha:Alpha cash:پول نقد "
                   "Free:رایگان zeta:zeta ");
    EXPECT_TRUE(engine.GetAvailableTagFilters("").empty());
    EXPECT_TRUE(engine.GetAvailableTagFilters("Frame").empty());
    // Items the grid appends later are seen.
    items->push_back(Item("F1", "Frame", {"Gold"}));
    // The new item has no category, so its tag is the one option.
    ASSERT_EQ(engine.GetAvailableTagFilters("Frame").size(), 1u);
}

TEST(InventoryFilterEngineTest, ChipsWidenTheGridAndTheResultIsOrderedById) {
    // In byte order B1 would come before a, so the expected a, B1, b_2 needs a comparison that
    // ignores case. Z matches VIP and CAT_A but belongs to another tab.
    auto items = std::make_shared<std::vector<InventoryItemData>>(std::vector{
        Item("b_2", "Cue", {"VIP"}, "CAT_A"), Item("B1", "Cue", {}, "CAT_B"), Item("a", "Cue", {"Gold"}, "CAT_B"),
        Item("Z", "Frame", {"VIP"}, "CAT_A")});
    InventoryFilterEngine engine(items);
    // Filters are alternatives: one match in tags or category is enough, so VIP with gold gives
    // both items, and NOTHING beside cat_b takes none away. No filters means the whole tab, while
    // NOTHING alone gives an empty grid.
    struct Case {
        const char* tab;
        FilterSet filters;
        const char* ids;
    } cases[] = {
        {"cue", {}, "a B1 b_2"},
        {"Cue", {"vip"}, "b_2"},
        {"Cue", {"cat_b", "NOTHING"}, "a B1"},
        {"Cue", {"VIP", "gold"}, "a b_2"},
        {"Cue", {"NOTHING"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        std::string ids;
        for (const auto& i : engine.ApplyFilters(c.tab, c.filters)) {
            ids += (ids.empty() ? "" : " ") + i.id;
        }
        EXPECT_EQ(ids, c.ids);
    }
    // Opened before the call so that the warning is captured.
    engine::LogCapture log;
    EXPECT_TRUE(engine.ApplyFilters("", {}).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[InventoryFilterEngine] ApplyFilters — no current tab id."));
    EXPECT_FALSE(InventoryFilterEngine::ItemMatchesAnyFilter(nullptr, nullptr));
}

TEST(InventoryFilterEngineTest, TechnicalTagsAndPersianWords) {
    // Case does not matter, as level_3 and Category_X show. rarity_inventory is not technical
    // although INVENTORY_CUE is, and CUES is not although cue_effect is.
    struct Case {
        const char* tag;
        bool technical;
    } tags[] = {{"", true},          {"rarity_inventory", false}, {"INVENTORY_CUE", true}, {"level_3", true},
                {"Category_X", true}, {"cue_effect", true},      {"Sentence", true},      {"VIP", false},
                {"CUES", false}};
    for (const auto& c : tags) {
        EXPECT_EQ(InventoryFilterEngine::IsTechnicalTag(c.tag), c.technical) << c.tag;
    }
    // Known names are matched without regard to case or outer spaces, and a word already in
    // Persian maps to itself. An unknown word comes back unchanged, spaces included, as the padded
    // Gold shows.
    struct Word {
        const char* in;
        const char* out;
    } words[] = {{"  Coins ", "سکه"}, {"coin", "سکه"}, {"سکه", "سکه"}, {"CASH", "اسکناس"}, {" اسکناس", "اسکناس"},
                 {"Gold", "Gold"},    {" Gold ", " Gold "}, {"", ""}};
    for (const auto& w : words) {
        EXPECT_EQ(CurrencyDisplayName::ToPersian(w.in), w.out) << w.in;
    }
}

} // namespace
