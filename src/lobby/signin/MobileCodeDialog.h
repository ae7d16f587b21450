#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/Task.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/signin/LoginView.h"
#include "net/api/APIHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lobby {

// What the sign-in and add-mobile pages share: guest sign-up, a mobile number and a 4-digit code typed on the
// digit pad, the code's timer, resend, change number and rename. The page closes itself once signed in.
class MobileCodeDialog : public Zolt::UI::Controller::UserInterface {
public:
    static constexpr int PhoneNumberLength = 11;
    static constexpr int OtpLength = 4;
    static constexpr float OtpExpirySeconds = 180;

    engine::Ref<LoginView> view;

    void OnMobileLoginClicked();
    void OnGuestLoginClicked();
    void OnOfflineClicked();
    void OnEditAvatarClicked();
    void OnMobileRequestOtpClicked();
    void OnMobileVerifyOtpClicked();
    void OnMobileCloseClicked();
    void OnResendCodeClicked();
    void OnChangePhoneNumberClicked();

    engine::Task<bool> WaitForLoginAsync();
    engine::Task<bool> SendOtpRequestAsync(std::string phoneNumber);
    void HandleNumpadInputChanged(const std::string& currentValue);
    void StartOtpTimer();
    void StopOtpTimer();
    void SetLoading(bool on);

    bool IsOtpPhase() const { return _isOtpPhase; }
    const std::string& CurrentPhoneNumber() const { return _currentPhoneNumber; }
    // The mobile flow is waiting for the pad (tests).
    bool MobileFlowRunning() const { return flowsRunning_ > 0; }

    // The offline match's road, shared with the splash; the app root fills it. Unset: the button logs and stays.
    static inline std::function<engine::Task<void>()> OfflineMatchRoad;
    static void Reset() { OfflineMatchRoad = nullptr; }

protected:
    using UserReply = Kavo::Core::Response<Tavrin::Network::Api::UserDataModel>;
    using PlainReply = Kavo::Core::Response<void>;

    void Start() override;
    void OnDestroy() override;

    // What differs between the pages.
    virtual const char* LogTag() const = 0;
    virtual const char* NumberPhaseTitle() const = 0;
    virtual engine::Task<PlainReply> RequestCodeAsync(std::string name, std::string number,
                                                      engine::CancellationToken token) = 0;
    virtual engine::Task<UserReply> VerifyCodeAsync(std::string code, engine::CancellationToken token) = 0;
    // The error text of a refused code request.
    virtual std::string RefusedRequestText(const PlainReply& reply);
    // Where the player's name is shown on the card.
    virtual void ShowPlayerName(const std::string& name);
    virtual void StorePlayerName(const std::string& name) = 0;

    std::unique_ptr<engine::CompletionSource<bool>> _loginCompletionSource;
    std::unique_ptr<engine::CancellationTokenSource> _otpTimerCts;
    std::string _currentPhoneNumber;
    bool _isOtpPhase = false;

private:
    engine::Task<void> RunPageAsync();
    engine::Task<void> GuestLoginAsync();
    engine::Task<void> MobileLoginFlowAsync();
    engine::Task<void> ResendAsync();
    engine::Task<void> RunOtpTimerAsync(engine::CancellationToken token);
    void SubscribeInput();
    void UnsubscribeInput();
    void EnterCodePhase(const std::string& phoneDisplay);
    void CompleteLogin();

    engine::HandlerId inputHandler_ = 0;
    int flowsRunning_ = 0;
};

} // namespace lobby
