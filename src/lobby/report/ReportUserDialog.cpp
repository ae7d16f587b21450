/*
 * Runs the page that reports a player: it collects the ticked reasons, sends them in one request
 * and shows the outcome in a dialog over the page. Configure must supply the user id before a
 * submit can go out. Enabling the page clears the toggles and attaches the button listeners, and
 * disabling it detaches them. A submit flag spans the time from request to reply, and the page
 * closes itself after a success once the user confirms the message.
 */
#include "lobby/report/ReportUserDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/report/ReportUserData.h"
#include "lobby/report/ReportUserView.h"
#include "net/api/APIHandler.h"

namespace lobby {

namespace {

constexpr const char* Title = "گزارش کاربر";
constexpr const char* NoReason = "لطفاً حداقل یک دلیل را انتخاب کنید.";
constexpr const char* NoReply = "خطا در ارسال گزارش. لطفاً دوباره تلاش کنید.";
constexpr const char* Failed = "عملیات ناموفق بود. لطفاً دوباره تلاش کنید.";
constexpr const char* Sent = "گزارش شما با موفقیت ارسال شد.";

using Sorvel::UI::UIHelper;
using Tavrin::Network::Api::ReportReason;
using Zolt::UI::Controller::UIShowType;

} // namespace

ReportUserDialog::ReportUserDialog() = default;
ReportUserDialog::~ReportUserDialog() = default;

void ReportUserDialog::Configure(std::string userId, std::string matchId) {
    _targetUserId = std::move(userId);
    // An empty id becomes nullopt, so the request can tell no match from a real one. The emptiness
    // test is finished before the string is moved from.
    _matchId = matchId.empty() ? std::nullopt : std::optional<std::string>(std::move(matchId));
}

void ReportUserDialog::OnEnable() {
    UserInterface::OnEnable();
    // A model that is already present is kept, so one set from outside or made at an earlier
    // enable is reused.
    if (!data) {
        data = std::make_shared<ReportUserData>();
    }
    data->Load();
    BindEvents();
}

void ReportUserDialog::OnDisable() {
    UnbindEvents();
    UserInterface::OnDisable();
}

void ReportUserDialog::BindEvents() {
    // Dropping earlier listeners first keeps a repeated call from attaching a second pair, which
    // would handle one click twice.
    UnbindEvents();
    if (!view) {
        return;
    }
    for (auto* toggle :
         {view->reportNameToggle.Get(), view->reportPlayToggle.Get(), view->reportVoiceChatToggle.Get()}) {
        if (toggle) {
            // Each opening starts with no reason ticked. The silent setter is used so that this
            // reset does not look like a user's choice to listeners of the toggle.
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    // The listeners hold a reference that they test when called, so a click that arrives after the
    // page is gone does nothing.
    engine::Ref<ReportUserDialog> self(this);
    if (view->submitButton) {
        submit_ = view->submitButton->onClick.AddListener([self] {
            if (self) {
                self->OnSubmitClicked();
            }
        });
    }
    if (view->closeButton) {
        close_ = view->closeButton->onClick.AddListener([self] {
            if (self) {
                self->OnCloseClicked();
            }
        });
    }
}

void ReportUserDialog::UnbindEvents() {
    // An id of 0 means no listener is held. Both ids return to 0 at the end, which makes a second
    // call harmless.
    if (view && view->submitButton && submit_ != 0) {
        view->submitButton->onClick.RemoveListener(submit_);
    }
    if (view && view->closeButton && close_ != 0) {
        view->closeButton->onClick.RemoveListener(close_);
    }
    submit_ = close_ = 0;
}

std::vector<std::string> ReportUserDialog::SelectedReasons() const {
    std::vector<std::string> reasons;
    if (!view) {
        return reasons;
    }
    // The table order sets the order of the result: with name and voice chat on, it is
    // REPORT_NAME, then REPORT_VOICECHAT. A toggle missing from the template counts as off.
    const std::pair<engine::Toggle*, const char*> toggles[] = {
        {view->reportNameToggle.Get(), ReportReason::REPORT_NAME},
        {view->reportPlayToggle.Get(), ReportReason::REPORT_PLAY},
        {view->reportVoiceChatToggle.Get(), ReportReason::REPORT_VOICECHAT},
    };
    for (const auto& [toggle, reason] : toggles) {
        if (toggle && toggle->IsOn()) {
            reasons.emplace_back(reason);
        }
    }
    return reasons;
}

void ReportUserDialog::OnSubmitClicked() {
    // A second click while a request is under way is dropped, so one report is not sent twice.
    if (_isSubmitting) {
        return;
    }
    std::vector<std::string> reasons = SelectedReasons();
    if (reasons.empty()) {
        UIHelper::ShowOkDialog(Title, NoReason, nullptr, UIShowType::OVER_CURRENT);
        return;
    }
    if (_targetUserId.empty()) {
        engine::Log::Error("[ReportUserDialog] Target user id is not set. Did you call Configure()?");
        return;
    }
    // Set only after the checks above, so a refused click leaves the page ready for another try.
    // OnReportResponse clears it.
    _isSubmitting = true;
    engine::Ref<ReportUserDialog> self(this);
    Tavrin::Network::Api::APIHandler::ReportUser(
        _targetUserId, _matchId, reasons,
        [self](const Tavrin::Network::Api::Response<Tavrin::Network::Api::ReportUserData>& reply) {
            // The reply may come after the page has gone, in which case it is ignored.
            if (self) {
                self->OnReportResponse(&reply);
            }
        });
}

void ReportUserDialog::OnCloseClicked() {
    Close();
}

void ReportUserDialog::OnReportResponse(
    const Tavrin::Network::Api::Response<Tavrin::Network::Api::ReportUserData>* reply) {
    // Cleared before the outcome is examined, so the early returns for failures below also leave
    // the button usable again.
    _isSubmitting = false;
    // The request callback passes the address of a real reply, so this branch serves callers that
    // hand in null themselves.
    if (!reply) {
        UIHelper::ShowOkDialog(Title, NoReply, nullptr, UIShowType::OVER_CURRENT);
        return;
    }
    // On failure the page stays open with its toggles as they were, and the user can submit again.
    if (reply->Status() != Kavo::Api::ResponseStatus::SUCCEED) {
        Sorvel::UI::ApiErrorHandler::Handle(reply, false, Title, Failed, UIShowType::OVER_CURRENT);
        return;
    }
    // Closing waits for the OK click. The page is tested again then, since it may have gone while
    // the message was showing.
    engine::Ref<ReportUserDialog> self(this);
    UIHelper::ShowOkDialog(
        Title, Sent,
        [self](UIHelper::OkResult) {
            if (self) {
                self->Close();
            }
        },
        UIShowType::OVER_CURRENT);
}

void RegisterReportUserPage() {
    // The static's initializer runs on the first call, and later calls find it done and register
    // nothing again.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<ReportUserDialog>("ReportUserDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &ReportUserDialog::view);
        }
        r.Register<ReportUserView>("ReportUserView")
            .Field("titleText", &ReportUserView::titleText)
            .Field("reportNameToggle", &ReportUserView::reportNameToggle)
            .Field("reportPlayToggle", &ReportUserView::reportPlayToggle)
            .Field("reportVoiceChatToggle", &ReportUserView::reportVoiceChatToggle)
            .Field("submitButton", &ReportUserView::submitButton)
            .Field("closeButton", &ReportUserView::closeButton);
        return true;
    }();
    (void)once;
}

} // namespace lobby
