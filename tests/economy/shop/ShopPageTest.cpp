/*
 * Opens the shop dialog over a stored table of ten rows and checks what a player would see: cards
 * sorted into sections, tabs that scroll the list, and a press that ends in a popup. The fixture
 * writes the table to local storage first, because the dialog takes its rows from there when it
 * opens. Open then loads and shows the page, and the tests step the clock by hand with Frame and
 * Run before they read positions, texts or the recorded shop events. The section and price rules
 * are also checked directly, without a page.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "economy/cells/ItemCells.h"
#include "economy/shop/PurchaseNotice.h"
#include "economy/shop/ShopDialog.h"
#include "economy/shop/ShopItemScroller.h"
#include "engine/core/Paths.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/models/ShopItem.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/widgets/UITabBar.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;
namespace Api = Tavrin::Network::Api;
using economy::ShopItemScroller;
using economy::ShopSection;

namespace {

// Coin, cash and price are neighbouring ints, so swapped arguments still compile and show up only
// in the expected texts and sections.
Api::ShopItem Row(std::string key, int coin, int cash, int price, std::string name, std::vector<std::string> tags) {
    Api::ShopItem r;
    r.key = std::move(key);
    r.coin = coin;
    r.cash = cash;
    r.currency = "TOMAN";
    r.price = price;
    r.name = std::move(name);
    r.tags = std::move(tags);
    return r;
}

// A shop table out of section order, as the server may send it.
std::vector<Api::ShopItem> Table() {
    // The tests rely on places and overlaps in this table: row 8 is coin_pack_4, bundle_1 also
    // carries VIP, and coin_pack_3 also carries CASH. Reordering or retagging a row changes the
    // expected ids below.
    return {Row("coin_pack_1", 5000, 0, 29000, "سکه کوچک", {"PACK", "COIN"}),
            Row("cash_pack_1", 0, 40, 39000, "الماس کوچک", {"PACK", "CASH"}),
            Row("vip_30", 10000, 20, 149000, "اشتراک ویژه", {"VIP"}),
            Row("coin_pack_2", 12000, 0, 59000, "سکه متوسط", {"PACK", "COIN"}),
            Row("bundle_1", 30000, 80, 199000, "بسته طلایی", {"BUNDLE", "VIP"}),
            Row("cash_pack_2", 0, 120, 99000, "الماس بزرگ", {"PACK", "CASH"}),
            Row("coin_pack_3", 40000, 0, 149000, "سکه بزرگ", {"PACK", "COIN", "CASH"}),
            Row("bundle_2", 60000, 160, 349000, "بسته الماس و سکه", {"BUNDLE"}),
            Row("coin_pack_4", 100000, 0, 299000, "گنج سکه", {"PACK", "COIN"}),
            Row("cash_pack_3", 0, 300, 199000, "گنج الماس", {"PACK", "CASH"})};
}

class ShopPageTest : public PageFixture {
protected:
    // The page size is set before the base SetUp so it is in place when the fixture starts. The
    // data path must be moved before the table is stored, or the rows would be written under
    // another path. The process id keeps test processes running side by side out of each other's
    // directory, and remove_all clears what an earlier run with the same id left.
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterShopPage();
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        data = fs::temp_directory_path() / ("pool_shop_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(Table());
        economy::ShopDialog::OnShopOpened.Subscribe([this] { events.push_back("opened"); });
        economy::ShopDialog::OnItemPreviewExited.Subscribe(
            [this](const std::string& key) { events.push_back("exited:" + key); });
    }
    // Removes the dialogs a test left open, including those left by a failed assertion. They are
    // destroyed and given a frame while the data path still stands; only then is the path reset
    // and its directory deleted.
    void TearDown() override {
        for (auto* p : ui::UIController::Dialogs()) {
            if (auto* page = dynamic_cast<ui::UserInterface*>(p)) {
                engine::Object::Destroy(page->GetGameObject());
            }
        }
        Frame();
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    // Returns void because ASSERT_TRUE can only be used in a void function. The second on the
    // clock lets the opening finish before a test reads cells or positions.
    void Open() {
        page = Load<economy::ShopDialog>("Shop");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(1.0);
    }
    // Valid only between Open and the closing of the page, since it goes through the page pointer.
    ShopItemScroller& List() { return *page->itemScroller; }
    float ContentY() { return List().scrollRect->content->AnchoredPosition().y; }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/tests/economy/shop/golden/") + name, 8,
                                        60);
    }
    fs::path data;
    economy::ShopDialog* page = nullptr;
    // Openings and preview exits share one list, so a test checks their order as well as their
    // content.
    std::vector<std::string> events;
};

// PACK needs COIN or CASH beside it: PACK alone and COIN alone both give None. With several
// matches one section wins, so BUNDLE with VIP is Deals, and PACK with COIN and CASH is Coins.
TEST_F(ShopPageTest, SectionsComeFromTheTagsFirstMatchWinning) {
    const std::pair<std::vector<std::string>, ShopSection> cases[] = {
        {{}, ShopSection::None},
        {{"BUNDLE", "VIP"}, ShopSection::Deals},
        {{"VIP"}, ShopSection::VIP},
        {{"PACK", "COIN", "CASH"}, ShopSection::Coins},
        {{"CASH", "PACK"}, ShopSection::Cash},
        {{"COIN"}, ShopSection::None},
        {{"PACK"}, ShopSection::None},
    };
    for (const auto& [tags, section] : cases) {
        EXPECT_EQ(ShopItemScroller::GetShopSectionFromTAGS(tags), section) << tags.size();
    }
    // Row 8 costs 299000, which groups as 299,000 and is stored with the groups swapped as
    // 000,299.
    auto card = ShopItemScroller::FromShopRow(Table()[8]);
    EXPECT_EQ(card.realPriceText, "000,299 تومان") << "digit groups reversed for right-to-left display";
    // No item and an item without a price differ: the first gives an empty text, the second a
    // dash.
    EXPECT_EQ(economy::ShopItemCell::BuildPriceText(nullptr), "");
    card.realPriceText.clear();
    EXPECT_EQ(economy::ShopItemCell::BuildPriceText(&card), "—");
}

// The expected order is Deals, VIP, Cash, Coins, with the table's order kept inside each section.
// The badge falls on cash_pack_3 with 300 and coin_pack_4 with 100000, the largest amounts of
// their sections; the deal and VIP cards wear none.
TEST_F(ShopPageTest, CardsStandInSectionOrderKeepingTheTablesOrderAndOnlyTheBestPacksWearTheBadge) {
    Open();
    std::vector<std::string> ids;
    std::vector<std::string> best;
    for (auto* cell : List().ActiveCells()) {
        ids.push_back(cell->item->id);
        if (cell->bestValueBadge->ActiveSelf()) {
            best.push_back(cell->item->id);
        }
        EXPECT_FALSE(cell->limitedBadge->ActiveSelf());
        EXPECT_FALSE(cell->discountText->GetGameObject()->ActiveSelf());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"bundle_1", "bundle_2", "vip_30", "cash_pack_1", "cash_pack_2",
                                             "cash_pack_3", "coin_pack_1", "coin_pack_2", "coin_pack_3", "coin_pack_4"}));
    EXPECT_EQ(best, (std::vector<std::string>{"cash_pack_3", "coin_pack_4"}));
    // Cells are children of their own section's container, so the first and last cell are checked
    // against the first and last section.
    EXPECT_EQ(List().ActiveCells()[0]->GetTransform()->Parent(), List().dealsContainer.Get());
    EXPECT_EQ(List().ActiveCells()[9]->GetTransform()->Parent(), List().coinsContainer.Get());
    EXPECT_EQ(List().ActiveCells()[9]->priceText->GetText(), "000,299 تومان");
    EXPECT_EQ(List().ActiveCells()[9]->coinsAmountText->GetText(), "000,100");
    // Opening alone reports no exited item, because nothing has been selected yet.
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    Expect("shop_deals.png");
}

TEST_F(ShopPageTest, ATabScrollsSmoothlyToItsSectionAndADragStopsTheScroll) {
    Open();
    EXPECT_FLOAT_EQ(ContentY(), 0) << "the first tab is the top";
    page->tabBar->SelectTab("Cash", false);
    Frame();
    ASSERT_TRUE(List().IsScrolling());
    // Read one frame into the scroll. If the list jumped straight to its target, the later
    // position could not be greater than this one.
    const float early = ContentY();
    Run(0.5);
    EXPECT_FALSE(List().IsScrolling());
    const float cash = ContentY();
    EXPECT_GT(cash, early);
    // Index 2 is the Cash anchor, third after Deals and VIP.
    EXPECT_NEAR(cash, List().GetDesiredContentY(List().anchorRects[2].Get(), List().scrollTopPadding), 0.5);
    Expect("shop_cash.png");

    // The last section lies below the scrollable limit: clamped there.
    page->tabBar->SelectTab("Coins", false);
    Run(0.5);
    auto* content = List().scrollRect->content.Get();
    auto* view = List().scrollRect->viewport.Get();
    // The furthest scroll is the content height minus the viewport height: content of 1000 in a
    // view of 600 stops at 400.
    EXPECT_NEAR(ContentY(), content->Size().y - view->Size().y, 0.5);

    // A tab while scrolling starts again from where the list is; a drag stops it.
    page->tabBar->SelectTab("Deals", false);
    Frame();
    Frame();
    const float moving = ContentY();
    engine::PointerEventData e;
    List().OnBeginDrag(e);
    // Half a second was enough for the earlier scrolls to finish, so an unchanged position means
    // the drag ended this one.
    Run(0.5);
    EXPECT_FLOAT_EQ(ContentY(), moving);

    page->tabBar->SelectTab("Nope", false);
    // Called directly so that the unknown id reaches the list whatever the tab bar does with it.
    List().OnTabSelected("Nope");
    EXPECT_TRUE(log->Contains("ShopItemScroller: No anchor for tabId='Nope'"));
}

TEST_F(ShopPageTest, PressingACardSaysBuyingIsNotAvailableAndTheLastSelectionIsReportedAtDestroy) {
    Open();
    // Index 4 is cash_pack_2, after two bundles, one VIP card and the first cash pack.
    auto* cell = List().ActiveCells()[4];
    cell->OnButtonClicked();
    Run(1.0);
    EXPECT_EQ(page->LastSelectedItemKey(), "cash_pack_2");
    EXPECT_EQ(List().SelectedCell(), cell);
    ASSERT_TRUE(ui::UIController::IsDialogShowing("OkPopup"));
    ui::UIController::CloseDialog("OkPopup");
    Run(0.6);
    page->Close();
    Run(1.0);
    // The page has been closed, so the pointer is dropped and only the recorded events are read.
    // The selected key is reported at this point, not when the card was pressed.
    page = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "exited:cash_pack_2"}));
}

TEST_F(ShopPageTest, WithoutAShopTableTheListIsEmptyAndTheFirstTabStillSelected) {
    // Replaces the table stored by SetUp, and must come before Open for the dialog to find none.
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(std::nullopt);
    Open();
    EXPECT_TRUE(List().ActiveCells().empty());
    EXPECT_EQ(page->tabBar->CurrentTabId(), "Deals");
}

} // namespace
