// The achievements page from its template over stored tasks and settings, on the test clock.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/engine/render/support/GoldenImage.h"

#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "json/Json.h"
#include "lobby/achievements/AchievementBadge.h"
#include "lobby/achievements/AchievementCardView.h"
#include "lobby/achievements/AchievementsDialog.h"

using namespace pagetest;

namespace {

namespace Api = Tavrin::Network::Api;
namespace fs = std::filesystem;
using lobby::AchievementCardView;
using lobby::AchievementsDialog;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

// Two achievements with three tiers each. ach_zzz_unknown, which the stored tasks below also list,
// is left out on purpose so that one card has no title, description or reward to look up.
constexpr const char* kSettings = R"([
  {"id": "ach_wins", "category": "برد", "title": "برنده", "description": "۱۰ بازی ببرید", "tiers": {
    "tier1": {"level": 1, "target": 10, "rewards": {"xp": 50, "coins": 500, "cash": 0}},
    "tier2": {"level": 2, "target": 50, "rewards": {"xp": 100, "coins": 2000, "cash": 5}},
    "tier3": {"level": 3, "target": 200, "rewards": {"xp": 300, "coins": 10000, "cash": 20}}}},
  {"id": "ach_streak", "category": "برد", "title": "پشت سر هم", "description": "چند برد پیاپی", "tiers": {
    "tier1": {"level": 1, "target": 3, "rewards": {"xp": 50, "coins": 300, "cash": 0}},
    "tier2": {"level": 2, "target": 5, "rewards": {"xp": 80, "coins": 1500, "cash": 3}},
    "tier3": {"level": 3, "target": 10, "rewards": {"xp": 200, "coins": 0, "cash": 12}}}}
])";

// One row for each state the page tests need: ach_wins is under way at 2 of 10, ach_streak is
// passed but not claimed, and the last has no settings entry and a target of 0. Only ach_streak is
// passed, which gives the 1 in the expected "1/3" and the single unclaimed completion.
constexpr const char* kTasks = R"([{"id": "ach_1", "userId": "me", "type": "ACHIEVEMENT", "endsAt": "", "items": [
  {"id": "ach_wins", "level": 1, "start": 0, "target": 10, "progress": 2, "isPassed": false, "isClaimed": false},
  {"id": "ach_streak", "level": 2, "start": 3, "target": 5, "progress": 5, "isPassed": true, "isClaimed": false},
  {"id": "ach_zzz_unknown", "level": 1, "start": 0, "target": 0, "progress": 0, "isPassed": false, "isClaimed": false}
]}])";

