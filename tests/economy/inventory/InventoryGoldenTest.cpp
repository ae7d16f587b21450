/*
 * Draws the inventory page from a local catalogue and compares it with stored pictures, next to
 * direct checks on its cells and preview objects. SetUp has to store currencies and catalogue
 * before Open loads the page, since the page takes its items from there. Tests then select tabs or
 * press cells and run the test clock forward, so that loading and animation have settled before a
 * picture is compared.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "InventoryLocalCatalogue.h"
#include "economy/inventory/InventoryDialog.h"
#include "economy/cells/ItemCells.h"
#include "economy/inventory/InventoryItemScroller.h"
#include "economy/inventory/InventoryPreviewPanel.h"
#include "economy/inventory/InventoryPreviewViews.h"
#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "foundation/widgets/UITabBar.h"
#include "tests/engine/render/support/GoldenImage.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;

namespace {

// The inventory page over a local catalogue of the shipped art, drawn at 1280 x 720 on the test clock.
class InventoryGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterInventoryPage();
        // The process id keeps test processes running side by side out of each other's data.
        // Clearing the directory first removes what an earlier process with the same id may have
        // left, and does nothing if it doesn't exist.
        data = fs::temp_directory_path() / ("pool_inventory_golden_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        std::vector<Qarn::Economy::CurrencyDefinition> list{{"COIN", "Coin", 1000000000, 0, false},
                                                            {"CASH", "Cash", 1000000000, 0, false}};
        Qarn::Economy::Configuration::Load().UpdateCurrencies(&list);
        inventorytest::StoreCatalogue();
    }
    // The page goes first, with a frame to let it go, while its data directory is still there. The
    // path is reset before the directory is deleted, so nothing later is pointed at a removed
    // place.
    void TearDown() override {
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            Frame();
        }
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    void Open() {
        page = Load<economy::InventoryDialog>("Inventory");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        // A second on the test clock, so that the opening is over and the first preview stands
        // before a test looks at it.
        Run(1.0);
    }
    // The path starts from the source directory, so the working directory doesn't matter.
    // POOL_SOURCE_DIR has to be a string literal for it to join the text after it.
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer,
                                        std::string(POOL_SOURCE_DIR "/tests/economy/inventory/golden/") + name, 8, 60);
    }
    fs::path data;
    economy::InventoryDialog* page = nullptr;
};

} // namespace

TEST_F(InventoryGoldenTest, TheCueTabWithItsGridChipsAndPreviewMatchesTheGolden) {
    Open();
    ASSERT_TRUE(page->previewPanel->ActivePreviewView());
    // StoreCatalogue marks the first cue as owned and equipped, and that is the item previewed on
    // opening.
    EXPECT_EQ(page->previewPanel->CurrentState(), economy::ItemEquipeState::Equipped);
    Expect("inventory_cues.png");
}

TEST_F(InventoryGoldenTest, TheSentencePreviewListsItsPackAsReadOnlyRows) {
    Open();
    page->tabBar->SelectTab("Sentence", true);
    Run(0.5);
    auto* view = page->previewPanel->ActivePreviewView()->GetComponent<economy::InventoryPreviewSentenceView>();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Rows().size(), 4u);
    EXPECT_EQ(view->Rows()[0]->text->GetText(), "آفرین!");
    EXPECT_FALSE(view->Rows()[0]->button->Interactable());
    // Reads "10 uses, for 200 coins", which are the amount and the price StoreCatalogue gives the
    // first sentence pack.
    EXPECT_EQ(page->previewPanel->actionButton->Text()->GetText(), "10 بار استفاده — با 200 سکه");
    Expect("inventory_sentences.png");
}

TEST_F(InventoryGoldenTest, AnEmotePackPlaysEveryEmoteOfItsAtlasAndQuickTabsKeepOnlyTheLastPreview) {
    Open();
    // Three tabs in one frame: only the last tab's preview object and rows remain.
    page->tabBar->SelectTab("Sentence", true);
    page->tabBar->SelectTab("Avatar", true);
    page->tabBar->SelectTab("Emote", true);
    Run(0.5);
    auto* preview = page->previewPanel->ActivePreviewView();
    ASSERT_TRUE(preview);
    auto* emotes = preview->GetComponent<economy::InventoryPreviewEmoteView>();
    ASSERT_TRUE(emotes);
    EXPECT_EQ(emotes->Players(), 4u);
    EXPECT_EQ(page->previewPanel->CurrentItem()->id, "INVENTORY_EMOTE_001");
    int previews = 0;
    engine::Transform* root = page->previewPanel->previewRoot.Get();
    for (int i = 0; i < root->ChildCount(); ++i) {
        engine::Transform* t = root->GetChild(i);
        // The or gives a single true or false, so a child counts once even if it has more than one
        // of these views. Leftovers from the Sentence and Avatar tabs would raise the sum above 1.
        previews += t->GetGameObject()->GetComponent<economy::InventoryPreviewEmoteView>() ||
                    t->GetGameObject()->GetComponent<economy::InventoryPreviewSentenceView>() ||
                    t->GetGameObject()->GetComponent<economy::InventoryPreviewAvatarView>();
    }
    EXPECT_EQ(previews, 1);
}

TEST_F(InventoryGoldenTest, AnEffectCuePlaysItsShotEffectThroughTheParticlePicture) {
    // Stored again before the page opens, because the eight cues from SetUp end at
    // INVENTORY_CUE_008.
    inventorytest::StoreCatalogue(10); // the ninth cue comes with a fire trail
    Open();
    economy::InventoryItem* effectCue = nullptr;
    for (auto* cell : page->itemScroller->ActiveCells()) {
        if (cell->item && cell->item->id == "INVENTORY_CUE_009") {
            effectCue = cell;
        }
    }
    ASSERT_TRUE(effectCue);
    effectCue->OnButtonClicked();
    Run(1.0);
    auto* view = page->previewPanel->ActivePreviewView()->GetComponent<economy::InventoryPreviewCueView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->ActiveVfx());
    ASSERT_TRUE(view->ParticlePreviewTarget());
    const auto& texture = view->ParticlePreviewTarget()->GetTexture();
    EXPECT_EQ(view->particlePreviewImage->texture, texture);
    // Samples every fourth pixel both ways, one in sixteen, and counts those whose top byte is
    // above 64 of 255. A 256 by 256 picture would give 64 x 64 = 4096 samples. The texture is read
    // anew on each call, so the same lambda serves before and after the effect goes.
    auto lit = [&] {
        int n = 0;
        for (int y = 0; y < texture->Height(); y += 4) {
            for (int x = 0; x < texture->Width(); x += 4) {
                n += (texture->PixelAt(x, y) >> 24) > 64;
            }
        }
        return n;
    };
    EXPECT_GT(lit(), 40) << "the flames drawn into the picture";
    Expect("inventory_cue_effect.png");

    // A cue without an effect: the effect goes and the picture is cleared.
    page->itemScroller->ActiveCells().front()->OnButtonClicked();
    Run(0.5);
    EXPECT_FALSE(view->ActiveVfx());
    EXPECT_EQ(lit(), 0);
}

// Under right-to-left tabs the grid reads from the right: the first cue at the top right, the fifth under it.
TEST_F(InventoryGoldenTest, TheGridFillsItsRowsFromTheRight) {
    Open();
    const auto cells = page->itemScroller->ActiveCells();
    ASSERT_GE(cells.size(), 5u);
    // Takes the same corner of each cell, in world space, so cells can be compared whatever their
    // parents are.
    auto left = [](economy::InventoryItem* cell) {
        engine::Vector3 c[4];
        engine::RectTransform::Of(cell->GetTransform())->GetWorldCorners(c);
        return c[0].x;
    };
    // Four cells make a row: cells 1 to 3 each lie left of the one before, and cell 4 starts the
    // next row at the x of cell 0.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_LT(left(cells[i]), left(cells[i - 1])) << "cell " << i << " left of the one before it";
    }
    EXPECT_FLOAT_EQ(left(cells[4]), left(cells[0])) << "the second row starts on the right too";
}
