/*
 * Checks that cells handed back to their pools keep nothing of their last use: no text, colour,
 * selection, bound item or click listener. The sentence pool comes from the content catalogue,
 * while the inventory and shop pools and their cells are built in code. Each test dirties a cell,
 * returns it, and then inspects the same object, which stays reachable after the return.
 */
#include "economy/cells/ItemCells.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Kavo::UI::Scroll;

class CellPoolTest : public ::testing::Test {
protected:
    // The cell types are registered before anything is loaded, because the catalogue has to build
    // pools and rows of those types. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        economy::RegisterItemCellContentTypes();
        ASSERT_TRUE(cat().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
    }
    void TearDown() override {
        for (auto& h : held) {
            h->Release();
        }
        // One step between the releases and Close gives deferred work a frame to run while the
        // catalogue is still open.
        app.Step(0.01);
        cat().Close();
    }
    static engine::ContentCatalogue& cat() { return engine::ContentCatalogue::Shared(); }

    engine::ManualClock clock;
    engine::Application app{&clock};
    // Handles kept until TearDown, so that a loaded pool stays held for the whole test.
    std::vector<engine::ContentHandlePtr> held;
};

TEST_F(CellPoolTest, ASentenceRowKeepsAWorldScaleOfOneAndIsClearedOnReturn) {
    held.push_back(cat().Load("SentenceItemPoolSO", engine::AssetType::Object));
    auto pool = held.back()->Result<SentenceItemPoolSO>();
    ASSERT_TRUE(pool) << held.back()->Error();
    engine::GameObject* panel = engine::CreateUiObject("Panel", nullptr);
    // An uneven scale makes the check strict. For a row directly under this panel to have a world
    // scale of one, its local scale must be (2, 0.5, 1), the inverse on each axis.
    panel->GetTransform()->SetLocalScale({0.5f, 2.0f, 1.0f});
    pool->SetParent(panel->GetTransform());

    engine::Ref<economy::SentenceItemView> row = pool->Request();
    ASSERT_TRUE(row && row->text && row->button);
    const engine::Vector3 world = row->GetTransform()->LossyScale();
    EXPECT_FLOAT_EQ(world.x, 1);
    EXPECT_FLOAT_EQ(world.y, 1);
    EXPECT_FLOAT_EQ(world.z, 1);

    // Read from the fresh row, so the test follows the prefab's size instead of repeating it.
    const float defaultSize = row->text->fontSize;
    row->text->fontSize = 40;
    row->text->SetText("سلام!");
    int clicks = 0;
    row->button->onClick.AddListener([&] { ++clicks; });
    pool->Return(row);
    EXPECT_FLOAT_EQ(row->text->fontSize, defaultSize);
    EXPECT_EQ(row->text->GetText(), "");
    // The listener added above captures a local counter, so a press that still reached it would
    // show as a click.
    row->button->Press();
    EXPECT_EQ(clicks, 0);
}

TEST_F(CellPoolTest, InventoryAndShopCellsAreResetOnReturn) {
    // Pools made in code, over cells built in code: their screens bring their own templates.
    auto inventoryPool = std::make_shared<InventoryItemPoolSO>();
    inventoryPool->SetName("InventoryItemPoolSO");
    // The pool comes from make_shared and not from the catalogue, so the test enables it by hand.
    inventoryPool->Enable();
    engine::GameObject* go = engine::CreateUiObject("Cell", nullptr);
    // Inactive while its parts are assigned, so the component is not enabled with null references.
    // It is activated once the last part is in place.
    go->SetActive(false);
    auto* cell = go->AddComponent<economy::InventoryItem>();
    auto part = [&](const char* name) { return engine::CreateUiObject(name, go); };
    cell->selectedHighlight = part("Highlight");
    cell->background = part("Background")->AddComponent<engine::Image>();
    // An unusual colour, so that a reset to this field can be told from a reset to plain white.
    cell->defaultBgColor = {0.2f, 0.3f, 0.4f, 1};
    cell->iconImage = part("Icon")->AddComponent<engine::Image>();
    cell->currencyImage = part("Currency")->AddComponent<engine::Image>();
    cell->titleText = part("Title")->AddComponent<engine::Text>();
    cell->stateLabel = part("State")->AddComponent<engine::Text>();
    cell->vipBadge = part("Vip")->AddComponent<engine::Image>();
    go->SetActive(true);
    economy::InventoryItemData cue;
    cue.id = "INVENTORY_CUE_009";
    cell->Bind(cue);
    ASSERT_TRUE(cell->item && cell->GetData());
    EXPECT_EQ(cell->item->id, "INVENTORY_CUE_009");
    cell->SetSelected(true);
    int clicks = 0;
    cell->Subscribe([&](const economy::InventoryItemData&) { ++clicks; });
    // From here the cell is dirtied on purpose: each value differs from the one expected after the
    // return.
    cell->background->color = {1, 0, 0, 1};
    cell->titleText->SetText("چوب");
    cell->stateLabel->SetText("مجهز");
    inventoryPool->Return(engine::Ref<economy::InventoryItem>(cell));
    EXPECT_FALSE(cell->item);
    EXPECT_FALSE(cell->GetData()) << "the base reset unbinds";
    EXPECT_FALSE(cell->selectedHighlight->ActiveSelf());
    // Called directly, so it runs although the returned cell's object is inactive.
    cell->OnButtonClicked();
    EXPECT_EQ(clicks, 0) << "no listener left, and nothing bound";
    EXPECT_EQ(cell->background->color, cell->defaultBgColor);
    EXPECT_FALSE(cell->currencyImage->GetGameObject()->ActiveSelf());
    EXPECT_EQ(cell->titleText->GetText(), "");
    EXPECT_EQ(cell->stateLabel->GetText(), "");
    EXPECT_FALSE(cell->vipBadge->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(go->ActiveSelf());

    auto shopPool = std::make_shared<ShopItemPoolSO>();
    shopPool->Enable();
    engine::GameObject* shopGo = engine::CreateUiObject("ShopCell", nullptr);
    auto* shop = shopGo->AddComponent<economy::ShopItemCell>();
    shop->selectedHighlight = engine::CreateUiObject("Highlight", shopGo);
    shop->bestValueBadge = engine::CreateUiObject("Best", shopGo);
    shop->limitedBadge = engine::CreateUiObject("Limited", shopGo);
    shop->discountText = engine::CreateUiObject("Discount", shopGo)->AddComponent<engine::Text>();
    economy::ShopItemData coins;
    coins.id = "SHOP_COINS_1";
    shop->Bind(coins);
    shop->SetSelected(true);
    int shopClicks = 0;
    shop->Subscribe([&](const economy::ShopItemData&) { ++shopClicks; });
    // This click proves that the listener works. The count staying at 1 after the return then
    // shows that it was removed, not that it never fired.
    shop->OnButtonClicked();
    EXPECT_EQ(shopClicks, 1);
    shopPool->Return(engine::Ref<economy::ShopItemCell>(shop));
    EXPECT_FALSE(shop->item);
    EXPECT_FALSE(shop->GetData());
    EXPECT_FALSE(shop->selectedHighlight->ActiveSelf());
    shop->OnButtonClicked();
    EXPECT_EQ(shopClicks, 1);
    EXPECT_FALSE(shop->bestValueBadge->ActiveSelf());
    EXPECT_FALSE(shop->limitedBadge->ActiveSelf());
    EXPECT_FALSE(shop->discountText->GetGameObject()->ActiveSelf());
    EXPECT_EQ(shopPool->Item(), nullptr); // no factory: no template
}

} // namespace
