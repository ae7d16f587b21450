/*
 * Runs the free-coins page: a daily claim and three rewarded-video claims, each with a cooldown. A
 * daily click goes straight to RequestFreeCoins; a video click notes its slot in
 * _pendingVideoSource, shows the ad and claims once the reward is reported. _claimInProgress keeps
 * it to one request at a time, and a reward that comes meanwhile waits in _queuedRewardSource
 * until ReleaseClaim. Success refreshes the data, redraws the buttons and raises
 * OnFreeCoinReceived. OnEnable attaches the handlers and OnDisable removes them.
 */
#include "economy/freecoins/FreeCoinsDialog.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "economy/ads/AdNetworksController.h"
#include "economy/ads/AdNetwrokListener.h"
#include "economy/ads/ShowRewardedAdButton.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "economy/freecoins/FreeCoinsView.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/PageComponents.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"

#include <algorithm>
#include <cmath>

namespace economy {

namespace {

constexpr const char* TitleText = "سکه رایگان";
constexpr const char* DailyLabel = "سکه روزانه";
// Indexed by slot minus one: slot 1 uses VideoLabels[0].
constexpr const char* VideoLabels[] = {"ویدیو 1", "ویدیو 2", "ویدیو 3"};
constexpr const char* AmountFormat = "{0}\n+{1} سکه";
constexpr const char* ClaimText = "دریافت";
constexpr const char* NowText = "همین الان";
constexpr const char* LaterText = "بعداً";
constexpr const char* HoursFormat = "{0} ساعت<br>{1:D2} دقیقه";
constexpr const char* MinutesFormat = "{0:D2} دقیقه";
constexpr const char* SecondsFormat = "{0:D2} ثانیه";
constexpr const char* VideoFailedTitle = "ویدیو ناموفق";
constexpr const char* VideoSkippedText = "برای دریافت سکه باید ویدیو را تا انتها ببینید.";
constexpr const char* VideoUnavailableText = "ویدیویی برای نمایش آماده نیست. کمی بعد دوباره تلاش کنید.";
constexpr const char* ClaimFailedText = "دریافت سکه رایگان ناموفق بود. لطفاً دوباره تلاش کنید.";

using Sorvel::UI::UIHelper;
using Tavrin::Network::Api::APIHandler;
using Tavrin::Network::Api::APIListener;
using Zolt::UI::Controller::UIShowType;
namespace Api = Tavrin::Network::Api;

// Picks the request in RequestFreeCoins; any other source goes to the daily one.
bool IsVideoSource(const std::string& s) { return s == "video1" || s == "video2" || s == "video3"; }

// An id of 0 means not subscribed. Setting it back to 0 lets the unbinding run again without
// removing anything twice.
void Detach(auto& event, engine::HandlerId& id) {
    if (id != 0) {
        event.Unsubscribe(id);
    }
    id = 0;
}

} // namespace

// Defined here, so that a subscriber links the reset below.
engine::Event<const std::string&, int, int> FreeCoinsDialog::OnFreeCoinReceived;

// The ids of everything the page listens to. Each button is kept with its own listener id, so
// UnbindEvents removes only what BindEvents added.
struct FreeCoinsDialog::Handlers {
    engine::HandlerId rewarded = 0, closed = 0, failed = 0, loaded = 0, loadFailed = 0, freeCoin = 0, freeCoinFailed = 0;
    std::vector<std::pair<engine::Button*, engine::HandlerId>> buttons;
};

// The zone starts as the first default one and is also a registered field, so it can be set to
// another.
FreeCoinsDialog::FreeCoinsDialog()
    : rewardedVideoZoneID(TapsellAdNetwork::DefaultRewardedZones[0]), handlers_(std::make_unique<Handlers>()) {}

// Defined here because the unique_ptr needs the full Handlers type to delete it.
FreeCoinsDialog::~FreeCoinsDialog() = default;

void FreeCoinsDialog::Awake() {
    UserInterface::Awake();
    // A view that is already set is kept; the search among the children is only the fallback.
    if (!view) {
        view = engine::Ref<FreeCoinsView>(GetGameObject()->GetComponentInChildren<FreeCoinsView>(true));
    }
    if (!data) {
        data = std::make_shared<FreeCoinsData>();
    }
}

void FreeCoinsDialog::OnEnable() {
    UserInterface::OnEnable();
    if (!view) {
        view = engine::Ref<FreeCoinsView>(GetGameObject()->GetComponentInChildren<FreeCoinsView>(true));
    }
    if (!data) {
        data = std::make_shared<FreeCoinsData>();
    }
    // Load has to come before BindData, which copies amounts and countdowns from the data to the
    // page.
    data->Load();
    BindData();
    BindEvents();
    RefreshState();
    SubscribeToUserProfile();
}

void FreeCoinsDialog::OnDisable() {
    UnbindEvents();
    UnsubscribeFromUserProfile();
    UserInterface::OnDisable();
}

void FreeCoinsDialog::BindEvents() {
    // Clears earlier handlers first, so that binding twice does not run each click twice.
    UnbindEvents();
    Handlers& h = *handlers_;
    engine::Ref<FreeCoinsDialog> self(this);
    h.rewarded = AdNetwrokListener::OnRewarded.Subscribe([this](const std::string& z) { OnRewarded(z); });
    h.closed = AdNetwrokListener::OnClosed.Subscribe(
        [this](const std::string& z, AdCompletionStatus s) { OnClosed(z, s); });
    h.failed = AdNetwrokListener::OnFailed.Subscribe(
        [this](const std::string& z, const std::string& m) { OnAdFailed(z, m); });
    // The two load events are only logged; they change no state of the page.
    h.loaded = AdNetwrokListener::OnRequestSucces.Subscribe(
        [](const std::string& z) { engine::Log::Info("[RewardAd] FreeCoinsDialog — ad loaded. zoneID=" + z); });
    h.loadFailed = AdNetwrokListener::OnRequestFailed.Subscribe([](const std::string& z, const std::string& m) {
        engine::Log::Info("[RewardAd] FreeCoinsDialog — ad load failed. zoneID=" + z + " error=" + m);
    });
    // The ad handlers above work without a view; only the buttons need one.
    if (!view) {
        return;
    }
    auto bind = [&h](engine::Button* b, std::function<void()> f) {
        // A button missing from the view is skipped, and the others still work.
        if (b) {
            h.buttons.emplace_back(b, b->onClick.AddListener(std::move(f)));
        }
    };
    bind(view->CloseButton(), [this] { OnCloseClicked(); });
    bind(view->DailyButton(), [this] { OnDailyRewardClicked(); });
    bind(view->VideoButton(1), [this] { OnVideoReward1Clicked(); });
    bind(view->VideoButton(2), [this] { OnVideoReward2Clicked(); });
    bind(view->VideoButton(3), [this] { OnVideoReward3Clicked(); });
}

void FreeCoinsDialog::UnbindEvents() {
    Handlers& h = *handlers_;
    Detach(AdNetwrokListener::OnRewarded, h.rewarded);
    Detach(AdNetwrokListener::OnClosed, h.closed);
    Detach(AdNetwrokListener::OnFailed, h.failed);
    Detach(AdNetwrokListener::OnRequestSucces, h.loaded);
    Detach(AdNetwrokListener::OnRequestFailed, h.loadFailed);
    // Goes through the pointers stored at binding, so the buttons must still exist when the page
    // is disabled.
    for (auto& [button, id] : h.buttons) {
        button->onClick.RemoveListener(id);
    }
    h.buttons.clear();
}

void FreeCoinsDialog::SubscribeToUserProfile() {
    // Keeps a second call from overwriting the ids, which would leave the first handlers attached
    // for good.
    if (_isSubscribed) {
        return;
    }
    _isSubscribed = true;
    Handlers& h = *handlers_;
    h.freeCoin = APIListener::OnFreeCoinReceived.Subscribe([this](const Api::GetFreeCoinData* reply) {
        // Does nothing if the request's own callback has ended the claim already.
        ReleaseClaim();
        // A null reply still ends the claim, but brings no refresh and no particles.
        if (reply && data) {
            data->RefreshFromUserData();
            BindData();
            PlayCoinParticle();
        }
    });
    h.freeCoinFailed = APIListener::OnFreeCoinFailed.Subscribe(
        [this](Kavo::Api::ResponseStatus status, const std::string& message) {
            // The claim is released before the message is shown, so the buttons can start a new
            // one afterwards.
            ReleaseClaim();
            engine::Log::Warning(base::Format("Free coin request failed: {0} — {1}", static_cast<int>(status), message));
            Sorvel::UI::ApiErrorHandler::Handle(status, message, std::nullopt, false, TitleText, ClaimFailedText,
                                                UIShowType::OVER_CURRENT);
        });
}

void FreeCoinsDialog::UnsubscribeFromUserProfile() {
    Handlers& h = *handlers_;
    Detach(APIListener::OnFreeCoinReceived, h.freeCoin);
    Detach(APIListener::OnFreeCoinFailed, h.freeCoinFailed);
    // Cleared so that the next OnEnable subscribes again.
    _isSubscribed = false;
}

void FreeCoinsDialog::RefreshState() {
    if (data) {
        // Has to precede BindData, which shows whatever the data holds at that moment.
        data->RefreshFromUserData();
    }
    BindData();
}

void FreeCoinsDialog::BindData() {
    if (!view || !data) {
        return;
    }
    if (view->TitleText()) {
        view->TitleText()->SetText(TitleText);
    }
    // The page counts down its own copies; each call sets them back to the seconds held by the
    // data.
    _dailyRemaining = data->DailyRemainingSeconds;
    _video1Remaining = data->VideoRemainingSeconds1;
    _video2Remaining = data->VideoRemainingSeconds2;
    _video3Remaining = data->VideoRemainingSeconds3;
    UpdateButtonText(view->DailyButtonText(), view->DailyTimerText(), view->DailyButtonCanvasGroup(),
                     data->DailyRewardAmount, data->DailyCanClaim, _dailyRemaining, DailyLabel);
    UpdateButtonText(view->VideoButtonText(1), view->VideoTimerText(1), view->VideoButtonCanvasGroup(1),
                     data->VideoRewardAmount1, data->VideoCanClaim1, _video1Remaining, VideoLabels[0]);
    UpdateButtonText(view->VideoButtonText(2), view->VideoTimerText(2), view->VideoButtonCanvasGroup(2),
                     data->VideoRewardAmount2, data->VideoCanClaim2, _video2Remaining, VideoLabels[1]);
    UpdateButtonText(view->VideoButtonText(3), view->VideoTimerText(3), view->VideoButtonCanvasGroup(3),
                     data->VideoRewardAmount3, data->VideoCanClaim3, _video3Remaining, VideoLabels[2]);
}

// Draws one slot in either state. A claimable slot is opaque and takes clicks; a waiting one is
// dimmed and shows its remaining time.
void FreeCoinsDialog::UpdateButtonText(engine::Text* buttonText, engine::Text* timerText, engine::CanvasGroup* group,
                                       int amount, bool canClaim, float remaining, const std::string& label) {
    if (buttonText) {
        buttonText->SetText(base::Format(AmountFormat, label, amount));
        buttonText->color = engine::Color(1, 1, 1, canClaim ? 1.0f : 0.7f);
    }
    if (timerText) {
        // The same text holds the claim word or the time left, so it is switched on in both
        // states.
        timerText->SetText(canClaim ? std::string(ClaimText) : FormatDuration(remaining));
        timerText->GetGameObject()->SetActive(true);
    }
    if (group) {
        // Both flags change together with the alpha, so a dimmed button also lets no click start a
        // claim.
        group->interactable = canClaim;
        group->blocksRaycasts = canClaim;
        group->alpha = canClaim ? 1.0f : 0.5f;
    }
}

std::string FreeCoinsDialog::FormatDuration(double seconds) {
    if (seconds <= 0) {
        return NowText;
    }
    // 604800 s are seven days. Anything longer gets a plain "later" instead of a figure.
    if (seconds > 604800) {
        return LaterText;
    }
    seconds = std::min(seconds, FreeCoinsData::MaxRemainingSeconds);
    const auto whole = static_cast<long long>(seconds);
    // Example: 3725 s give 3725 / 3600 = 1 hour, and the rest of 125 s gives 125 / 60 = 2 minutes,
    // shown as "02". Leftover seconds are dropped here.
    if (whole >= 3600) {
        return base::Format(HoursFormat, whole / 3600, static_cast<int>(whole % 3600 / 60));
    }
    if (whole >= 60) {
        // Whole minutes left, rounded up: 90 s and 120 s both read "02".
        return base::Format(MinutesFormat, static_cast<int>(std::ceil(seconds / 60.0)));
    }
    // Fractions are cut off, so 45.8 s read "45" and the last part of a second reads "00".
    return base::Format(SecondsFormat, static_cast<int>(whole % 60));
}

// Makes the names that OnFreeCoinReceived hands out: "video1" becomes "video_1", and an empty
// source counts as daily. The page and AmountOf work with the form without the underscore, so
// convert only at the event.
std::string FreeCoinsDialog::NormalizeSource(const std::string& source) {
    if (source.empty()) {
        return "daily";
    }
    if (source == "video1") {
        return "video_1";
    }
    if (source == "video2") {
        return "video_2";
    }
    if (source == "video3") {
        return "video_3";
    }
    return source;
}

// Slot 0 is the daily one; any number other than 0, 1 or 2 falls to the third video.
float FreeCoinsDialog::Countdown(int slot) const {
    switch (slot) {
    case 0: return _dailyRemaining;
    case 1: return _video1Remaining;
    case 2: return _video2Remaining;
    default: return _video3Remaining;
    }
}

void FreeCoinsDialog::Update() {
    // Only the countdowns: this page has no per-frame back action.
    if (_lateRewardWait > 0) {
        _lateRewardWait -= engine::Time::DeltaTime();
        if (_lateRewardWait <= 0) {
            engine::Log::Warning("[RewardAd] FreeCoinsDialog — no reward came for the completed video. source=" +
                                 _pendingVideoSource);
            _lateRewardWait = -1;
            // Gives up the video so that another can be started; ShowVideoReward refuses while a
            // source is pending. A reward that comes after this is ignored by OnRewarded.
            _pendingVideoSource.clear();
        }
    }
    if (!view || !data) {
        return;
    }
    // The flags go in by reference, so a countdown that ends opens the slot in the data as well.
    TickTimer(data->DailyCanClaim, _dailyRemaining, view->DailyTimerText(), view->DailyButtonCanvasGroup());
    TickTimer(data->VideoCanClaim1, _video1Remaining, view->VideoTimerText(1), view->VideoButtonCanvasGroup(1));
    TickTimer(data->VideoCanClaim2, _video2Remaining, view->VideoTimerText(2), view->VideoButtonCanvasGroup(2));
    TickTimer(data->VideoCanClaim3, _video3Remaining, view->VideoTimerText(3), view->VideoButtonCanvasGroup(3));
}

void FreeCoinsDialog::TickTimer(bool& canClaim, float& remaining, engine::Text* timerText, engine::CanvasGroup* group) {
    // Only waits under a minute tick by frame. From 60 s up, the text stands as BindData drew it.
    if (canClaim || remaining <= 0 || remaining >= 60) {
        return;
    }
    remaining -= engine::Time::DeltaTime();
    if (remaining <= 0) {
        remaining = 0;
        // The slot opens on the page's own countdown, without reading the stored records again.
        canClaim = true;
        if (timerText) {
            timerText->SetText(ClaimText);
        }
        if (group) {
            // Puts the group in the state UpdateButtonText gives a claimable slot, since BindData
            // is not called here.
            group->interactable = true;
            group->alpha = 1;
            group->blocksRaycasts = true;
        }
        return;
    }
    if (timerText) {
        timerText->SetText(FormatDuration(remaining));
    }
}

void FreeCoinsDialog::OnCloseClicked() { Close(); }

void FreeCoinsDialog::OnDailyRewardClicked() {
    // Asks the data and not the button, so a click on a waiting slot does nothing.
    if (data && data->DailyCanClaim) {
        RequestFreeCoins("daily");
    }
}

void FreeCoinsDialog::OnVideoClicked(int slot) {
    if (!data) {
        return;
    }
    // Slots are 1 to 3, and the number also builds the source: slot 2 gives "video2".
    const bool can = slot == 1 ? data->VideoCanClaim1 : slot == 2 ? data->VideoCanClaim2 : data->VideoCanClaim3;
    engine::Log::Info("[RewardAd] FreeCoinsDialog.OnVideoReward" + std::to_string(slot) +
                      "Clicked — canClaim=" + (can ? "true" : "false"));
    if (can) {
        ShowVideoReward("video" + std::to_string(slot));
    }
}

void FreeCoinsDialog::ShowVideoReward(const std::string& source) {
    // From the ad request until its claim's reply: one video at a time.
    if (_claimInProgress || !_pendingVideoSource.empty()) {
        engine::Log::Info("[RewardAd] FreeCoinsDialog.ShowVideoReward — already in progress, ignoring. source=" +
                          source);
        return;
    }
    // Set before the ad is shown, because the ad callbacks act only while a source is pending.
    _pendingVideoSource = source;
    _lateRewardWait = -1;
    AdNetworksController::ShowRewardedVideo(rewardedVideoZoneID);
}

void FreeCoinsDialog::OnRewarded(const std::string& zone) {
    // All three slots use the same zone, so the zone alone can't tell which of them earned the
    // reward.
    if (zone != rewardedVideoZoneID || _pendingVideoSource.empty()) {
        // Not a video this page started: nothing to book.
        engine::Log::Info("[RewardAd] FreeCoinsDialog — reward without a video of this page, ignored. zoneID=" + zone);
        return;
    }
    // Ends the wait that OnClosed may have started; Update would otherwise run it out with a
    // warning.
    _lateRewardWait = -1;
    // Happens when, for example, a daily claim is still open as the video ends. RequestFreeCoins
    // would drop the reward, so it is put aside for ReleaseClaim.
    if (_claimInProgress) {
        _queuedRewardSource = _pendingVideoSource;
        _pendingVideoSource.clear();
        engine::Log::Info("[RewardAd] FreeCoinsDialog — reward during a claim, booked after it. source=" +
                          _queuedRewardSource);
        return;
    }
    // The reward names the zone; the claim is booked on the slot whose button started the video.
    const std::string source = std::move(_pendingVideoSource);
    // A moved-from string has no guaranteed content, and the checks on a pending source need it
    // empty.
    _pendingVideoSource.clear();
    RequestFreeCoins(source);
}

void FreeCoinsDialog::OnClosed(const std::string& zone, AdCompletionStatus status) {
    engine::Log::Info("[RewardAd] FreeCoinsDialog — ad closed. zoneID=" + zone +
                      " status=" + std::to_string(static_cast<int>(status)));
    // After a reward the source is empty, so the close that follows it ends here without a
    // message.
    if (zone != rewardedVideoZoneID || _pendingVideoSource.empty()) {
        return;
    }
    if (status == AdCompletionStatus::Completed) {
        // The reward may come after the close.
        _lateRewardWait = LateRewardWaitSeconds;
        return;
    }
    // With any other status the video is over for this page: the source is dropped first, so the
    // user can start again.
    _pendingVideoSource.clear();
    UIHelper::ShowOkDialog(VideoFailedTitle, VideoSkippedText, [](UIHelper::OkResult) {}, UIShowType::OVER_CURRENT);
}

void FreeCoinsDialog::OnAdFailed(const std::string& zone, const std::string& message) {
    engine::Log::Info("[RewardAd] FreeCoinsDialog — ad failed. zoneID=" + zone + " message=" + message);
    if (zone != rewardedVideoZoneID || _pendingVideoSource.empty()) {
        return;
    }
    _pendingVideoSource.clear();
    // A failure can follow a completed close, so a running wait is dropped as well.
    _lateRewardWait = -1;
    UIHelper::ShowOkDialog(VideoFailedTitle, VideoUnavailableText, [](UIHelper::OkResult) {}, UIShowType::OVER_CURRENT);
}

void FreeCoinsDialog::RequestFreeCoins(std::string source) {
    engine::Log::Info("[RewardAd] FreeCoinsDialog.RequestFreeCoins source=" + source +
                      " inProgress=" + (_claimInProgress ? "true" : "false") + " noData=" + (data ? "false" : "true"));
    // A second request is dropped here, not queued; only OnRewarded puts one aside.
    if (!data || _claimInProgress) {
        return;
    }
    // Raised before the request goes out, so that a reply finds the claim open and ReleaseClaim
    // can end it.
    _claimInProgress = true;
    // Kept for OnClaimSucceeded, because the replies do not pass a source on.
    _currentSource = source;
    data->_source = source;
    BindData();
    // The reply can come after the page is gone, so the callbacks hold this reference and test it
    // before use.
    engine::Ref<FreeCoinsDialog> self(this);
    if (IsVideoSource(source)) {
        APIHandler::GetVideoAdsCoin([self](const Api::Response<Api::GetVideoAdsCoinData>& reply) {
            if (!self) {
                return;
            }
            if (reply.Status() != Kavo::Api::ResponseStatus::SUCCEED) {
                // Released before the error is shown; a queued reward then starts in the next
                // frame.
                self->ReleaseClaim();
                Sorvel::UI::ApiErrorHandler::Handle(&reply, false, TitleText, ClaimFailedText,
                                                    UIShowType::OVER_CURRENT);
                return;
            }
            self->OnClaimSucceeded();
        });
        return;
    }
    APIHandler::GetFreeCoins([self](const Api::Response<Api::GetFreeCoinData>& reply) {
        if (!self) {
            return;
        }
        if (reply.Status() != Kavo::Api::ResponseStatus::SUCCEED) {
            // Shows no message, unlike the video branch; on this page the handler of
            // OnFreeCoinFailed is the one that shows it for free coins.
            self->ReleaseClaim();
            return;
        }
        self->OnClaimSucceeded();
    });
}

void FreeCoinsDialog::OnClaimSucceeded() {
    // A queued claim starts a frame later at the earliest, so _currentSource still names this
    // claim when the event is raised below.
    ReleaseClaim();
    if (data) {
        // Brings in the new claim date and amounts before the buttons are redrawn and the amount
        // is reported.
        data->RefreshFromUserData();
    }
    BindData();
    PlayCoinParticle();
    if (OnFreeCoinReceived.HasHandlers() && data) {
        // The amount is looked up by the plain source, the name is converted: "video2" is reported
        // as "video_2" with VideoRewardAmount2.
        OnFreeCoinReceived.SafeRaise(NormalizeSource(_currentSource), data->AmountOf(_currentSource), 0);
    }
}

void FreeCoinsDialog::ReleaseClaim() {
    // One claim can be ended by its callback and by an event handler; only the first of them gets
    // further, so a queued reward is started once.
    if (!_claimInProgress) {
        return;
    }
    _claimInProgress = false;
    if (!_queuedRewardSource.empty()) {
        // The reward that came meanwhile is booked now, on its own slot.
        const std::string source = std::move(_queuedRewardSource);
        // Emptied before the new request, or the end of that claim would book the same reward
        // again.
        _queuedRewardSource.clear();
        // The page and the source are passed as parameters because a coroutine keeps those in its
        // own frame. Captures would die with the temporary lambda before the next frame.
        engine::Ref<FreeCoinsDialog> self(this);
        // After this reply's own handling is done.
        [](engine::Ref<FreeCoinsDialog> page, std::string s) -> engine::Task<void> {
            co_await engine::NextFrame();
            // The page may have been destroyed during the frame.
            if (page) {
                page->RequestFreeCoins(s);
            }
        }(self, source).Forget();
    }
}

void FreeCoinsDialog::PlayCoinParticle() {
    engine::ParticleSystem* particle = view ? view->CoinParticle() : nullptr;
    if (!particle || !data) {
        return;
    }
    // A duration of 0 would divide by zero; the rate then stays as it was.
    if (data->DailyRewardAmount > 0 && particle->duration > 0) {
        // Coins per second, held between 75 and 250: 50 coins over 1 s are raised to 75, 300 over
        // 2 s stay at 150, and 1000 over 2 s are cut to 250. The daily amount sets the rate for
        // video claims too.
        particle->rateOverTime = std::clamp(static_cast<float>(data->DailyRewardAmount) / particle->duration, 75.0f, 250.0f);
    }
    // Stopped first so that the effect starts over when an earlier one is still running.
    particle->Stop(true, true);
    particle->Play();
}

// Like the two lookups below, takes 1 and 2 by number and treats any other slot as the third.
engine::Button* FreeCoinsView::VideoButton(int slot) const {
    return (slot == 1 ? videoButton1 : slot == 2 ? videoButton2 : videoButton3).Get();
}
engine::Text* FreeCoinsView::VideoButtonText(int slot) const {
    return (slot == 1 ? videoButtonText1 : slot == 2 ? videoButtonText2 : videoButtonText3).Get();
}
engine::Text* FreeCoinsView::VideoTimerText(int slot) const {
    return (slot == 1 ? videoTimerText1 : slot == 2 ? videoTimerText2 : videoTimerText3).Get();
}
// A missing button gives a null group, which UpdateButtonText and TickTimer skip.
static engine::CanvasGroup* GroupOf(engine::Button* button) {
    return button ? button->GetGameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
}
engine::CanvasGroup* FreeCoinsView::DailyButtonCanvasGroup() const { return GroupOf(DailyButton()); }
engine::CanvasGroup* FreeCoinsView::VideoButtonCanvasGroup(int slot) const { return GroupOf(VideoButton(slot)); }

void RegisterFreeCoinsPage() {
    // A local static is initialised once, so further calls of this function register nothing
    // again.
    static const bool once = [] {
        // The page and ad components are registered ahead of the dialog that builds on them.
        Zolt::UI::Controller::RegisterPageComponents();
        RegisterAdComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            // The builder is kept in a variable because PageFields adds the common page fields to
            // it before the dialog's own.
            auto b = r.Register<FreeCoinsDialog>("FreeCoinsDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &FreeCoinsDialog::view).Field("rewardedVideoZoneID", &FreeCoinsDialog::rewardedVideoZoneID);
        }
        r.Register<FreeCoinsView>("FreeCoinsView")
            .Field("closeButton", &FreeCoinsView::closeButton)
            .Field("titleText", &FreeCoinsView::titleText)
            .Field("coinParticle", &FreeCoinsView::coinParticle)
            .Field("dailyButton", &FreeCoinsView::dailyButton)
            .Field("dailyButtonText", &FreeCoinsView::dailyButtonText)
            .Field("dailyTimerText", &FreeCoinsView::dailyTimerText)
            .Field("videoButton1", &FreeCoinsView::videoButton1)
            .Field("videoButton2", &FreeCoinsView::videoButton2)
            .Field("videoButton3", &FreeCoinsView::videoButton3)
            .Field("videoButtonText1", &FreeCoinsView::videoButtonText1)
            .Field("videoButtonText2", &FreeCoinsView::videoButtonText2)
            .Field("videoButtonText3", &FreeCoinsView::videoButtonText3)
            .Field("videoTimerText1", &FreeCoinsView::videoTimerText1)
            .Field("videoTimerText2", &FreeCoinsView::videoTimerText2)
            .Field("videoTimerText3", &FreeCoinsView::videoTimerText3);
        // The value means nothing by itself; it only gives the static something to hold.
        return true;
    }();
    (void)once;
}

} // namespace economy

// Runs during static initialisation, with no call from elsewhere. OnFreeCoinReceived is static, so
// its handlers are not tied to the life of one page.
const bool resetFreeCoinsAfterEachTest = base::StaticResets::Add("FreeCoinsDialog", &economy::FreeCoinsDialog::ResetEvents);
