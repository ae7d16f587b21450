/*
 * Runs seven voice checks in order and gathers their results, with Persian display text, in a
 * shared list. RunDiagnosticsAsync takes each result from Check, waits a random delay, then
 * appends it and raises OnCheckCompleted; OnDiagnosticsCompleted follows at the end unless the run
 * is cancelled. Checks 1 and 2 ask the two function members set in the constructor, and checks 3
 * to 7 ask the VoiceChatManager instance. HasProblems reads the same list, and _running keeps runs
 * from overlapping.
 */
#include "voice/VoiceTroubleshooter.h"

#include "base/Format.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/PlatformShell.h"
#include "engine/task/TaskDelay.h"
#include "voice/VoiceChatManager.h"
#include "voice/VoiceLog.h"

namespace Morvix::MorvixApp::Network::Voice {
namespace {
constexpr std::string_view Ctx = "VoiceTroubleshooter";

constexpr const char* NamePermission = "دسترسی میکروفون";
// Checks 2 and 4 both use this name, so the index, not the name, tells their results apart.
constexpr const char* NameMicrophone = "میکروفون";
constexpr const char* NameConnection = "اتصال ویس";
constexpr const char* NamePlayback = "پخش ویس";
constexpr const char* NameRoute = "مسیر ویس";
constexpr const char* NameQuality = "کیفیت اتصال";
constexpr const char* NameCheckError = "خطا در بررسی";
constexpr const char* Granted = "دارد";
constexpr const char* NotGranted = "ندارد";
constexpr const char* DevicesFormat = "{0} دستگاه";
constexpr const char* NotFound = "پیدا نشد";
constexpr const char* NoConnection = "بدون اتصال";
constexpr const char* Connected = "متصل";
constexpr const char* Connecting = "در حال اتصال";
constexpr const char* Disabled = "غیرفعال";
constexpr const char* Disconnected = "قطع شده";
constexpr const char* Failed = "خطا";
constexpr const char* On = "روشن";
constexpr const char* Off = "خاموش";
constexpr const char* NotPublished = "منتشر نشده";
constexpr const char* RouteSet = "تنظیم شده";
constexpr const char* RouteNotSet = "تنظیم نشده";

using S = DiagnosticStatus;

DiagnosticResult ConnectionCheck(const VoiceChatManager* m) {
    // No manager is a failure here, while checks 4 to 7 report Skipped in that case.
    if (!m) {
        return {NameConnection, S::Fail, NoConnection};
    }
    switch (m->ConnectionState()) {
    case VoiceConnectionState::Connected: return {NameConnection, S::Pass, Connected};
    // An attempt in progress is neither good nor bad yet, so it is Skipped and HasProblems ignores
    // it.
    case VoiceConnectionState::Connecting:
    case VoiceConnectionState::Reconnecting: return {NameConnection, S::Skipped, Connecting};
    case VoiceConnectionState::Disabled: return {NameConnection, S::Fail, Disabled};
    case VoiceConnectionState::Disconnected: return {NameConnection, S::Fail, Disconnected};
    case VoiceConnectionState::Failed: return {NameConnection, S::Fail, Failed};
    }
    // Reached only if the state holds a value outside the enumerators.
    return {NameConnection, S::Fail, Failed};
}

DiagnosticResult QualityCheck(const VoiceChatManager& m) {
    const auto q = m.ConnectionQuality();
    switch (q) {
    case VoiceConnectionQuality::Excellent:
    case VoiceConnectionQuality::Good: return {NameQuality, S::Pass, std::string(NameOf(q))};
    case VoiceConnectionQuality::Poor: return {NameQuality, S::Fail, "Poor"};
    case VoiceConnectionQuality::Lost: return {NameQuality, S::Fail, "LOST"};
    // Without a reading there is nothing to judge, so Unknown leaves the switch and ends as
    // Skipped.
    case VoiceConnectionQuality::Unknown: break;
    }
    return {NameQuality, S::Skipped, std::string(NameOf(q))};
}
} // namespace

// The functions query the system on each call, so a permission granted or a device plugged in
// between two runs is seen by the next one.
VoiceTroubleshooter::VoiceTroubleshooter()
    : microphonePermission([] { return engine::PlatformShell::Current().HasMicrophonePermission(); }),
      microphones([] { return engine::AudioSystem::Microphones(); }) {}

DiagnosticResult VoiceTroubleshooter::Check(int index) const {
    const VoiceChatManager* m = VoiceChatManager::Instance();
    // True only with a non-null manager, which is why checks 4 to 7 may use m once they have
    // tested this flag.
    const bool active = m && m->IsVoiceActive();
    switch (index) {
    case 1:
        return microphonePermission() ? DiagnosticResult{NamePermission, S::Pass, Granted}
                                      : DiagnosticResult{NamePermission, S::Fail, NotGranted};
    case 2: {
        const auto count = microphones().size();
        // Two microphones put 2 in place of {0}; a count of zero fails instead.
        return count > 0 ? DiagnosticResult{NameMicrophone, S::Pass, base::Format(DevicesFormat, count)}
                         : DiagnosticResult{NameMicrophone, S::Fail, NotFound};
    }
    case 3: return ConnectionCheck(m);
    case 4:
        if (!active) {
            return {NameMicrophone, S::Skipped, NoConnection};
        }
        if (!m->IsMicTrackPublished()) {
            return {NameMicrophone, S::Fail, NotPublished};
        }
        // A published microphone passes even when switched off, and the text shows which; in check
        // 5, by contrast, being off is a failure.
        return {NameMicrophone, S::Pass, m->IsMicEnabled() ? On : Off};
    case 5:
        if (!active) {
            return {NamePlayback, S::Skipped, NoConnection};
        }
        return m->IsRemoteAudioEnabled() ? DiagnosticResult{NamePlayback, S::Pass, On}
                                         : DiagnosticResult{NamePlayback, S::Fail, Off};
    case 6:
        if (!active) {
            return {NameRoute, S::Skipped, NoConnection};
        }
        // A live room says nothing about where its audio goes: the route control answers that.
        return m->IsAudioRouteSet() ? DiagnosticResult{NameRoute, S::Pass, RouteSet}
                                    : DiagnosticResult{NameRoute, S::Fail, RouteNotSet};
    case 7:
        if (!active) {
            return {NameQuality, S::Skipped, NoConnection};
        }
        return QualityCheck(*m);
    default: break;
    }
    // Valid indexes are 1 to 7; 8 gives "no voice check 8".
    throw std::out_of_range("no voice check " + std::to_string(index));
}

engine::Task<std::shared_ptr<VoiceTroubleshooter::ResultList>>
VoiceTroubleshooter::RunDiagnosticsAsync(engine::CancellationToken ct) {
    // Copies the pointer, not the list, so a caller who arrives during a run gets the list that is
    // still filling.
    auto results = Results;
    if (_running) {
        VoiceLog::Warn(Ctx, "Diagnostics already running.");
        co_return results;
    }
    // Nothing is awaited between the test and this line, so two calls on the same thread cannot
    // both get through.
    _running = true;
    // Clears the flag on every way out, including the rethrow on cancellation; otherwise later
    // runs would be refused. It refers to a member, so the troubleshooter must outlive the task.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_running};
    // Empties the shared list in place, so anyone holding the list from an earlier run sees it
    // cleared too.
    results->clear();
    VoiceLog::Info(Ctx, "Starting voice diagnostics...");
    std::exception_ptr failure;
    try {
        for (int index = 1; index <= 7; ++index) {
            // Taken before the delay, so the result shows the state at the start of the wait.
            // Cancelling during the wait drops this result but keeps the earlier ones.
            const DiagnosticResult result = Check(index);
            co_await engine::DelaySeconds(engine::Random::Range(_minCheckDelay, _maxCheckDelay),
                                          engine::DelayType::DeltaTime, ct);
            results->push_back(result);
            OnCheckCompleted.Raise(result, index);
        }
    } catch (const engine::OperationCanceledException&) {
        // Cancellation goes to the caller, with no error entry and no OnDiagnosticsCompleted.
        throw;
    } catch (...) {
        // Kept for after the try block, so a failed run still reaches the completion event below.
        failure = std::current_exception();
    }
    if (failure) {
        const std::string message = VoiceLog::MessageOf(failure);
        VoiceLog::Warn(Ctx, "Diagnostics error: " + message);
        // If check 3 throws, the list holds the results of checks 1 and 2 followed by this entry,
        // three in all.
        results->push_back({NameCheckError, S::Fail, message});
    } else {
        VoiceLog::Info(Ctx, base::Format("Diagnostics complete: {0} checks.", results->size()));
    }
    // _running is still true here, so a handler that directly starts another run gets the current
    // list back.
    OnDiagnosticsCompleted.Raise(*results);
    co_return results;
}

// Only Fail counts, so an empty list or one with only Pass and Skipped gives false.
bool VoiceTroubleshooter::HasProblems() const {
    for (const auto& r : *Results) {
        if (r.Status == DiagnosticStatus::Fail) {
            return true;
        }
    }
    return false;
}

} // namespace Morvix::MorvixApp::Network::Voice
