#pragma once

#include "lobby/addmobile/AddMobileToProfileData.h"
#include "lobby/addmobile/AddMobileToProfileView.h"
#include "lobby/signin/MobileCodeDialog.h"

#include <memory>
#include <string>

namespace lobby {

// Page "AddMobileToProfile": links a mobile number to the signed-in guest's account by number and code.
class AddMobileToProfileDialog final : public MobileCodeDialog {
public:
    static constexpr const char* PageName = "AddMobileToProfile";
    static constexpr const char* ERR_AUTH_MOBILE_NOT_AVAILABLE = "err_auth_mobileNotAvailable";
    std::shared_ptr<AddMobileToProfileData> model;

    // Some non-empty error code of the reply contains `errorCode`, ignoring case.
    static bool HasErrorCode(const Kavo::Core::IResponse* response, const std::string& errorCode);

protected:
    void Awake() override;
    void OnEnable() override;
    const char* LogTag() const override { return "[AddMobileToProfileDialog]"; }
    const char* NumberPhaseTitle() const override { return "افزودن شماره موبایل"; }
    engine::Task<PlainReply> RequestCodeAsync(std::string name, std::string number,
                                              engine::CancellationToken token) override;
    engine::Task<UserReply> VerifyCodeAsync(std::string code, engine::CancellationToken token) override;
    std::string RefusedRequestText(const PlainReply& reply) override;
    void StorePlayerName(const std::string& name) override;
};

// Makes the add-mobile page's components known to page templates (once).
void RegisterAddMobileToProfilePage();

} // namespace lobby
