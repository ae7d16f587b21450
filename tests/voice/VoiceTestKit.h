#pragma once
// What the voice tests share: a Janus server, rooms made through its own API, and tone measurement over what a
// client's sink played.

#include "FrameLoop.h"
#include "JanusServer.h"
#include "engine/core/MainThread.h"
#include "voice/VoiceRoomClientNative.h"
#include "voice/media/ToneAudioDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace pool::testing {

namespace Voice = Morvix::MorvixApp::Network::Voice;

// Makes and destroys AudioBridge rooms with the server's admin key, as the game server does.
class JanusRooms {
public:
    JanusRooms(pooltest::FrameLoop& loop, const JanusServer& janus);
    ~JanusRooms();
    void Create(const std::string& room, const std::vector<std::string>& tokens);
    void Destroy(const std::string& room);

private:
    pool::json::Json Run(pool::json::Json body);

    pooltest::FrameLoop& loop_;
    const JanusServer& janus_;
    std::shared_ptr<Voice::Janus::JanusSession> session_;
};

// The level in dB of `hz` in the last `seconds` of what the sink played.
double LevelDb(const Voice::Media::ToneAudioDevice& sink, double hz, double seconds = 1.0);

// Runs frames until the sink has played `frames` more 20 ms frames (real-time media, no clock assertion).
bool PlayFrames(pooltest::FrameLoop& loop, const Voice::Media::ToneAudioDevice& sink, std::uint64_t frames);

// Awaits a task on the frame loop; rethrows its failure.
template <class T>
void Await(pooltest::FrameLoop& loop, const engine::Task<T>& task, int realMs = 15000) {
    loop.PumpUntil([&] { return task.IsCompleted(); }, realMs);
    if (!task.IsCompleted()) {
        throw std::runtime_error("the task did not complete");
    }
    if constexpr (std::is_void_v<T>) {
        task.Result();
    } else {
        (void)task.Result();
    }
}

} // namespace pool::testing
