// The tutorial HUD's texts, feedback toasts and buttons, stepped frame by frame.
#include "hud/match/TutorialHUDManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "match/tutorial/TutorialModeService.h"
#include "tests/match/support/MatchTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using hud::TutorialHUDManager;
using hud::TutorialStep;

// Checks the tutorial HUD at two levels. The first two tests call its static text and progress
// functions with plain values; the fixture tests wire a HUD built in code to a real service that
// has no view, then step frames and read back what the labels, toast and buttons show. Without a
// view a shot always fails, which gives the toast test its failures on demand, while the button
// test moves between steps through Next and Skip alone.
TEST(TutorialHUDTextsTest, TheAttemptLineAndTheBarCountWithinThePhase) {
    struct Case {
        TutorialStep step;
        // Shots already taken on the step, so the line names the attempt that comes next: 0 gives
        // the first and 9 the tenth. From 10 on the ordinal word gives way to a numeral, here 11.
        int shots;
        std::string line;
        // The step's place divided by its phase's length. Shot 3 of the five basic steps gives 3 /
        // 5 = 0.6, while Pro_Shot6_Bank starts the count again at 1 / 4 = 0.25.
        float bar;
    };
    const Case cases[] = {
        {TutorialStep::Shot1_Straight, 0, "ضربه 1 از 5 (شوت اول)", 0.2f},
        {TutorialStep::Shot3_Cut60, 0, "ضربه 3 از 5 (شوت اول)", 0.6f},
        {TutorialStep::Shot5_Distance, 9, "ضربه 5 از 5 (شوت دهم)", 1.0f},
        {TutorialStep::Shot2_Cut30, 10, "ضربه 2 از 5 (شوت 11)", 0.4f},
        {TutorialStep::Pro_Shot6_Bank, 1, "ضربه 1 از 4 (شوت دوم)", 0.25f},
        {TutorialStep::Pro_Shot7_Kick, 0, "ضربه 2 از 4 (شوت اول)", 0.5f},
        {TutorialStep::Pro_Shot9_Carrom, 2, "ضربه 4 از 4 (شوت سوم)", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hud::ToString(c.step));
        EXPECT_EQ(TutorialHUDManager::ShotsLine(c.step, c.shots), c.line);
        EXPECT_FLOAT_EQ(TutorialHUDManager::ProgressTarget(c.step), c.bar);
    }
}

// The attempt number `n` counts from 1 and includes the shot just judged. Praise cools from the
// first success to a late one, and by the fourth failure the message points the player to the Next
// button.
TEST(TutorialHUDTextsTest, FeedbackByVerdictAndAttempt) {
    const std::string name = "ضربه مستقیم";
    const struct {
        bool success;
        int n;
        std::string text;
    } cases[] = {
        {true, 1, "🏆 عالی! " + name + " در ضربه اول موفق بودی"},
        {true, 2, "👍 آفرین! " + name + " موفق بودی"},
        {true, 7, "✅ " + name + " در نهایت موفق شدی"},
        {false, 1, "📈 اولین بار نشد! " + name + " دوباره تلاش کن"},
        {false, 2, "❌ دوباره تلاش کن! " + name},
        {false, 3, "❌ " + name + " - یک بار دیگر امتحان کن"},
        {false, 4, "❌ " + name + " - اگه سخته بزن رو دکمه بعدی تا ردش کنیم"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TutorialHUDManager::GetShotFeedbackMessage(TutorialStep::Shot1_Straight, c.success, c.n), c.text);
    }
}

