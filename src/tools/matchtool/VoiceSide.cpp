/*
 * Runs the voice chat manager for a headless client and passes what happens there on as JSON
 * events through one callback. The constructor joins the manager, its room clients and one tone
 * device and subscribes to the manager's events. BindAsync then sets the manager going, and Step,
 * called again and again by the owner, reads the sound levels from the same device.
 */
#include "tools/matchtool/VoiceSide.h"

#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "net/api/APIHandler.h"
#include "net/auth/NetworkInitializer.h"
#include "net/http/ResponseExtensions.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceRoomClientNative.h"
#include "voice/media/ToneAudioDevice.h"

#include <cmath>

namespace tools {
namespace {
namespace Voice = Morvix::MorvixApp::Network::Voice;
using Tavrin::Network::Api::APIHandlerAsync;
using pool::json::Json;

// Keeps one decimal: -23.46 becomes -234.6, rounds to -235 and gives -23.5.
double Rounded(double db) { return std::round(db * 10.0) / 10.0; }
} // namespace

VoiceSide::VoiceSide(std::string voiceUrl, double toneHz, std::function<void(Json)> emit)
    : device_(std::make_shared<Voice::Media::ToneAudioDevice>(toneHz)), emit_(std::move(emit)), toneHz_(toneHz) {
    auto config = std::make_shared<Voice::VoiceChatConfig>(std::move(voiceUrl), true, 3, 1.0f, 5.0f);
    // The factory below captures this copy, so each room client it makes gets the one device that
    // Step listens to.
    auto device = device_;
    manager_ = Voice::VoiceChatManager::Create(config, [device] {
        return Voice::VoiceRoomClientNative::Create([device] { return device; });
    });
    // Weak, because the manager holds its handlers: a shared pointer in one of them would keep the
    // manager alive for good.
    std::weak_ptr<Voice::VoiceChatManager> weak = manager_;
    // The handlers hold a plain pointer to this object, so it must stay at its address as long as
    // the manager can raise events.
    auto event = [this](const char* name) {
        Json out = Json::object();
        out["event"] = name;
        emit_(std::move(out));
    };
    manager_->OnVoiceReady.Subscribe([weak, event] {
        event("voiceReady");
        if (auto m = weak.lock()) {
            m->SetMicEnabled(true);
        }
    });
    manager_->OnUnexpectedDisconnect.Subscribe([event] { event("voiceLost"); });
    manager_->OnVoiceTokenRefreshed.Subscribe([event] { event("voiceRefreshed"); });
    manager_->OnVoiceFailed.Subscribe([this](Voice::VoiceTokenErrorKind kind) {
        Json out = Json::object();
        out["event"] = "voiceFailed";
        out["kind"] = std::string(Voice::NameOf(kind));
        emit_(std::move(out));
    });
}

// Destroy is called outright because a BindAsync still under way holds the manager too, and
// dropping this pointer alone would not end it.
VoiceSide::~VoiceSide() {
    if (manager_) {
        manager_->Destroy();
    }
}

// The task gives an empty string on success, otherwise the reason. Name and number live in the
// returned function and not in the task, so the caller must keep the function until the task is
// done.
std::function<engine::Task<std::string>()> VoiceSide::MobileSignIn(std::string name, std::string mobile) {
    return [name, mobile]() -> engine::Task<std::string> {
        const auto asked = co_await APIHandlerAsync::SigninByMobileAsync(name, mobile);
        if (!Kavo::Core::ResponseExtensions::IsSuccess(&asked)) {
            co_return "the sign-in by mobile number was refused: " + asked.Message();
        }
        const std::string base = Tavrin::Network::Config::NetworkConfigSO::FromSettings()->BASE_URL;
        auto otp = engine::net::WebRequest::Get(base + "__test/otp?mobile=" + mobile);
        otp->Send();
        co_await otp->WaitAsync();
        auto body = pool::json::ParseJson(otp->Body());
        if (!body || !body.Value().is_object() || !body.Value().value("otp", Json()).is_string()) {
            co_return "no one-time code from the server for " + mobile;
        }
        const auto verified = co_await APIHandlerAsync::VerifySigninByMobileAsync(body.Value()["otp"].get<std::string>());
        if (!Kavo::Core::ResponseExtensions::IsSuccess(&verified)) {
            co_return "the one-time code was refused: " + verified.Message();
        }
        co_return std::string();
    };
}

engine::Task<void> VoiceSide::BindAsync() {
    // Keeps the manager alive across the wait; nothing after it touches this object.
    auto manager = manager_;
    (void)co_await APIHandlerAsync::GetSettingsVersionAsync();
    manager->HandleBootstrapComplete();
}

void VoiceSide::Step() {
    const double now = engine::Time::RealtimeSinceStartup();
    // The last report starts at 0, so the first one comes when the engine's clock reaches one
    // second.
    if (now - lastReport_ < 1.0) {
        return;
    }
    lastReport_ = now;
    const auto heard = device_->Recorded(Voice::Media::IAudioDevice::SampleRate);
    Json levels = Json::object();
    // The keys are whole hertz. A tone of 440 falls on a key that is already there, so three
    // levels are printed and not four.
    for (const double hz : {440.0, 660.0, 1000.0, toneHz_}) {
        levels[std::to_string(static_cast<int>(hz))] = Rounded(Voice::Media::ToneLevelDb(heard, hz));
    }
    Json out = Json::object();
    out["event"] = "voice";
    out["active"] = manager_->IsVoiceActive();
    out["mic"] = manager_->IsMicEnabled();
    out["availability"] = std::string(Voice::NameOf(manager_->CurrentAvailability()));
    out["levels"] = std::move(levels);
    emit_(std::move(out));
}

} // namespace tools
