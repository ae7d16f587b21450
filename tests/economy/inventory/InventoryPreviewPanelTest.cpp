/*
 * Checks what the preview panel shows and which request a press raises, using a small UI tree
 * built by hand. SetUp loads two currencies, wires title, icon and button under an inactive root,
 * activates it, and turns the three request events into strings in pressed. A test shows an item,
 * hands over texts or amounts, sets the state, then reads back label, icon and button. Currencies
 * and the signed-in user are process-wide, so TearDown resets both.
 */
#include "economy/inventory/InventoryPreviewPanel.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "foundation/dialogs/MyButton.h"
#include "net/auth/Authenticator.h"

#include <gtest/gtest.h>

namespace {

using namespace economy;
using Qarn::Economy::Configuration;
using Qarn::Economy::Economy;
using Tavrin::Network::Auth::Authenticator;

class InventoryPreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Economy::Reset();
        std::vector<Qarn::Economy::CurrencyDefinition> list{{"COIN", "Coin", 20000000, 0, false},
                                                            {"CASH", "Cash", 200000, 0, false}};
        // Has to come before a test calls Item, which looks the currency up by id to build the
        // price.
        Configuration::Load().UpdateCurrencies(&list);
        root = engine::CreateUiObject("Preview", nullptr);
        // The root stays inactive until title, icon, button and the button's label exist, so
        // activation finds the panel fully wired.
        root->SetActive(false);
        panel = root->AddComponent<InventoryPreviewPanel>();
        panel->titleText = engine::CreateUiObject("Title", root)->AddComponent<engine::Text>();
        auto* icon = engine::CreateUiObject("Currency", root);
        panel->currencyIcon = icon->AddComponent<engine::Image>();
        auto* button = engine::CreateUiObject("Action", root);
        panel->actionButton = button->AddComponent<Zolt::UI::Controller::Example::MyButton>();
        engine::CreateUiObject("Label", button)->AddComponent<engine::Text>();
        root->SetActive(true);
        panel->BuyRequested.Subscribe([this](const InventoryItemData& i) { pressed.push_back("buy " + i.id); });
        panel->EquipRequested.Subscribe([this](const InventoryItemData& i) { pressed.push_back("equip " + i.id); });
        panel->VIPRequested.Subscribe([this](const InventoryItemData& i) { pressed.push_back("vip " + i.id); });
    }
    void TearDown() override {
        engine::Object::Destroy(root);
        Authenticator::Reset();
        Economy::Reset();
    }
    static void Vip(bool vip) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->IsVIP = vip;
        Authenticator::SetUser(user);
    }
    // Gives all items the same title, so whatever follows it in an expected title was added by the
    // panel.
    static InventoryItemData Item(const char* id, const char* type, const char* currency, int price,
                                  std::vector<std::string> tags = {}) {
        InventoryItemData item;
        item.id = id;
        item.type = type;
        item.title = "نام";
        item.price = Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(std::string(currency)), price);
        item.tags = std::move(tags);
        return item;
    }
    std::string ButtonText() { return panel->actionButton->Text()->GetText(); }
    bool ButtonOn() { return panel->actionButton->Button()->Interactable(); }

    // Declared before app because members are built in declaration order and app takes its
    // address.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::GameObject* root = nullptr;
    InventoryPreviewPanel* panel = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(InventoryPreviewPanelTest, EachStateSetsTheButtonAndWhatAPressAsks) {
    auto item = Item("INVENTORY_CUE_2", "Cue", "COIN", 1500);
    panel->Show(&item);
    panel->SetLockedLevelText("جایزه مرحله 12");
    panel->SetReplenishPriceText("20 افکت 50 سکه");
    // The icon is expected for the two states that name a price, Buy and Replenish. 1500 appears
    // as 500,1, with its thousands groups in reverse order. Replenish raises the buy event, and an
    // empty press means that no event may fire.
    struct Case {
        ItemEquipeState state;
        const char* text;
        bool on, icon;
        const char* press;
    } cases[] = {
        {ItemEquipeState::Buy, "خرید با 500,1 سکه", true, true, "buy INVENTORY_CUE_2"},
        {ItemEquipeState::Equip, "استفاده", true, false, "equip INVENTORY_CUE_2"},
        {ItemEquipeState::Equipped, "در حال استفاده", false, false, ""},
        {ItemEquipeState::Locked, "جایزه مرحله 12", false, false, ""},
        {ItemEquipeState::VIP, "خرید اشتراک VIP", true, false, "vip INVENTORY_CUE_2"},
        {ItemEquipeState::VIPFree, "کاربر VIP ، نامحدود!", false, false, ""},
        {ItemEquipeState::Replenish, "شارژ 20 افکت 50 سکه", true, true, "buy INVENTORY_CUE_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pressed.clear();
        panel->SetEquippedState(c.state);
        EXPECT_EQ(ButtonText(), c.text);
        EXPECT_EQ(ButtonOn(), c.on);
        EXPECT_EQ(panel->currencyIcon->GetGameObject()->ActiveSelf(), c.icon);
        // Pressed in the disabled states as well: a button that is not interactable must leave the
        // list empty.
        panel->actionButton->Button()->Press();
        EXPECT_EQ(pressed, c.press[0] ? std::vector<std::string>{c.press} : std::vector<std::string>{});
    }
}

TEST_F(InventoryPreviewPanelTest, TitlesAndBuyTextsFollowTheKindOfItem) {
    auto pack = Item("INVENTORY_EMOTE_1", "Emote", "COIN", 1500, {"CONSUMABLE"});
    pack.packSize = 10;
    auto effectCue = Item("INVENTORY_CUE_009", "Cue", "CASH", 40);
    effectCue.effectPackKey = "INVENTORY_CUE_EFFECT_001";
    auto frame = Item("INVENTORY_FRAME_4", "Frame", "CASH", 8);
    // The amount reaches the title in two cases: a consumable for a player without VIP, where even
    // 0 is printed, and a cue with an effectPackKey, where 0 becomes an inactive-effect note and
    // 12 a charge count. The frame is given 3 and ignores it. A consumable's buy text also starts
    // with packSize, here 10.
    struct Case {
        const char* name;
        InventoryItemData item;
        bool vip;
        int amount;
        const char* title;
        const char* buy;
    } cases[] = {
        {"pack, not VIP", pack, false, 0, "نام (0 بار قابل استفاده)", "10 بار استفاده — با 500,1 سکه"},
        {"pack, VIP", pack, true, 7, "نام", "10 بار استفاده — با 500,1 سکه"},
        {"effect cue without charges", effectCue, false, 0, "نام (افکت غیرفعال)", "خرید با 40 اسکناس"},
        {"effect cue with charges", effectCue, false, 12, "نام (12 شارژ افکت)", "خرید با 40 اسکناس"},
        {"frame", frame, false, 3, "نام", "خرید با 8 اسکناس"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vip(c.vip);
        panel->Show(&c.item);
        panel->SetConsumableAmount(c.amount);
        panel->SetEquippedState(ItemEquipeState::Buy);
        EXPECT_EQ(panel->titleText->GetText(), c.title);
        EXPECT_EQ(ButtonText(), c.buy);
    }
    panel->Clear();
    EXPECT_EQ(panel->CurrentItem(), nullptr);
    EXPECT_EQ(panel->titleText->GetText(), "");
    EXPECT_FALSE(ButtonOn());
}

TEST_F(InventoryPreviewPanelTest, ARequestInFlightKeepsTheButtonOffWhateverIsShown) {
    bool busy = true;
    // Reads busy by reference, so the test can end the request without touching the panel. The
    // button is expected back on after the state has been set again.
    panel->requestInFlight = [&] { return busy; };
    auto item = Item("INVENTORY_CUE_2", "Cue", "COIN", 1500);
    panel->Show(&item);
    EXPECT_FALSE(ButtonOn());
    panel->SetEquippedState(ItemEquipeState::Equip);
    EXPECT_FALSE(ButtonOn());
    busy = false;
    panel->SetEquippedState(ItemEquipeState::Equip);
    EXPECT_TRUE(ButtonOn());
    // The replenish text waits for the state that shows it.
    panel->SetReplenishPriceText("");
    EXPECT_EQ(ButtonText(), "استفاده");
    panel->SetEquippedState(ItemEquipeState::Replenish);
    // An empty price text gives a plain recharge label without amount or cost.
    EXPECT_EQ(ButtonText(), "شارژ افکت");
}

} // namespace
