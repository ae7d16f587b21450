// The missions page from its template over stored tasks and settings, on the test clock.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/engine/render/support/GoldenImage.h"

#include "economy/missions/MissionCardView.h"
#include "economy/missions/MissionsDialog.h"
#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "json/Json.h"

#include <SDL2/SDL.h>

using namespace pagetest;

namespace {

namespace Api = Tavrin::Network::Api;
namespace fs = std::filesystem;
using economy::MissionCardView;
using economy::MissionsDialog;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

// Settings rows that the daily task items join by id. They stand here in id order while the task
// lists d3_pot first, so the card order shows whether the page sorts.
constexpr const char* kDaily = R"([
  {"id": "d1_play", "category": "بازی", "categoryKey": "PLAY", "mission": "سه بازی انجام دهید", "difficultyKey": "EASY",
   "rewards": {"xp": 10, "coins": 300, "cash": 0}},
  {"id": "d2_win", "category": "برد", "categoryKey": "WIN", "mission": "دو بازی ببرید", "difficultyKey": "MEDIUM",
   "rewards": {"xp": 20, "coins": 1500, "cash": 2}},
  {"id": "d3_pot", "category": "توپ", "categoryKey": "POT", "mission": "۲۰ توپ وارد کنید", "difficultyKey": "EASY",
   "rewards": {"xp": 15, "coins": 0, "cash": 3}}
])";

// Describes only one of the two weekly items; w9_unknown deliberately has no row here, which
// exercises the fallback to the item id.
constexpr const char* kWeekly = R"([
  {"id": "w1_win", "category": "برد", "categoryKey": "WIN", "mission": "ده بازی ببرید", "difficultyKey": "HARD",
   "rewards": {"xp": 100, "coins": 3000, "cash": 5}}
])";

// The test clock starts at 2023-11-14T22:13:20Z: the day ends 65 s later, the week in two days and an hour.
constexpr const char* kTasks = R"([
  {"id": "daily_1", "userId": "me", "type": "DAILY", "endsAt": "2023-11-14T22:14:25Z", "items": [
    {"id": "d3_pot", "level": 0, "start": 0, "target": 20, "progress": 20, "isPassed": true, "isClaimed": true},
    {"id": "d1_play", "level": 0, "start": 0, "target": 3, "progress": 3, "isPassed": true, "isClaimed": false},
    {"id": "d2_win", "level": 0, "start": 0, "target": 2, "progress": 0, "isPassed": false, "isClaimed": false}]},
  {"id": "weekly_1", "userId": "me", "type": "WEEKLY", "endsAt": "2023-11-16T23:13:20Z", "items": [
    {"id": "w1_win", "level": 2, "start": 0, "target": 10, "progress": 4, "isPassed": false, "isClaimed": false},
    {"id": "w9_unknown", "level": 0, "start": 0, "target": 5, "progress": 5, "isPassed": true, "isClaimed": false}]}
])";

// Opens the real page over rows stored in a temporary directory, without a server. SetUp stores
// the rows before any page is opened; a test that needs other tasks replaces them before calling
// Open.
class MissionsPageTest : public PageFixture {
protected:
    void SetUp() override {
        // The size is assigned ahead of the base SetUp so that it already holds when that runs.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        economy::RegisterMissionsPage();
        // The process id keeps test processes running side by side out of each other's directory.
        // The directory is removed first in case an earlier process with the same id left one
        // behind.
        data = fs::temp_directory_path() / ("pool_missions_" + std::to_string(::getpid()));
        fs::remove_all(data);
        // Must come before the settings and tasks are stored, or they could be written under the
        // previous data path.
        engine::Paths::SetPersistentDataPath(data);
        SettingsQ::UpdateTaskDailySettings(pool::json::Parse<std::vector<Api::TaskDailyItem>>(kDaily).Value());
        SettingsQ::UpdateTaskWeeklySettings(pool::json::Parse<std::vector<Api::TaskWeeklyItem>>(kWeekly).Value());
        UserQ::UpdateTasks(pool::json::Parse<std::vector<Api::UserTask>>(kTasks).Value());
        ui::UIController::uiFactory();
        engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
        Frame();
    }
    // The base is torn down while the data path still points to the temporary directory; only then
    // is the path reset and the directory deleted.
    void TearDown() override {
        PageFixture::TearDown();
        engine::Paths::Reset();
        fs::remove_all(data);
    }
    // Loads and shows the page, then lets settle seconds pass. Tests that read a countdown need
    // 1.1, because its first text is written one interval after opening; the default is meant for
    // tests that look only at cards.
    void Open(double settle = 0.6) {
        page = Load<MissionsDialog>("Missions");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(settle);
    }
    // Daily cards come first and weekly cards follow, so with the stored tasks above 0 to 2 are
    // daily and 3 and 4 are weekly. An index out of range throws.
    MissionCardView* Card(size_t i) { return page->SpawnedCards().at(i).Get(); }
    // Whole seconds in half-second frames: the tick counts frame time, not frames.
    void Seconds(int n) {
        for (int i = 0; i < 2 * n; ++i) {
            Frame(0.5);
        }
    }
    std::string DailyCountdown() { return page->view->dailyCountdownText->GetText(); }

