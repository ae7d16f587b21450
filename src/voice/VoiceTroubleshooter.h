#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Network::Voice {

enum class DiagnosticStatus : std::int32_t { Pass = 0, Fail = 1, Skipped = 2 };

struct DiagnosticResult {
    std::string Name;
    DiagnosticStatus Status = DiagnosticStatus::Skipped;
    std::string Detail;

    DiagnosticResult() = default;
    DiagnosticResult(std::string name, DiagnosticStatus status, std::string detail)
        : Name(std::move(name)), Status(status), Detail(std::move(detail)) {}
    bool operator==(const DiagnosticResult&) const = default;
};

// Seven quick read-only checks of the voice chain, reported one by one with a short pause each so a checklist can
// fill row by row.
class VoiceTroubleshooter final : public engine::Behaviour {
public:
    using ResultList = std::vector<DiagnosticResult>;

    float _minCheckDelay = 0.3f;
    float _maxCheckDelay = 1.2f;
    engine::Event<const ResultList&> OnDiagnosticsCompleted;
    engine::Event<const DiagnosticResult&, int> OnCheckCompleted;
    // Results of the current or last pass, in check order; shared so a pass outlives nothing it writes to.
    std::shared_ptr<ResultList> Results = std::make_shared<ResultList>();

    // Where the checks read the platform: the microphone permission and the capture devices.
    std::function<bool()> microphonePermission;
    std::function<std::vector<std::string>()> microphones;

    VoiceTroubleshooter();
    // The list the pass fills; a call during a pass returns it at once.
    engine::Task<std::shared_ptr<ResultList>> RunDiagnosticsAsync(engine::CancellationToken ct);
    bool HasProblems() const;
    bool IsRunning() const { return _running; }

    // The check at `index` (1 to 7) as things stand now.
    DiagnosticResult Check(int index) const;

private:
    bool _running = false;
};

} // namespace Morvix::MorvixApp::Network::Voice
