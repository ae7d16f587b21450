/*
 * Drives the special offer dialog and its lobby button through the page framework, checking texts,
 * visibility, events and golden pictures. A test stores a cycle with Cycle, may set an offer in
 * OfferContext, and then opens the page, which reads both when it is shown; the context therefore
 * has to be set before Open. Time passes through Run and Frame or by advancing the fixture's
 * clock, and the button notices a change of phase at its next refresh. TearDown destroys the
 * objects before it takes away the data they read.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "SpecialOfferFixture.h"
#include "economy/inventory/InventoryPreviewViews.h"
#include "economy/offers/OfferContext.h"
#include "economy/specialoffer/SpecialOfferButton.h"
#include "economy/specialoffer/SpecialOfferDialog.h"
#include "economy/specialoffer/SpecialOfferView.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/auth/Authenticator.h"
#include "tests/economy/inventory/InventoryLocalCatalogue.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;
using economy::SpecialOfferData;
using economy::SpecialOfferDialog;
using Tavrin::OfferEngine::OfferContext;
using Tavrin::OfferEngine::OfferDisplayType;
using Tavrin::OfferEngine::SpecialOfferViewType;

namespace {

// Cycle counts back from this moment and SetUp puts the clock at it, so both must use the same
// value for hoursAgo to be true.
constexpr std::int64_t Start = 1767000000000;

class SpecialOfferPageTest : public PageFixture {
protected:
    // The components are registered before any template is loaded, and the data path is set before
    // the shop and inventory are stored, so those land in the test's own folder.
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        clock.SetUtcUnixMs(Start);
        economy::RegisterSpecialOfferPage();
        economy::RegisterSpecialOfferButton();
        data = fs::temp_directory_path() / ("pool_specialoffer_page_" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Paths::SetPersistentDataPath(data);
        engine::Prefs::UseFile(data / "prefs.json");
        foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(specialoffertest::TierShop());
        inventorytest::StoreCatalogue(20);
        // StoreCatalogue has just written the inventory, so there is a value to dereference. The
        // row is added to a copy and the whole inventory stored again, which keeps the other
        // entries. The item offer's text needs this cue effect for its name.
        auto inv = *foundation::LocalDB::Queries::Settings::GetInventorySettings();
        inv.cueEffect.push_back(inventorytest::Row("INVENTORY_CUE_EFFECT_010", "CASH", 100, 20, "ابر سفید", "افکت",
                                                   "INVENTORY_CUE_EFFECT", {"CONSUMABLE"}));
        foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inv);
        SpecialOfferDialog::OnOfferClosed.Subscribe([this] { ++closedEvents; });
    }
    // Pages and the button are destroyed and one frame is run while their context, preferences and
    // folder still exist. A test that has already destroyed its button must set it to null, or it
    // would be destroyed again here.
    void TearDown() override {
        for (auto* p : ui::UIController::Dialogs()) {
            if (auto* pg = dynamic_cast<ui::UserInterface*>(p)) {
                engine::Object::Destroy(pg->GetGameObject());
            }
        }
        if (button) {
            engine::Object::Destroy(button->GetGameObject());
        }
        Frame();
        OfferContext::Clear();
        engine::Prefs::DeleteAll();
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    // A stored cycle that began `hoursAgo` with these values.
    void Cycle(double hoursAgo, int discount, int coinTier, int cashTier) {
        const auto start = engine::DateTime::FromUnixMs(Start - std::int64_t(hoursAgo * 3600000));
        engine::Prefs::SetString(SpecialOfferData::PrefsKeyPhaseStart, start.ToRoundTrip());
        engine::Prefs::SetInt(SpecialOfferData::PrefsKeyDiscount, discount);
        engine::Prefs::SetInt(SpecialOfferData::PrefsKeyCoinTier, coinTier);
        engine::Prefs::SetInt(SpecialOfferData::PrefsKeyCashTier, cashTier);
        // Comes after the preferences are written, so the next question starts from these values
        // and not from a cycle evaluated earlier.
        SpecialOfferData::ResetForTests();
    }
    void Open() {
        page = Load<SpecialOfferDialog>("SpecialOffer");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        // One second lets the page open. The clock runs on with it, so a countdown read after Open
        // is slightly below the stored remainder.
        Run(1.0);
    }
    economy::SpecialOfferView& View() { return *page->view; }
    // A missing reference gives a readable mismatch in the comparison where a direct call would
    // crash.
    std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->GetText() : "(none)"; }
    // Takes the parents into account, so a text inside a hidden container counts as not shown even
    // if its own object is active.
    bool Shown(const engine::Ref<engine::Text>& t) { return t && t->GetGameObject()->ActiveInHierarchy(); }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(
            *renderer, std::string(POOL_SOURCE_DIR "/tests/economy/specialoffer/golden/") + name, 8, 80);
    }
    fs::path data;
    SpecialOfferDialog* page = nullptr;
    economy::SpecialOfferButton* button = nullptr;
    int closedEvents = 0;
};

// With both tiers at 0 the two 29,000 packs make 58,000, and 20% off leads to 49,000, a saving of
// 16%.
TEST_F(SpecialOfferPageTest, FromTheLobbyTheRandomBundleWithItsSteppersAndCountdown) {
    Cycle(12.5, 20, 0, 0);
    Open();
    ASSERT_TRUE(page->Bound());
    EXPECT_TRUE(View().economicViewContainer->ActiveSelf());
    EXPECT_FALSE(View().itemViewContainer->ActiveSelf());
    EXPECT_EQ(Text(View().titleText), "بسته دلخواه");
    EXPECT_EQ(Text(View().coinAmountText), "000,4");
    EXPECT_EQ(Text(View().cashAmountText), "40");
    EXPECT_EQ(Text(View().priceText), "<size=1.5em>000,49 تومان</size><br>دریافت فوری");
    EXPECT_EQ(Text(View().standaloneValueText), "قیمت در فروشگاه<br><size=1.5em>000,58 تومان</size>");
    EXPECT_EQ(Text(View().discountText), "16%<br>تخفیف");
    // 48 less 12.5 hours is 35:30:00, and opening the page takes about a second of that. Only the
    // first digit of the seconds is compared, so 50 to 59 all pass.
    EXPECT_EQ(Text(View().timerText).rfind("35 ساعت و 29 دقیقه و 5", 0), 0u) << Text(View().timerText);
    EXPECT_FALSE(View().bonusItemsRoot->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Shown(View().bonusInfoText));
    EXPECT_FALSE(View().coinMinusButton->Interactable()) << "the first tier";
    EXPECT_TRUE(View().coinPlusButton->Interactable());
    EXPECT_EQ(View().coinParticles->rateOverTime, 5.0f);
    Expect("special_offer_economic.png");

    // A minus at the first tier changes nothing; a plus steps the tier, its price and the particles.
    View().coinMinusButton->onClick.Invoke();
    EXPECT_EQ(Text(View().coinAmountText), "000,4");
    page->OnCoinPlus();
    page->OnCoinPlus();
    EXPECT_EQ(Text(View().coinAmountText), "000,15");
    // Two steps reach the third coin pack at 79,000, and the 29,000 cash pack makes 108,000.
    EXPECT_EQ(Text(View().standaloneValueText), "قیمت در فروشگاه<br><size=1.5em>000,108 تومان</size>");
    EXPECT_TRUE(View().coinMinusButton->Interactable());
    // Three of the five calls go from 15,000 to the last tier at 125,000; the other two must
    // change nothing.
    for (int i = 0; i < 5; ++i) {
        page->OnCoinPlus();
    }
    EXPECT_EQ(Text(View().coinAmountText), "000,125");
    EXPECT_FALSE(View().coinPlusButton->Interactable()) << "the last tier";
    EXPECT_EQ(View().coinParticles->rateOverTime, 20.0f);
}

// The context names the cue and two lists of bonus items, and the page shows the item container in
// place of the economic one. The two avatars and one frame make the three children expected under
// the bonus root.
TEST_F(SpecialOfferPageTest, AnItemOfferShowsItsCueEffectChargesAndBonusItems) {
    Cycle(1, 20, 0, 0);
    OfferContext::Set("OFFER_OPPONENT_CUE_MATCH", "INVENTORY_CUE_018", OfferDisplayType::SpecialOffer,
                      SpecialOfferViewType::Item, std::vector<std::string>{"INVENTORY_AVATAR_001", "INVENTORY_AVATAR_002"},
                      std::vector<std::string>{"INVENTORY_FRAME_001"});
    Open();
    ASSERT_TRUE(page->Bound());
    EXPECT_FALSE(View().economicViewContainer->ActiveSelf());
    EXPECT_TRUE(View().itemViewContainer->ActiveSelf());
    EXPECT_EQ(Text(View().titleText), "لجندری آیتم");
    EXPECT_EQ(Text(View().cueNameText), "چوب زمرد");
    EXPECT_EQ(Text(View().cueEffectCountText), "20 افکت <color=yellow>ابر سفید</color>");
    EXPECT_EQ(Text(View().bonusInfoText), "1 فریم و 2 آواتار اشانتیون!");
    EXPECT_EQ(View().bonusItemsRoot->GetTransform()->ChildCount(), 3);
    // Hidden through its container, which is why Shown is asked and not the text's own active
    // flag.
    EXPECT_FALSE(Shown(View().coinAmountText));
    EXPECT_FALSE(View().coinParticles->GetGameObject()->ActiveSelf());
    EXPECT_EQ(SpecialOfferDialog::ResolveLogoKey(*page->data), "INVENTORY_CUE_018");
    Expect("special_offer_item.png");

    page->Close();
    // Closing takes time, so the context and the event are checked only after a second. The page
    // pointer is then dropped, as the dialog is closed.
    Run(1.0);
    EXPECT_FALSE(OfferContext::IsSet()) << "a close hands the context back";
    EXPECT_EQ(closedEvents, 1);
    page = nullptr;
}

// The same page object is hidden and shown again with another offer set in between. If it loaded
// its offer only once, the title would still be that of the starter offer. The 15,000 coins come
// with the new offer, since the stored cycle's coin tier 0 would give 4,000.
TEST_F(SpecialOfferPageTest, APageShownAgainLoadsTheOfferOfThatShowing) {
    Cycle(1, 20, 0, 0);
    OfferContext::Set("OFFER_STARTER_01", "", OfferDisplayType::SpecialOffer, SpecialOfferViewType::Economic,
                      std::nullopt, std::nullopt);
    Open();
    EXPECT_EQ(Text(View().titleText), "بسته شروع");
    page->GetGameObject()->SetActive(false);
    OfferContext::Set("OFFER_WELCOME_BACK", "", OfferDisplayType::SpecialOffer, SpecialOfferViewType::Economic,
                      std::nullopt, std::nullopt);
    page->GetGameObject()->SetActive(true);
    Run(0.5);
    EXPECT_EQ(Text(View().titleText), "خوش برگشتی!");
    EXPECT_EQ(Text(View().coinAmountText), "000,15");
}

// Fifty hours is 2 into the cooldown, when no active time remains to count down. FormatTimer is
// then called directly with more than 48 hours: hours run past 99 without turning into days, and
// minutes and seconds are padded to two digits, so 130 hours and 61 seconds read 130, 01 and 01.
TEST_F(SpecialOfferPageTest, TheCountdownInTheCooldownAndWithTheClockSetBack) {
    Cycle(50, 20, 0, 0);
    OfferContext::Set("OFFER_STARTER_01", "", OfferDisplayType::SpecialOffer, SpecialOfferViewType::Economic,
                      std::nullopt, std::nullopt);
    Open();
    EXPECT_FALSE(Shown(View().timerText)) << "no row of zeros in the cooldown";
    EXPECT_EQ(SpecialOfferDialog::FormatTimer(std::chrono::hours(130) + std::chrono::seconds(61)),
              "130 ساعت و 01 دقیقه و 01 ثانیه تا پایان ");
}

// Storing nullopt takes away the table that SetUp wrote, so the random bundle cannot be priced.
// The dialog closes itself within the second that Open runs, and the pointer is dropped for that
// reason.
TEST_F(SpecialOfferPageTest, AnOfferThatCannotBePricedClosesInsteadOfShowingFree) {
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(std::nullopt);
    Cycle(1, 20, 0, 0);
    Open();
    EXPECT_TRUE(log->Contains("[SpecialOffer] The offer has no price — closing dialog."));
    EXPECT_FALSE(ui::UIController::IsDialogShowing("SpecialOffer"));
    page = nullptr;
}

// The click leads to an OkPopup, looked for after a second so that it has time to appear.
TEST_F(SpecialOfferPageTest, ThePriceButtonSaysBuyingIsNotAvailable) {
    Cycle(1, 20, 0, 0);
    Open();
    View().purchaseButton->onClick.Invoke();
    Run(1.0);
    EXPECT_TRUE(ui::UIController::IsDialogShowing("OkPopup"));
}

// The prices fix where the tiers change: 169,000 is still tier 1 and 179,000 is tier 2, while
// 449,000 and above give 3. A price of 0 gives the lowest tier, not an error.
TEST_F(SpecialOfferPageTest, BundleTiersOfThePriceAndParticleRates) {
    const std::pair<int, int> cases[] = {{29000, 1}, {0, 1}, {149000, 1}, {169000, 1}, {179000, 2}, {449000, 3},
                                         {1099000, 3}, {2000000, 3}, {35000, 1}};
    for (const auto& [price, tier] : cases) {
        EXPECT_EQ(SpecialOfferDialog::ResolveBundleTier(price), tier) << price;
    }
}

TEST_F(SpecialOfferPageTest, TheLobbyButtonFollowsTheCycle) {
    Cycle(47.9995, 24, 0, 0); // 1.8 seconds of the active phase left
    auto* go = engine::CreateUiObject("OfferButton", nullptr);
    // The object stays inactive while its references are filled in by hand, so the button does not
    // start work before they are set.
    go->SetActive(false);
    button = go->AddComponent<economy::SpecialOfferButton>();
    auto* badge = engine::CreateUiObject("Badge", go);
    button->_discountCtaObject = engine::Ref<engine::GameObject>(badge);
    button->_discountCtaText = engine::Ref<engine::Text>(badge->AddComponent<engine::Text>());
    button->_timerText = engine::Ref<engine::Text>(engine::CreateUiObject("Timer", go)->AddComponent<engine::Text>());
    auto* art = go->AddComponent<engine::Image>();
    button->_dimTarget = engine::Ref<engine::Graphic>(art);
    go->SetActive(true);
    Frame();
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(button->_discountCtaText->GetText(), "<size=1.5em>24%</size><br>تخفیف");
    EXPECT_FALSE(button->_timerText->GetGameObject()->ActiveSelf());
    // The active phase ends after 1.8 seconds, and the rest of the 2.5 leaves room for the next
    // refresh to notice it. The badge then gives way to the timer and the image is dimmed to half.
    Run(2.5);
    EXPECT_FALSE(badge->ActiveSelf()) << "the cooldown began within a second";
    EXPECT_EQ(art->color.r, 0.5f);
    EXPECT_TRUE(button->_timerText->GetGameObject()->ActiveSelf());
    EXPECT_NE(button->_timerText->GetText().find("مانده تا پیشنهاد بعدی"), std::string::npos);

    // Signing out forgets the cycle; the next refresh starts a new one, active again.
    Tavrin::Network::Auth::Authenticator::OnUserSignedOut.Raise();
    // Checked before time moves on, because the next refresh stores a new cycle under the same
    // key. The 1.1 seconds that follow are just over one refresh interval.
    EXPECT_FALSE(engine::Prefs::HasKey(SpecialOfferData::PrefsKeyPhaseStart));
    Run(1.1);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_TRUE(engine::Prefs::HasKey(SpecialOfferData::PrefsKeyPhaseStart));
}

} // namespace

namespace {

// Uses the button's real template, where the test above wires one by hand, so it also covers the
// references the template holds. The button is placed under a canvas of its own so that it can be
// drawn for the golden.
TEST_F(SpecialOfferPageTest, TheLobbyButtonsTemplateShowsTheBadgeAndThenTheCooldown) {
    Cycle(10, 22, 0, 0);
    auto* screen = engine::CreateUiObject("Screen", nullptr);
    screen->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::ContentCatalogue::Shared().Instantiate("SpecialOfferButton", screen);
    ASSERT_TRUE(go);
    button = go->GetComponent<economy::SpecialOfferButton>();
    ASSERT_TRUE(button);
    Frame();
    Frame();
    EXPECT_TRUE(button->_availableStateObject->ActiveSelf());
    EXPECT_EQ(button->_discountCtaText->GetText(), "<size=1.5em>22%</size><br>تخفیف");
    EXPECT_EQ(button->Text()->GetText(), "<size=1.8em><b>پیشنهاد ویژه </b></size>\nمدت محدود، همین حالا!");
    Expect("special_offer_button.png");
    // Ten stored hours and 40 more make 50, which is 2 into the cooldown. The jump alone changes
    // nothing on screen; the run after it gives the button its refresh.
    clock.Advance(40 * 3600.0); // into the cooldown
    Run(1.1);
    EXPECT_TRUE(button->_cooldownStateObject->ActiveSelf());
    EXPECT_FALSE(button->_discountCtaObject->ActiveSelf());
    EXPECT_TRUE(button->_timerText->GetGameObject()->ActiveSelf());
    engine::Object::Destroy(screen);
    // The button went with its parent screen, so the pointer is cleared to keep TearDown from
    // destroying it a second time.
    button = nullptr;
}

} // namespace
