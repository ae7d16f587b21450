/*
 * Sends room requests to a Janus server and measures what a sink played. Create and Destroy build
 * a JSON body and pass it to Run, which keeps one session for all requests and pumps the frame
 * loop until the reply is there. Play enough frames with PlayFrames before LevelDb reads the end
 * of the recording.
 */
#include "VoiceTestKit.h"

#include "voice/janus/JanusSession.h"

#include <stdexcept>

namespace pool::testing {

JanusRooms::JanusRooms(pooltest::FrameLoop& loop, const JanusServer& janus) : loop_(loop), janus_(janus) {}

JanusRooms::~JanusRooms() {
    if (session_) {
        session_->Close();
    }
}

pool::json::Json JanusRooms::Run(pool::json::Json body) {
    // The session is opened by the first request, and a closed one is replaced, so callers never
    // connect themselves.
    if (!session_ || !session_->IsOpen()) {
        session_ = Voice::Janus::JanusSession::Create({});
        Await(loop_, session_->ConnectAsync(janus_.Url(), {}));
    }
    auto task = session_->RequestAsync(std::move(body), {});
    Await(loop_, task);
    return task.Result();
}

void JanusRooms::Create(const std::string& room, const std::vector<std::string>& tokens) {
    pool::json::Json body = pool::json::Json::object();
    body["request"] = "create";
    body["room"] = room;
    body["admin_key"] = janus_.AdminKey();
    body["permanent"] = false;
    body["sampling_rate"] = 48000;
    body["allow_rtp_participants"] = true;
    body["audiolevel_ext"] = false;
    body["default_prebuffering"] = 2;
    body["allowed"] = tokens;
    const auto reply = Run(std::move(body));
    // A reply without the "audiobridge" field reads as an empty string and so counts as a failure
    // too.
    if (reply.value("audiobridge", std::string()) != "created") {
        throw std::runtime_error("room not created: " + pool::json::Dump(reply));
    }
}

void JanusRooms::Destroy(const std::string& room) {
    pool::json::Json body = pool::json::Json::object();
    body["request"] = "destroy";
    body["room"] = room;
    Run(std::move(body));
}

double LevelDb(const Voice::Media::ToneAudioDevice& sink, double hz, double seconds) {
    const auto samples = sink.Recorded(static_cast<std::size_t>(seconds * Voice::Media::IAudioDevice::SampleRate));
    return Voice::Media::ToneLevelDb(samples, hz);
}

bool PlayFrames(pooltest::FrameLoop& loop, const Voice::Media::ToneAudioDevice& sink, std::uint64_t frames) {
    // The target counts from this call: with 100 frames played and 50 asked for, it waits for 150.
    const std::uint64_t until = sink.FramesPlayed() + frames;
    return loop.PumpUntil([&] { return sink.FramesPlayed() >= until; }, 20000);
}

} // namespace pool::testing