// Every test starts from the same two JSON texts, stored through the real query classes before the
// page is opened, so the page reads them as it would read a player's own data.
class AchievementsPageTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        lobby::RegisterAchievementsPage();
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder. Clearing it first drops what an earlier process with the same id may
        // have left.
        data = fs::temp_directory_path() / ("pool_achievements_" + std::to_string(::getpid()));
        fs::remove_all(data);
        // The folder is redirected before the two updates below, so the stored settings and tasks
        // go there and not to the usual data folder.
        engine::Paths::SetPersistentDataPath(data);
        SettingsQ::UpdateTaskAchievementsSettings(pool::json::Parse<std::vector<Api::TaskAchievementItem>>(kSettings).Value());
        UserQ::UpdateTasks(pool::json::Parse<std::vector<Api::UserTask>>(kTasks).Value());
        ui::UIController::uiFactory();
        engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
        Frame();
    }
    // The page goes first, then the path is reset, and the folder is deleted last, when the data
    // path no longer points to it.
    void TearDown() override {
        PageFixture::TearDown();
        engine::Paths::Reset();
        fs::remove_all(data);
    }
    // Returns void because ASSERT_TRUE can only be used in such a function. The clock runs on
    // after ShowDialog so that the checks see the page after its opening, not in its first frame.
    void Open() {
        page = Load<AchievementsDialog>("Achievements");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(0.6);
    }
    // The index follows the order of the stored items, so Card(2) is the unknown achievement. at()
    // throws when too few cards were spawned, which fails the test instead of reading past the
    // end.
    AchievementCardView* Card(size_t i) { return page->SpawnedCards().at(i).Get(); }
    // The badge that shows its achievement's art, 0 for none.
    static int Lit(const AchievementCardView& c) {
        // The array is in tier order, so index n stands for tier n + 1 and the result can be
        // compared with a level.
        const lobby::AchievementBadge* badges[] = {c.tier1Badge.Get(), c.tier2Badge.Get(), c.tier3Badge.Get()};
        int lit = 0;
        for (int n = 0; n < 3; ++n) {
            if (badges[n]->iconImage->GetGameObject()->ActiveSelf()) {
                // Checked before lit is overwritten, so a second active icon is reported instead
                // of silently replacing the first.
                EXPECT_EQ(lit, 0) << "one badge lit at most";
                lit = n + 1;
            }
            // The lit badge must be opaque and the others faded. With tier 2 lit, n = 0 still sees
            // lit 0 and expects the faded alpha, n = 1 has just set lit to 2 and expects 1, and n
            // = 2 compares 2 with 3 and expects faded again.
            EXPECT_FLOAT_EQ(badges[n]->tierImage->color.a, lit == n + 1 ? 1.0f : c.fadedTierAlpha);
        }
        return lit;
    }

    fs::path data;
    AchievementsDialog* page = nullptr;
};

TEST_F(AchievementsPageTest, TheCardsOfTheStoredAchievementsMatchTheGolden) {
    Open();
    ASSERT_EQ(page->SpawnedCards().size(), 3u);
    EXPECT_EQ(page->view->achievementsSummaryText->GetText(), "دستاوردها ) 1/3 (");
    // Only ach_streak counts: ach_wins is not passed, and neither is the unknown one, though its
    // progress equals its target of 0.
    EXPECT_EQ(page->data->completedUnclaimedCount, 1);
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/lobby/achievements/golden/achievements.png", 8,
                                    60);
}