    fs::path data;
    MissionsDialog* page = nullptr;
};

TEST_F(MissionsPageTest, TheDailyAndWeeklyCardsMatchTheGolden) {
    // The longer settling time lets both countdown texts replace their placeholders before the
    // picture is compared.
    Open(1.1);
    ASSERT_EQ(page->SpawnedCards().size(), 5u);
    // Passed items count as done whether or not they have been claimed: d3_pot and d1_play make 2
    // of 3, and w9_unknown makes 1 of 2.
    EXPECT_EQ(page->view->dailySummaryText->GetText(), "ماموریت های روزانه ) 2/3 (");
    EXPECT_EQ(page->view->weeklySummaryText->GetText(), "ماموریت های هفتگی ) 1/2 (");
    // Counts passed items that are still unclaimed, here d1_play and w9_unknown; d3_pot is left
    // out because it is already claimed.
    EXPECT_EQ(page->data->completedUnclaimedCount, 2);
    EXPECT_EQ(Card(0)->Data->itemId, "d1_play") << "sorted by id";
    EXPECT_EQ(page->view->dailyContent->ChildCount(), 3);
    EXPECT_EQ(page->view->weeklyContent->ChildCount(), 2);
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/economy/missions/golden/missions.png", 8, 60);
}

TEST_F(MissionsPageTest, TheCountdownsTickOncePerIntervalOnTheTestClock) {
    Open(0.5);
    EXPECT_EQ(DailyCountdown(), "--:--:--") << "first written one interval after the page opened";
    Run(0.6);
    const std::string first = DailyCountdown();
    EXPECT_NE(first.find("دقیقه"), std::string::npos) << first;
    EXPECT_NE(page->view->weeklyCountdownText->GetText().find("روز تا پایان"), std::string::npos)
        << page->view->weeklyCountdownText->GetText();
    // At the first reading just over a minute of the 65 seconds is left. Ten more seconds bring it
    // under a minute, where the text must name seconds.
    Seconds(10);
    const std::string later = DailyCountdown();
    EXPECT_NE(later, first);
    EXPECT_NE(later.find("ثانیه"), std::string::npos) << later;
    // Together with the time already run this passes the 65 second end, so the countdown has to
    // stop at zero and not go negative.
    Seconds(60);
    EXPECT_EQ(DailyCountdown(), "00:00:00") << "past its end the day reads zero";
}

TEST_F(MissionsPageTest, WithoutADailyGroupItsAreaIsEmptyAndItsCountdownUnknown) {
    auto tasks = pool::json::Parse<std::vector<Api::UserTask>>(kTasks).Value();
    // Removes the daily group, relying on it being the first entry of the stored tasks.
    tasks.erase(tasks.begin());
    UserQ::UpdateTasks(tasks);
    Open(1.1);
    EXPECT_EQ(page->view->dailyContent->ChildCount(), 0);
    EXPECT_EQ(page->view->dailySummaryText->GetText(), "ماموریت های روزانه ) 0/0 (");
    // By now the first tick is over, as the 1.1 seconds above allow for, so the dashes mean that
    // no daily end is known and not that the text is still unwritten.
    EXPECT_EQ(DailyCountdown(), "--:--:--");
    EXPECT_EQ(page->SpawnedCards().size(), 2u);
}

