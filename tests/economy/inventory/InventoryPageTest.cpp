/*
 * Runs the inventory page against the test server, from opening a tab to buying and equipping a
 * cue. SignIn comes first, since it creates the user and fetches the settings, and Open then waits
 * until the first item is previewed. After that the tests press cells, chips and the action
 * button, and compare what the page shows with the server's record and with the cue the match code
 * would use. Requests are asynchronous, so the checks that follow one wait until the page has no
 * request in flight.
 */
#include "tests/net/rest/RestFixture.h"

#include "economy/cells/ItemCells.h"
#include "economy/inventory/InventoryDialog.h"
#include "economy/inventory/InventoryItemScroller.h"
#include "economy/inventory/InventoryPreviewPanel.h"
#include "economy/inventory/InventoryPreviewViews.h"
#include "economy/inventory/TagFilterChipBar.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/state/RouteContext.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/UITabBar.h"
#include "match/cue/CueView.h"

namespace {

using namespace pool::testing;
using economy::InventoryDialog;
using economy::ItemEquipeState;
namespace ui = Zolt::UI::Controller;

// The inventory page opened from the catalogue against the stand-in server, drawn offscreen.
class InventoryPageTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        // Static input and event state is cleared, as is the last click time below, so that
        // nothing from an earlier test affects the first press.
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        economy::RegisterInventoryPage();
        ui::Example::MyButton::_lastClickTime = -1;
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        auto state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
        // The page gets a route context that has the app state and null for its other four
        // arguments.
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
    }
    // page is null if a test never opened it or has already closed it. Otherwise it is destroyed,
    // with a step to let it go, before the frame and the catalogue are taken down.
    void TearDown() override {
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            app.Step();
        }
        engine::Tweens::KillAll();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }
    // A new guest with the server's settings stored, as the app has them after its start.
    std::string SignIn() {
        std::string id;
        bool done = false;
        Api::APIHandler::SignupAsGuest("Ali", [&](const Api::Response<Api::UserDataModel>& r) {
            id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        // Replaced before the settings are requested, so the new storage is in place when their
        // reply comes. Only settings are fetched here, not the user's profile, which is why the
        // app knows of no equipped item yet.
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return id;
    }
    void Open() {
        auto task = ui::UIController::GetDialogAsync("Inventory");
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        page = dynamic_cast<InventoryDialog*>(task.Result().Get());
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        // The page fills itself over several frames. Waiting for both the item and its preview
        // object means that tests can use either without a null check.
        ASSERT_TRUE(RunUntil([&] { return Panel()->CurrentItem() && Panel()->ActivePreviewView(); }));
    }
    economy::InventoryPreviewPanel* Panel() { return page->previewPanel.Get(); }
    economy::InventoryItemScroller* Grid() { return page->itemScroller.Get(); }
    // A cell without an item shows up as "?", so a gap in the grid fails the comparison with a
    // readable list rather than a crash.
    std::vector<std::string> CellIds() {
        std::vector<std::string> ids;
        for (auto* cell : Grid()->ActiveCells()) {
            ids.push_back(cell && cell->item ? cell->item->id : "?");
        }
        return ids;
    }
    // The tab chosen and its first item previewed in the preview object of its kind.
    void Tab(const std::string& id) {
        page->tabBar->SelectTab(id, true);
        ASSERT_TRUE(RunUntil([&] { return Panel()->CurrentItem() && Panel()->ActivePreviewView(); })) << id;
    }
    void Press(economy::InventoryItem* cell) { cell->OnButtonClicked(); }
    // The first two checks run before any frame passes: the click itself has to start the request
    // and switch the button off. Use it when nothing needs to happen during the request, as it
    // waits for the end.
    void Action() {
        Panel()->actionButton->Button()->onClick.Invoke();
        EXPECT_TRUE(page->RequestInFlight());
        EXPECT_FALSE(Panel()->actionButton->Button()->Interactable()) << "one request at a time";
        EXPECT_TRUE(RunUntil([&] { return !page->RequestInFlight(); }));
    }
    // Takes a fresh copy of the user's record from the server, so a purchase that only the client
    // believes in would be noticed.
    nlohmann::json ServerUser(const std::string& id) {
        std::string body;
        Server().Http("GET", "/__test/users", "", &body);
        return nlohmann::json::parse(body)["users"][id];
    }

    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    InventoryDialog* page = nullptr;
};

TEST_F(InventoryPageTest, EachTabShowsItsItemsChipsAndThePreviewOfItsKind) {
    SignIn();
    Open();
    EXPECT_EQ(page->tabBar->CurrentTabId(), "Cue") << "the first tab";
    // The ids are listed in grid order, and the first is also the item each tab has to preview. A
    // view is checked through a plain function pointer, which works because the lambdas capture
    // nothing.
    struct Case {
        const char* tab;
        std::vector<std::string> ids;
        std::vector<std::string> chips;
        bool (*view)(engine::GameObject*);
    } cases[] = {
        {"Cue", {"INVENTORY_CUE_001", "INVENTORY_CUE_002", "INVENTORY_CUE_009"}, {"VIP", "HAS_EFFECT"},
         [](engine::GameObject* g) { return g->GetComponent<economy::InventoryPreviewCueView>() != nullptr; }},
        {"Avatar", {"INVENTORY_AVATAR_001", "INVENTORY_AVATAR_002", "INVENTORY_AVATAR_016"}, {"VIP"},
         [](engine::GameObject* g) { return g->GetComponent<economy::InventoryPreviewAvatarView>() != nullptr; }},
        {"Frame", {"INVENTORY_FRAME_001", "INVENTORY_FRAME_002", "INVENTORY_FRAME_004"}, {"VIP"},
         [](engine::GameObject* g) { return g->GetComponent<economy::InventoryPreviewFrameView>() != nullptr; }},
        {"Emote", {"INVENTORY_EMOTE_001", "INVENTORY_EMOTE_002"}, {},
         [](engine::GameObject* g) { return g->GetComponent<economy::InventoryPreviewEmoteView>() != nullptr; }},
        {"Sentence", {"INVENTORY_SENTENCE_001"}, {},
         [](engine::GameObject* g) { return g->GetComponent<economy::InventoryPreviewSentenceView>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        Tab(c.tab);
        EXPECT_EQ(CellIds(), c.ids);
        EXPECT_EQ(Panel()->CurrentItem()->id, c.ids.front());
        // The page keeps its own note of the last item, which has to follow the automatic choice
        // as well as a press.
        EXPECT_EQ(page->LastSelectedItemKey(), c.ids.front());
        EXPECT_TRUE(c.view(Panel()->ActivePreviewView()));
        EXPECT_EQ(Grid()->SelectedCell(), Grid()->ActiveCells().front()) << "the first cell highlighted";
        std::vector<std::string> chips;
        for (const auto& chip : page->tagFilterChipBar->ActiveChips()) {
            chips.push_back(chip.filterValue);
        }
        EXPECT_EQ(chips, c.chips);
    }
    // The server's avatar keys name sprites of the shipped pack: the picture itself, not a placeholder.
    Tab("Avatar");
    auto* avatar = Panel()->ActivePreviewView()->GetComponent<economy::InventoryPreviewAvatarView>();
    // The sprite may arrive after the preview object, so its name is read only once it is set.
    ASSERT_TRUE(RunUntil([&] { return avatar->previewImage->sprite != nullptr; }));
    EXPECT_EQ(avatar->previewImage->sprite->Name(), "INVENTORY_AVATAR_001");
    // A chip narrows the grid and previews the first item left; a press previews that item in the same object.
    Tab("Cue");
    // Kept to show that a second cue is previewed in the same object and not in a new one.
    engine::GameObject* cueView = Panel()->ActivePreviewView();
    Press(Grid()->ActiveCells()[1]);
    EXPECT_EQ(Panel()->CurrentItem()->id, "INVENTORY_CUE_002");
    EXPECT_EQ(Panel()->ActivePreviewView(), cueView);
    EXPECT_EQ(Grid()->SelectedCell(), Grid()->ActiveCells()[1]);
    // The first chip is VIP, as the table above expects, and among the three cues only
    // INVENTORY_CUE_009 passes it.
    page->tagFilterChipBar->ActiveChips().front().button->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return Panel()->CurrentItem() && Panel()->ActivePreviewView(); }));
    EXPECT_EQ(CellIds(), std::vector<std::string>{"INVENTORY_CUE_009"});
    // The user has no subscription, so the button offers to buy one instead of the cue.
    EXPECT_EQ(Panel()->CurrentState(), ItemEquipeState::VIP);
    EXPECT_EQ(Panel()->actionButton->Text()->GetText(), "خرید اشتراک VIP");
}

