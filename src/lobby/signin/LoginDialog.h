#pragma once

#include "lobby/signin/LoginData.h"
#include "lobby/signin/MobileCodeDialog.h"

#include <memory>

namespace lobby {

// Page "Login": guest sign-in, mobile number and code, or the offline match.
class LoginDialog final : public MobileCodeDialog {
public:
    static constexpr const char* PageName = "Login";
    std::shared_ptr<LoginData> model;

protected:
    void Awake() override;
    void Start() override;
    const char* LogTag() const override { return "[LoginDialog]"; }
    const char* NumberPhaseTitle() const override { return "ورود با موبایل"; }
    engine::Task<PlainReply> RequestCodeAsync(std::string name, std::string number,
                                              engine::CancellationToken token) override;
    engine::Task<UserReply> VerifyCodeAsync(std::string code, engine::CancellationToken token) override;
    void StorePlayerName(const std::string& name) override;
};

// Makes the sign-in page's components known to page templates (once).
void RegisterLoginPage();

} // namespace lobby
