// The completion popup built in code: its rows, the reveal one medal after another, and the result of each way out.
#include "hud/tutorialcompletion/TutorialCompletionPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/match/support/MatchTestEnv.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using hud::Medal;
using hud::TutorialCompletionPopup;
using Result = hud::TutorialCompletionResult;

// Builds the completion popup and its row template in code, then checks it in its basic and its
// pro form. Configure fills in the rows and starts a timed reveal, during which the buttons stay
// locked; stepping frames carries the reveal to its end. Leaving the popup reports a result
// through the callback, which the tests store in `result`. The helper takes names and medals from
// the hud code itself, so the expected bars follow real scoring.
hud::TutorialShotResult Row(int n, int attempts, bool skipped = false) {
    return {n, hud::TutorialShotNames::GetDisplayName(static_cast<hud::TutorialStep>(n)), attempts, skipped,
            hud::TutorialShotResult::CalculateMedal(attempts, skipped)};
}

// One row serves as the template for both containers. The popup's references must be in place
// before Configure, which creates its rows from them.
class CompletionPopupTest : public match::testing::MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        engine::GameObject* root = engine::GameObject::Create("TutorialCompletionPopup");
        popup = root->AddComponent<TutorialCompletionPopup>();
        popup->titleText = engine::GameObject::Create("Title", root);
        title = popup->titleText->AddComponent<engine::Text>();
        popup->shotResultsContainer = engine::GameObject::Create("Shots", root)->GetTransform();
        popup->advancedShotsContainer = engine::GameObject::Create("ProShots", root)->GetTransform();
        popup->advancedSection = engine::GameObject::Create("ProSection", root);
        // Starts hidden, so finding it active after the basic reveal proves that the popup
        // switched it on.
        popup->advancedSection->SetActive(false);
        popup->primaryButton = engine::GameObject::Create("Primary", root)->AddComponent<engine::Button>();
        popup->secondaryButton = engine::GameObject::Create("Secondary", root)->AddComponent<engine::Button>();
        popup->secondaryButtonText = engine::GameObject::Create("SecondaryText", root)->AddComponent<engine::Text>();
        // The row template, kept apart and inactive.
        engine::GameObject* row = engine::GameObject::Create("RowTemplate");
        row->SetActive(false);
        auto* r = row->AddComponent<hud::ShotResultRow>();
        r->shotNameText = engine::GameObject::Create("Name", row)->AddComponent<engine::Text>();
        r->progressSlider = engine::GameObject::Create("Bar", row)->AddComponent<engine::Slider>();
        r->bronzeSegment = engine::GameObject::Create("Bronze", row)->AddComponent<engine::Image>();
        r->silverSegment = engine::GameObject::Create("Silver", row)->AddComponent<engine::Image>();
        r->goldSegment = engine::GameObject::Create("Gold", row)->AddComponent<engine::Image>();
        r->skippedSegment = engine::GameObject::Create("Skipped", row)->AddComponent<engine::Image>();
        r->lockIcon = engine::GameObject::Create("Lock", row);
        r->statusText = engine::GameObject::Create("Status", row)->AddComponent<engine::Text>();
        popup->rowTemplate = r;
    }
    bool Usable(const engine::Ref<engine::Button>& b) const { return b->Interactable(); }

    TutorialCompletionPopup* popup = nullptr;
    engine::Text* title = nullptr;
    // Empty until the callback runs, so a popup that closes without reporting fails the
    // comparison.
    std::optional<Result> result;
};