TEST_F(InventoryPageTest, ChipsStillAnswerAfterAPageStackedOverTheInventoryCloses) {
    SignIn();
    Open();
    // Disabled and enabled again as the stack does while another page covers it.
    page->GetGameObject()->SetActive(false);
    page->GetGameObject()->SetActive(true);
    // The chip was made before the page was disabled, so its click only narrows the grid if its
    // handler survived being switched off and on.
    page->tagFilterChipBar->ActiveChips().front().button->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return Panel()->CurrentItem() && Panel()->ActivePreviewView(); }));
    EXPECT_EQ(CellIds(), std::vector<std::string>{"INVENTORY_CUE_009"});
}

TEST_F(InventoryPageTest, ABoughtAndEquippedCueIsTheServersAndTheMatchsCue) {
    const std::string id = SignIn();
    Open();
    std::vector<std::string> purchases, equips;
    // The amount comes as a float and is cut to a whole number, so the text reads 1500 and not
    // 1500.000000.
    InventoryDialog::OnInventoryItemPurchased.Subscribe(
        [&](const std::string& type, const std::string& item, const std::string& currency, float amount) {
            purchases.push_back(type + " " + item + " " + currency + " " + std::to_string(static_cast<int>(amount)));
        });
    InventoryDialog::OnItemEquipped.Subscribe(
        [&](const std::string& type, const std::string& item) { equips.push_back(type + " " + item); });
    // With no equipment stored locally, the match code falls back to the first cue.
    EXPECT_EQ(match::CueView::GetLocalLoadoutCueKey(), "INVENTORY_CUE_001") << "nothing equipped yet in the app";

    Press(Grid()->ActiveCells()[1]);
    ASSERT_EQ(Panel()->CurrentItem()->id, "INVENTORY_CUE_002");
    EXPECT_EQ(Panel()->CurrentState(), ItemEquipeState::Buy);
    // Clicked directly and not through Action, which would wait for the reply: the presses below
    // have to happen while the purchase is still running.
    Panel()->actionButton->Button()->onClick.Invoke();
    // Other items previewed while the purchase runs never turn the button back on.
    Press(Grid()->ActiveCells()[0]);
    // Ends on the item being bought, so that the state checked after the reply is that cue's.
    Press(Grid()->ActiveCells()[1]);
    EXPECT_TRUE(page->RequestInFlight());
    EXPECT_FALSE(Panel()->actionButton->Button()->Interactable());
    ASSERT_TRUE(RunUntil([&] { return !page->RequestInFlight(); }));
    EXPECT_EQ(Panel()->CurrentState(), ItemEquipeState::Equip) << "bought, not yet equipped";
    EXPECT_TRUE(Panel()->actionButton->Button()->Interactable());
    // The cue costs 1500 and 3500 is left, which means a start of 5000. The server and the local
    // balance have to agree on it.
    EXPECT_EQ(ServerUser(id)["stats"]["coin"], 3500);
    EXPECT_EQ(Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance, 3500);
    EXPECT_EQ(purchases, std::vector<std::string>{"Cue INVENTORY_CUE_002 COIN 1500"});

    Action();
    EXPECT_EQ(Panel()->CurrentState(), ItemEquipeState::Equipped);
    // An equipped item has nothing left to do, so the button stays off even though the request is
    // over.
    EXPECT_FALSE(Panel()->actionButton->Button()->Interactable());
    EXPECT_EQ(equips, std::vector<std::string>{"Cue INVENTORY_CUE_002"});
    EXPECT_EQ(Grid()->ActiveCells()[1]->stateLabel->GetText(), "در حال استفاده");
    EXPECT_EQ(Grid()->ActiveCells()[0]->stateLabel->GetText(), "استفاده") << "the old cue is only owned now";
    std::string serverCue;
    const nlohmann::json user = ServerUser(id);
    // The record lists owned items of all kinds, so both the equipped flag and the cue's item key
    // are needed to find the cue in use.
    for (const auto& e : user["equippables"]) {
        if (e["isEquipped"] == true && e["itemKey"] == "INVENTORY_CUE") {
            serverCue = e["key"];
        }
    }
    EXPECT_EQ(serverCue, "INVENTORY_CUE_002");
    EXPECT_EQ(match::CueView::GetLocalLoadoutCueKey(), "INVENTORY_CUE_002") << "the next match's cue";
    // The next user record agrees.
    bool done = false;
    // A profile reply could overwrite what the app stored after equipping, so the cue is checked
    // once more when it has arrived.
    Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(match::CueView::GetLocalLoadoutCueKey(), "INVENTORY_CUE_002");
}

TEST_F(InventoryPageTest, ClosingThePageReportsTheItemShownLast) {
    SignIn();
    Open();
    std::vector<std::string> exited;
    InventoryDialog::OnItemPreviewExited.Subscribe([&](const std::string& key) { exited.push_back(key); });
    // The third cue is pressed so that the reported key differs from the one previewed on opening.
    Press(Grid()->ActiveCells()[2]);
    page->Close();
    // The event may come some frames after Close, so the test waits for it.
    ASSERT_TRUE(RunUntil([&] { return !exited.empty(); }));
    // Cleared so that TearDown doesn't destroy a page that has already been closed.
    page = nullptr;
    EXPECT_EQ(exited, std::vector<std::string>{"INVENTORY_CUE_009"});
}

} // namespace