TEST_F(AchievementsPageTest, ACardShowsItsRowsTextsBarRewardBadgesAndButton) {
    Open();
    // The first members go into the row that is bound, and those from barMax on are what the card
    // must show for it.
    struct Case {
        int level;
        bool passed;
        bool claimed;
        int progress, target;
        std::optional<Api::TaskReward> reward;
        // The bar does not simply repeat the row. Progress 2 of 50 is drawn as 5, a tenth of the
        // bar, 7 of 1 is held at 1, and a target of 0 gives a maximum of 1 with the value 0.
        float barMax, barValue;
        // The groups of digits are expected in reverse order, so 1500 coins read "500,1". An
        // amount of 0 gives an empty text, not "0".
        const char* coins;
        const char* cash;
        // A passed row lights its own level and an unpassed one the level before it: level 2 not
        // passed lights 1, level 1 not passed lights none.
        int lit;
        const char* label;
    };
    const Case cases[] = {
        {1, false, false, 2, 50, Api::TaskReward{0, 500, 0}, 50, 5, "500", "", 0, "دریافت"},
        {1, true, false, 10, 10, Api::TaskReward{0, 1500, 3}, 10, 10, "500,1", "", 1, "دریافت"},
        {3, true, true, 9, 10, Api::TaskReward{0, 0, 12}, 10, 9, "", "12", 3, "دریافت شده"},
        {2, false, false, 0, 0, std::nullopt, 1, 0, "", "", 1, "دریافت"},
        {2, false, false, 7, 1, std::nullopt, 1, 1, "", "", 1, "دریافت"},
    };
    // One card is bound again for every case, so each Bind must also clear what the last one left,
    // such as the "12" cash and the icon when the next row has no reward.
    AchievementCardView* card = Card(0);
    for (const Case& c : cases) {
        economy::AchievementDisplayData row;
        row.taskId = "t";
        // In capitals, unlike the stored ach_wins, so the expectations below hold for that
        // spelling too.
        row.itemId = "ACH_WINS";
        row.title = "برنده";
        row.level = c.level;
        row.isPassed = c.passed;
        row.isClaimed = c.claimed;
        row.progress = c.progress;
        row.target = c.target;
        row.rewards = c.reward;
        int claims = 0;
        card->Bind(row, [&](const std::string&, const std::string&) { ++claims; });
        Run(0.2);
        const std::string where = std::to_string(c.level) + "/" + std::to_string(c.progress);
        // The text keeps the raw numbers, even where the bar is raised or clamped: the last case
        // reads 7 of 1.
        EXPECT_EQ(card->progressText->GetText(),
                  std::to_string(c.progress) + " از " + std::to_string(c.target) + " تا انجام شده")
            << where;
        EXPECT_FLOAT_EQ(card->progressSlider->MaxValue(), c.barMax) << where;
        EXPECT_FLOAT_EQ(card->progressSlider->Value(), c.barValue) << where;
        EXPECT_EQ(card->rewardCoinsText->GetText(), c.coins) << where;
        EXPECT_EQ(card->rewardCashText->GetText(), c.cash) << where;
        EXPECT_EQ(card->rewardCurrencyIcon->GetGameObject()->ActiveSelf(), c.reward.has_value()) << where;
        EXPECT_EQ(Lit(*card), c.lit) << where;
        EXPECT_EQ(card->claimButtonText->GetText(), c.label) << where;
        EXPECT_EQ(card->claimedBadge->ActiveSelf(), c.claimed) << where;
        EXPECT_EQ(card->completedBadge->ActiveSelf(), c.passed) << where;
        // Only the second case is passed and still unclaimed, so it alone may reach the callback.
        const bool claimable = c.passed && !c.claimed;
        EXPECT_EQ(card->claimButton->Interactable(), claimable) << where;
        EXPECT_FLOAT_EQ(card->claimButtonText->color.r, claimable ? 1.0f : 0.5f) << where;
        // The event is raised directly, not through a tap, so a card that cannot be claimed has to
        // ignore it even though its button is already off.
        card->claimButton->onClick.Invoke();
        EXPECT_EQ(claims, claimable ? 1 : 0) << where;
    }
}

TEST_F(AchievementsPageTest, AnAchievementMissingFromTheSettingsIsTitledByItsIdAndMissingArtOnlyWarns) {
    Open();
    AchievementCardView* unknown = Card(2);
    EXPECT_EQ(unknown->achievementNameText->GetText(), "ach_zzz_unknown");
    EXPECT_EQ(unknown->achievementDescriptionText->GetText(), "");
    EXPECT_EQ(unknown->rewardCoinsText->GetText(), "");
    EXPECT_FALSE(unknown->rewardCurrencyIcon->GetGameObject()->ActiveSelf());
    // The sprite name is the item id behind a fixed prefix. The lookup fails with this warning and
    // the card is still built.
    EXPECT_TRUE(log->Contains("[AchievementBadge] Icon sprite not found: badges_texts_ach_zzz_unknown"));
}

TEST_F(AchievementsPageTest, RebuildingReturnsTheCardsFirstSoNoneIsDoubled) {
    Open();
    engine::Transform* content = page->view->achievementsContent.Get();
    // Taken before the rebuilds, as the number that must not grow.
    const int children = content->ChildCount();
    page->OnTasksUpdated();
    page->OnTasksUpdated();
    EXPECT_EQ(page->SpawnedCards().size(), 3u);
    int shown = 0;
    for (int i = 0; i < content->ChildCount(); ++i) {
        // Hidden cards are children too, so the active ones are counted apart: three must show,
        // whatever waits in reserve.
        shown += content->GetChild(i)->GetGameObject()->ActiveSelf();
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(content->ChildCount(), children) << "returned cards wait hidden under the list and are reused";
}

} // namespace
