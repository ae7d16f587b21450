// The shipped consent page as the boot shows it over the current page, drawn offscreen; the back input leaves it
// up and a click on Accept stores the consent and closes it.
#include "GoldenImage.h"
#include "PageFixture.h"

#include "app/consent/ConsentDialog.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

#include <SDL.h>

#include <filesystem>

namespace {

namespace ui = Zolt::UI::Controller;

class ConsentGoldenTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        char tmpl[] = "/tmp/consent-golden-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dir);
        engine::Prefs::UseFile(dir / "prefs.json");
        PageFixture::SetUp();
    }
    void TearDown() override {
        PageFixture::TearDown();
        engine::Paths::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

TEST_F(ConsentGoldenTest, ThePageShowsTheTermsAndOnlyAcceptClosesIt) {
    auto* page = Load<app::ConsentDialog>(app::ConsentDialog::PageName);
    ASSERT_NE(page, nullptr);
    ui::UIController::ShowDialog(page, ui::UIShowType::OVER_CURRENT);
    Run(1.0);
    enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/tests/app/consent/golden/consent.png"), 8,
                                    60);

    engine::Input::InjectKey(SDLK_ESCAPE, true);
    Frame();
    engine::Input::InjectKey(SDLK_ESCAPE, false);
    Run(0.5);
    EXPECT_TRUE(ui::UIController::IsDialogShowing(app::ConsentDialog::PageName));
    EXPECT_FALSE(app::ConsentDialog::IsConsentAccepted());

    Click(770, 720 - 651); // Accept, bottom right of the two buttons (the pointer's y runs up)
    Run(1.0);
    EXPECT_TRUE(app::ConsentDialog::IsConsentAccepted());
    EXPECT_FALSE(ui::UIController::IsDialogShowing(app::ConsentDialog::PageName));
}

} // namespace