TEST_F(MissionsPageTest, ACardShowsEveryCurrencyOfItsRewardItsTierAndItsButton) {
    Open();
    struct Case {
        const char* name;
        int level;
        bool passed, claimed;
        std::optional<Api::TaskReward> reward;
        const char* coins;
        const char* cash;
        bool coinIcon, cashIcon, xpLine, tier;
        const char* label;
    };
    // An amount of zero leaves its text empty and hides its icon. The XP line depends on the level
    // alone: it stays visible at level 0 even without a reward and gives way to the tier badge at
    // level 2.
    const Case cases[] = {
        {"coins only", 0, true, false, Api::TaskReward{10, 300, 0}, "300", "", true, false, true, false, "دریافت"},
        {"coins and cash", 0, false, false, Api::TaskReward{20, 1500, 2}, "500,1", "2", true, true, true, false,
         "دریافت"},
        {"cash only", 0, true, true, Api::TaskReward{15, 0, 3}, "", "3", false, true, true, false, "دریافت شده"},
        {"a tier hides the XP", 2, false, false, Api::TaskReward{100, 0, 5}, "", "5", false, true, false, true,
         "دریافت"},
        {"no settings row", 0, true, false, std::nullopt, "", "", false, false, true, false, "دریافت"},
    };
    // The same card is bound again for each case, so anything an earlier case switched on must be
    // switched off by the next Bind.
    MissionCardView* card = Card(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        economy::MissionDisplayData row;
        row.taskId = "t";
        row.itemId = "m";
        row.level = c.level;
        row.isPassed = c.passed;
        row.isClaimed = c.claimed;
        // Progress is 1 of 2 in all cases, so the badge, the fill colour and the button can follow
        // only the passed and claimed flags.
        row.progress = 1;
        row.target = 2;
        row.rewards = c.reward;
        int claims = 0;
        card->Bind(row, [&](const std::string&, const std::string&) { ++claims; });
        Run(0.2);
        EXPECT_EQ(card->rewardCoinsText->GetText(), c.coins);
        EXPECT_EQ(card->rewardCashText->GetText(), c.cash);
        EXPECT_EQ(card->rewardCurrencyIcon->GetGameObject()->ActiveSelf(), c.coinIcon);
        EXPECT_EQ(card->rewardCashIcon->GetGameObject()->ActiveSelf(), c.cashIcon);
        EXPECT_EQ(card->rewardXpText->GetTransform()->Parent()->GetGameObject()->ActiveSelf(), c.xpLine);
        EXPECT_EQ(card->tierBadge->ActiveSelf(), c.tier);
        EXPECT_EQ(card->claimButtonText->GetText(), c.label);
        EXPECT_EQ(card->claimedBadge->ActiveSelf(), c.claimed);
        EXPECT_EQ(card->completedBadge->ActiveSelf(), c.passed);
        const engine::Color fill = card->progressFillImage->color;
        EXPECT_FLOAT_EQ(fill.g, c.passed ? card->progressColorDone.g : card->progressColorDoing.g);
        const bool claimable = c.passed && !c.claimed;
        EXPECT_EQ(card->claimButton->Interactable(), claimable);
        EXPECT_FLOAT_EQ(card->claimButtonText->color.r, claimable ? 1.0f : 0.5f);
        // Raises the click event directly, without going through a press. A card that is unpassed
        // or already claimed must still send no claim.
        card->claimButton->onClick.Invoke();
        EXPECT_EQ(claims, claimable ? 1 : 0);
    }
}

TEST_F(MissionsPageTest, AMissionWithoutSettingsIsNamedByItsIdAndTheBackKeyLeavesThePageOpen) {
    Open();
    // The second weekly card, w9_unknown. It has no name or reward from the settings, but its task
    // is passed and unclaimed, so it can still be claimed.
    MissionCardView* unknown = Card(4);
    EXPECT_EQ(unknown->missionNameText->GetText(), "w9_unknown");
    EXPECT_EQ(unknown->rewardCoinsText->GetText(), "");
    EXPECT_TRUE(unknown->claimButton->Interactable());
    engine::Input::InjectKey(SDLK_ESCAPE, true);
    // One frame runs between key down and key up, so the page has a chance to see the key held
    // before it is released.
    Frame();
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    Run(0.5);
    EXPECT_TRUE(page->isShowing);
    EXPECT_TRUE(page->GetGameObject()->ActiveInHierarchy());
}

TEST_F(MissionsPageTest, ReopeningReusesTheReturnedCards) {
    Open();
    engine::Transform* content = page->view->dailyContent.Get();
    // Hiding the page hands its cards back and showing it takes them out again, without loading
    // the page a second time.
    page->GetGameObject()->SetActive(false);
    page->GetGameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(page->SpawnedCards().size(), 5u);
    int shown = 0;
    // Counts the active children, each adding one. Comparing this with the total child count
    // catches both cards left hidden and cards created on top of the returned ones.
    for (int i = 0; i < content->ChildCount(); ++i) {
        shown += content->GetChild(i)->GetGameObject()->ActiveSelf();
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(content->ChildCount(), 3) << "returned cards are reused, not doubled";
}

} // namespace
