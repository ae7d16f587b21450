#include "voice/VoiceRepairService.h"

#include "base/Format.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceLog.h"

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoiceRepairService";

struct RunningFlag {
    bool& flag;
    ~RunningFlag() { flag = false; }
};
} // namespace

engine::Task<VoiceRepairResult> VoiceRepairService::RepairAsync(engine::CancellationToken ct) {
    if (_running) {
        VoiceLog::Warn(Ctx, "Repair already running.");
        co_return VoiceRepairResult::DuplicateRepairRun;
    }
    if (!VoiceChatManager::Instance()) {
        VoiceLog::Warn(Ctx, "VoiceChatManager.Instance is null.");
        co_return VoiceRepairResult::VoiceChatManagerNull;
    }
    _running = true;
    RunningFlag reset{_running};
    // Held for the whole repair: the manager must outlive the awaited calls.
    auto manager = VoiceChatManager::Instance()->shared_from_this();
    VoiceRepairResult result = VoiceRepairResult::Success;
    std::exception_ptr failure;
    try {
        // A reconnect attempt in flight has the track down; the player's choice is what comes back.
        const Choice choice = _unrestored.value_or(Choice{manager->IsMicWanted(), manager->IsRemoteAudioEnabled()});
        const bool wasMicEnabled = choice.mic;
        const bool wasRemoteAudioEnabled = choice.remoteAudio;
        _unrestored = choice;
        VoiceLog::Info(Ctx, base::Format("RepairAsync: preserving micEnabled={0}, remoteAudioEnabled={1}.",
                                         wasMicEnabled, wasRemoteAudioEnabled));
        // The manager answers only once the room is joined (or not), so the settings go back to a live room.
        const bool reconnected = co_await manager->ReconnectForRepairAsync(ct);
        ct.ThrowIfCancellationRequested();
        if (!reconnected || !manager->IsVoiceActive()) {
            VoiceLog::Warn(Ctx, "Reconnect failed during repair.");
            result = VoiceRepairResult::ReconnectFailed;
        } else {
            manager->SetRemoteAudioEnabled(wasRemoteAudioEnabled);
            if (wasMicEnabled && VoiceChatManager::CanUseVoiceChatMic()) {
                co_await manager->SetMicEnabledAsync(true);
                ct.ThrowIfCancellationRequested();
            }
            _unrestored.reset();
            VoiceLog::Info(Ctx, "Repair complete; state restored.");
        }
    } catch (const engine::OperationCanceledException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        VoiceLog::Warn(Ctx, "Repair error: " + VoiceLog::MessageOf(failure));
        result = VoiceRepairResult::Error;
    }
    manager.reset();
    OnRepairCompleted.Raise(result);
    co_return result;
}

} // namespace Morvix::MorvixApp::Network::Voice
