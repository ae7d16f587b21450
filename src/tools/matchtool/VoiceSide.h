#pragma once

#include "engine/task/Task.h"
#include "json/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace Morvix::MorvixApp::Network::Voice {
class VoiceChatManager;
namespace Media {
class ToneAudioDevice;
}
} // namespace Morvix::MorvixApp::Network::Voice

namespace tools {

// The voice side of a headless online client: the voice chat manager with a tone source for a microphone and a
// recording sink for a speaker. Once bound to the match channel it joins the match's room, switches the microphone
// on as soon as the room is ready, and reports once a second what the sink heard.
class VoiceSide {
public:
    VoiceSide(std::string voiceUrl, double toneHz, std::function<void(pool::json::Json)> emit);
    ~VoiceSide();

    // Sign-in by mobile number on the stand-in server, which hands the one-time code out on its test route.
    static std::function<engine::Task<std::string>()> MobileSignIn(std::string name, std::string mobile);

    // The app's boot step: the store's voice switch from the server, then the match channel.
    engine::Task<void> BindAsync();
    // Once a second of real time: {"event":"voice"} with the levels the sink heard over the last second.
    void Step();

private:
    std::shared_ptr<Morvix::MorvixApp::Network::Voice::Media::ToneAudioDevice> device_;
    std::shared_ptr<Morvix::MorvixApp::Network::Voice::VoiceChatManager> manager_;
    std::function<void(pool::json::Json)> emit_;
    double toneHz_;
    double lastReport_ = 0;
};

} // namespace tools
