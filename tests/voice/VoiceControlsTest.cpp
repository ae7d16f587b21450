// The match HUD's voice strip and toast over a real manager whose fake room and events the test drives.

#include "FakeVoice.h"
#include "engine/core/GameObject.h"
#include "engine/ui/MediaFrame.h"
#include "voice/hud/VoiceParticipantActivityVisualizer.h"
#include "voice/hud/VoicePTTView.h"
#include "voice/hud/VoiceStatusHint.h"

#include <gtest/gtest.h>

#include <functional>

namespace pool::testing {
namespace {

using Voice::VoiceAvailability;
using Voice::VoiceConnectionState;
using Voice::VoicePTTView;
using Voice::VoiceStatusHint;
using Voice::VoiceTokenErrorKind;

// The strip as the HUD template builds it, with the toast beside it.
struct Strip {
    // Parent of both the toast and the controls, so destroying it in the destructor takes the
    // whole tree along.
    engine::GameObject* root = engine::GameObject::Create("VoiceStrip");
    VoicePTTView* view = nullptr;
    VoiceStatusHint* hint = nullptr;
    engine::Image* micImage = nullptr;
    engine::Text* micLabel = nullptr;
    engine::Image* remoteImage = nullptr;
    engine::Text* remoteLabel = nullptr;
    engine::CanvasGroup* bar = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* toast = nullptr;
    std::vector<std::string> sent;
    int socialMarks = 0;
    // Two separate sprites without content. The tests compare pointers, so being distinct objects
    // is enough.
    engine::SpritePtr micOn = std::make_shared<engine::Sprite>(nullptr, engine::gfx::RectF{});
    engine::SpritePtr micOff = std::make_shared<engine::Sprite>(nullptr, engine::gfx::RectF{});

    Strip() {
        auto* hintObject = engine::CreateUiObject("Hint", root);
        toast = engine::CreateUiObject("Text", hintObject)->AddComponent<engine::Text>();
        // Inactive while the component is added, so that its label is set before it is first
        // enabled. It is switched on again right here, which means the toast already listens while
        // the controls are still off.
        hintObject->SetActive(false);
        hint = hintObject->AddComponent<VoiceStatusHint>();
        hint->_label = toast;
        hintObject->SetActive(true);

        auto* viewObject = engine::CreateUiObject("Controls", root);
        // The controls stay inactive beyond the constructor. A test calls Enable once the voice
        // state it wants is in place, and until then the view has not reacted to anything.
        viewObject->SetActive(false);
        // Builds an image with a button and a label below it. The image and label come back
        // through the reference parameters, which are the members the tests read later; the button
        // is returned for wiring into the view.
        auto button = [&](const char* name, engine::Image*& image, engine::Text*& label) {
            auto* go = engine::CreateUiObject(name, viewObject);
            image = go->AddComponent<engine::Image>();
            auto* b = go->AddComponent<engine::Button>();
            b->targetGraphic = image;
            label = engine::CreateUiObject("Label", go)->AddComponent<engine::Text>();
            return b;
        };
        auto* mic = button("Mic", micImage, micLabel);
        auto* remote = button("Opponent", remoteImage, remoteLabel);
        // One object carries both the canvas group and the fill image, so the bar's opacity and
        // its filled part can be checked separately.
        auto* barObject = engine::CreateUiObject("Bar", viewObject);
        bar = barObject->AddComponent<engine::CanvasGroup>();
        fill = barObject->AddComponent<engine::Image>();
        view = viewObject->AddComponent<VoicePTTView>();
        view->_micToggleButton = mic;
        view->_micToggleLabel = micLabel;
        view->_micOnSprite = micOn;
        view->_micOffSprite = micOff;
        view->_remoteAudioToggleButton = remote;
        view->_remoteAudioToggleLabel = remoteLabel;
        view->_remoteSpeakingBar = barObject;
        view->_remoteSpeakingCanvasGroup = bar;
        view->_remoteSpeakingIntensityFill = fill;
        // Takes the place of the network: it notes the item and answers with a positive
        // acknowledgement before returning. The acknowledgement is a local variable, so the
        // callback may use the pointer only during the call.
        view->sendVoiceInteract = [this](const std::string& item, VoicePTTView::InteractCallback done) {
            sent.push_back(item);
            ::InteractAcknowledgement ack;
            ack.ack = true;
            done(&ack);
        };
        view->notifySocialActionUsed = [this] { ++socialMarks; };
    }
    void Enable() { view->GetGameObject()->SetActive(true); }
    ~Strip() { engine::Object::Destroy(root); }

