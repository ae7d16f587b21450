/*
 * Drives the page that checks voice chat and offers a repair. A button click becomes a view event,
 * the dialog's handler starts a coroutine on the troubleshooter or the repair service, and the
 * check results come back through the troubleshooter's events rather than the coroutine's return
 * value. A successful repair runs the checks again, so the final status comes from the same
 * handler in both cases. Subscriptions last from OnEnable to OnDisable, and since objects can
 * vanish during an await, the coroutines test a reference to the dialog before touching it again.
 */
#include "voice/troubleshooter/VoiceTroubleshooterDialog.h"

#include "base/Format.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/ui/PageComponents.h"
#include "voice/VoiceLog.h"
#include "voice/VoiceRepairService.h"

namespace Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter {
namespace {
using Network::Voice::VoiceLog;
using Network::Voice::VoiceRepairResult;
using Network::Voice::VoiceRepairService;
using Troubleshooter = Network::Voice::VoiceTroubleshooter;

constexpr std::string_view Ctx = "VoiceTroubleshooterDialog";

// The texts shown to the user are Persian, while the log lines in this page are English.
constexpr const char* StatusStart = "برای شروع، دکمه بررسی را بزنید";
constexpr const char* StatusChecking = "در حال بررسی...";
constexpr const char* StatusCheckPrefix = "بررسی: ";
constexpr const char* StatusCheckJoin = " — ";
constexpr const char* StatusAllGood = "همه\u200Cچیز درست است";
constexpr const char* StatusProblemFormat = "مشکل: {0}";
constexpr const char* ProblemJoin = "، ";
constexpr const char* StatusCheckError = "خطا در بررسی";
constexpr const char* StatusNoVoice = "ویس وجود ندارد";
constexpr const char* StatusRepairing = "در حال تعمیر...";
constexpr const char* StatusRepairFailedPrefix = "تعمیر ناموفق: ";
constexpr const char* StatusRepairError = "خطا در تعمیر";
constexpr const char* ReasonReconnectFailed = "اتصال مجدد ناموفق بود";
constexpr const char* ReasonDuplicate = "تعمیر در حال انجام است";
constexpr const char* ReasonNoManager = "ویس در دسترس نیست";

// RepairAsync asks for a reason only when the result is not Success; a result without a text of
// its own falls back to the general repair error.
std::string Reason(VoiceRepairResult result) {
    switch (result) {
    case VoiceRepairResult::ReconnectFailed: return ReasonReconnectFailed;
    case VoiceRepairResult::DuplicateRepairRun: return ReasonDuplicate;
    case VoiceRepairResult::VoiceChatManagerNull: return ReasonNoManager;
    default: return StatusRepairError;
    }
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    // A reference that is unset or whose object is gone is skipped, so callers need no check of
    // their own.
    if (auto* t = text.Get()) {
        t->SetText(value);
    }
}
} // namespace

// ---- row

void VoiceCheckRow::SetPending(const std::string& checkName) {
    // There is no detail yet, so the label ends after the colon until SetResult fills it in.
    SetLabel(_pendingIcon, checkName, "");
    ApplyColor(_pendingColor);
}

void VoiceCheckRow::SetResult(const DiagnosticResult& result) {
    // A status that is neither Pass nor Fail counts as skipped. ApplyColor makes the same choice
    // for the color, so a new status has to be handled in both places.
    const std::string& icon = result.Status == DiagnosticStatus::Pass   ? _passIcon
                              : result.Status == DiagnosticStatus::Fail ? _failIcon
                                                                        : _skippedIcon;
    SetLabel(icon, result.Name, result.Detail);
    ApplyColor(result.Status);
}

void VoiceCheckRow::SetLabel(const std::string& icon, const std::string& name, const std::string& detail) {
    SetText(_label, name + ": " + detail);
    SetText(_statusIconText, icon);
}

void VoiceCheckRow::ApplyColor(engine::Color color) {
    if (auto* image = _statusIcon.Get()) {
        image->color = color;
    }
}

void VoiceCheckRow::ApplyColor(DiagnosticStatus status) {
    ApplyColor(status == DiagnosticStatus::Pass ? _passColor
               : status == DiagnosticStatus::Fail ? _failColor
                                                  : _skippedColor);
}

// Rows are clones of one template. Remapping turns these references from the template's own
// children to those of the clone; otherwise a row would write into the template's label and icon.
void VoiceCheckRow::RemapReferences(const engine::CloneMap& map) {
    map.Remap(_label);
    map.Remap(_statusIcon);
    map.Remap(_statusIconText);
}

// ---- view

const std::vector<std::string> VoiceTroubleshooterView::_checkNames = {
    "دسترسی میکروفون", "میکروفون", "اتصال ویس", "میکروفون", "پخش ویس", "مسیر ویس", "کیفیت اتصال"};

// The view turns clicks into its own events, so the dialog can subscribe and unsubscribe without
// touching the buttons.
void VoiceTroubleshooterView::Awake() {
    if (auto* b = _runButton.Get()) {
        b->onClick.AddListener([this] { OnRunClicked.Raise(); });
    }
    if (auto* b = _fixButton.Get()) {
        b->onClick.AddListener([this] { OnFixClicked.Raise(); });
    }
    if (auto* b = _closeButton.Get()) {
        b->onClick.AddListener([this] { OnCloseClicked.Raise(); });
    }
}

void VoiceTroubleshooterView::InitChecklist() {
    auto* container = _checklistContainer.Get();
    if (container) {
        // Counting down matters because detaching a child shortens the list: going upwards would
        // skip the neighbour that moves into the freed place.
        for (int i = container->ChildCount() - 1; i >= 0; --i) {
            auto* child = container->GetChild(i)->GetGameObject();
            // Gone from the list at once; destroyed at the end of the frame.
            child->SetActive(false);
            child->GetTransform()->SetParent(nullptr);
            engine::Object::Destroy(child);
        }
    }
    // Cleared before the early return, so no pointers to destroyed rows remain; without a
    // container or template, UpdateCheck then finds an empty list and ignores the results.
    _rows.clear();
    if (!container || !_rowTemplate) {
        return;
    }
    for (const auto& name : _checkNames) {
        auto* row = engine::GameObject::Instantiate(*_rowTemplate, container->GetGameObject());
        row->GetGameObject()->SetActive(true); // the template itself stays hidden
        // The row shows this name until its result arrives, and SetResult then replaces it with
        // the name in the result.
        row->SetPending(name);
        _rows.push_back(row);
    }
}

void VoiceTroubleshooterView::SetStatus(const std::string& status) { SetText(_statusLabel, status); }

void VoiceTroubleshooterView::UpdateCheck(const DiagnosticResult& result, int index) {
    // The index counts from 1: with seven rows, 1 to 7 are accepted and 1 means _rows[0], while 0
    // and 8 are ignored.
    if (index < 1 || index > static_cast<int>(_rows.size())) {
        return;
    }
    _rows[index - 1]->SetResult(result);
}

void VoiceTroubleshooterView::SetFixButtonVisible(bool visible) {
    if (auto* b = _fixButton.Get()) {
        b->GetGameObject()->SetActive(visible);
    }
}

void VoiceTroubleshooterView::SetRunInteractable(bool interactable) {
    if (auto* b = _runButton.Get()) {
        b->SetInteractable(interactable);
    }
}

void VoiceTroubleshooterView::SetResults(const std::string& summary, bool hasProblems) {
    SetText(_resultsText, summary);
    SetFixButtonVisible(hasProblems);
}

// ---- page

void VoiceTroubleshooterDialog::OnEnable() {
    data.Load();
    // An assigned view is kept; otherwise the one on the same game object is used.
    if (!view) {
        view = GetComponent<VoiceTroubleshooterView>();
    }
    // This has to come before the subscriptions below, which are skipped when there is no
    // troubleshooter.
    FindWorkers();
    if (auto* v = view.Get()) {
        // Each remover undoes one subscription. They are collected because the handlers capture
        // this and must not be called once the dialog is disabled.
        viewRemovers_.push_back(v->OnRunClicked.Remover(v->OnRunClicked.Subscribe([this] { HandleRunClicked(); })));
        viewRemovers_.push_back(v->OnFixClicked.Remover(v->OnFixClicked.Subscribe([this] { HandleFixClicked(); })));
        viewRemovers_.push_back(v->OnCloseClicked.Remover(v->OnCloseClicked.Subscribe([this] { HandleCloseClicked(); })));
    }
    if (auto* t = _troubleshooter.Get()) {
        // The troubleshooter may be one found elsewhere in the scene, so its removers are kept
        // apart from the view's: either object can disappear without the other.
        workerRemovers_.push_back(t->OnCheckCompleted.Remover(t->OnCheckCompleted.Subscribe(
            [this](const DiagnosticResult& r, int index) { HandleCheckCompleted(r, index); })));
        workerRemovers_.push_back(t->OnDiagnosticsCompleted.Remover(t->OnDiagnosticsCompleted.Subscribe(
            [this](const Troubleshooter::ResultList& results) { HandleDiagnosticsCompleted(results); })));
    }
    if (auto* v = view.Get()) {
        v->InitChecklist();
        v->SetStatus(StatusStart);
    }
}

void VoiceTroubleshooterDialog::OnDisable() { Unbind(); }

void VoiceTroubleshooterDialog::OnDestroy() {
    // Cancelling comes first, so that checks or a repair still running with this token learn that
    // the dialog is going away.
    lifetime_.Cancel();
    Unbind();
    UserInterface::OnDestroy();
}

void VoiceTroubleshooterDialog::Unbind() {
    // Either side may already be gone with its scene.
    if (view) {
        for (auto& remove : viewRemovers_) {
            remove();
        }
    }
    if (_troubleshooter) {
        for (auto& remove : workerRemovers_) {
            remove();
        }
    }
    // The lists are emptied even when a source is gone and its removers were not run. That makes a
    // second call harmless, as happens when OnDestroy follows OnDisable.
    viewRemovers_.clear();
    workerRemovers_.clear();
}

// Prefers workers that already exist in the scene and creates a missing one with this dialog's
// game object. The references are kept, so the search is repeated only after a worker is gone.
void VoiceTroubleshooterDialog::FindWorkers() {
    if (!_troubleshooter) {
        _troubleshooter = engine::GameObject::FindObjectOfType<Troubleshooter>();
        if (!_troubleshooter) {
            auto* go = engine::GameObject::Create("VoiceTroubleshooter", GetGameObject());
            _troubleshooter = go->AddComponent<Troubleshooter>();
            VoiceLog::Info(Ctx, "Created VoiceTroubleshooter component on demand.");
        }
    }
    if (!_repairService) {
        _repairService = engine::GameObject::FindObjectOfType<VoiceRepairService>();
        if (!_repairService) {
            auto* go = engine::GameObject::Create("VoiceRepairService", GetGameObject());
            _repairService = go->AddComponent<VoiceRepairService>();
            VoiceLog::Info(Ctx, "Created VoiceRepairService component on demand.");
        }
    }
}

void VoiceTroubleshooterDialog::HandleRunClicked() { RunDiagnostics(); }

void VoiceTroubleshooterDialog::RunDiagnostics() {
    // The coroutine uses both references without a check before its first await, so they are
    // tested here.
    if (!_troubleshooter || !view) {
        return;
    }
    // Nobody awaits the task, which is why the coroutine catches exceptions from the checks and
    // shows them as a status itself.
    RunDiagnosticsAsync().Forget();
}

engine::Task<void> VoiceTroubleshooterDialog::RunDiagnosticsAsync() {
    // Tells after the await whether the dialog still exists; until that is known, no member may be
    // used.
    engine::Ref<VoiceTroubleshooterDialog> self(this);
    // A new run starts from pending rows, so results of the previous run do not mix with the new
    // ones.
    view->InitChecklist();
    view->SetRunInteractable(false);
    view->SetFixButtonVisible(false);
    view->SetStatus(StatusChecking);
    std::string failure;
    try {
        // While this is suspended, HandleCheckCompleted updates the rows and
        // HandleDiagnosticsCompleted sets the closing status. What remains afterwards is failure
        // handling and the Run button.
        co_await _troubleshooter->RunDiagnosticsAsync(lifetime_.Token());
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!self) {
        co_return;
    }
    // A run that was cancelled but returned without throwing is treated as failed too.
    if (!failure.empty() || lifetime_.IsCancellationRequested()) {
        VoiceLog::Warn(Ctx, "Diagnostics failed: " + failure);
        if (auto* v = view.Get()) {
            // The false hides the Fix button, because an interrupted run gives no complete list of
            // problems to repair.
            v->SetResults(StatusCheckError, false);
            v->SetStatus(StatusCheckError);
        }
    }
    // Reached after success and failure alike, so the user can start another run.
    if (auto* v = view.Get()) {
        v->SetRunInteractable(true);
    }
}

void VoiceTroubleshooterDialog::HandleCheckCompleted(const DiagnosticResult& result, int index) {
    if (auto* v = view.Get()) {
        // The index goes on unchanged, still counting from 1; UpdateCheck converts it.
        v->UpdateCheck(result, index);
        v->SetStatus(StatusCheckPrefix + result.Name + StatusCheckJoin + result.Detail);
    }
}

void VoiceTroubleshooterDialog::HandleDiagnosticsCompleted(const Troubleshooter::ResultList& results) {
    // Whether there are problems is the troubleshooter's decision; the results below only supply
    // the names for the message.
    const bool problems = _troubleshooter && _troubleshooter->HasProblems();
    std::string failing;
    for (const auto& r : results) {
        if (r.Status == DiagnosticStatus::Fail) {
            // The separator goes in front of each name but the first, so failing checks A and B
            // give "A، B" and a single one stands alone.
            failing += (failing.empty() ? "" : ProblemJoin) + r.Name;
        }
    }
    if (auto* v = view.Get()) {
        // This shows the Fix button after a run with problems and hides it after a good one,
        // including the run that follows a repair.
        v->SetFixButtonVisible(problems);
        v->SetStatus(problems ? base::Format(StatusProblemFormat, failing) : std::string(StatusAllGood));
    }
    VoiceLog::Info(Ctx, base::Format("Diagnostics complete: {0} checks, hasProblems={1}.", results.size(), problems));
}

void VoiceTroubleshooterDialog::HandleFixClicked() {
    if (!_repairService) {
        if (auto* v = view.Get()) {
            v->SetStatus(StatusNoVoice);
        }
        return;
    }
    RepairAsync().Forget();
}

engine::Task<void> VoiceTroubleshooterDialog::RepairAsync() {
    // As in RunDiagnosticsAsync, this is tested after each await before members are used.
    engine::Ref<VoiceTroubleshooterDialog> self(this);
    VoiceLog::Info(Ctx, "Fix button clicked — starting automatic repair.");
    if (auto* v = view.Get()) {
        v->SetStatus(StatusRepairing);
        // Both buttons are blocked during the repair, so the user cannot start a check or a second
        // repair from here.
        v->SetRunInteractable(false);
        v->SetFixButtonVisible(false);
    }
    std::string failure;
    bool failed = false;
    try {
        const VoiceRepairResult result = co_await _repairService->RepairAsync(lifetime_.Token());
        // The test is needed here already, because the code below reads view and _troubleshooter;
        // the one after the try block covers the second await and the exceptions.
        if (!self) {
            co_return;
        }
        if (result == VoiceRepairResult::Success) {
            VoiceLog::Info(Ctx, "Repair succeeded — re-running diagnostics.");
            if (auto* v = view.Get()) {
                v->SetStatus(StatusChecking);
            }
            if (_troubleshooter) {
                try {
                    // The checklist is not rebuilt for this run: rows keep their earlier results
                    // until the new ones overwrite them. HandleDiagnosticsCompleted then sets the
                    // status and brings the Fix button back if problems remain.
                    co_await _troubleshooter->RunDiagnosticsAsync(lifetime_.Token());
                } catch (const std::exception& e) {
                    failure = e.what();
                    failed = true;
                }
            }
        } else if (auto* v = view.Get()) {
            // A repair that ends without success reports it through its result, not an exception.
            // The Fix button returns so that the user can try again.
            v->SetStatus(StatusRepairFailedPrefix + Reason(result));
            v->SetFixButtonVisible(true);
        }
    } catch (const std::exception& e) {
        failure = e.what();
        // A flag of its own, because an exception's message may be empty.
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        VoiceLog::Warn(Ctx, "Repair error: " + failure);
        if (auto* v = view.Get()) {
            v->SetStatus(StatusRepairError);
            v->SetFixButtonVisible(true);
        }
    }
    // On each path where the dialog still exists, the Run button becomes usable again.
    if (auto* v = view.Get()) {
        v->SetRunInteractable(true);
    }
}

void VoiceTroubleshooterDialog::HandleCloseClicked() { Close(); }

void RegisterVoiceTroubleshooterPage() {
    // The initializer of a static local runs once, even with concurrent calls, so repeated calls
    // do not register the components twice.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        // The strings are the names under which the registry knows the type and its fields. They
        // do not follow a renamed C++ member, so data that uses them depends on their staying the
        // same.
        r.Register<VoiceCheckRow>("VoiceCheckRow")
            .Field("_label", &VoiceCheckRow::_label)
            .Field("_statusIcon", &VoiceCheckRow::_statusIcon)
            .Field("_statusIconText", &VoiceCheckRow::_statusIconText)
            .Field("_pendingColor", &VoiceCheckRow::_pendingColor)
            .Field("_passColor", &VoiceCheckRow::_passColor)
            .Field("_failColor", &VoiceCheckRow::_failColor)
            .Field("_skippedColor", &VoiceCheckRow::_skippedColor);
        r.Register<VoiceTroubleshooterView>("VoiceTroubleshooterView")
            .Field("_checklistContainer", &VoiceTroubleshooterView::_checklistContainer)
            .Field("_rowTemplate", &VoiceTroubleshooterView::_rowTemplate)
            .Field("_resultsText", &VoiceTroubleshooterView::_resultsText)
            .Field("_runButton", &VoiceTroubleshooterView::_runButton)
            .Field("_fixButton", &VoiceTroubleshooterView::_fixButton)
            .Field("_closeButton", &VoiceTroubleshooterView::_closeButton)
            .Field("_statusLabel", &VoiceTroubleshooterView::_statusLabel);
        auto b = r.Register<VoiceTroubleshooterDialog>("VoiceTroubleshooterDialog");
        // The fields common to pages are added to the same registration before the dialog's own.
        Zolt::UI::Controller::PageFields(b);
        b.Field("view", &VoiceTroubleshooterDialog::view);
        return true;
    }();
    (void)once;
}

} // namespace Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter
