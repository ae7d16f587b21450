// The tutorial HUD from its template over an empty screen, drawn offscreen after a failed shot's toast.
#include "GoldenImage.h"
#include "PageFixture.h"

#include "tests/foundation/TempFolder.h"

#include "engine/core/Prefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "hud/match/TutorialHUDManager.h"
#include "match/tutorial/TutorialModeService.h"

using namespace pagetest;

namespace {

// Seeds the saved step, builds the service on it, loads the HUD page, fails one shot and compares
// the rendered frame with a stored picture. The fixture fixes the page at 1280 by 720 and keeps
// preferences in a temporary folder, so progress saved elsewhere cannot decide the step.
class TutorialHUDGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        hud::RegisterTutorialHUDComponents();
    }
    foundation::testing::TempFolder data;
};

TEST_F(TutorialHUDGoldenTest, TheThirdStepAfterAFailedShotMatchesTheGolden) {
    engine::Prefs::SetInt("TutorialStep", 3);
    hud::TutorialModeService service(nullptr, GameSockets::MatchRoot{});
    engine::GameObject* root = engine::ContentCatalogue::Shared().Instantiate("TutorialHUD");
    ASSERT_NE(root, nullptr);
    auto* hud = root->GetComponent<hud::TutorialHUDManager>();
    ASSERT_NE(hud, nullptr);
    hud->Initialize(service);
    service.ValidateShot(hud::TutorialStep::Shot3_Cut60, {}); // no table: the shot fails
    // Two seconds is well inside the toast's life of about five, so the picture includes the
    // message. The failed shot has already been counted, hence the second attempt in the line
    // below.
    Run(2.0);
    EXPECT_EQ(hud->shotsText->GetText(), "ضربه 3 از 5 (شوت دوم)");
    EXPECT_EQ(hud->toastText->GetText(), "📈 اولین بار نشد! ضربه برشی ۶۰ درجه دوباره تلاش کن");
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/hud/tutorial/golden/hud_step3.png", 8, 40);
}

} // namespace