    // What a player sees of the strip.
    std::string Look() const {
        // Opacity is given in tenths, rounded by adding a half before the cut: 0.4 becomes 4.5 and
        // then 4, full opacity 10.5 and then 10. In the tables "alpha 4" is thus a dimmed
        // microphone and "alpha 10" a bright one.
        return micLabel->GetText() + " / " + remoteLabel->GetText() + " / alpha " +
               std::to_string(static_cast<int>(micImage->color.a * 10 + 0.5f));
    }
};

// One row: the state before, a single event or tap, and everything the player can notice
// afterwards. The expected values describe the end state, including what was already there before
// the event.
struct EventCase {
    std::string name;
    bool joined;                             // the fake room is in before the event
    std::function<void(FakeVoice&, Strip&)> act; // the event or tap
    std::string look;
    std::string toast;
    bool openMic;
    std::vector<std::string> sent;
    int socialMarks;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// Labels and brightness move independently. Reconnecting dims the microphone but leaves the
// opponent's label ON, while a Connected state without a joined room brightens it and leaves the
// opponent Muted. A tap counts as one social action even when it is refused; events from the
// manager count none.
const EventCase eventCases[] = {
    {"Ready", false, [](FakeVoice& v, Strip&) { v.manager->OnVoiceReady.Raise(); }, "Mic Off / Opponent ON / alpha 10",
     "ویس وصل شد", false, {}, 0},
    {"Stopped", true, [](FakeVoice& v, Strip&) { v.manager->OnVoiceStopped.Raise(); },
     "Mic Off / Opponent Muted / alpha 4", "ویس قطع شد", false, {}, 0},
    {"Failed", true, [](FakeVoice& v, Strip&) { v.manager->OnVoiceFailed.Raise(VoiceTokenErrorKind::Network); },
     "Mic Off / Opponent Muted / alpha 4", "خطای ویس", false, {}, 0},
    {"AvailableChangesNothing", true,
     [](FakeVoice& v, Strip&) { v.manager->OnVoiceAvailabilityChanged.Raise(VoiceAvailability::Available); },
     "Mic Off / Opponent ON / alpha 10", "در حال اتصال...", false, {}, 0},
    {"OpponentBot", true,
     [](FakeVoice& v, Strip&) { v.manager->OnVoiceAvailabilityChanged.Raise(VoiceAvailability::UnavailableOpponentBot); },
     "Mic Off / Opponent Muted / alpha 4", "ویس حریف غیرفعال", false, {}, 0},
    {"GuestMatchStart", false,
     [](FakeVoice& v, Strip&) { v.manager->OnVoiceAvailabilityChanged.Raise(VoiceAvailability::UnavailableGuest); },
     "Mic Off / Opponent Muted / alpha 4", "فعالسازی ویس چت با ثبت شماره موبایل", false, {}, 0},
    {"MicConfirmedOnSendsTheInteraction", true, [](FakeVoice& v, Strip&) { v.manager->OnMicEnabled.Raise(true); },
     "Mic ON / Opponent ON / alpha 10", "میکروفون روشن", true, {"VOICE_CHAT"}, 0},
    {"MicConfirmedOff", true, [](FakeVoice& v, Strip&) { v.manager->OnMicEnabled.Raise(false); },
     "Mic Off / Opponent ON / alpha 10", "میکروفون خاموش", false, {}, 0},
    {"MicConfirmedWithoutItemSendsNothing", true,
     [](FakeVoice& v, Strip& s) {
         // With no item id there is nothing to send, yet the microphone still shows as on.
         s.view->_voiceChatItemId.clear();
         v.manager->OnMicEnabled.Raise(true);
     },
     "Mic ON / Opponent ON / alpha 10", "میکروفون روشن", true, {}, 0},
    {"TrackPublished", true, [](FakeVoice& v, Strip&) { v.manager->OnMicTrackPublished.Raise(); },
     "Mic Off / Opponent ON / alpha 10", "میکروفون آماده", false, {}, 0},
    {"Reconnecting", true,
     [](FakeVoice& v, Strip&) { v.manager->OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Reconnecting); },
     "Mic Off / Opponent ON / alpha 4", "اتصال مجدد...", false, {}, 0},
    {"ConnectionFailed", true,
     [](FakeVoice& v, Strip&) { v.manager->OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Failed); },
     "Mic Off / Opponent ON / alpha 4", "اتصال ویس ناموفق", false, {}, 0},
    {"ConnectedAgain", false,
     [](FakeVoice& v, Strip&) { v.manager->OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Connected); },
     "Mic Off / Opponent Muted / alpha 10", "ویس وصل شد", false, {}, 0},
    {"UnexpectedDisconnect", true, [](FakeVoice& v, Strip&) { v.manager->OnUnexpectedDisconnect.Raise(); },
     "Mic Off / Opponent ON / alpha 10", "اتصال مجدد...", false, {}, 0},
    {"OpponentMutedElsewhere", true, [](FakeVoice& v, Strip&) { v.manager->OnRemoteAudioEnabledChanged.Raise(false); },
     "Mic Off / Opponent Muted / alpha 10", "ویس حریف خاموش", false, {}, 0},
    // Taps.
    {"OpenMicTapWaitsForTheRoom", true, [](FakeVoice&, Strip& s) { s.view->HandleOpenMicTap(); },
     "Mic ON / Opponent ON / alpha 10", "میکروفون روشن", true, {"VOICE_CHAT"}, 1},
    {"RefusedSwitchOnShowsTheFailure", true,
     [](FakeVoice& v, Strip& s) {
         // The last client made is the one in the room, so this row needs joined to be true;
         // without a connection the list might have no last element. The view has to return to
         // Off, with the interaction unsent.
         v.clients.back()->refuseMic = true;
         s.view->HandleOpenMicTap();
     },
     "Mic Off / Opponent ON / alpha 10", "میکروفون روشن نشد", false, {}, 1},
    {"MicButtonRefusedGoesBack", true,
     [](FakeVoice& v, Strip& s) {
         v.clients.back()->refuseMic = true;
         s.view->HandleMicToggleClicked();
     },
     "Mic Off / Opponent ON / alpha 10", "میکروفون روشن نشد", false, {}, 1},
    {"OpponentButton", true, [](FakeVoice&, Strip& s) { s.view->HandleRemoteAudioToggleClicked(); },
     "Mic Off / Opponent Muted / alpha 10", "ویس حریف خاموش", false, {}, 1},
    {"TapWithoutRoomShowsTheReason", false, [](FakeVoice&, Strip& s) { s.view->HandleOpenMicTap(); },
     "Mic Off / Opponent Muted / alpha 4", "ویس فعال نیست", false, {}, 1},
    {"TapWithoutManager", false,
     [](FakeVoice& v, Strip& s) {
         // The manager disappears after the strip was enabled, so the tap itself has to cope with
         // its absence.
         v.NoManager();
         s.view->HandleMicToggleClicked();
     },
     "Mic Off / Opponent Muted / alpha 4", "ویس وجود ندارد", false, {}, 1},
};

class VoicePTTViewEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(VoicePTTViewEvents, Shows) {
    const auto& c = GetParam();
    // The voice side is created before the strip, because the toast looks for its manager as soon
    // as it is enabled. Being destroyed in reverse order, the strip also goes first.
    FakeVoice v;
    if (c.joined) {
        v.Connect();
    }
    Strip s;
    s.Enable();
    c.act(v, s);
    // Some answers arrive through posted work or a finished task and not within the call. Both are
    // given a turn before the strip is read.
    engine::MainThread::RunPending();
    v.loop.PumpUntil([] { return true; });
    EXPECT_EQ(s.Look(), c.look);
    EXPECT_EQ(s.toast->GetText(), c.toast);
    EXPECT_EQ(s.view->OpenMicOn(), c.openMic);
    EXPECT_EQ(s.sent, c.sent);
    EXPECT_EQ(s.socialMarks, c.socialMarks);
}

INSTANTIATE_TEST_SUITE_P(Voice, VoicePTTViewEvents, ::testing::ValuesIn(eventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST(VoicePTTView, AGuestWithVoiceOffGetsTheHintButNoSocialMark) {
    FakeVoice v;
    FakeVoice::SignIn(true);
    Strip s;
    // The toast is already enabled but has nothing to say; the text below comes from enabling the
    // controls.
    EXPECT_EQ(s.toast->GetText(), "");
    s.Enable();
    EXPECT_EQ(s.toast->GetText(), "ویس فعال نیست"); // the manager's reason before any match
    // Showing the hint by itself is no action of the player. The tap further down is, although it
    // opens no microphone.
    EXPECT_EQ(s.socialMarks, 0);
    EXPECT_EQ(s.Look(), "Mic Off / Opponent Muted / alpha 4");
    s.view->HandleOpenMicTap();
    EXPECT_EQ(s.socialMarks, 1);
}

TEST(VoicePTTView, SpritesFollowTheMicrophoneAndEveryConfirmedSwitchOnSends) {
    FakeVoice v;
    v.Connect();
    Strip s;
    s.Enable();
    EXPECT_EQ(s.micImage->sprite, s.micOff);
    // A press on the strip's tap target (no click needed) taps the open microphone.
    auto* target = s.view->GetGameObject()->AddComponent<Voice::VoiceOpenMicTapTarget>();
    // An empty press is enough, since the target reacts to the press as such and needs no position
    // or button from it.
    engine::PointerEventData press{};
    target->OnPointerDown(press);
    EXPECT_EQ(s.micImage->sprite, s.micOn);
    s.view->HandleOpenMicTap();
    EXPECT_EQ(s.micImage->sprite, s.micOff);
    s.view->HandleMicToggleClicked();
    // The microphone went on, off and on again: two switches on give two interactions, and the
    // switch off sends nothing.
    EXPECT_EQ(s.sent, (std::vector<std::string>{"VOICE_CHAT", "VOICE_CHAT"}));
    EXPECT_EQ(s.Look(), "Mic ON / Opponent ON / alpha 10");
}

TEST(VoicePTTView, TheBarFollowsTheLoudestSpeakerThroughTheGate) {
    FakeVoice v;
    v.Connect();
    Strip s;
    s.Enable();
    auto& m = *v.manager;
    // Frames of 0.02 s. At 10 a second the bar rises 0.2 per frame, and at 4 a second it falls
    // 0.08, which gives the numbers below.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            v.loop.Advance(0.02);
        }
    };
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 0.3f);
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-c", true, 0.6f);
    // The levels are held per speaker and the highest one is the target: 0.6 out of 0.3 and 0.6.
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 0.6f);
    frames(1);
    EXPECT_NEAR(s.bar->alpha, 0.2f, 1e-4); // rises 10 a second
    // Ten more frames could add 2.0, so this shows that the bar stops at its target of 0.6 and
    // does not overshoot.
    frames(10);
    EXPECT_FLOAT_EQ(s.bar->alpha, 0.6f);
    EXPECT_FLOAT_EQ(s.fill->fillAmount, 0.6f);
    m.OnRemoteSpeakingChanged.Raise(true); // a held level wins over the plain flag
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 0.6f);
    // When the loudest speaker stops, the target drops to the other one's level, not to 0.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-c", false, 0.0f);
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 0.3f);
    // Five frames allow a fall of 0.4, from 0.6 to 0.2, but the bar stops at the new target of
    // 0.3.
    frames(5);
    EXPECT_NEAR(s.bar->alpha, 0.3f, 1e-4); // falls 4 a second
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 0.05f);
    // Two frames take 0.16 from 0.3 and leave 0.14. The 0.05 now reported does not hold the bar
    // up, because the gate turns it into a target of 0.
    frames(2);
    EXPECT_NEAR(s.bar->alpha, 0.14f, 1e-4); // below the gate it falls to 0
    frames(5);
    EXPECT_FLOAT_EQ(s.bar->alpha, 0.0f);
    // Levels outside 0 to 1 are clamped: 1.7 becomes 1, and the -0.2 further down becomes 0.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 1.7f);
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 1.0f);
    m.OnRemoteParticipantVoiceActivityChanged.Raise("", true, 0.5f);
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 1.0f);
    // The plain flag going off clears the held levels too, although user-b has sent no end of
    // speech.
    m.OnRemoteSpeakingChanged.Raise(false);
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 0.0f);
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, -0.2f);
    EXPECT_FLOAT_EQ(s.view->RemoteSpeakingTarget(), 0.0f);
    m.OnVoiceStopped.Raise();
    EXPECT_FLOAT_EQ(s.bar->alpha, 0.0f);
}

