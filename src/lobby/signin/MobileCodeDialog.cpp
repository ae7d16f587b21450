/*
 * Runs a sign-in page from its buttons to the moment it closes. Start subscribes to the view's
 * events and begins a wait that CompleteLogin ends, after a guest sign-up or an accepted code. The
 * mobile flow is one coroutine with two loops, first for the number and then for the code, both
 * fed by the same digit pad; _isOtpPhase tells the input handler which loop is active. Pages
 * derived from this class supply the server calls and some texts. Coroutines that resume after a
 * wait check that the page still exists before touching it.
 */
#include "lobby/signin/MobileCodeDialog.h"

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"

#include <cmath>

namespace lobby {

namespace {
// Texts composed here.
const char* const NumberPrompt = "شماره موبایل خود را بصورت 09123456789 وارد کنید";
const char* const CodeTitle = "تأیید شماره";
const char* const CodeSent = "کد به شما ارسال شد، لطفاً پس از دریافت کد آن را وارد کنید!";
const char* const BadNumber = "لطفاً شماره را درست وارد کنید.";
const char* const RequestFailed = "ارسال کد با خطا مواجه شد.";
const char* const CodeTooShort = "لطفاً کد کامل را وارد کنید.";
const char* const VerifyFailed = "تأیید کد با خطا مواجه شد.";
// {0} receives the whole seconds left, starting at 180.
const char* const TimerText = "اعتبار کد در {0} ثانیه";
const char* const Expired = "کد منقضی شد";
const char* const NumberPrefix = "شماره: ";
const char* const GuestFailedTitle = "ورود ناموفق";
const char* const GuestFailedText = "ورود بهعنوان مهمان ناموفق بود. لطفاً دوباره تلاش کنید.";
const char* const RenameTitle = "تغییر نام";
const char* const RenameText = "نام جدید خود را وارد کنید:";
const char* const BadNameTitle = "نام نامعتبر";
const char* const BadNameText = "نام باید حداقل ۳ کاراکتر باشد.";

using Zolt::UI::Controller::UIShowType;
using Api = Tavrin::Network::Api::APIHandlerAsync;

// An empty string counts as blank too, because the search then finds nothing.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// The length is only a lower bound; the pad's limit of 11 keeps typed numbers from being longer.
// For example, 09123456789 passes, while 0912345678 has 10 digits and fails.
bool ValidNumber(const std::string& n) {
    return static_cast<int>(n.size()) >= MobileCodeDialog::PhoneNumberLength && n.rfind("09", 0) == 0;
}
} // namespace

void MobileCodeDialog::Start() {
    UserInterface::Start();
    if (view) {
        view->OnMobileLoginRequested.Subscribe([this] { OnMobileLoginClicked(); });
        view->OnGuestLoginRequested.Subscribe([this] { OnGuestLoginClicked(); });
        view->OnOfflineRequested.Subscribe([this] { OnOfflineClicked(); });
        view->OnEditAvatarRequested.Subscribe([this] { OnEditAvatarClicked(); });
        view->OnMobileOtpRequested.Subscribe([this] { OnMobileRequestOtpClicked(); });
        view->OnMobileVerifyOtpRequested.Subscribe([this] { OnMobileVerifyOtpClicked(); });
        view->OnMobileCloseRequested.Subscribe([this] { OnMobileCloseClicked(); });
        view->OnResendCodeRequested.Subscribe([this] { OnResendCodeClicked(); });
        view->OnChangePhoneNumberRequested.Subscribe([this] { OnChangePhoneNumberClicked(); });
    }
    RunPageAsync().Forget();
}

// The timer and the pad handler both use this page, so they are stopped before the base class
// tears it down.
void MobileCodeDialog::OnDestroy() {
    StopOtpTimer();
    UnsubscribeInput();
    UserInterface::OnDestroy();
}

engine::Task<void> MobileCodeDialog::RunPageAsync() {
    // Checked after the wait, because the page may have been destroyed before the login completed.
    engine::Ref<MobileCodeDialog> self(this);
    co_await WaitForLoginAsync();
    if (self) {
        Close();
    }
}

engine::Task<bool> MobileCodeDialog::WaitForLoginAsync() {
    // A new wait replaces the old source, so CompleteLogin only reaches the latest one.
    _loginCompletionSource = std::make_unique<engine::CompletionSource<bool>>();
    return _loginCompletionSource->GetTask();
}

void MobileCodeDialog::CompleteLogin() {
    if (_loginCompletionSource) {
        _loginCompletionSource->TrySetResult(true);
    }
}

void MobileCodeDialog::SetLoading(bool on) {
    if (view && view->loading) {
        view->loading->SetActive(on);
    }
}

void MobileCodeDialog::ShowPlayerName(const std::string& name) {
    if (view && view->playerName) {
        view->playerName->SetText(name);
    }
}

void MobileCodeDialog::OnGuestLoginClicked() { GuestLoginAsync().Forget(); }

engine::Task<void> MobileCodeDialog::GuestLoginAsync() {
    engine::Ref<MobileCodeDialog> self(this);
    SetLoading(true);
    const std::string name = view ? view->PlayerNameText() : std::string();
    UserReply reply;
    try {
        reply = co_await Api::SignupAsGuestAsync(name, GetCancellationTokenOnDestroy());
    } catch (const base::OperationCanceledException&) {
        co_return; // the page went away
    }
    if (!self) {
        co_return;
    }
    if (reply.code == 200) {
        CompleteLogin();
    } else {
        engine::Log::Error("Guest login failed.");
        Sorvel::UI::ApiErrorHandler::Handle(&reply, false, GuestFailedTitle, GuestFailedText, UIShowType::OVER_CURRENT);
    }
    // CompleteLogin can resume RunPageAsync and close the page, so the reference is tested again
    // before the loading sign is switched off.
    if (self) {
        SetLoading(false);
    }
}

void MobileCodeDialog::OnOfflineClicked() {
    if (!OfflineMatchRoad) {
        engine::Log::Warning(std::string(LogTag()) + " The offline match is not available in this build.");
        return;
    }
    OfflineMatchRoad().Forget();
}

void MobileCodeDialog::OnEditAvatarClicked() {
    engine::Ref<MobileCodeDialog> self(this);
    Sorvel::UI::UIHelper::ShowChangeNameDialog(
        RenameTitle, RenameText,
        [self](std::optional<std::string> name) {
            // A missing name ends in the same message as a blank or short one. The length is taken
            // after decoding, since letters outside ASCII need several bytes: "علی" is 6 bytes in
            // UTF-8 but 3 characters, and is accepted.
            if (!name || Blank(*name) || base::Utf8::Decode(*name).size() < 3) {
                Sorvel::UI::UIHelper::ShowOkDialog(BadNameTitle, BadNameText, nullptr, UIShowType::STACK);
                return;
            }
            engine::Log::Info("New name entered: " + *name);
            // The dialog may be answered after the page is gone, so the page is only updated if it
            // still exists.
            if (self) {
                self->ShowPlayerName(*name);
                self->StorePlayerName(*name);
            }
        },
        UIShowType::OVER_CURRENT);
}

void MobileCodeDialog::SubscribeInput() {
    // Dropping the earlier handler first keeps a single subscription, even though both phases and
    // each resend come through here.
    UnsubscribeInput();
    if (view && view->mobileNumpadResolver) {
        inputHandler_ = view->mobileNumpadResolver->InputChanged.Subscribe(
            [this](const std::string& value) { HandleNumpadInputChanged(value); });
    }
}

void MobileCodeDialog::UnsubscribeInput() {
    if (inputHandler_ != 0 && view && view->mobileNumpadResolver) {
        view->mobileNumpadResolver->InputChanged.Unsubscribe(inputHandler_);
    }
    // 0 means no subscription. It is set even when the view or pad is already gone, so a second
    // call does nothing.
    inputHandler_ = 0;
}

void MobileCodeDialog::HandleNumpadInputChanged(const std::string& value) {
    if (!view || !view->mobileNumpadResolver) {
        return;
    }
    // In the code phase the verify button needs 4 characters: 123 leaves it disabled, 1234 enables
    // it. The phone display is left as it was.
    if (_isOtpPhase) {
        view->SetVerifyOtpButtonInteractable(static_cast<int>(value.size()) >= OtpLength);
        view->SetOtpDisplayText(value);
        return;
    }
    view->SetRequestOtpButtonInteractable(ValidNumber(value));
    view->SetVerifyOtpButtonActive(false);
    view->SetPhoneDisplayText(value);
    view->SetOtpDisplayText("");
}

void MobileCodeDialog::OnMobileLoginClicked() { MobileLoginFlowAsync().Forget(); }

void MobileCodeDialog::OnMobileRequestOtpClicked() {
    // Both phases confirm through the same pad, so the phase test stops this button from
    // submitting a code as if it were a number. The verify button has the opposite test.
    if (!_isOtpPhase && view && view->mobileNumpadResolver) {
        view->mobileNumpadResolver->Confirm();
    }
}

void MobileCodeDialog::OnMobileVerifyOtpClicked() {
    if (_isOtpPhase && view && view->mobileNumpadResolver) {
        view->mobileNumpadResolver->Confirm();
    }
}

engine::Task<void> MobileCodeDialog::MobileLoginFlowAsync() {
    if (!view || !view->mobileNumpadResolver) {
        engine::Log::Error("Mobile numpad resolver is not assigned.");
        co_return;
    }
    engine::Ref<MobileCodeDialog> self(this);
    engine::Ref<NumpadInputResolver> pad = view->mobileNumpadResolver;
    // A counter rather than a flag, because changing the number ends one flow and starts another;
    // the total comes out right whichever of the two steps runs first.
    ++flowsRunning_;
    view->ShowMainButtons(false);
    view->ResetDisplayState();
    _isOtpPhase = false;
    SubscribeInput();
    // The limit must be put back to 11, since an earlier code phase may have left it at 4.
    pad->maxLength = PhoneNumberLength;
    pad->ClearInput();
    view->SetInfoText(NumberPhaseTitle(), NumberPrompt);
    // This also makes the button interactable, but ResolveAsync below raises an empty input, and
    // the handler disables it again until a valid number is typed.
    view->SetRequestOtpButtonActive(true);
    view->SetVerifyOtpButtonActive(false);

    std::string number;
    for (;;) {
        const std::optional<std::string> typed = co_await pad->ResolveAsync();
        if (!self || !pad) {
            co_return;
        }
        if (!typed) { // the panel was closed
            --flowsRunning_;
            co_return;
        }
        // The pad's own confirm button submits whatever is typed, so the number is checked here as
        // well as in the input handler.
        if (!ValidNumber(*typed)) {
            view->SetErrorText(BadNumber);
            view->SetRequestOtpButtonInteractable(false);
            pad->ClearInput();
            continue;
        }
        bool sent = false;
        try {
            sent = co_await SendOtpRequestAsync(*typed);
        } catch (const base::OperationCanceledException&) {
            co_return;
        }
        if (!self || !pad) {
            co_return;
        }
        if (sent) {
            number = *typed;
            break;
        }
        view->SetRequestOtpButtonInteractable(true);
    }

    // Must be set before EnterCodePhase, which clears the pad and so raises InputChanged. With the
    // flag still false, the handler would treat that as number input, hiding the verify button and
    // blanking the phone display.
    _isOtpPhase = true;
    EnterCodePhase(number);
    for (;;) {
        // Each pass starts a fresh wait with empty input. A resend does not end this wait; it only
        // clears the pad and restarts the timer.
        const std::optional<std::string> code = co_await pad->ResolveAsync();
        if (!self || !pad) {
            co_return;
        }
        if (!code) { // closed or a new number asked for
            view->SetVerifyOtpButtonActive(false);
            UnsubscribeInput();
            --flowsRunning_;
            co_return;
        }
        // An empty confirm is a code too short, not the end of the flow.
        if (static_cast<int>(code->size()) < OtpLength) {
            view->SetErrorText(CodeTooShort);
            pad->ClearInput();
            continue;
        }
        SetLoading(true);
        UserReply reply;
        try {
            reply = co_await VerifyCodeAsync(*code, GetCancellationTokenOnDestroy());
        } catch (const base::OperationCanceledException&) {
            co_return;
        }
        if (!self || !pad) {
            co_return;
        }
        SetLoading(false);
        if (reply.code == 200) {
            StopOtpTimer();
            UnsubscribeInput();
            pad->Hide();
            view->SetErrorText("");
            // The count is lowered before CompleteLogin, which may close the page; after that call
            // the flow touches no members.
            --flowsRunning_;
            CompleteLogin();
            co_return;
        }
        // The server's own message is preferred, with the built-in text used only when that is
        // blank. The loop then waits for another try while the timer keeps running.
        view->SetErrorText(Blank(reply.message) ? std::string(VerifyFailed) : reply.message);
        pad->ClearInput();
        view->SetVerifyOtpButtonInteractable(false);
    }
}

// Shared by the first code request and by resends. It expects the view and pad to exist, which
// both callers check beforehand.
void MobileCodeDialog::EnterCodePhase(const std::string& phoneDisplay) {
    SubscribeInput();
    NumpadInputResolver* pad = view->mobileNumpadResolver.Get();
    // The length limit is applied only when a digit is added, so the 11-digit number has to be
    // cleared out before the limit drops to 4. Clearing also disables the verify button through
    // the input handler.
    pad->ClearInput();
    pad->maxLength = OtpLength;
    view->SetInfoText(CodeTitle, CodeSent);
    view->SetPhoneDisplayText(phoneDisplay);
    view->SetOtpDisplayText("");
    view->SetChangePhoneNumberVisible(true);
    view->SetRequestOtpButtonActive(false);
    StartOtpTimer();
}

engine::Task<bool> MobileCodeDialog::SendOtpRequestAsync(std::string phoneNumber) {
    engine::Ref<MobileCodeDialog> self(this);
    SetLoading(true);
    const std::string name = view ? view->PlayerNameText() : std::string();
    // A cancellation is not caught here but passes to the callers, which both end quietly on it.
    const PlainReply reply = co_await RequestCodeAsync(name, phoneNumber, GetCancellationTokenOnDestroy());
    if (!self || !view) {
        co_return false;
    }
    SetLoading(false);
    if (reply.code == 200) {
        // Remembered only after the server accepts the request. A resend uses this number and does
        // nothing while it is empty.
        _currentPhoneNumber = phoneNumber;
        view->SetPhoneDisplayText(phoneNumber);
        view->SetInfoText(CodeTitle, CodeSent);
        view->SetErrorText("");
        view->SetChangePhoneNumberVisible(true);
        view->SetRequestOtpButtonActive(false);
        view->SetVerifyOtpButtonActive(true);
        co_return true;
    }
    view->SetErrorText(RefusedRequestText(reply));
    co_return false;
}

std::string MobileCodeDialog::RefusedRequestText(const PlainReply& reply) {
    return Blank(reply.message) ? std::string(RequestFailed) : reply.message;
}

void MobileCodeDialog::OnResendCodeClicked() { ResendAsync().Forget(); }

engine::Task<void> MobileCodeDialog::ResendAsync() {
    if (_currentPhoneNumber.empty() || !view) {
        co_return;
    }
    engine::Ref<MobileCodeDialog> self(this);
    view->SetErrorText("");
    // A copy, because changing the number clears the member while the request may still be under
    // way.
    const std::string number = _currentPhoneNumber;
    bool sent = false;
    try {
        sent = co_await SendOtpRequestAsync(number);
    } catch (const base::OperationCanceledException&) {
        co_return;
    }
    if (!self || !sent || !view->mobileNumpadResolver) {
        co_return;
    }
    EnterCodePhase(NumberPrefix + number);
}

void MobileCodeDialog::OnChangePhoneNumberClicked() {
    StopOtpTimer();
    UnsubscribeInput();
    if (view && view->mobileNumpadResolver) {
        // The old wait has to be completed before the new flow calls ResolveAsync, which would
        // otherwise drop it and leave the old flow suspended for good.
        view->mobileNumpadResolver->CancelCurrentInput();
    }
    _isOtpPhase = false;
    _currentPhoneNumber.clear();
    OnMobileLoginClicked();
}

void MobileCodeDialog::OnMobileCloseClicked() {
    StopOtpTimer();
    UnsubscribeInput();
    if (!view) {
        return;
    }
    if (view->mobileNumpadResolver) {
        // Ends the waiting flow with no value. Cancelling leaves the pad visible, so it is hidden
        // separately below.
        view->mobileNumpadResolver->CancelCurrentInput();
    }
    view->ShowMainButtons(true);
    view->ShowMobileLogin(false);
    view->SetErrorText("");
}

void MobileCodeDialog::StartOtpTimer() {
    // Stops any earlier countdown, so that two of them never write to the same timer text.
    StopOtpTimer();
    _otpTimerCts = std::make_unique<engine::CancellationTokenSource>();
    RunOtpTimerAsync(_otpTimerCts->Token()).Forget();
}

void MobileCodeDialog::StopOtpTimer() {
    if (_otpTimerCts) {
        // Moved out first so the member is already empty if cancelling resumes code that calls
        // back into this class.
        auto cts = std::move(_otpTimerCts);
        cts->Cancel();
        cts->Dispose();
    }
}

engine::Task<void> MobileCodeDialog::RunOtpTimerAsync(engine::CancellationToken token) {
    float remaining = OtpExpirySeconds;
    // The text is written before each one-second wait, so it runs 180, 179, down to 1. After the
    // last wait the remainder is 0, the loop ends and the expired text appears.
    do {
        if (token.IsCancellationRequested()) {
            co_return;
        }
        if (view) {
            view->SetTimerText(base::Format(TimerText, static_cast<int>(std::ceil(remaining))));
            // Resend stays locked for the whole countdown and is unlocked only once it runs out.
            view->SetResendCodeEnabled(false);
        }
        try {
            co_await engine::DelaySeconds(1.0, engine::DelayType::DeltaTime, token);
        } catch (const base::OperationCanceledException&) {
            co_return;
        }
        remaining -= 1;
    } while (remaining > 0);
    if (!token.IsCancellationRequested() && view) {
        view->SetTimerText(Expired);
        view->SetResendCodeEnabled(true);
    }
}

} // namespace lobby
