/*
 * Checks what the VIP offer page shows for the different sources of its price, and how the banner
 * leads to it. Each test arranges the stored shop table, the inventory and the offer context first
 * and opens the page afterwards, because the page takes its values from them when it is shown. The
 * fixture keeps this stored data in a temporary directory of its own and clears the shared offer
 * context and user after each test. The checks read the widgets' texts and visibility, and one
 * compares the whole page with a stored picture.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "economy/offers/OfferContext.h"
#include "economy/vipoffer/VIPOfferDialog.h"
#include "economy/vipoffer/VIPOfferView.h"
#include "engine/core/Paths.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/models/ShopItem.h"
#include "foundation/models/User.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/auth/Authenticator.h"
#include "tests/economy/inventory/InventoryLocalCatalogue.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;
namespace Api = Tavrin::Network::Api;
using economy::VIPOfferDialog;
using Tavrin::OfferEngine::OfferContext;
using Tavrin::OfferEngine::OfferDisplayType;
using Tavrin::OfferEngine::SpecialOfferViewType;

namespace {

// The one shop row these tests use. The price is the only thing a caller chooses, and the tests
// pass 149,000.
Api::ShopItem VipRow(int price) {
    Api::ShopItem r;
    r.key = "vip_30";
    r.coin = 10000;
    r.cash = 20;
    r.currency = "TOMAN";
    r.price = price;
    r.name = "اشتراک ویژه";
    r.tags = {"VIP"};
    return r;
}

class VIPOfferPageTest : public PageFixture {
protected:
    void SetUp() override {
        // The size is set before the base SetUp so that it is there when the base builds the
        // page's surroundings.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterVIPOfferPage();
        // The process id keeps test processes running side by side out of each other's data. The
        // directory is emptied first in case an earlier process with the same id left one behind.
        data = fs::temp_directory_path() / ("pool_vipoffer_" + std::to_string(::getpid()));
        fs::remove_all(data);
        // The path is redirected before the catalogue and the shop row are stored, so they land in
        // the temporary directory.
        engine::Paths::SetPersistentDataPath(data);
        inventorytest::StoreCatalogue(10);
        foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(std::vector<Api::ShopItem>{VipRow(149000)});
        VIPOfferDialog::OnOfferClosed.Subscribe([this] { ++closedEvents; });
    }
    void TearDown() override {
        for (auto* p : ui::UIController::Dialogs()) {
            if (auto* pg = dynamic_cast<ui::UserInterface*>(p)) {
                engine::Object::Destroy(pg->GetGameObject());
            }
        }
        // The banner is not a dialog, so the loop above does not reach it.
        if (banner) {
            engine::Object::Destroy(banner);
        }
        // One frame runs after the destroys and before the context, the user and the paths they
        // may still use are reset.
        Frame();
        OfferContext::Clear();
        Tavrin::Network::Auth::Authenticator::Reset();
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    // Loads a new page and shows it, then runs a second of frames so that it has bound its data
    // before a test reads it. The shop table and the context must be set before this call.
    void Open() {
        page = Load<VIPOfferDialog>("VIPOffer");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(1.0);
        ASSERT_TRUE(page->Bound());
    }
    void Context(const char* key) {
        OfferContext::Set(key, "", OfferDisplayType::VIPOffer, SpecialOfferViewType::Economic, std::nullopt,
                          std::nullopt);
    }
    economy::VIPOfferView& View() { return *page->view; }
    // A missing widget reads as "(none)", which keeps it apart from a widget whose text is empty;
    // the price tests rely on an empty text meaning no price.
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->GetText() : "(none)"; }
    // Looks at the whole chain of parents, so a text inside a hidden group counts as hidden.
    static bool Shown(const engine::Ref<engine::Text>& t) { return t && t->GetGameObject()->ActiveInHierarchy(); }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer,
                                        std::string(POOL_SOURCE_DIR "/tests/economy/vipoffer/golden/") + name, 8, 60);
    }
    fs::path data;
    VIPOfferDialog* page = nullptr;
    engine::GameObject* banner = nullptr;
    int closedEvents = 0;
};

TEST_F(VIPOfferPageTest, WithoutAnOfferTheShopsVipItemInPersianWithBothGrids) {
    Open();
    EXPECT_EQ(Text(View().titleText), "پیشنهاد VIP");
    EXPECT_EQ(Text(View().descriptionText), "با اشتراک VIP جایزه‌ها و امکانات ویژه را باز کنید!");
    EXPECT_EQ(Text(View().vipDaysText), "خرید <color=yellow>30 روز</color> اشتراک VIP");
    // The groups of digits stand in reversed order in the string: 149000 is expected as 000,149,
    // followed by the Persian word for the currency.
    EXPECT_EQ(Text(View().priceText), "<size=1.5em>000,149 تومان</size><br><color=yellow>دریافت فوری</color>");
    EXPECT_FALSE(Shown(View().standaloneValueText));
    EXPECT_FALSE(View().discountObject->ActiveSelf());
    // Cues 5 and 10 and no avatar or frame carry "VIP"; two emote and two sentence packs.
    EXPECT_EQ(View().equippablesGrid->Count(), 2);
    EXPECT_EQ(View().chatEmotesGrid->Count(), 4);
    EXPECT_EQ(View().equippablesGrid->Icons()[0]->ItemKey(), "INVENTORY_CUE_005");
    std::vector<std::string> keys;
    for (const auto& icon : View().chatEmotesGrid->Icons()) {
        // Key and name are joined so that one comparison covers the item, its label and the order:
        // emotes first, then sentences.
        keys.push_back(icon->ItemKey() + ":" + Text(icon->nameText));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"INVENTORY_EMOTE_001:شکلک‌های شاد", "INVENTORY_EMOTE_002:شکلک‌های تند",
                                             "INVENTORY_SENTENCE_001:جمله‌های تشویق",
                                             "INVENTORY_SENTENCE_002:جمله‌های دوستانه"}));
    Expect("vip_offer.png");
}

TEST_F(VIPOfferPageTest, OfferPricesFromTheDefinitionOrTheShopItem) {
    struct Case {
        const char* key;
        bool vipShopItem;
        int days;
        const char* price;
        bool standalone;
        // An empty text stands for no discount badge and also skips the check of the shop price.
        const char* discount;
    } cases[] = {
        // discount 0: the definition's price snapped to a price point
        {"OFFER_SOCIAL_REFILL_VIP", true, 7, "<size=1.5em>000,49 تومان</size><br><color=yellow>دریافت فوری</color>",
         false, ""},
        // discount 20 off the shop item's 149,000
        {"OFFER_VIP_UPSELL_BUYER", true, 30, "<size=1.5em>000,119 تومان</size><br><color=yellow>دریافت فوری</color>",
         true, "20%<br>تخفیف"},
        // discount 20 and nothing to take it off: no price
        {"OFFER_VIP_UPSELL_BUYER", false, 30, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The table is written anew for each case, since the row stored by SetUp or by the case
        // before would otherwise still be there.
        foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(
            c.vipShopItem ? std::vector<Api::ShopItem>{VipRow(149000)} : std::vector<Api::ShopItem>{});
        Context(c.key);
        Open();
        EXPECT_EQ(Text(View().vipDaysText), "خرید <color=yellow>" + std::to_string(c.days) + " روز</color> اشتراک VIP");
        // In the second case 20 percent of 149,000 is 29,800, which leaves 119,200, and the page
        // shows the price point 119,000. In the first the definition's own 49,000 wins although
        // the shop has a VIP row.
        EXPECT_EQ(Text(View().priceText), c.price);
        EXPECT_EQ(Shown(View().standaloneValueText), c.standalone);
        EXPECT_EQ(View().discountObject->ActiveSelf(), std::string(c.discount) != "");
        if (*c.discount) {
            EXPECT_EQ(Text(View().discountText), c.discount);
            EXPECT_EQ(Text(View().standaloneValueText), "قیمت در فروشگاه <size=1.5em>000,149 تومان</size>");
        }
        // The second of frames lets the closing finish and its event fire before the next page is
        // opened.
        page->Close();
        Run(1.0);
        page = nullptr;
    }
    // One closing event for each of the three cases, no more and no fewer.
    EXPECT_EQ(closedEvents, 3);
}

TEST_F(VIPOfferPageTest, APageShownAgainShowsThePriceOfThatShowing) {
    Context("OFFER_VIP_UPSELL_BUYER");
    Open();
    EXPECT_EQ(Text(View().titleText), "پیشنهاد VIP");
    // Without a price in the first showing, the empty price checked later would prove nothing.
    ASSERT_NE(Text(View().priceText), "");
    // The same page object is hidden and shown again, not loaded anew, so texts from the first
    // showing are still in its widgets and have to be replaced.
    page->GetGameObject()->SetActive(false);
    OfferContext::Clear();
    // No table at all, as opposed to the empty table in the price cases.
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(std::nullopt);
    page->GetGameObject()->SetActive(true);
    Run(0.5);
    EXPECT_EQ(Text(View().priceText), "") << "no shop table: no price, not the last one";
    EXPECT_EQ(Text(View().vipDaysText), "خرید <color=yellow>30 روز</color> اشتراک VIP");
}

TEST_F(VIPOfferPageTest, EmptyChatListsHideTheirGridAndThePriceButtonSaysBuyingIsNotAvailable) {
    // A copy of the stored settings is changed and written back before the page opens; SetUp has
    // stored a catalogue, so there is a value to copy.
    auto inv = *foundation::LocalDB::Queries::Settings::GetInventorySettings();
    inv.emote.clear();
    inv.sentence.clear();
    foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inv);
    Open();
    EXPECT_FALSE(View().chatEmotesGrid->root->GetGameObject()->ActiveSelf());
    EXPECT_EQ(View().chatEmotesGrid->Count(), 0);
    // The handler is called directly, without a pointer. It answers with a message popup.
    View().purchaseButton->onClick.Invoke();
    Run(1.0);
    EXPECT_TRUE(ui::UIController::IsDialogShowing("OkPopup"));
}

TEST_F(VIPOfferPageTest, TheBannerHidesItsButtonForVipPlayersAndOpensThePageForOthers) {
    namespace Auth = Tavrin::Network::Auth;
    auto user = std::make_shared<Tavrin::Network::Models::User>();
    user->IsVIP = true;
    // The user is a VIP before the banner exists, so this checks the banner's first state and the
    // next step its reaction to a change.
    Auth::Authenticator::SetUser(user);
    banner = engine::ContentCatalogue::Shared().Instantiate("VIPProposalBanner");
    ASSERT_TRUE(banner);
    auto* panel = banner->GetComponent<economy::VIPProposalBannerPanel>();
    // The banner gets one frame to start before its button is looked at.
    Frame();
    EXPECT_FALSE(panel->showVipPanelButton->GetGameObject()->ActiveSelf());
    Auth::Authenticator::UpdateUserVipStatus(false);
    // No frame runs between the status change and this check, so the banner has to react within
    // the call.
    EXPECT_TRUE(panel->showVipPanelButton->GetGameObject()->ActiveSelf());
    panel->showVipPanelButton->onClick.Invoke();
    Run(1.0);
    EXPECT_TRUE(ui::UIController::IsDialogShowing("VIPOffer"));
}

} // namespace