TEST(VoiceStatusHint, SaysWhatEachEventMeans) {
    FakeVoice v;
    Strip s;
    auto& m = *v.manager;
    // Run in this order on one toast. Neighbouring texts differ, so an event that said nothing
    // would leave the previous text and fail its check. The controls are not enabled here; the
    // toast listens to the manager on its own.
    const std::vector<std::pair<std::function<void()>, std::string>> said = {
        {[&] { m.OnVoiceAvailabilityChanged.Raise(VoiceAvailability::UnavailableLocalDisabled); }, "ویس خاموش"},
        {[&] { m.OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Disabled); }, "غیرفعال"},
        {[&] { m.OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Connecting); }, "در حال اتصال..."},
        {[&] { m.OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Connected); }, "ویس وصل شد"},
        {[&] { m.OnVoiceConnectionStateChanged.Raise(VoiceConnectionState::Disconnected); }, "ویس قطع شد"},
        {[&] { m.OnRemoteAudioEnabledChanged.Raise(true); }, "ویس حریف روشن"},
        {[&] { m.OnVoiceFailed.Raise(VoiceTokenErrorKind::Rejected); }, "خطای ویس"},
    };
    for (const auto& [raise, text] : said) {
        raise();
        EXPECT_EQ(s.toast->GetText(), text);
    }
    // Speech is no status: the text of the last event stays.
    m.OnRemoteSpeakingChanged.Raise(true);
    EXPECT_EQ(s.toast->GetText(), "خطای ویس");
}

