// The troubleshooter page from its template, drawn offscreen after a pass that found a poor connection.
#include "FakeVoice.h"
#include "GoldenImage.h"
#include "PageFixture.h"

#include "engine/ui/Selectable.h"
#include "voice/troubleshooter/VoiceTroubleshooterDialog.h"

using namespace pagetest;

namespace {

namespace Page = Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter;

// Sets the size before the base set-up and registers the page before a test asks the catalogue for
// it.
class TroubleshooterGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        Page::RegisterVoiceTroubleshooterPage();
    }
};

TEST_F(TroubleshooterGoldenTest, APassWithAPoorConnectionMatchesTheGolden) {
    pool::testing::FakeVoiceRoom voice;
    auto& room = voice.Connect();
    // Publishing and the microphone are in order, so that the poor quality is what the pass has to
    // report.
    room.published = true;
    room.mic = true;
    room.quality = Morvix::MorvixApp::Network::Voice::VoiceConnectionQuality::Poor;
    Zolt::UI::Controller::UIController::uiFactory();
    engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
    Frame();
    engine::GameObject* go = engine::ContentCatalogue::Shared().Instantiate("VoiceTroubleshooter");
    ASSERT_NE(go, nullptr);
    auto* page = go->GetComponent<Page::VoiceTroubleshooterDialog>();
    ASSERT_NE(page, nullptr);
    Zolt::UI::Controller::UIController::ShowDialog(page, Zolt::UI::Controller::UIShowType::STACK);
    // The troubleshooter is reached through the shown page, so its existence is checked before its
    // answers and delays are replaced.
    ASSERT_TRUE(page->_troubleshooter);
    page->_troubleshooter->microphonePermission = [] { return true; };
    page->_troubleshooter->microphones = [] { return std::vector<std::string>{"Built-in"}; };
    // Equal bounds leave no random spread: each check waits 0.1 s, so seven of them take about 0.7
    // s of the two seconds run below.
    page->_troubleshooter->_minCheckDelay = page->_troubleshooter->_maxCheckDelay = 0.1f;
    Run(0.5);
    page->view->_runButton->onClick.Invoke();
    Run(2.0);
    // An enabled run button shows that the pass is over, so the picture can't catch it halfway.
    EXPECT_TRUE(page->view->_runButton->Interactable());
    EXPECT_TRUE(page->view->_fixButton->GetGameObject()->ActiveSelf());
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/voice/troubleshooter/golden/poor_connection.png",
                                    8, 40);
}

} // namespace