class TutorialHUDTest : public match::testing::MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        service = std::make_shared<hud::TutorialModeService>(nullptr, GameSockets::MatchRoot{});
        engine::GameObject* root = engine::GameObject::Create("TutorialHUD");
        hud = root->AddComponent<TutorialHUDManager>();
        hud->progressBar = engine::GameObject::Create("Progress", root)->AddComponent<engine::Slider>();
        hud->stepText = engine::GameObject::Create("Step", root)->AddComponent<engine::Text>();
        hud->shotsText = engine::GameObject::Create("Shots", root)->AddComponent<engine::Text>();
        hud->skipButton = engine::GameObject::Create("Skip", root)->AddComponent<engine::Button>();
        hud->nextButton = engine::GameObject::Create("Next", root)->AddComponent<engine::Button>();
        hud->toastObject = engine::GameObject::Create("Toast", root);
        hud->toastText = engine::GameObject::Create("ToastText", hud->toastObject.Get())->AddComponent<engine::Text>();
        // The link runs both ways: the service gets the HUD here, and the HUD gets the service in
        // Initialize, after its widgets are in place.
        service->SetHUD(hud);
        hud->Initialize(*service);
    }
    // The HUD was given a reference to the service, so it is destroyed first and a frame passes
    // before the service is released.
    void TearDown() override {
        engine::Object::Destroy(hud->GetGameObject());
        Frame();
        service.reset();
        MatchTestEnv::TearDown();
    }
    // A hidden toast reads as an empty string whatever text its label still holds, so one
    // comparison covers both visibility and wording.
    std::string Toast() const { return hud->toastObject->ActiveSelf() ? hud->toastText->GetText() : ""; }

    std::shared_ptr<hud::TutorialModeService> service;
    TutorialHUDManager* hud = nullptr;
};

TEST_F(TutorialHUDTest, ToastsArrivingTogetherShowOneAfterAnother) {
    EXPECT_EQ(hud->stepText->GetText(), "ضربه مستقیم");
    EXPECT_EQ(hud->shotsText->GetText(), "ضربه 1 از 5 (شوت اول)");
    EXPECT_EQ(Toast(), "");
    // Two failed shots judged in one frame (no view: no shot passes).
    service->ValidateShot(TutorialStep::Shot1_Straight, {});
    service->ValidateShot(TutorialStep::Shot1_Straight, {});
    Frame();
    EXPECT_EQ(Toast(), "📈 اولین بار نشد! ضربه مستقیم دوباره تلاش کن");
    // Both failures count at once, making the next attempt the third, although only the first
    // toast is up so far.
    EXPECT_EQ(hud->shotsText->GetText(), "ضربه 1 از 5 (شوت سوم)");
    RunFor(4.9);
    EXPECT_EQ(Toast(), "📈 اولین بار نشد! ضربه مستقیم دوباره تلاش کن");
    // This passes the five-second mark since the first toast appeared. The gap before the second
    // one is not fixed here, so the next line polls for up to three seconds.
    RunFor(0.2);
    RunUntil([&] { return Toast() != ""; }, 3);
    EXPECT_EQ(Toast(), "❌ دوباره تلاش کن! ضربه مستقیم");
    RunFor(5.1);
    EXPECT_EQ(Toast(), "");
}

TEST_F(TutorialHUDTest, NextAndSkipHonourTheirCooldowns) {
    hud->nextButton->Press();
    Frame();
    // The press lands inside the cooldown and is dropped: a second advance would have put the step
    // at Shot3_Cut60.
    hud->nextButton->Press(); // within 2 s
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Shot2_Cut30);
    EXPECT_FALSE(hud->nextButton->Interactable());
    RunFor(2.1);
    EXPECT_TRUE(hud->nextButton->Interactable());
    hud->nextButton->Press();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Shot3_Cut60);
    // The bar eases toward the step's place and never past it.
    RunFor(3.0);
    // The third of five steps has its target at 0.6; the tolerance leaves room for the last bit of
    // easing.
    EXPECT_NEAR(hud->progressBar->Value(), 0.6f, 0.01f);

    int skips = 0;
    hud->skipButton->onClick.AddListener([&] { ++skips; });
    hud->skipButton->Press();
    EXPECT_EQ(service->CurrentStep(), TutorialStep::Complete);
    EXPECT_FALSE(hud->GetGameObject()->ActiveSelf()) << "a skip hides the HUD";
    hud->OnSkipPressed(); // a second press within 10 s
    EXPECT_EQ(engine::Prefs::GetInt("TutorialComplete"), 1);
    EXPECT_EQ(skips, 1);
}

} // namespace