// The room joins at the match's start, before the match scene builds its HUD: the hint enabled then says so.
TEST(VoiceStatusHint, EnabledAfterTheRoomJoinedSaysVoiceIsConnected) {
    FakeVoice v;
    // The connection comes before the toast exists, so it cannot have received the event and must
    // read the manager's state when it is enabled.
    v.Connect();
    Strip s;
    EXPECT_EQ(s.toast->GetText(), "ویس وصل شد");
    EXPECT_TRUE(s.hint->IsVisible());
}

TEST(VoiceStatusHint, StaysFiveSecondsThenFadesAndANewTextRestartsIt) {
    FakeVoice v;
    Strip s;
    // A static call that reaches whichever toast is enabled at the moment, here the one in the
    // strip.
    VoiceStatusHint::Show("یک");
    auto run = [&](double seconds) {
        // Adding a half guards the step count against rounding in the division: 4.95 / 0.05 has to
        // give 99 steps, even if the quotient comes out slightly below.
        for (int i = 0; i < static_cast<int>(seconds / 0.05 + 0.5); ++i) {
            v.loop.Advance(0.05);
        }
    };
    run(4.95);
    EXPECT_FLOAT_EQ(s.hint->Opacity(), 1.0f);
    // Now 5.25 s after the text appeared, a quarter of a second into the fade and about half gone.
    // The tolerance of 0.11 leaves room for one step of 0.05 s, which changes the opacity by 0.1.
    run(0.3);
    EXPECT_NEAR(s.hint->Opacity(), 0.5f, 0.11f);
    // A new text during the fade restores full opacity and starts the five seconds again. The 4.95
    // s that follow would otherwise end long after the toast had vanished.
    VoiceStatusHint::Show("دو");
    EXPECT_FLOAT_EQ(s.hint->Opacity(), 1.0f);
    run(4.95);
    EXPECT_FLOAT_EQ(s.hint->Opacity(), 1.0f);
    // 5.55 s after the second text, past both the five seconds and the fade.
    run(0.6);
    EXPECT_FLOAT_EQ(s.hint->Opacity(), 0.0f);
    EXPECT_FALSE(s.hint->IsVisible());
    EXPECT_EQ(s.toast->GetText(), "دو"); // the text stays; only the opacity hides it
    v.manager->OnRemoteSpeakingChanged.Raise(true);
    EXPECT_FALSE(s.hint->IsVisible());
    // Disabled: hidden at once, and Show has nowhere to go.
    VoiceStatusHint::Show("سه");
    s.hint->GetGameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(s.hint->Opacity(), 0.0f);
    // With the toast disabled there is no instance to receive the text, so the call does nothing
    // and the label keeps the earlier one.
    VoiceStatusHint::Show("چهار");
    EXPECT_EQ(s.toast->GetText(), "سه");
    EXPECT_EQ(VoiceStatusHint::Instance(), nullptr);
}

