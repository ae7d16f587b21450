/*
 * Checks how an inventory cell turns an item and its state into a label, two colours and a VIP
 * badge. One cell is built by hand and reused: for each row of a table it is bound to the item,
 * given the state, and compared with the expected look. No page or server takes part.
 */
#include "economy/cells/ItemCells.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "net/auth/Authenticator.h"

#include <gtest/gtest.h>

namespace {

using namespace economy;
using Qarn::Economy::Configuration;
using Qarn::Economy::Economy;

TEST(InventoryItemCellTest, TheStateDecidesLabelBadgeAndBackground) {
    engine::ManualClock clock;
    engine::Application app{&clock};
    // The economy is static, so it is reset before and after; the currency has to be registered
    // before any item is priced in it.
    Economy::Reset();
    std::vector<Qarn::Economy::CurrencyDefinition> list{{"COIN", "Coin", 20000000, 0, false}};
    Configuration::Load().UpdateCurrencies(&list);
    auto* go = engine::CreateUiObject("Cell", nullptr);
    auto* cell = go->AddComponent<InventoryItem>();
    // The cell's parts are wired by hand, each on its own child object except the background,
    // which sits on the cell itself.
    cell->stateLabel = engine::CreateUiObject("State", go)->AddComponent<engine::Text>();
    cell->background = go->AddComponent<engine::Image>();
    cell->equipStateImage = engine::CreateUiObject("Badge", go)->AddComponent<engine::Image>();
    cell->vipBadge = engine::CreateUiObject("Vip", go)->AddComponent<engine::Image>();
    cell->currencyImage = engine::CreateUiObject("Currency", go)->AddComponent<engine::Image>();

    // Every item costs 1500 COIN, which is why the buy case expects the label 1500.
    auto item = [](const char* type, std::vector<std::string> tags, const char* effectPack = "") {
        InventoryItemData d;
        d.id = "X";
        d.type = type;
        d.tags = std::move(tags);
        d.effectPackKey = effectPack;
        d.price = Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(std::string("COIN")), 1500);
        return d;
    };
    // Grey is the colour put on background and badge before each case. A case that expects grey
    // therefore proves that the cell left that colour alone, as the consumable pack does.
    const engine::Color white = engine::Color::White(), grey{0.5f, 0.5f, 0.5f, 1};
    // Expected colours are read from the cell, so changing its colour settings doesn't break the
    // table.
    const engine::Color green = cell->equippableColor;
    // The table pins these rules: the VIP badge follows the item's tag and not its state, so "vip
    // free" without the tag shows none. A locked item shows the given text, or a general word when
    // that is empty. The amount counts units for a consumable (3 owned) and charges for a cue with
    // an effect pack (5 left), where 0 reads as an inactive effect even when equipped.
    struct Case {
        const char* name;
        InventoryItemData data;
        ItemEquipeState state;
        const char* locked;
        int amount;
        const char* label;
        engine::Color background, badge;
        bool vipBadge;
    } cases[] = {
        {"buy", item("Frame", {"VIP"}), ItemEquipeState::Buy, "", 0, "1500", cell->buyBgColor, white, true},
        {"equip", item("Frame", {}), ItemEquipeState::Equip, "", 0, "استفاده", cell->ownedBgColor, green, false},
        {"equipped", item("Frame", {}), ItemEquipeState::Equipped, "", 0, "در حال استفاده", cell->equippedBgColor,
         green, false},
        {"locked", item("Frame", {}), ItemEquipeState::Locked, "جایزه مرحله 3", 0, "جایزه مرحله 3",
         cell->defaultBgColor, white, false},
        {"locked, no text", item("Frame", {}), ItemEquipeState::Locked, "", 0, "قفل", cell->defaultBgColor, white,
         false},
        {"vip", item("Frame", {"VIP"}), ItemEquipeState::VIP, "", 0, "VIP", cell->defaultBgColor, white, true},
        {"vip free", item("Frame", {}), ItemEquipeState::VIPFree, "", 0, "VIP نامحدود", cell->ownedBgColor, green,
         false},
        {"pack keeps its background", item("Emote", {"CONSUMABLE"}), ItemEquipeState::Buy, "", 3, "دارایی 3 عدد",
         grey, grey, false},
        {"effect cue out of charges", item("Cue", {}, "PACK"), ItemEquipeState::Equipped, "", 0, "افکت غیرفعال",
         cell->equippedBgColor, green, false},
        {"effect cue with charges", item("Cue", {}, "PACK"), ItemEquipeState::Equip, "", 5, "شارژ افکت 5",
         cell->ownedBgColor, white, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, or a colour from the case before could pass as this one's.
        cell->background->color = grey;
        cell->equipStateImage->color = grey;
        cell->Bind(c.data);
        cell->SetState(c.state, c.locked, c.amount);
        EXPECT_EQ(cell->stateLabel->GetText(), c.label);
        EXPECT_EQ(cell->background->color, c.background);
        EXPECT_EQ(cell->equipStateImage->color, c.badge);
        EXPECT_EQ(cell->vipBadge->GetGameObject()->ActiveSelf(), c.vipBadge);
    }
    engine::Object::Destroy(go);
    Economy::Reset();
}

} // namespace
