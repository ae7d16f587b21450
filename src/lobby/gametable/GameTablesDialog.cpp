/*
 * Shows the game tables as a carousel of cards and keeps it in step with the stored list and the
 * player's level. When the page opens, RefreshFromState loads the stored list and hands its online
 * tables to Initialize, or fetches the list first if there are none. Initialize sorts the tables,
 * compares a signature with that of the last build, and only on a difference rebuilds the cards
 * and picks one to scroll to. A claimed task just updates the locks of the existing cards. If the
 * fetch brings no tables either, a dialog leads to a lobby reload.
 */
#include "lobby/gametable/GameTablesDialog.h"

#include "base/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Selectable.h"
#include "economy/missions/MissionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "engine/content/ComponentRegistry.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/widgets/WidgetComponents.h"
#include "foundation/events/Simulation.h"
#include "foundation/navigation/Navigator.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/scroll/ScrollSnap.h"
#include "lobby/gametable/GameTableItem.h"
#include "lobby/tableunlocked/TableUnlockedPopupDialog.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

namespace lobby {

namespace {

using Tavrin::Network::Api::TableItem;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;
using UserQ = foundation::LocalDB::Queries::User;

const std::string NoTablesTitle = "خطا";
const std::string NoTablesText = "اطلاعات میزهای بازی در دسترس نیست. در حال بارگذاری مجدد...";

std::optional<Qarn::Economy::CurrencyExchangeItem> Coins(std::int64_t amount) {
    auto coin = Qarn::Economy::Configuration::Load().GetCurrency(Qarn::Economy::CURRENCY::COIN);
    return Qarn::Economy::Economy::CreateCurrencyExchange(std::move(coin), amount);
}

// A required level of 0 or below means no requirement. Required 5 is locked at level 4 and open at
// level 5.
bool UnlockedAt(int requiredLevel, int level) { return requiredLevel <= 0 || level >= requiredLevel; }

} // namespace

void GameTablesDialog::OnEnable() {
    UserInterface::OnEnable();
    // The cards are not filled here but when the controller reports an opened page;
    // RefreshFromState drops the reports about other pages. OnDisable gives both handles back, so
    // a disabled page hears neither event.
    dialogOpen_ = UIController::onDialogOpen.Subscribe(
        [this](Zolt::UI::Controller::IUserInterface* page) { RefreshFromState(page); });
    taskClaimed_ = economy::MissionsManager::OnTaskClaimed.Subscribe(
        [this](const std::string& task, const std::string& item) { OnTaskClaimedRefreshLockStates(task, item); });
}

void GameTablesDialog::OnDisable() {
    UIController::onDialogOpen.Unsubscribe(dialogOpen_);
    economy::MissionsManager::OnTaskClaimed.Unsubscribe(taskClaimed_);
    dialogOpen_ = taskClaimed_ = 0;
    UserInterface::OnDisable();
}

void GameTablesDialog::OnDestroy() {
    lifetime_.Cancel();
    UserInterface::OnDestroy();
}

// No list stays nullopt, while a list with nothing online becomes an empty vector;
// RefreshFromState and Initialize treat both as having no tables.
std::optional<std::vector<TableItem>> GameTablesDialog::OnlineTables(const std::optional<std::vector<TableItem>>& tables) {
    if (!tables) {
        return std::nullopt;
    }
    std::vector<TableItem> online;
    std::copy_if(tables->begin(), tables->end(), std::back_inserter(online), [](const TableItem& t) { return t.isOnline; });
    return online;
}

void GameTablesDialog::RefreshFromState(Zolt::UI::Controller::IUserInterface* dialog) {
    if (!dialog || dialog->PageName() != PageName()) {
        return;
    }
    mainMenuData.Load();
    const auto online = OnlineTables(mainMenuData.gameTables);
    // While a fetch is running neither branch is taken: another opening starts no second request,
    // and the end of the fetch calls Initialize itself.
    if ((!online || online->empty()) && !fetching_) {
        FetchMissingTables();
        return;
    }
    if (!fetching_) {
        Initialize(online);
    }
}

void GameTablesDialog::FetchMissingTables() {
    // A lost or unreadable table list is not brought back by a reload while the settings version is current.
    engine::Log::Warning("[GameTablesDialog] No online tables stored — fetching the table settings.");
    fetching_ = true;
    engine::Ref<GameTablesDialog> self(this);
    // The ids are shared on the heap because `finish` is copied into both handlers before the ids
    // are known; each copy must see the values assigned later.
    auto received = std::make_shared<engine::HandlerId>(0);
    auto failed = std::make_shared<engine::HandlerId>(0);
    using Tavrin::Network::Api::APIListener;
    using Keys = Tavrin::Network::Api::GetSettingsByKey::SettingsKeys;
    // The common end of both outcomes. It removes both handlers first, even if the page is gone,
    // so that a later reply does not run it again.
    auto finish = [self, received, failed](std::optional<std::vector<TableItem>> tables) {
        APIListener::OnSettingsByKeyReceived.Unsubscribe(*received);
        APIListener::OnSettingsByKeyFailed.Unsubscribe(*failed);
        if (!self) {
            return;
        }
        self->fetching_ = false;
        // Only a received list is stored; after a failure the stored one is left as it is.
        if (tables) {
            foundation::LocalDB::Queries::Settings::UpdateTableSettings(tables);
        }
        self->mainMenuData.Load();
        // Straight to Initialize, not through RefreshFromState: a list that is still empty then
        // brings up the error dialog instead of starting one fetch after another.
        self->Initialize(OnlineTables(self->mainMenuData.gameTables));
    };
    *received = APIListener::OnSettingsByKeyReceived.Subscribe(
        [finish](Keys key, const Tavrin::Network::Api::SettingsItems* items) {
            if (key != Keys::tables) {
                return;
            }
            std::optional<std::vector<TableItem>> tables;
            if (items && items->tables) {
                tables = std::vector<TableItem>(items->tables->begin(), items->tables->end());
            }
            finish(std::move(tables));
        });
    *failed = APIListener::OnSettingsByKeyFailed.Subscribe(
        [finish](Kavo::Api::ResponseStatus, const std::string&) { finish(std::nullopt); });
    // Requested last, so that both handlers and their ids are in place even if the answer comes
    // within this call.
    Tavrin::Network::Api::APIHandler::GetSettingsByKey(Keys::tables);
}

void GameTablesDialog::Initialize(const std::optional<std::vector<TableItem>>& gameTables) {
    if (!gameTables || gameTables->empty()) {
        engine::Log::Error("[GameTablesDialog] Game tables data is null or empty — showing error and reloading lobby.");
        engine::Ref<GameTablesDialog> self(this);
        Sorvel::UI::UIHelper::ShowOkDialog(
            NoTablesTitle, NoTablesText,
            [self](Sorvel::UI::UIHelper::OkResult) {
                if (self) {
                    self->ReloadLobby();
                }
            },
            UIShowType::STACK);
        return;
    }
    Payload payload{*gameTables};
    // Equal fees keep their stored order, so the carousel does not shuffle between showings.
    std::stable_sort(payload.tableItems.begin(), payload.tableItems.end(),
                     [](const TableItem& a, const TableItem& b) { return a.CompareTo(b) < 0; });
    // Taken after sorting, since the sum depends on the order, and before the payload is moved
    // into the model.
    const int signature = ComputeSignature(payload);
    if (model && signature == _modelSignature) {
        // Same tables at the same level: the existing cards stay and no new scroll target is
        // chosen.
        if (cardsScroller) {
            cardsScroller->InitializeCalculator();
        }
        return;
    }
    model = std::move(payload);
    _modelSignature = signature;
    ClearButtons();
    BuildButtons(*model);
    ResolveScrollTarget(*model);
}

// The player's level is part of the sum, so a level gained since the last build forces a rebuild
// with new locks.
int GameTablesDialog::ComputeSignature(const Payload& m) { return ComputeSignature(m, MainMenuData::PlayerLevel()); }

// Each value v turns h into h * 31 + v, so the order counts. An empty list at level 3 goes from 17
// to 17 * 31 + 0 = 527 for the size, then to 527 * 31 + 3 = 16340 for the level. std::hash is only
// sure to repeat within one run of the program, so the result must not be kept for later runs.
int GameTablesDialog::ComputeSignature(const Payload& m, int playerLevel) {
    // Unsigned arithmetic wraps like the 32-bit sum it stands for.
    std::uint32_t h = 17;
    auto add = [&h](std::int64_t v) { h = h * 31u + static_cast<std::uint32_t>(v); };
    const std::hash<std::string> hash;
    for (const TableItem& t : m.tableItems) {
        add(static_cast<std::int64_t>(hash(t.key)));
    }
    add(static_cast<std::int64_t>(m.tableItems.size()));
    for (const TableItem& t : m.tableItems) {
        add(t.entryFee);
        add(t.requiredLevel);
        // A renamed table or a changed prize must show too.
        add(static_cast<std::int64_t>(hash(t.name)));
        add(t.winnerPrize);
    }
    add(playerLevel);
    return static_cast<int>(h);
}

void GameTablesDialog::BuildButtons(const Payload& m) {
    if (!cardsScroller) {
        return;
    }
    ++rebuilds_;
    auto items = cardsScroller->InstantiateScrollingItems(static_cast<int>(m.tableItems.size()));
    const int level = MainMenuData::PlayerLevel();
    // The scroller decides how many items it returns, so both sizes bound the loop. An empty slot
    // or an item without a card is passed over but still uses up its index, so the later cards
    // keep matching their tables.
    for (size_t i = 0; i < items.size() && i < m.tableItems.size(); ++i) {
        if (!items[i]) {
            continue;
        }
        // Sibling order follows the sorted list, so an index into tableItems is also the card's
        // place in the carousel; ResolveScrollTarget relies on this.
        items[i]->GetTransform()->SetSiblingIndex(static_cast<int>(i));
        auto* card = items[i]->GetGameObject()->GetComponent<GameTableItem>();
        if (!card) {
            continue;
        }
        const TableItem& t = m.tableItems[i];
        GameTableItemData data;
        data.id = t.key;
        data.index = static_cast<int>(i);
        data.title = t.name;
        data.price = Coins(t.entryFee);
        data.prize = Coins(t.winnerPrize);
        data.requiredLevel = t.requiredLevel;
        data.isUnlocked = UnlockedAt(t.requiredLevel, level);
        card->Bind(data);
    }
}

// Gives the position in the sorted list, or -1 if the key is not there; of duplicate keys the
// first counts.
int GameTablesDialog::IndexOfTable(const Payload& m, const std::string& key) {
    for (size_t i = 0; i < m.tableItems.size(); ++i) {
        if (m.tableItems[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A pending unlock comes before the last-played table, and without either the default position
// stays. If table B is pending at index 2 and table A was played last, the popup for B opens and
// the carousel goes to 2.
void GameTablesDialog::ResolveScrollTarget(const Payload& m) {
    if (m.tableItems.empty()) {
        return;
    }
    const auto pending = UserQ::GetPendingTableUnlock();
    if (pending && !pending->empty()) {
        const int index = IndexOfTable(m, *pending);
        if (index >= 0) {
            const TableItem& table = m.tableItems[static_cast<size_t>(index)];
            engine::Log::Info(base::Format("[GameTablesDialog] Pending table unlock '{0}' (level {1}) — showing "
                                           "TableUnlockedPopup immediately and positioning scroller at index {2}.",
                                           *pending, table.requiredLevel, index));
            ShowTableUnlockedPopup(table);
            GoToIndexDeferred(index).Forget();
            return;
        }
        engine::Log::Warning("[GameTablesDialog] Pending unlock table '" + *pending +
                             "' not found in current table list (went offline?) — clearing stale flag and falling "
                             "back to last-played.");
        // Cleared so that a table no longer listed is not looked for again at the next rebuild;
        // the last-played table then gets its turn.
        UserQ::ClearPendingTableUnlock();
    }
    const auto last = UserQ::GetLastPlayedTableKey();
    if (!last || last->empty()) {
        engine::Log::Info(
            "[GameTablesDialog] No pending unlock and no last-played table recorded — using default scroll position.");
        return;
    }
    const int index = IndexOfTable(m, *last);
    if (index < 0) {
        engine::Log::Info("[GameTablesDialog] Last-played table '" + *last +
                          "' not in current list — leaving default scroll position.");
        return;
    }
    engine::Log::Info(base::Format(
        "[GameTablesDialog] No pending unlock — scrolling to last-played table '{0}' (index {1}).", *last, index));
    GoToIndexDeferred(index).Forget();
}

void GameTablesDialog::ShowTableUnlockedPopup(const TableItem& table) {
    engine::Log::Info(base::Format("[GameTablesDialog] Showing TableUnlockedPopup for table '{0}' (name='{1}', "
                                   "requiredLevel={2}, entryFee={3}, winnerPrize={4}).",
                                   table.key, table.name, table.requiredLevel, table.entryFee, table.winnerPrize));
    // The popup's data is handed over in this static, so it has to be filled before the page is
    // asked for.
    TableUnlockedPopupDialog::PendingPayload = TableUnlockedPopupDialog::TableUnlockedPayload::From(table);
    UIController::ShowDialogAsync("TableUnlockedPopup", UIShowType::OVER_CURRENT);
}

engine::Task<void> GameTablesDialog::GoToIndexDeferred(int index) {
    engine::Ref<GameTablesDialog> self(this);
    const engine::CancellationToken token = lifetime_.Token();
    // The call comes right after the cards are built, and the wait puts the jump off to the next
    // frame. By then the page may be gone, so `self` is tested before the member cardsScroller is
    // read.
    co_await engine::NextFrame(token);
    if (self && cardsScroller) {
        cardsScroller->GoToIndex(index);
    }
}

void GameTablesDialog::OnTaskClaimedRefreshLockStates(const std::string&, const std::string&) { RefreshLockStatesInPlace(); }

// Updates the locks on the cards as they stand, without a rebuild or a new scroll target. A table
// that needs level 5 opens here when the level goes from 4 to 5. The signature is left alone, so
// the changed level still causes a full rebuild when the page is next refreshed.
void GameTablesDialog::RefreshLockStatesInPlace() {
    if (!cardsScroller || !model || model->tableItems.empty() || cardsScroller->ItemsList().empty()) {
        return;
    }
    const int level = MainMenuData::PlayerLevel();
    for (const auto& entry : cardsScroller->ItemsList()) {
        if (!entry) {
            continue;
        }
        if (auto* card = entry->GetGameObject()->GetComponent<GameTableItem>()) {
            card->RefreshLockState(card->item && UnlockedAt(card->item->requiredLevel, level));
        }
    }
}

void GameTablesDialog::ReloadLobby() {
    if (!foundation::Navigator::Navigate(foundation::Navigator::Destination::ReloadCurrentScene, lifetime_.Token(),
                                         "GameTable")) {
        engine::Log::Error("[GameTablesDialog] No router: the lobby is not reloaded.");
    }
}

void GameTablesDialog::ClearButtons() {
    if (cardsScroller) {
        cardsScroller->ResetItems();
    }
}

} // namespace lobby

namespace lobby {

void RegisterGameTablePages() {
    // The initializer of the static runs on the first call only; later calls find it done and
    // register nothing twice.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        foundation::RegisterWidgetComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<GameTablesDialog>("GameTablesDialog");
            // The strings are the names page templates go by, so changing one means changing the
            // templates that use it, while the C++ member behind it can be renamed freely.
            Zolt::UI::Controller::PageFields(b);
            b.Field("cardsScroller", &GameTablesDialog::cardsScroller);
        }
        {
            auto b = r.Register<GameTableItem>("GameTableItem");
            Zolt::UI::Controller::Example::ButtonFields(b);
            b.Field("iconImage", &GameTableItem::iconImage)
                .Field("lockImage", &GameTableItem::lockImage)
                .Field("gradientImage", &GameTableItem::gradientImage)
                .Field("titleText", &GameTableItem::titleText)
                .Field("prizeText", &GameTableItem::prizeText)
                .Field("lockOverlay", &GameTableItem::lockOverlay)
                .Field("lockLabel", &GameTableItem::lockLabel);
        }
        {
            auto b = r.Register<TableUnlockedPopupDialog>("TableUnlockedPopupDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &TableUnlockedPopupDialog::view).Method("OnCtaClicked", &TableUnlockedPopupDialog::OnCtaClicked);
        }
        r.Register<TableUnlockedPopupView>("TableUnlockedPopupView")
            .Field("tableImage", &TableUnlockedPopupView::tableImage)
            .Field("titleText", &TableUnlockedPopupView::titleText)
            .Field("text1", &TableUnlockedPopupView::text1)
            .Field("text2", &TableUnlockedPopupView::text2)
            .Field("text3", &TableUnlockedPopupView::text3)
            .Field("ctaButton", &TableUnlockedPopupView::ctaButton)
            .Field("ctaButtonText", &TableUnlockedPopupView::ctaButtonText);
        return true;
    }();
    (void)once;
}

} // namespace lobby