TEST(VoiceParticipantActivityVisualizer, GlowsAndSwellsOnlyForItsPlayerAboveTheGate) {
    FakeVoice v;
    v.Connect();
    auto* avatar = engine::CreateUiObject("OpponentAvatar", engine::GameObject::Create("HUD"));
    auto* glow = engine::CreateUiObject("Glow", avatar)->AddComponent<engine::Image>();
    auto* indicator = Voice::VoiceParticipantActivityVisualizer::Attach(*avatar, glow, "user-b");
    // The glow was created with an image alone. The canvas group found here must therefore have
    // come with Attach.
    auto* group = glow->GetGameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    auto& m = *v.manager;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            v.loop.Advance(0.02);
        }
    };
    // One axis is enough to watch the swelling; 1.0 is the avatar at rest.
    auto scale = [&] { return avatar->GetTransform()->LocalScale().x; };
    // Someone else, or nobody followed: nothing moves.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-c", true, 1.0f);
    frames(10);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // Full speech: bright after 1/12 s, the avatar swells towards its full size.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 1.0f);
    // Five frames are 0.1 s, just over the 1/12 s needed: at 0.24 per frame four frames reach 0.96
    // and the fifth is held at 1.
    frames(5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(glow->fillAmount, 1.0f);
    // The size eases towards its target and does not move at a fixed rate, so it gets a further
    // second and a tolerance of 0.01.
    frames(50);
    EXPECT_NEAR(scale(), 1.15f, 0.01f);
    // Stopping: the glow falls 4 a second, the avatar eases back to rest.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", false, 0.0f);
    // Five frames at 0.08 each take 0.4 from the full glow.
    frames(5);
    EXPECT_NEAR(group->alpha, 0.6f, 1e-4);
    frames(60);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_NEAR(scale(), 1.0f, 0.01f);
    // A murmur under the gate neither lights nor swells the avatar.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 0.05f);
    frames(60);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_NEAR(scale(), 1.0f, 0.001f);
    // Voice stopped: back to rest at once.
    m.OnRemoteParticipantVoiceActivityChanged.Raise("user-b", true, 0.8f);
    // Lets the avatar swell first, and the check after it proves that it did; the reset that
    // follows would otherwise show nothing.
    frames(20);
    EXPECT_GT(scale(), 1.05f);
    m.OnVoiceStopped.Raise();
    // No frame has passed since the event, so the reset is immediate and not a fade.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // A new player to follow resets too, and an empty one follows nobody.
    indicator->SetParticipantIdentity("");
    m.OnRemoteParticipantVoiceActivityChanged.Raise("", true, 1.0f);
    frames(10);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

} // namespace
} // namespace pool::testing
