#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <cstdint>
#include <optional>

namespace Morvix::MorvixApp::Network::Voice {

enum class VoiceRepairResult : std::int32_t {
    Success = 0,
    NoActiveMatch = 1,
    NoToken = 2,
    ReconnectFailed = 3,
    DuplicateRepairRun = 4,
    VoiceChatManagerNull = 5,
    Error = 6
};

// Rebuilds a broken voice room in one step and puts the player's microphone and opponent playback back as they were.
class VoiceRepairService final : public engine::Behaviour {
public:
    engine::Event<VoiceRepairResult> OnRepairCompleted;

    // Cancellation ends the repair as a cancellation: no event, no result.
    engine::Task<VoiceRepairResult> RepairAsync(engine::CancellationToken ct);
    bool IsRunning() const { return _running; }

private:
    struct Choice {
        bool mic = false;
        bool remoteAudio = true;
    };
    bool _running = false;
    // What a repair that could not rejoin had to put back: its teardown left the room without it.
    std::optional<Choice> _unrestored;
};

} // namespace Morvix::MorvixApp::Network::Voice
