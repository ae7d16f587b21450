// The match HUD's voice strip from its template, drawn offscreen with the microphone on and the opponent speaking.
#include "FakeVoice.h"
#include "GoldenImage.h"
#include "PageFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "voice/hud/VoicePTTView.h"
#include "voice/hud/VoiceStatusHint.h"

using namespace pagetest;

namespace {

namespace Voice = Morvix::MorvixApp::Network::Voice;

// The surface size is set before the base set-up runs, and the voice components are registered
// before a test instantiates the template that uses them.
class VoiceStripGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 640;
        height = 360;
        PageFixture::SetUp();
        Voice::RegisterVoiceHudComponents();
    }
};

TEST_F(VoiceStripGoldenTest, MicrophoneOnWhileTheOpponentSpeaks) {
    pool::testing::FakeVoiceRoom voice;
    auto* canvas = engine::CreateUiObject("HUD", nullptr);
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The reference resolution equals the 640 by 360 surface, so one template unit is one pixel in
    // the golden.
    scaler->referenceResolution = {640, 360};
    engine::GameObject* strip = engine::ContentCatalogue::Shared().Instantiate("VoiceStrip", canvas);
    if (!strip) {
        // A failed instantiation copies the captured error lines into the test's failures, because
        // the assertion after it would only say that the pointer is null.
        for (const auto& line : log->Texts(engine::LogLevel::Error)) {
            ADD_FAILURE() << line;
        }
    }
    ASSERT_NE(strip, nullptr);
    auto* view = strip->GetComponentInChildren<Voice::VoicePTTView>();
    ASSERT_NE(view, nullptr);
    int sent = 0;
    // The stub counts requests and never calls the callback, so "Mic ON" must appear without any
    // reply having arrived.
    view->sendVoiceInteract = [&](const std::string&, Voice::VoicePTTView::InteractCallback) { ++sent; };
    Frame();
    voice.Connect();
    view->HandleOpenMicTap();
    // Raised before the half second of frames, so that the picture has the opponent speaking as
    // well as the open microphone.
    voice.manager->OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 0.7f);
    Run(0.5);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(view->_micToggleLabel->GetText(), "Mic ON");
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/voice/golden/voice_strip.png", 8, 40);
}

// The room joined before the match HUD made the strip: the opponent's button shows the playing speaker.
TEST_F(VoiceStripGoldenTest, AStripMadeAfterTheRoomJoinedShowsTheOpponentAudible) {
    pool::testing::FakeVoiceRoom voice;
    // The room connects while no view exists to hear of it, so the strip has to take the
    // opponent's state from the room as it stands.
    voice.Connect();
    auto* canvas = engine::CreateUiObject("HUD", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* strip = engine::ContentCatalogue::Shared().Instantiate("VoiceStrip", canvas);
    ASSERT_NE(strip, nullptr);
    auto* view = strip->GetComponentInChildren<Voice::VoicePTTView>();
    ASSERT_NE(view, nullptr);
    Frame();
    EXPECT_EQ(view->_remoteAudioToggleLabel->GetText(), "Opponent ON");
    auto* image = view->_remoteAudioToggleButton->GetGameObject()->GetComponent<engine::Image>();
    // The sprite is checked as well as the label, since the two are separate parts of the button
    // and could disagree.
    EXPECT_EQ(image->sprite, view->_remoteAudioOnSprite);
}

} // namespace
