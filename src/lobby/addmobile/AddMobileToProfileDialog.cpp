/*
 * Fits adding a mobile number to a profile into the shared flow of MobileCodeDialog. The overrides
 * supply the two calls, one to request a code and one to verify it, the text for a refused number
 * and the place where the player's name is kept. Each opening puts a newly generated name in the
 * model and on the avatar button.
 */
#include "lobby/addmobile/AddMobileToProfileDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/signin/SignInComponents.h"
#include "net/auth/UsernameGenerator.h"

#include <algorithm>
#include <cctype>

namespace lobby {

namespace {
const char* const NumberTaken =
    "این شماره قبلاً ثبت شده است و نمیتوان آن را به این حساب افزود. لطفاً شماره دیگری وارد کنید.";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
} // namespace

bool AddMobileToProfileDialog::HasErrorCode(const Kavo::Core::IResponse* response, const std::string& errorCode) {
    if (response == nullptr || !response->Error() || errorCode.empty()) {
        return false;
    }
    // Both sides are lowered and the code may stand anywhere in an entry, so "taken" is found in
    // "Number TAKEN". A null response, a missing error list or an empty code counts as no match.
    const std::string wanted = Lower(errorCode);
    return std::any_of(response->Error()->begin(), response->Error()->end(), [&](const std::string& e) {
        return !e.empty() && Lower(e).find(wanted) != std::string::npos;
    });
}

void AddMobileToProfileDialog::Awake() {
    MobileCodeDialog::Awake();
    // View and model are filled only when unset, so values assigned earlier, such as a view set by
    // the template, are kept.
    if (!view) {
        view = GetComponent<AddMobileToProfileView>();
    }
    if (!model) {
        model = std::make_shared<AddMobileToProfileData>();
    }
}

void AddMobileToProfileDialog::OnEnable() {
    MobileCodeDialog::OnEnable();
    if (model) {
        // Runs at each enabling, so a name stored during an earlier opening is replaced.
        model->playerName = Tavrin::Network::Utils::UsernameGenerator::GenerateRandomUsername();
    }
    // The avatar button belongs to this page's own view type, hence the cast. With another kind of
    // view the name stays in the model and is not shown.
    auto* v = dynamic_cast<AddMobileToProfileView*>(view.Get());
    if (v != nullptr && v->avatarButton) {
        v->avatarButton->SetName(model ? model->playerName : std::string());
    }
}

engine::Task<AddMobileToProfileDialog::PlainReply>
AddMobileToProfileDialog::RequestCodeAsync(std::string name, std::string number, engine::CancellationToken token) {
    // Hands back the API's task directly, so the caller awaits that call itself and its token
    // reaches the request.
    return Tavrin::Network::Api::APIHandlerAsync::AddMobileToProfileAsync(name, number, token);
}

engine::Task<AddMobileToProfileDialog::UserReply> AddMobileToProfileDialog::VerifyCodeAsync(std::string code,
                                                                                           engine::CancellationToken token) {
    return Tavrin::Network::Api::APIHandlerAsync::VerifyAddMobileToProfileAsync(code, token);
}

std::string AddMobileToProfileDialog::RefusedRequestText(const PlainReply& reply) {
    if (HasErrorCode(&reply, ERR_AUTH_MOBILE_NOT_AVAILABLE)) {
        // A taken number calls for another one, so the request button is enabled again before the
        // text is returned. Other refusals go to the base class.
        if (view) {
            view->SetRequestOtpButtonInteractable(true);
        }
        return NumberTaken;
    }
    return MobileCodeDialog::RefusedRequestText(reply);
}

void AddMobileToProfileDialog::StorePlayerName(const std::string& name) {
    // Changes the model only; the name on the avatar button is written in OnEnable.
    if (model) {
        model->playerName = name;
    }
}

void RegisterAddMobileToProfilePage() {
    static const bool once = [] {
        // The shared sign-in parts are registered first, then this page and its view.
        RegisterSignInComponents();
        auto& r = engine::ComponentRegistry::Shared();
        auto b = r.Register<AddMobileToProfileDialog>("AddMobileToProfileDialog");
        Zolt::UI::Controller::PageFields(b);
        b.Field("view", &AddMobileToProfileDialog::view);
        // The shared view fields are added first and the avatar button is chained onto the same
        // registration.
        RegisterViewFields(r.Register<AddMobileToProfileView>("AddMobileToProfileView"))
            .Field("avatarButton", &AddMobileToProfileView::avatarButton);
        return true;
    }();
    (void)once;
}

} // namespace lobby
