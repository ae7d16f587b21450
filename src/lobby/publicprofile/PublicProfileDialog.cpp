/*
 * Runs the public-profile page from start to teardown. Start prepares the model, then a coroutine
 * waits for the user id, binds the buttons and sends the request. A reply goes into the model
 * through Populate and from there onto the view through BindData, while a failure is only logged.
 * Disabling or destroying the page drops the fetcher and the listeners again. The free functions
 * at the end open the page and register its components for templates.
 */
#include "lobby/publicprofile/PublicProfileDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Selectable.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/publicprofile/PublicProfileData.h"
#include "lobby/publicprofile/PublicProfileView.h"
#include "net/socket/MorvixSocket.h"

namespace lobby {

using Zolt::UI::Controller::UIShowType;

// Constructor and destructor are defined here, where PublicProfileData and PublicProfileView are
// complete types; the header only forward-declares them.
PublicProfileDialog::PublicProfileDialog() = default;
PublicProfileDialog::~PublicProfileDialog() = default;

void PublicProfileDialog::Start() {
    UserInterface::Start();
    // A model assigned beforehand is kept as an object, but Load still empties its contents.
    if (!data) {
        data = std::make_shared<PublicProfileData>();
    }
    data->Load();
    StartRoutine().Forget();
}

engine::Task<void> PublicProfileDialog::StartRoutine() {
    // The coroutine outlives the call that started it, so it holds a checked reference and tests
    // it after each wait instead of relying on this.
    engine::Ref<PublicProfileDialog> self(this);
    const engine::CancellationToken token = lifetime_.Token();
    // Configure may be called after Start, so the id is polled once per frame. If it never comes,
    // the loop goes on until OnDestroy cancels the token.
    while (self && _targetUserId.empty()) {
        try {
            co_await engine::NextFrame(token);
        } catch (const engine::OperationCanceledException&) {
            // Cancellation means the page is being destroyed, so the routine ends quietly with
            // nothing bound or fetched.
            co_return;
        }
    }
    if (!self) {
        co_return;
    }
    // Binding creates the fetcher and its callbacks, so it must come before Fetch for the reply to
    // have somewhere to go.
    BindEvents();
    if (_fetcher) {
        _fetcher->Fetch();
    }
}

void PublicProfileDialog::OnDisable() {
    UnbindEvents();
    UserInterface::OnDisable();
}

// Unbinding again after OnDisable does no harm, as the first pass leaves no fetcher and zero ids.
// Cancelling lifetime_ ends a StartRoutine that is still waiting for its user id.
void PublicProfileDialog::OnDestroy() {
    UnbindEvents();
    lifetime_.Cancel();
    UserInterface::OnDestroy();
}

void PublicProfileDialog::BindEvents() {
    // Clearing first means a repeated call replaces the fetcher and listeners, so one click never
    // runs a handler twice.
    UnbindEvents();
    engine::Ref<PublicProfileDialog> self(this);
    // The fetcher is given the id at construction, which is why StartRoutine waits for a non-empty
    // one. Its callbacks test self because a reply can arrive after the page is gone.
    _fetcher = std::make_unique<Tavrin::Network::Api::PublicProfileFetcher>(
        _targetUserId,
        [self](const Tavrin::Network::Api::PublicUserProfile& profile) {
            if (self) {
                self->OnPublicProfileReceived(profile);
            }
        },
        [self](Kavo::Api::ResponseStatus status, const std::string& message) {
            if (self) {
                self->OnPublicProfileFailed(status, message);
            }
        });
    _fetcher->Bind();
    if (!view) {
        return;
    }
    if (view->closeButton) {
        close_ = view->closeButton->onClick.AddListener([self] {
            if (self) {
                self->Close();
            }
        });
    }
    if (view->reportButton) {
        report_ = view->reportButton->onClick.AddListener([self] {
            if (self) {
                self->OnReportClicked();
            }
        });
    }
}

void PublicProfileDialog::UnbindEvents() {
    if (_fetcher) {
        _fetcher->Unbind();
        _fetcher.reset();
    }
    // An id of 0 means no listener was added. Both ids return to 0 below, so a further call
    // removes nothing.
    if (view && view->closeButton && close_ != 0) {
        view->closeButton->onClick.RemoveListener(close_);
    }
    if (view && view->reportButton && report_ != 0) {
        view->reportButton->onClick.RemoveListener(report_);
    }
    close_ = report_ = 0;
}

void PublicProfileDialog::OnPublicProfileReceived(const Tavrin::Network::Api::PublicUserProfile& profile) {
    if (!data) {
        return;
    }
    data->Populate(&profile);
    BindData();
}

// The model and the widgets stay as they were, so the page keeps showing whatever it had before
// the request.
void PublicProfileDialog::OnPublicProfileFailed(Kavo::Api::ResponseStatus status, const std::string& message) {
    engine::Log::Error("[PublicProfileDialog] Public profile request failed. Status: " + Kavo::Api::ToString(status) +
                       ", Message: " + message);
}

// Reads the model alone, so Populate must have run for the new profile to appear. The behaviour
// sentence is written here directly; the other values go through the view's setters.
void PublicProfileDialog::BindData() {
    if (!view || !data) {
        return;
    }
    view->SetIdentity(*data);
    view->SetEquippables(*data);
    view->SetStats(*data);
    view->SetSkills(*data);
    if (view->behaviorText) {
        view->behaviorText->SetText(data->behaviorMessage);
    }
    view->SetCollection(*data);
}

// Gives an empty string when there is no socket, no match state or no recorded match;
// OnReportClicked passes that on, so a report can be opened without a match.
std::string PublicProfileDialog::ReportMatchId() {
    auto socket = ::MorvixSocket::Existing();
    const auto* match = socket ? socket->GetMatch() : nullptr;
    if (!match) {
        return {};
    }
    if (match->LastStartedMatch) {
        return match->LastStartedMatch->matchId;
    }
    if (match->LastFinishedMatch) {
        return match->LastFinishedMatch->matchId;
    }
    return {};
}

void PublicProfileDialog::OnReportClicked() {
    if (_targetUserId.empty()) {
        engine::Log::Error("[PublicProfileDialog] Cannot report: target user id is not set.");
        return;
    }
    Sorvel::UI::UIHelper::ShowReportUserDialog(_targetUserId, ReportMatchId(), UIShowType::OVER_CURRENT);
}

void OpenPublicProfile(const std::string& userId) {
    Sorvel::UI::UIHelper::ShowPublicProfileDialog(userId, UIShowType::OVER_CURRENT);
}

void RegisterPublicProfilePage() {
    // A function-local static is initialised once, even with concurrent callers, so later calls
    // skip the registration. Its value has no other use.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<PublicProfileDialog>("PublicProfileDialog");
            Zolt::UI::Controller::PageFields(b);
            // The field strings are the names templates refer to, so renaming one here means
            // renaming it in the templates as well.
            b.Field("view", &PublicProfileDialog::view);
        }
        r.Register<PublicProfileView>("PublicProfileView")
            .Field("closeButton", &PublicProfileView::closeButton)
            .Field("reportButton", &PublicProfileView::reportButton)
            .Field("playerNameText", &PublicProfileView::playerNameText)
            .Field("playerIdText", &PublicProfileView::playerIdText)
            .Field("levelText", &PublicProfileView::levelText)
            .Field("vipBadge", &PublicProfileView::vipBadge)
            .Field("avatarImage", &PublicProfileView::avatarImage)
            .Field("frameImage", &PublicProfileView::frameImage)
            .Field("cueImage", &PublicProfileView::cueImage)
            .Field("winRateValue", &PublicProfileView::winRateValue)
            .Field("gamesPlayedValue", &PublicProfileView::gamesPlayedValue)
            .Field("winsValue", &PublicProfileView::winsValue)
            .Field("streaksValue", &PublicProfileView::streaksValue)
            .Field("skillAimingSlider", &PublicProfileView::skillAimingSlider)
            .Field("skillPowerSlider", &PublicProfileView::skillPowerSlider)
            .Field("skillSpinSlider", &PublicProfileView::skillSpinSlider)
            .Field("skillPatternPlaySlider", &PublicProfileView::skillPatternPlaySlider)
            .Field("skillSafetyPlaySlider", &PublicProfileView::skillSafetyPlaySlider)
            .Field("behaviorText", &PublicProfileView::behaviorText)
            .Field("behaviorIcon", &PublicProfileView::behaviorIcon)
            .Field("collectionInfoText", &PublicProfileView::collectionInfoText)
            .Field("collectionSlider", &PublicProfileView::collectionSlider);
        return true;
    }();
    (void)once;
}

} // namespace lobby
