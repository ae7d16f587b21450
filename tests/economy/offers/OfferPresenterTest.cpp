/*
 * Tests what happens between the decision to show an offer and its page opening.
 * OfferPresenter::Show fills the shared OfferContext at once, picks bonus items the player does
 * not own, records the showing in the frequency store and asks for the page, which needs some
 * frames to open. The base fixture provides the pages, the clock and the event log, and the class
 * here adds an inventory with owned, hidden and VIP items to choose from.
 */
#include "OfferEngineFixture.h"

#include "economy/offers/OfferBonusItems.h"

#include <set>

using namespace offertest;
using Strings = std::vector<std::string>;

namespace {

class OfferPresenterTest : public OfferEngineTest {
protected:
    void SetUp() override {
        // The base must run first: it stores an inventory of its own, and the one built here has
        // to be the later write.
        OfferEngineTest::SetUp();
        Api::Inventory inventory;
        auto item = [](const char* key, std::vector<std::string> tags) {
            Api::InventoryItemAPI i;
            i.key = key;
            i.tags = std::move(tags);
            return i;
        };
        // With AV_1 owned below, AV_2 and AV_3 are the avatars left to give away: the others are
        // VIP, hidden or without a key.
        inventory.avatar = {item("AV_1", {"AVATAR"}), item("AV_2", {"AVATAR"}), item("AV_3", {"AVATAR"}),
                            item("AV_VIP", {"AVATAR", "VIP"}), item("AV_HIDDEN", {"AVATAR", "HIDDEN"}),
                            item("", {"AVATAR"})};
        inventory.frame = {item("FR_1", {"FRAME"}), item("FR_2", {"FRAME"})};
        inventory.cue = {item("CUE_LEGEND", {"CUE", "RARITY_RARE", "RARITY_LEGENDARY"})};
        Settings::UpdateInventorySettings(inventory);
        Api::UserEquippable owned;
        owned.key = "AV_1";
        Users::UpdateEquippables(std::vector<Api::UserEquippable>{owned}, true);
    }
};

TEST_F(OfferPresenterTest, BonusItemsAreUnownedVisibleAndDistinct) {
    // Holds the picks as ordered lists, so the same two avatars in the other order count as a
    // second entry. The fixture seeds the random generator with a fixed number, which keeps the 20
    // draws repeatable.
    std::set<Strings> orders;
    for (int i = 0; i < 20; ++i) {
        Strings picked = OfferBonusItems::PickRandomAvatars(3);
        ASSERT_EQ(picked.size(), 2u);
        orders.insert(picked);
        EXPECT_EQ(std::set<std::string>(picked.begin(), picked.end()), (std::set<std::string>{"AV_2", "AV_3"}));
    }
    EXPECT_EQ(orders.size(), 2u); // both orders come up
    EXPECT_EQ(OfferBonusItems::PickRandomFrames(1).size(), 1u);
    EXPECT_TRUE(OfferBonusItems::PickRandomFrames(0).empty());
    // The first rarity tag decides.
    EXPECT_EQ(Engine::GetItemRarity("CUE_LEGEND"), ItemRarity::Rare);
    EXPECT_EQ(Engine::GetItemRarity("MISSING"), ItemRarity::Unknown);
}

TEST_F(OfferPresenterTest, ShowFillsTheContextAndAsksForThePageByName) {
    struct Case {
        OfferDisplayType type;
        const char* key;
        const char* perItem;
        bool paid;
        const char* page;
        SpecialOfferViewType view;
        size_t avatars, frames;
    };
    const Case cases[] = {
        {OfferDisplayType::FreeCoins, "RESCUE_LADDER_FREE", "", false, "FreeCoins", SpecialOfferViewType::Economic, 0, 0},
        {OfferDisplayType::SpecialOffer, "OFFER_FLASH_LEGENDARY", "CUE_LEGEND", true, "SpecialOffer",
         SpecialOfferViewType::Item, 2, 1},
        {OfferDisplayType::SpecialOffer, "OFFER_STARTER_01", "", true, "SpecialOffer", SpecialOfferViewType::Economic,
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Both resets keep the cases apart: the shown count must read 1, the paid time must be
        // absent after a free offer, and Asked must list this case's page alone.
        Store::Clear();
        events.clear();
        OfferPresenter::Show(c.type, c.key, c.paid, c.perItem);
        // The context is checked before any frame runs, because the page reads it while opening.
        EXPECT_EQ(OfferContext::OfferKey, c.key);
        EXPECT_EQ(OfferContext::PerItemKey, c.perItem);
        EXPECT_EQ(OfferContext::DisplayType, c.type);
        EXPECT_EQ(OfferContext::ViewType, c.view);
        EXPECT_EQ(OfferContext::BonusAvatars.value_or(Strings{}).size(), c.avatars);
        EXPECT_EQ(OfferContext::BonusFrames.value_or(Strings{}).size(), c.frames);
        Run(0.5);
        EXPECT_EQ(Asked(), Strings{c.page});
        EXPECT_TRUE(OfferPresenter::IsOfferDialogVisible(c.type));
        EXPECT_EQ(Store::GetShownCountEver(c.key), 1);
        // Looks at the first character, so an empty key means that no showing for the item is
        // expected.
        EXPECT_EQ(Store::WasShownForItem(c.key, "CUE_LEGEND"), *c.perItem != 0);
        EXPECT_EQ(Store::Data().GlobalLastPaidModalTimestamp.has_value(), c.paid);
        ui::UIController::CloseCurrentDialog();
        Run(0.5);
    }
}

TEST_F(OfferPresenterTest, AServerItemOfferWithoutAPerItemKeyIsAnItemOffer) {
    Api::OfferDefinition server;
    server.offerKey = "OFFER_ABANDONMENT_ALTERNATIVE";
    server.itemKey = "CUE_LEGEND";
    Settings::UpdateOfferSettings(std::vector<Api::OfferDefinition>{server});
    // The stored definition names the item, so the view is Item although the per-item key stays
    // empty, and no bonus avatars are set.
    OfferPresenter::Show(OfferDisplayType::SpecialOffer, "OFFER_ABANDONMENT_ALTERNATIVE", true, "");
    EXPECT_EQ(OfferContext::ViewType, SpecialOfferViewType::Item);
    EXPECT_EQ(OfferContext::PerItemKey, "");
    EXPECT_FALSE(OfferContext::BonusAvatars);
    OfferContext::Clear();
    EXPECT_FALSE(OfferContext::IsSet());
    // After Clear these two still read as an ordinary item offer, so IsSet is what tells whether
    // there is an offer at all.
    EXPECT_EQ(OfferContext::ViewType, SpecialOfferViewType::Item);
    EXPECT_EQ(OfferContext::DisplayType, OfferDisplayType::SpecialOffer);
    // 7 matches no display type: the presenter logs a warning and skips the offer.
    OfferPresenter::Show(static_cast<OfferDisplayType>(7), "X", true, "");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "[OfferPresenter] No UI type for display type 7 — skipping."));
}

} // namespace
