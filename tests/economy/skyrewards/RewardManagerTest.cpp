/*
 * Exercises the reward inbox from stored entries to claimed coins, with a test server answering
 * the requests. SignIn creates a guest and loads the settings and profile, and LevelUp adds a
 * level notice and its coins. A test then shows an inbox, either wired by hand in MakeInbox or
 * loaded from the content catalogue, and waits with RunUntil for the previews, answers and
 * closings that arrive later. Subscriptions made in SetUp record page loads, closings and claimed
 * totals, which the tests compare afterwards. The last two tests check the texts of entries and
 * preview views without opening an inbox.
 */
#include "tests/net/rest/RestFixture.h"

#include "economy/missions/MissionsManager.h"
#include "economy/skyrewards/RewardEntries.h"
#include "economy/skyrewards/RewardManager.h"
#include "economy/skyrewards/RewardPreviewViews.h"
#include "economy/skyrewards/SkyRewardsDialog.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"

namespace {

using namespace pool::testing;
using economy::Reward;
using economy::RewardEntries;
using economy::RewardManager;
using economy::RewardSource;
using UserQ = foundation::LocalDB::Queries::User;
namespace ui = Zolt::UI::Controller;

// The inbox on a page of its own against the stand-in server: the account's welcome claimable and, after a
// claimed weekly mission, the level-up notice with the level's coins.
class RewardManagerTest : public RestFixture {
protected:
    // The components are registered here, before any test builds a page or loads its template. The
    // asserted Open stops the test at once if the content directory cannot be read, instead of
    // letting each preview wait run out.
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        ui::Example::RegisterDialogComponents();
        economy::RegisterSkyRewardsComponents();
        loads = ui::UIController::onPageLoadStart.Subscribe([this](const std::string& p) { opened.push_back(p); });
        closing = ui::UIController::onDialogStartClosing.Subscribe(
            [this](ui::IUserInterface* p) { journal.push_back("closing " + p->PageName()); });
        // Page loads are recorded twice: the other handler keeps the bare names, this one puts
        // them in the same list as the closings so that their order can be compared.
        loadsNoted = ui::UIController::onPageLoadStart.Subscribe([this](const std::string& p) { journal.push_back("load " + p); });
        claimed = RewardManager::OnRewardClaimed.Subscribe([this](int coin, int cash) { totals.push_back({coin, cash}); });
    }
    // The events are static and outlive the fixture, while their handlers capture this. Leaving
    // one subscribed would let a later test call into a destroyed object.
    void TearDown() override {
        ui::UIController::onPageLoadStart.Unsubscribe(loads);
        ui::UIController::onPageLoadStart.Unsubscribe(loadsNoted);
        ui::UIController::onDialogStartClosing.Unsubscribe(closing);
        RewardManager::OnRewardClaimed.Unsubscribe(claimed);
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }
    // Each request is waited for before the next is sent, so the settings are in when the profile
    // is asked for. Tests that need the account's welcome reward, a balance or the weekly mission
    // call this first.
    void SignIn() {
        bool done = false;
        Api::APIHandler::SignupAsGuest("Ali", [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        // The unary plus turns each lambda into a plain function pointer. Without it the two
        // lambdas have different types and could not stand in one braced list.
        for (auto step : {+[](std::function<void()> f) { Api::APIHandler::GetSettings([f](const auto&) { f(); }); },
                          +[](std::function<void()> f) { Api::APIHandler::GetUserProfile([f](const auto&) { f(); }); }}) {
            // The flag is shared by all the waits, so it must be cleared before each step or the
            // wait would end at once.
            done = false;
            step([&] { done = true; });
            ASSERT_TRUE(RunUntil([&] { return done; }));
        }
    }
    // 100 XP from the weekly mission: level 2, whose notice and 500 coins wait in the inbox.
    void LevelUp() {
        bool done = false;
        economy::MissionsManager::ClaimTaskReward(economy::MissionsManager::GetTaskGroup("WEEKLY")->id, "weekly_win",
                                                  [&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    // The page as its template makes it: rows under a content object, a row template, a preview area with a
    // fallback preview.
    ui::UserInterface* MakeInbox() {
        // The object is switched off before its components are added, and its references are
        // filled while it is off. ShowDialog then brings up a page that is already complete.
        engine::GameObject* go = engine::CreateUiObject("SkyRewards", nullptr);
        go->SetActive(false);
        go->AddComponent<engine::Canvas>();
        auto* page = go->AddComponent<economy::SkyRewardsDialog>();
        page->SetPageName("SkyRewards");
        // Without animations, opening and closing do not have to wait for one to play.
        page->animationIn = page->animationOut = false;
        manager = go->AddComponent<RewardManager>();
        manager->scrollContent = engine::Ref<engine::GameObject>(engine::CreateUiObject("Content", go));
        engine::GameObject* row = engine::CreateUiObject("Row", go);
        // The row is only a pattern to copy, so it stays off and does not show as an entry itself.
        row->SetActive(false);
        auto* item = row->AddComponent<economy::RewardItem>();
        item->rewardQuantity = engine::Ref<engine::Text>(row->AddComponent<engine::Text>());
        manager->rowTemplate = engine::Ref<economy::RewardItem>(item);
        manager->previewRoot = engine::Ref<engine::GameObject>(engine::CreateUiObject("Preview", go));
        engine::GameObject* fallback = engine::CreateUiObject("Fallback", go);
        // Also a pattern to copy: a shown fallback carries the name Fallback(Clone).
        fallback->SetActive(false);
        manager->fallbackPreviewTemplate = engine::Ref<engine::GameObject>(fallback);
        return page;
    }
    // Reads the texts the rows display, in list order, so it checks what the player sees and not
    // the entries behind it.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (auto& r : manager->scrollItems) {
            out.push_back(r->rewardQuantity->GetText());
        }
        return out;
    }
    int Requests(const std::string& path) {
        int n = 0;
        for (auto& r : Server().Requests()) {
            // The comparison adds 1 or 0 and needs the whole path to match, so a request to a
            // longer path under the same prefix is not counted.
            n += r["path"] == "/v1/api" + path;
        }
        return n;
    }
    // The balance is dereferenced unchecked, so this may be called only after SignIn.
    long long Coin() { return Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance; }
    // The preview template loads from the catalogue, whose loads are stepped by hand here.
    bool PreviewShows() {
        // Returns false if the view has not appeared by the time RunUntil gives up, which is why
        // callers assert on it.
        return RunUntil([&] {
            engine::ContentCatalogue::Shared().Update();
            return bool(manager->activePreviewView);
        });
    }

    // Set by MakeInbox or taken from the loaded page. It belongs to that page and goes with it.
    RewardManager* manager = nullptr;
    engine::HandlerId loads = 0, claimed = 0, closing = 0, loadsNoted = 0;
    // Closings and page loads in the order they happened, as in "closing SkyRewards" followed by
    // "load OkPopup".
    std::vector<std::string> journal;
    std::vector<std::string> opened;
    // One pair of coins and cash for each claim event, not for each reward.
    std::vector<std::pair<int, int>> totals;
};

TEST_F(RewardManagerTest, ClaimAllSendsTheClaimAndTheNoticeDeletionAndClosesWhenBothAreIn) {
    SignIn();
    LevelUp();
    ui::UserInterface* page = MakeInbox();
    engine::Ref<ui::UserInterface> alive(page);
    ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
    // The welcome coins and the level's coins are two claimables of one kind: both wait.
    ASSERT_EQ(manager->rewards.size(), 3u);
    EXPECT_EQ(manager->rewards[0].key, "WALLET_COIN");
    EXPECT_EQ(manager->rewards[1].key, "WALLET_COIN");
    EXPECT_EQ(manager->rewards[2].source, RewardSource::ProgressNotif);
    // The coin rows show amounts, while the notice's row shows the level reached, 2.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"x 500", "x 500", "2"}));
    ASSERT_TRUE(PreviewShows());
    // No row was clicked: opening the inbox previews an entry by itself, and here it is a coin
    // entry.
    EXPECT_TRUE(manager->activePreviewView->GetComponent<economy::RewardPreviewCoinView>()) << "the coins' preview";
    long long before = Coin();

    manager->OnClaimAllClicked();
    manager->OnClaimAllClicked(); // ignored while the first runs
    EXPECT_TRUE(manager->isClaiming);
    ASSERT_TRUE(RunUntil([&] { return !page->IsShowing() || !alive; }));
    // A single request claims both coin rewards and a second kind of request deletes the notice.
    // Had the repeated click got through, these counts would be 2.
    EXPECT_EQ(Requests("/app/game/claim"), 1);
    EXPECT_EQ(Requests("/app/game/progress-notifs/delete"), 1);
    EXPECT_TRUE(manager == nullptr || !alive || !manager->isClaiming);
    // The two rewards of 500 are reported in one event as 1000 coins. The level notice adds
    // nothing to the sum.
    EXPECT_EQ(totals, (std::vector<std::pair<int, int>>{{1000, 0}}));
    EXPECT_EQ(Coin(), before + 1000);
    EXPECT_TRUE(UserQ::GetClaimables()->empty());
    // An absent list and an empty one both count as no notices left.
    EXPECT_TRUE(UserQ::GetProgressNotifs().value_or(std::vector<Api::UserProgressNotif>{}).empty());
    // A successful claim opens no further page, so no popup follows.
    EXPECT_EQ(opened, std::vector<std::string>{});
}

// An entry no preview template serves (a notice of another type, a category without one) shows the fallback.
TEST_F(RewardManagerTest, AnEntryWithoutAPreviewTemplateShowsTheFallback) {
    // Each case fills one list and leaves the other empty, so the previewed entry can only be the
    // one under test.
    struct Case {
        const char* name;
        std::vector<Api::UserClaimables> claimables;
        std::vector<Api::UserProgressNotif> notices;
    } cases[] = {
        {"a notice of another type", {}, {[] {
             Api::UserProgressNotif n;
             n.id = "n1";
             n.type = "STREAK";
             return n;
         }()}},
        {"a category without a template", {[] {
             Api::UserClaimables c;
             c.id = "c1";
             c.key = "TABLE_007";
             c.itemKey = "GAME_TABLE";
             return c;
         }()}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries are written straight to local storage without signing in. Both lists are
        // written on each pass, which also clears what the previous case stored.
        UserQ::UpdateClaimables(c.claimables, true);
        UserQ::UpdateProgressNotifs(c.notices);
        ui::UserInterface* page = MakeInbox();
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        ASSERT_TRUE(PreviewShows());
        EXPECT_EQ(manager->activePreviewView->Name(), "Fallback(Clone)");
        engine::Object::Destroy(page->GetGameObject());
        RunUntil([] { return true; });
    }
}

// The page from the content catalogue, as the app opens it: the welcome claimable in its row, the coins' preview.
TEST_F(RewardManagerTest, TheCataloguePageListsTheWelcomeClaimable) {
    SignIn();
    // The load finishes only while the catalogue is being updated, so the wait below has to step
    // it as well as check the task.
    auto task = ui::UIController::GetDialogAsync("SkyRewards");
    // No media frame runs here: the catalogue's loads are stepped by hand.
    ASSERT_TRUE(RunUntil([&] {
        engine::ContentCatalogue::Shared().Update();
        return task.IsCompleted();
    }));
    ASSERT_TRUE(task.Result()) << "the page template loads";
    ui::IUserInterface* page = task.Result().Get();
    // Here the manager comes from the template's own object, so the test also covers the wiring
    // that MakeInbox otherwise does by hand.
    manager = page->GetInstantiatable()->GetComponent<RewardManager>();
    ASSERT_NE(manager, nullptr);
    ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
    // Without LevelUp there is only the welcome reward, so the list holds one entry.
    ASSERT_EQ(manager->rewards.size(), 1u);
    EXPECT_EQ(Rows(), std::vector<std::string>{"x 500"});
    ASSERT_TRUE(PreviewShows());
    EXPECT_TRUE(manager->activePreviewView->GetComponent<economy::RewardPreviewCoinView>()) << "the coins' preview";
    // The inbox made by hand has no claim button, so this is the one place that checks the
    // template supplies it.
    ASSERT_TRUE(manager->claimAllButton);
}

// With the error popup current, the inbox still goes: it closes itself, then the popup shows over what is left.
TEST_F(RewardManagerTest, AFailedClaimClosesTheInboxAndShowsTheErrorPopup) {
    SignIn();
    // Only one claim request gets the 500 answer; the setting is used up after that.
    Server().Script({{"path", "/v1/api/app/game/claim"}, {"times", 1}, {"status", 500}});
    ui::UserInterface* page = MakeInbox();
    // Turns false once the page is destroyed. The wait below tests it first, so the raw pointer is
    // not touched after that.
    engine::Ref<ui::UserInterface> alive(page);
    ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
    ASSERT_EQ(manager->rewards.size(), 1u);
    manager->OnClaimAllClicked();
    ASSERT_TRUE(RunUntil([&] { return !alive || !page->IsShowing(); }));
    ASSERT_TRUE(RunUntil([&] { return !opened.empty(); }));
    // The inbox must begin closing before the popup starts to load, and no other page may load or
    // close in between.
    EXPECT_EQ(journal, (std::vector<std::string>{"closing SkyRewards", "load OkPopup"}));
    // A failed claim raises no claimed event, so nobody is told of coins that were not granted.
    EXPECT_TRUE(totals.empty());
    EXPECT_EQ(UserQ::GetClaimables()->size(), 1u) << "the claimable stays for the next opening";
}

// Nothing signs in or stores entries here, so the inbox opens with nothing to list.
TEST_F(RewardManagerTest, AnEmptyInboxClosesItself) {
    ui::UserInterface* page = MakeInbox();
    engine::Ref<ui::UserInterface> alive(page);
    ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
    // The page is still showing right after ShowDialog returns. It closes on a later step, not
    // inside the call.
    EXPECT_TRUE(page->IsShowing());
    EXPECT_TRUE(manager->rewards.empty());
    EXPECT_TRUE(RunUntil([&] { return !alive || !page->IsShowing(); }));
}

TEST_F(RewardManagerTest, EntriesListAndPreviewTexts) {
    SignIn();
    Reward coin;
    coin.key = "WALLET_COIN";
    coin.quantity = 500;
    Reward cash = coin;
    cash.key = "WALLET_CASH";
    cash.quantity = 20;
    Reward cue;
    // With no amount to show, the row falls back to the title.
    cue.key = "INVENTORY_CUE_002";
    cue.category = "INVENTORY_CUE";
    cue.quantity = 0;
    // The last number is the one shown: 1 and 2 give the title "Level 2" and the row "2".
    Reward level = RewardEntries::FromNotice("n1", "LEVEL", "level2", 1, 2);
    Reward badge = RewardEntries::FromNotice("n2", "ACHIEVEMENT", "ach_wins", 0, 1);
    // A notice of this type borrows the achievement's title and icon in the list but has no
    // preview address, which is why the inbox shows the fallback for it.
    Reward other = RewardEntries::FromNotice("n3", "STREAK", "", 0, 1);
    struct Case {
        const char* name;
        Reward entry;
        const char* title;
        const char* iconAtlas;
        const char* iconKey;
        const char* row;
        const char* address;
        const char* previewText;
    } cases[] = {
        {"coins", coin, "Coin", "", "COIN", "x 500", "Coin_RewardPreviewItem", "<color=yellow>+500</color> سکه"},
        {"cash", cash, "Cash", "", "CASH", "x 20", "Cash_RewardPreviewItem", "<color=yellow>+20</color> اسکناس"},
        {"item without amount", cue, "چوب بلوط", "INVENTORY_CUE", "INVENTORY_CUE_002", "چوب بلوط",
         "INVENTORY_CUE_RewardPreviewItem", ""},
        {"level", level, "Level 2", "", "levelup_icon", "2", "LevelUp_RewardPreviewItem", "2"},
        {"achievement", badge, "برنده", "BADGE_ICONS", "badges_tier1", "آماتور", "Badge_RewardPreviewItem",
         "<color=yellow>+500</color> سکه"},
        {"other notice", other, "Achievement", "BADGE_ICONS", "badges_tier1", "آماتور", "", "آماتور"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Names such as the cue's title are not in the entry itself; they are looked up by its
        // key.
        auto d = RewardEntries::ListData(c.entry);
        EXPECT_EQ(d.title, c.title);
        EXPECT_EQ(d.iconAtlas, c.iconAtlas);
        EXPECT_EQ(d.iconKey, c.iconKey);
        EXPECT_EQ(economy::RewardItem::QuantityLine(d), c.row);
        EXPECT_EQ(RewardEntries::PreviewAddress(c.entry), c.address);
        EXPECT_EQ(RewardEntries::PreviewData(c.entry).rewardText, c.previewText);
    }
    auto badgePreview = RewardEntries::PreviewData(badge);
    EXPECT_EQ(badgePreview.description, "بازی ببرید (10بار)");
    EXPECT_EQ(badgePreview.badgeIconKey, "badges_texts_ach_wins");
    EXPECT_EQ(badgePreview.currencyKey, "COIN");
    // Only wallet coins and cash are summed: 500 and 20. The cue and the level notice leave the
    // totals alone, and a list without currency gives zeros.
    EXPECT_EQ(RewardManager::ClaimedTotals({coin, cash, cue, level}), std::make_pair(500, 20));
    EXPECT_EQ(RewardManager::ClaimedTotals({cue}), std::make_pair(0, 0));
}

// The badge preview names the amount and its currency once, cash as cash, and no currency without a reward; a
// level notice without texts falls back to "Level Up".
TEST_F(RewardManagerTest, PreviewViewsTexts) {
    // As the inbox fills them: rewardText already carries the currency word.
    auto badge = [](int amount, const char* currency, const char* word, const char* tier) {
        economy::RewardPreviewData d;
        d.rewardAmount = amount;
        d.currencyKey = currency;
        d.subtitle = tier;
        // Without an amount the text is the bare tier name, so the finished line mentions no
        // currency.
        d.rewardText = amount > 0 ? RewardEntries::AmountText(amount, word) : tier;
        return d;
    };
    struct Case {
        economy::RewardPreviewData data;
        const char* line;
    } cases[] = {
        {badge(500, "COIN", "سکه", "آماتور"), "دریافت <color=yellow>+500</color> سکه از صفحه <color=green>افتخارات</color>"},
        {badge(5, "CASH", "اسکناس", "ماهر"), "دریافت <color=yellow>+5</color> اسکناس از صفحه <color=green>افتخارات</color>"},
        {badge(0, "", "", "استاد"), "دریافت استاد از صفحه <color=green>افتخارات</color>"},
    };
    for (const auto& c : cases) {
        // For 500 coins the text already ends in the currency word. A line that added the word
        // from currencyKey again would name it twice and fail here.
        EXPECT_EQ(economy::BadgeRewardLine(c.data), c.line);
    }
    engine::GameObject* go = engine::CreateUiObject("Level", nullptr);
    auto* level = go->AddComponent<economy::RewardPreviewLevelView>();
    // The loop goes over the addresses of the fields so that each reference is assigned in the
    // view itself. The four labels are filled before Show because it writes to them.
    for (auto* t : {&level->previewTitle, &level->previewLevelText, &level->rewardDescriptionText, &level->rewardAmountText}) {
        *t = engine::Ref<engine::Text>(engine::CreateUiObject("t", go)->AddComponent<engine::Text>());
    }
    // Empty data gives the default title and description, and blanks the level and amount so that
    // no old text remains.
    level->Show({});
    EXPECT_EQ(level->previewTitle->GetText(), "Level Up");
    EXPECT_EQ(level->rewardDescriptionText->GetText(), "Level Up");
    EXPECT_EQ(level->previewLevelText->GetText(), "");
    EXPECT_EQ(level->rewardAmountText->GetText(), "");
    level->Show(RewardEntries::PreviewData(RewardEntries::FromNotice("n", "LEVEL", "level3", 2, 3)));
    EXPECT_EQ(level->previewLevelText->GetText(), "3");
    engine::Object::Destroy(go);
}

} // namespace