TEST_F(CompletionPopupTest, TheBasicPopupRevealsEachMedalThenOffersBothWaysOn) {
    const std::vector<hud::TutorialShotResult> basic = {Row(1, 1), Row(2, 2), Row(3, 3), Row(4, 0, true), Row(5, 1)};
    // With the pro phase still ahead, the second list gives only the names of the locked shots and
    // the pro results are empty. Those names become four rows in the advanced container, outside
    // the revealed ones.
    popup->Configure(basic, {"ضربه بانک", "ضربه کیک", "ضربه کیس", "ضربه کاروم"}, {}, false,
                     [this](Result r) { result = r; });
    EXPECT_EQ(title->GetText(), "آموزشت تموم شد! 🎱");
    ASSERT_EQ(popup->ShotRows().size(), 5u);
    EXPECT_TRUE(popup->ProShotRows().empty()) << "locked rows are not revealed";
    ASSERT_EQ(popup->advancedShotsContainer->ChildCount(), 4);
    auto* locked = popup->advancedShotsContainer->GetChild(0)->GetGameObject()->GetComponent<hud::ShotResultRow>();
    EXPECT_EQ(locked->shotNameText->GetText(), "ضربه بانک");
    EXPECT_EQ(locked->statusText->GetText(), "مرحله بعد");
    EXPECT_TRUE(locked->lockIcon->ActiveSelf());
    EXPECT_EQ(popup->secondaryButtonText->GetText(), "ضربههای پیشرفته");
    // Five medals at 0.15 s, the section's 0.3 s and 0.15 s before the buttons, after one frame.
    RunFor(1.1);
    // The waits add up to 5 × 0.15 + 0.3 + 0.15 = 1.2 s. At 1.1 s the buttons must still be
    // locked, and by 1.3 s they must be free.
    EXPECT_FALSE(Usable(popup->primaryButton));
    EXPECT_FALSE(Usable(popup->secondaryButton));
    RunFor(0.2);
    EXPECT_TRUE(Usable(popup->primaryButton));
    EXPECT_TRUE(Usable(popup->secondaryButton));
    EXPECT_TRUE(popup->advancedSection->ActiveSelf());
    // The bar's value follows the medal: one attempt fills it to 3, two to 2, three to 1, and a
    // skipped shot leaves it at 0 whatever its attempts.
    const float bars[] = {3, 2, 1, 0, 3};
    for (size_t i = 0; i < 5; ++i) {
        hud::ShotResultRow* row = popup->ShotRows()[i];
        EXPECT_FLOAT_EQ(row->progressSlider->Value(), bars[i]) << i;
        // The segment that belongs to the row's own medal ends fully opaque, and for the skipped
        // row that is the skipped segment.
        EXPECT_EQ(row->Segment(basic[i].Result)->color.a, 1.0f) << i;
    }
    EXPECT_EQ(popup->ShotRows()[3]->goldSegment->color.a, 0.25f) << "a skipped shot keeps its bar segments dim";
    popup->secondaryButton->Press();
    EXPECT_EQ(result, Result::AdvancedTutorial);
}

TEST_F(CompletionPopupTest, TheProPopupRevealsTheProMedalsWithoutTheProButton) {
    // Here the locked names are empty and real pro results take their place, so all four pro rows
    // take part in the reveal. The last two texts replace the default wording.
    popup->Configure({Row(1, 1), Row(2, 1), Row(3, 1), Row(4, 1), Row(5, 1)}, {},
                     {Row(6, 2), Row(7, 1), Row(8, 4), Row(9, 0, true)}, true, [this](Result r) { result = r; },
                     "ضربههای پیشرفته تموم شد! 🎱🏆", "همه ضربههای آموزشی");
    EXPECT_EQ(title->GetText(), "ضربههای پیشرفته تموم شد! 🎱🏆");
    ASSERT_EQ(popup->ProShotRows().size(), 4u);
    // Nothing is left to move on to after the pro phase, so the second button's whole object is
    // hidden, not just locked.
    EXPECT_FALSE(popup->secondaryButton->GetGameObject()->ActiveSelf());
    // At the basic popup's pace, nine medals and the two pauses need 9 × 0.15 + 0.45 = 1.8 s,
    // which fits in this wait.
    RunFor(2.0);
    EXPECT_TRUE(Usable(popup->primaryButton));
    // Four attempts still fill the bar to 1, the same as three; only skipping takes it to 0.
    const float bars[] = {2, 3, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(popup->ProShotRows()[i]->progressSlider->Value(), bars[i]) << i;
    }
    // Closing without pressing a button also goes through the callback, with Close as the result.
    popup->Close(); // the back action
    EXPECT_EQ(result, Result::Close);
}

} // namespace
