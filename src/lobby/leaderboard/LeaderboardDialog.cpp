/*
 * Runs the leaderboard page from enabling to closing. Enabling empties the model, binds the
 * fetcher and the view's buttons, and starts a request; the answer fills the model for the view to
 * render, or brings up the empty or error state. A render is a task of its own, so the empty,
 * error and closing paths cancel it first. The close button starts handing the rows back to their
 * pool, and Destroy then waits for that before the base class removes the page. The remaining code
 * registers the page's types and fields for templates when the program loads.
 */
#include "lobby/leaderboard/LeaderboardDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Selectable.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/leaderboard/LeaderboardEntryRow.h"
#include "lobby/leaderboard/LeaderboardEntryRowPoolSO.h"
#include "lobby/leaderboard/LeaderboardPodiumSlot.h"
#include "lobby/leaderboard/LeaderboardView.h"

namespace lobby {

namespace {

// Texts composed here.
constexpr const char* kSessionExpired = "نشست شما منقضی شده است.";
constexpr const char* kTooManyRequests = "درخواست‌های زیادی ارسال شده است. لطفاً صبر کنید.";
constexpr const char* kServerDown = "سرور در دسترس نیست. لطفاً بعداً تلاش کنید.";
constexpr const char* kNoInternet = "خطای شبکه: اتصال اینترنت را بررسی کنید.";
constexpr const char* kFetchFailed = "خطا در دریافت اطلاعات رتبه‌بندی.";

// The fields a row and a podium slot share.
template <class T>
engine::ComponentTypeBuilder<T>& CardFields(engine::ComponentTypeBuilder<T>&& b) {
    // A type passed here must have all these members under the same names, although the two cards
    // declare none of it together in this function.
    b.Field("rankText", &T::rankText)
        .Field("avatarImage", &T::avatarImage)
        .Field("frameImage", &T::frameImage)
        .Field("nameText", &T::nameText)
        .Field("levelText", &T::levelText)
        .Field("xpText", &T::xpText)
        .Field("isVIPObject", &T::isVIPObject);
    // The builder is the caller's temporary, so the returned reference is good until the end of
    // the calling statement; further fields must be chained there.
    return b;
}

} // namespace

void LeaderboardDialog::OnEnable() {
    if (!data) {
        data = std::make_shared<LeaderboardData>();
    }
    // Clears what an earlier showing left, before the new request is sent.
    data->Load();
    // Must come before the fetch: it creates the fetcher, and FetchLeaderboard sends nothing
    // without one.
    BindEvents();
    FetchLeaderboard();
}

void LeaderboardDialog::OnDisable() { UnbindEvents(); }

void LeaderboardDialog::BindEvents() {
    // Makes a repeated call harmless to the buttons: the old listeners go before new ones are
    // added, so one click does not act twice.
    UnbindEvents();
    _fetcher = std::make_unique<Tavrin::Network::Api::LeaderboardFetcher>(
        [this](const Tavrin::Network::Api::LeaderboardDataModel& m) { OnLeaderboardReceived(&m); },
        [this](ResponseStatus s, const std::string& message) { OnLeaderboardFailed(s, message); });
    // A success without a body would otherwise leave the spinner up for good.
    _fetcher->SetOnEmpty([this] { OnLeaderboardReceived(nullptr); });
    _fetcher->Bind();
    if (LeaderboardView* v = view.Get()) {
        if (engine::Button* b = v->CloseButton()) {
            closeListener_ = b->onClick.AddListener([this] { OnCloseClicked(); });
        }
        if (engine::Button* b = v->RefreshButton()) {
            refreshListener_ = b->onClick.AddListener([this] { FetchLeaderboard(); });
        }
    }
}

void LeaderboardDialog::UnbindEvents() {
    if (_fetcher) {
        // Unbound before it is released, because its callbacks capture this dialog.
        _fetcher->Unbind();
        _fetcher.reset();
    }
    if (LeaderboardView* v = view.Get()) {
        // A handle of 0 means that no listener was added to this button.
        if (engine::Button* b = v->CloseButton(); b && closeListener_) {
            b->onClick.RemoveListener(closeListener_);
        }
        if (engine::Button* b = v->RefreshButton(); b && refreshListener_) {
            b->onClick.RemoveListener(refreshListener_);
        }
    }
    // Cleared even when the view is already gone, so stale handles are not used on a later call.
    closeListener_ = refreshListener_ = 0;
}

void LeaderboardDialog::FetchLeaderboard() {
    if (LeaderboardView* v = view.Get()) {
        v->ShowLoading();
    }
    if (_fetcher) {
        _fetcher->Fetch();
    }
}

void LeaderboardDialog::OnLeaderboardReceived(const Tavrin::Network::Api::LeaderboardDataModel* model) {
    LeaderboardView* v = view.Get();
    // Null comes from the fetcher's empty callback. An answer with neither list nor own entry is
    // treated the same, while one with just the own entry is still rendered.
    if (!model || (!model->top && !model->me)) {
        if (v) {
            // Stops a render begun by an earlier answer from going on under the empty state.
            v->CancelRender();
            v->ShowEmpty();
        }
        return;
    }
    data->Populate(*model);
    if (v) {
        // Not awaited, so the render may still be running when a refresh, a failure or a close
        // comes.
        v->Render(data).Forget();
    }
}

void LeaderboardDialog::OnLeaderboardFailed(ResponseStatus status, const std::string& message) {
    // The raw status and message are logged here because the text shown to the player often
    // replaces them.
    engine::Log::Error(engine::Format("[LeaderboardDialog] Leaderboard request failed. Status: {0}, Message: {1}",
                                      Kavo::Api::ToString(status), message));
    if (LeaderboardView* v = view.Get()) {
        v->CancelRender();
        v->ShowError(ResolveErrorMessage(status, message));
    }
}

// Known statuses get a fixed text and ignore the message: SERVER_ERROR with "x" gives kServerDown.
// For other statuses "x" itself is shown, and an empty message gives kFetchFailed.
std::string LeaderboardDialog::ResolveErrorMessage(ResponseStatus status, const std::string& message) {
    switch (status) {
    case ResponseStatus::NOT_AUTHENTICATED:
        return kSessionExpired;
    case ResponseStatus::TOO_MANY_REQUESTS:
        return kTooManyRequests;
    case ResponseStatus::SERVER_ERROR:
    case ResponseStatus::HTTP_ERROR:
        return kServerDown;
    case ResponseStatus::INTERNET_ERROR:
        return kNoInternet;
    default:
        return message.empty() ? kFetchFailed : message;
    }
}

void LeaderboardDialog::OnCloseClicked() {
    // A second click finds the flag set and does not return the rows again; it still calls Close.
    if (LeaderboardView* v = view.Get(); v && !returnRowsStarted) {
        // The render has to stop before the rows are handed back, or it could go on filling them.
        v->CancelRender();
        // Set before Close, because Destroy reads it to choose between removing the page at once
        // and waiting for the rows.
        returnRowsStarted = true;
        returnRowsTask = v->ReturnAllRowsToPool();
    }
    Close();
}

// Without a started row return the page goes at once. Otherwise the base Destroy is put off to the
// end of FinishClose, so the rows can leave the page before it is destroyed.
void LeaderboardDialog::Destroy() {
    if (!returnRowsStarted) {
        UserInterface::Destroy();
        return;
    }
    FinishClose().Forget();
}

engine::Task<void> LeaderboardDialog::FinishClose() {
    if (engine::RectTransform* bg = overlayBG.Get()) {
        // The backdrop is hidden right away, as the page itself stays until the rows are back.
        bg->GetGameObject()->SetActive(false);
    }
    // The page may be destroyed by other means during the wait; the reference is checked
    // afterwards, before any member is touched.
    engine::Ref<LeaderboardDialog> self(this);
    engine::Task<void> pending = returnRowsTask;
    // A task that was never assigned cannot be awaited, so it is skipped.
    if (pending.IsValid()) {
        co_await pending;
    }
    if (!self) {
        co_return;
    }
    // Both members return to their starting state, so a later close would begin a new row return.
    returnRowsStarted = false;
    returnRowsTask = {};
    UserInterface::Destroy();
}

void RegisterLeaderboardPage() {
    // The static's initialiser runs on the first call, so repeated calls add no second
    // registration.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<LeaderboardDialog>("LeaderboardDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &LeaderboardDialog::view).Field("overlayBG", &LeaderboardDialog::overlayBG);
        }
        r.Register<LeaderboardView>("LeaderboardView")
            .Field("closeButton", &LeaderboardView::closeButton)
            .Field("refreshButton", &LeaderboardView::refreshButton)
            .Field("loadingPanel", &LeaderboardView::loadingPanel)
            .Field("errorPanel", &LeaderboardView::errorPanel)
            .Field("errorText", &LeaderboardView::errorText)
            .Field("emptyPanel", &LeaderboardView::emptyPanel)
            .Field("firstPlaceSlot", &LeaderboardView::firstPlaceSlot)
            .Field("secondPlaceSlot", &LeaderboardView::secondPlaceSlot)
            .Field("thirdPlaceSlot", &LeaderboardView::thirdPlaceSlot)
            .Field("listContentContainer", &LeaderboardView::listContentContainer)
            .Field("entryRowPool", &LeaderboardView::entryRowPool)
            .Field("meSection", &LeaderboardView::meSection)
            .Field("meRow", &LeaderboardView::meRow)
            .Field("stickyBottomBoundary", &LeaderboardView::stickyBottomBoundary)
            .Field("stickyTopBoundary", &LeaderboardView::stickyTopBoundary)
            .Field("scrollRect", &LeaderboardView::scrollRect);
        // The shared fields come first, then those that only this kind of card has.
        CardFields(r.Register<LeaderboardEntryRow>("LeaderboardEntryRow"))
            .Field("highlightBackground", &LeaderboardEntryRow::highlightBackground)
            .Field("highlightColor", &LeaderboardEntryRow::highlightColor)
            .Field("normalColor", &LeaderboardEntryRow::normalColor);
        CardFields(r.Register<LeaderboardPodiumSlot>("LeaderboardPodiumSlot"))
            .Field("goldColor", &LeaderboardPodiumSlot::goldColor)
            .Field("silverColor", &LeaderboardPodiumSlot::silverColor)
            .Field("bronzeColor", &LeaderboardPodiumSlot::bronzeColor);
        auto& assets = engine::DataAssetRegistry::Shared();
        // These assets are filled through setters, so a template's value goes through SetTemplate
        // and SetFactory instead of straight into a member.
        assets.Register<LeaderboardEntryRowFactorySO>("LeaderboardEntryRowFactorySO")
            .Setter<Kavo::Factory::TemplateKey>("loopItem", [](LeaderboardEntryRowFactorySO& f,
                                                               Kavo::Factory::TemplateKey t) { f.SetTemplate(std::move(t)); });
        assets.Register<LeaderboardEntryRowPoolSO>("LeaderboardEntryRowPoolSO")
            .Setter<std::shared_ptr<LeaderboardEntryRowFactorySO>>(
                "factory", [](LeaderboardEntryRowPoolSO& p, std::shared_ptr<LeaderboardEntryRowFactorySO> f) {
                    p.SetFactory(f);
                });
        return true;
    }();
    (void)once;
}

} // namespace lobby

// Known to templates as soon as the page is linked in.
const bool registeredAtLoad = (lobby::RegisterLeaderboardPage(), true);
