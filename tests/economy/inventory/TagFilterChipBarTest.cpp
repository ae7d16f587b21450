/*
 * Exercises a filter chip bar built by hand from plain UI objects: an inactive template chip, a
 * container and the bar component on their shared root. A test hands the bar its options, presses
 * chips by their filter value and compares the selections reported through FiltersChanged, joined
 * into strings, with the expected sequence. Populating reports an empty selection first, so the
 * expected sequences begin with an empty string.
 */
#include "economy/inventory/TagFilterChipBar.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using namespace economy;

class TagFilterChipBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::CreateUiObject("Inventory", nullptr);
        container = engine::CreateUiObject("Chips", root);
        chip = engine::CreateUiObject("ChipTemplate", root);
        auto* face = chip->AddComponent<engine::Image>();
        auto* button = chip->AddComponent<engine::Button>();
        button->targetGraphic = face;
        auto* inner = engine::CreateUiObject("Inner", chip);
        engine::CreateUiObject("SelectedVisual", inner);
        engine::CreateUiObject("Label", inner)->AddComponent<engine::Text>();
        chip->SetActive(false);
        bar = root->AddComponent<TagFilterChipBar>();
        bar->chipPrefab = chip;
        bar->chipContainer = static_cast<engine::RectTransform*>(container->GetTransform());
        // Subscribing here, before a test calls Populate, is what lets the first empty report be
        // recorded. The text follows the set's own order and not the order of the presses, which
        // is why VIP followed by MALE reads "MALE,VIP".
        bar->FiltersChanged.Subscribe([this](const FilterSet& s) {
            std::string text;
            for (const auto& v : s) {
                text += (text.empty() ? "" : ",") + v;
            }
            reports.push_back(text);
        });
    }
    void TearDown() override { engine::Object::Destroy(root); }
    // Does nothing when no chip carries the value, so a mistyped value shows up only as a missing
    // report.
    void Press(const std::string& value) {
        for (const auto& c : bar->ActiveChips()) {
            if (c.filterValue == value) {
                c.button->Press();
            }
        }
    }
    // Needs both signs of selection, the visual switched on and a button graphic with full green
    // and no red. A value without a chip also gives false.
    bool Selected(const std::string& value) {
        for (const auto& c : bar->ActiveChips()) {
            if (c.filterValue == value) {
                return c.selectedVisual->ActiveSelf() && c.button->targetGraphic->color.g == 1.0f &&
                       c.button->targetGraphic->color.r == 0.0f;
            }
        }
        return false;
    }

    // The clock stands before the application, which takes its address: members are built in this
    // order and destroyed in reverse.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::GameObject *root = nullptr, *container = nullptr, *chip = nullptr;
    TagFilterChipBar* bar = nullptr;
    std::vector<std::string> reports;
};

TEST_F(TagFilterChipBarTest, ChipsToggleAndReportTheWholeSelection) {
    // The option with the empty value gets no chip, so three options make two chips and MALE sits
    // at index 1.
    std::vector<TagFilterOption> options{{"VIP", "VIP"}, {"", "skipped"}, {"MALE", "مردانه"}};
    bar->Populate(&options);
    ASSERT_EQ(bar->ActiveChips().size(), 2u);
    EXPECT_EQ(bar->ActiveChips()[1].root->Name(), "Chip_MALE");
    EXPECT_EQ(bar->ActiveChips()[1].root->GetComponentInChildren<engine::Text>(true)->GetText(), "مردانه");
    EXPECT_TRUE(container->ActiveSelf());
    Press("VIP");
    Press("MALE");
    EXPECT_TRUE(Selected("VIP"));
    Press("VIP");
    EXPECT_FALSE(Selected("VIP"));
    EXPECT_TRUE(Selected("MALE"));
    EXPECT_EQ(reports, (std::vector<std::string>{"", "VIP", "MALE,VIP", "MALE"}));
}

TEST_F(TagFilterChipBarTest, NoOptionsHideTheBarAndReportOneEmptySelection) {
    std::vector<TagFilterOption> none;
    bar->Populate(&none);
    EXPECT_EQ(reports, std::vector<std::string>{""});
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_TRUE(bar->ActiveChips().empty());
    // Without a prefab even a valid option must yield no chips.
    bar->chipPrefab = nullptr;
    std::vector<TagFilterOption> one{{"VIP", "VIP"}};
    bar->Populate(&one);
    EXPECT_TRUE(bar->ActiveChips().empty());
}

TEST_F(TagFilterChipBarTest, ChipsAnswerAgainAfterTheBarIsReEnabled) {
    std::vector<TagFilterOption> options{{"VIP", "VIP"}};
    bar->Populate(&options);
    bar->SetEnabled(false);
    // This press falls while the bar is disabled and must report nothing; the "VIP" in the
    // expected list comes from the press after re-enabling.
    Press("VIP");
    bar->SetEnabled(true);
    Press("VIP");
    EXPECT_EQ(reports, (std::vector<std::string>{"", "VIP"}));
    bar->Clear();
    EXPECT_TRUE(bar->ActiveChips().empty());
    EXPECT_EQ(reports.back(), "");
}

} // namespace
