/*
 * Splits a diagnostic page into widgets and control. The view holds the widgets and exposes three
 * click events without knowing the dialog, which has a handler for each. Results reach the dialog
 * together with an index, the same pair the view takes to update a checklist row. Running and
 * repairing are tasks, and the dialog keeps a cancellation source and lists of removers beside
 * them, because both the work and the subscriptions can reach past a single call.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/task/CancellationToken.h"
#include "foundation/ui/PageModel.h"
#include "foundation/ui/UserInterface.h"
#include "voice/VoiceTroubleshooter.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
class Transform;
} // namespace engine

namespace Morvix::MorvixApp::Network::Voice {
// A declaration is enough here because the dialog only holds a reference to it.
// VoiceTroubleshooter needs its full header, since its nested ResultList appears in a handler's
// signature.
class VoiceRepairService;
}

namespace Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter {

using Network::Voice::DiagnosticResult;
using Network::Voice::DiagnosticStatus;

// One row of the checklist: an icon, the check's name and its detail, coloured by the outcome.
class VoiceCheckRow final : public engine::Cloneable<VoiceCheckRow, engine::Behaviour> {
public:
    engine::Ref<engine::Text> _label;
    engine::Ref<engine::Image> _statusIcon;
    engine::Ref<engine::Text> _statusIconText;
    // Half transparent, unlike the three outcome colours, which have alpha 1.
    engine::Color _pendingColor{0.7f, 0.7f, 0.7f, 0.5f};
    engine::Color _passColor{0.2f, 0.8f, 0.2f, 1.0f};
    engine::Color _failColor{0.9f, 0.2f, 0.2f, 1.0f};
    engine::Color _skippedColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::string _pendingIcon = "...";
    // Not ASCII: in UTF-8 this one glyph takes three bytes, so size() gives 3 and cutting by index
    // would split it.
    std::string _passIcon = "✓";
    std::string _failIcon = "✕";
    std::string _skippedIcon = "–";

    void SetPending(const std::string& checkName);
    void SetResult(const DiagnosticResult& result);
    void SetLabel(const std::string& icon, const std::string& name, const std::string& detail);
    void ApplyColor(engine::Color color);
    void ApplyColor(DiagnosticStatus status);

protected:
    // A copied row starts with references taken from its source; the map is what lets them be
    // pointed at the copy's own label and icon.
    void RemapReferences(const engine::CloneMap& map) override;
};

class VoiceTroubleshooterData final : public Zolt::UI::Controller::PageModel<VoiceTroubleshooterData*> {
public:
    // Hands out the model itself, not a copy, so the pointer is good only as long as the dialog
    // that holds the model by value.
    VoiceTroubleshooterData* Load() override { return this; }
};

// The page's widgets: the checklist, the three buttons and the status line.
class VoiceTroubleshooterView final : public engine::Behaviour {
public:
    static const std::vector<std::string> _checkNames;

    engine::Ref<engine::Transform> _checklistContainer;
    engine::Ref<VoiceCheckRow> _rowTemplate;
    engine::Ref<engine::Text> _resultsText;
    engine::Ref<engine::Button> _runButton;
    engine::Ref<engine::Button> _fixButton;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Text> _statusLabel;
    engine::Event<> OnRunClicked;
    engine::Event<> OnFixClicked;
    engine::Event<> OnCloseClicked;

    void InitChecklist();
    void SetStatus(const std::string& status);
    void UpdateCheck(const DiagnosticResult& result, int index);
    void SetFixButtonVisible(bool visible);
    void SetRunInteractable(bool interactable);
    void SetResults(const std::string& summary, bool hasProblems);
    // Returns the live list, not a snapshot: a caller sees later changes, and iterators are lost
    // if the list grows.
    const std::vector<VoiceCheckRow*>& Rows() const { return _rows; }

protected:
    void Awake() override;

private:
    // Plain pointers: clearing this list destroys no row, and a destroyed row leaves a dangling
    // entry until it is removed.
    std::vector<VoiceCheckRow*> _rows;
};

// Page "VoiceTroubleshooter": runs the seven voice checks row by row and repairs the room when one fails.
class VoiceTroubleshooterDialog final : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<VoiceTroubleshooterView> view;
    VoiceTroubleshooterData data;
    engine::Ref<Network::Voice::VoiceTroubleshooter> _troubleshooter;
    engine::Ref<Network::Voice::VoiceRepairService> _repairService;

    void HandleRunClicked();
    void HandleFixClicked();
    void HandleCloseClicked();
    void HandleCheckCompleted(const DiagnosticResult& result, int index);
    void HandleDiagnosticsCompleted(const Network::Voice::VoiceTroubleshooter::ResultList& results);
    void RunDiagnostics();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task<void> RunDiagnosticsAsync();
    engine::Task<void> RepairAsync();
    void FindWorkers();
    void Unbind();

    engine::CancellationTokenSource lifetime_;
    // Kept apart from the worker removers, so that either side can be unsubscribed without
    // touching the other.
    std::vector<std::function<void()>> viewRemovers_;
    std::vector<std::function<void()>> workerRemovers_;
};

// Makes the page and its parts known to page templates (once).
void RegisterVoiceTroubleshooterPage();

} // namespace Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter
