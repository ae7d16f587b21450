/*
 * Checks how the XP rows of the result page are worked out and worded. The fixture stores the
 * shared settings in a temporary folder first, because the breakdown takes its amounts and titles
 * from them; each test then builds a breakdown for one player id and compares its entries. The
 * last test needs no store: it passes hand-made entries through the row style and then the row
 * text, since the text is put together from the prefix and colour the style gives.
 */
#include "ResultFixtures.h"

#include "engine/core/Paths.h"
#include "lobby/matchresult/MatchResultXpRowView.h"
#include "lobby/matchresult/MatchXpBreakdown.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Morvix::UI::MatchResult;

class MatchXpBreakdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path());
        resulttest::StoreSettings();
    }
    void TearDown() override { engine::Paths::Reset(); }
    foundation::testing::TempFolder data;
};

// Flattens each entry to "title=xp", so one comparison covers titles, amounts and order together.
std::vector<std::string> Rows(const std::vector<MatchXpEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        out.push_back(e.title + "=" + std::to_string(e.xp));
    }
    return out;
}

TEST_F(MatchXpBreakdownTest, AWinListsResultObjectivesAndTotalThenTheUnclaimedDailyTask) {
    const MatchResultData data = resulttest::Win();
    const MatchXpBreakdown b = MatchXpBreakdown::FromMatchResult(&data, "me");
    EXPECT_EQ(b.outcome, MatchXpOutcome::Win);
    // The total is an entry of its own at the end of the list: 10 + 5 + 0 = 15. The tasks have a
    // separate list and total, so their 10 is not part of the 15.
    EXPECT_EQ(Rows(b.entries),
              (std::vector<std::string>{"برد=10", "سه توپ پشت سر هم=5", "1=0", "مجموع=15"}));
    EXPECT_EQ(b.totalXp, 15);
    EXPECT_TRUE(b.HasContent());
    // The claimed weekly item and the achievement group give no row.
    EXPECT_EQ(Rows(b.taskEntries), (std::vector<std::string>{"سه بازی انجام دهید=10", "مجموع=10"}));
    EXPECT_EQ(b.taskTotalXp, 10);
}

TEST_F(MatchXpBreakdownTest, OutcomeAndResultRowFollowTheWinnerAndTheStoredTable) {
    struct Case {
        std::optional<int> winner;
        std::string table;
        MatchXpOutcome outcome;
        std::string row;
    };
    // The last case wins on a table that is not in the stored settings: the outcome is still a
    // win, but the row gives 0 instead of 10.
    for (const Case& c : std::vector<Case>{{1, "table01", MatchXpOutcome::Win, "برد=10"},
                                           {2, "table01", MatchXpOutcome::Loss, "باخت=3"},
                                           {std::nullopt, "table01", MatchXpOutcome::Draw, "مساوی=0"},
                                           {1, "table09", MatchXpOutcome::Win, "برد=0"}}) {
        MatchResultData data = resulttest::Win();
        data.winner = c.winner;
        data.gameTypeTable = c.table;
        const MatchXpBreakdown b = MatchXpBreakdown::FromMatchResult(&data, "me");
        EXPECT_EQ(b.outcome, c.outcome) << c.row;
        EXPECT_EQ(Rows(b.entries).front(), c.row);
    }
}

TEST_F(MatchXpBreakdownTest, WithoutTheLocalPlayerTheBreakdownIsEmpty) {
    const MatchResultData data = resulttest::Win();
    // An id that is not among the players gives the same empty breakdown as a null result, so
    // callers can ask HasContent without checking either case first.
    const MatchXpBreakdown b = MatchXpBreakdown::FromMatchResult(&data, "someone-else");
    EXPECT_TRUE(b.entries.empty());
    EXPECT_FALSE(b.HasContent());
    EXPECT_FALSE(b.HasTasks());
    EXPECT_TRUE(MatchXpBreakdown::FromMatchResult(nullptr, "me").entries.empty());
}

TEST_F(MatchXpBreakdownTest, TitlesFallBackFromSettingToId) {
    Tavrin::Network::Api::MatchObjective onlyRequirement;
    // With no title set, the requirement text serves as the title; without any setting the id
    // itself is shown. Task titles fall back in the same way, from the first non-empty text to the
    // id.
    onlyRequirement.requirement = "3";
    EXPECT_EQ(MatchXpBreakdown::ResolveObjectiveTitle("obj_x", &onlyRequirement), "3");
    EXPECT_EQ(MatchXpBreakdown::ResolveObjectiveTitle("obj_x", nullptr), "obj_x");
    EXPECT_EQ(MatchXpBreakdown::ResolveTaskTitle("", "برد", "weekly_win"), "برد");
    EXPECT_EQ(MatchXpBreakdown::ResolveTaskTitle("", "", "weekly_win"), "weekly_win");
}

TEST(MatchResultXpRowViewText, RowsCarryTheirMarkTitleAndColouredAmount) {
    MatchXpEntry passed{MatchXpEntryKind::Objective, true, "o", "هدف", 5};
    // Carries 7 XP although it failed, to show that the mark and the red colour follow the passed
    // flag while the amount is printed as given.
    MatchXpEntry failed{MatchXpEntryKind::Objective, false, "o", "هدف", 7};
    MatchXpEntry task{MatchXpEntryKind::Task, std::nullopt, "t", "ماموریت", 10};
    MatchXpEntry total{MatchXpEntryKind::Total, std::nullopt, "", "مجموع", 15};
    MatchResultXpRowView view;
    struct Case {
        MatchXpEntry entry;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {passed, "✓ هدف  <color=#4CAF50><b>+5 XP</b></color>"},
             {failed, "✗ هدف  <color=#D32F2F><b>+7 XP</b></color>"},
             {task, "ماموریت  <color=#FF9800><b>+10 XP</b></color>"},
             {total, "مجموع  <color=#4CAF50><b>+15 XP</b></color>"},
         }) {
        // Both are filled in by ResolveRowStyle. Task and total entries have no passed flag, so
        // their prefix adds no mark.
        std::string prefix;
        engine::Color colour;
        view.ResolveRowStyle(c.entry, prefix, colour);
        EXPECT_EQ(MatchResultXpRowView::FormatRow(c.entry, c.entry.xp, colour, prefix), c.text);
    }
}

} // namespace
