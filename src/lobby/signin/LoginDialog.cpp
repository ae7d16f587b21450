/*
 * Supplies the sign-in variant of the mobile code dialog: the two server calls, the model and a
 * generated player name, while the base class runs the flow that uses them. Awake makes sure a
 * model exists before Start writes to it. Page registration runs once on demand, and a static
 * initializer registers the reset of the base class's shared state.
 */
#include "lobby/signin/LoginDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "base/StaticResets.h"
#include "foundation/ui/PageComponents.h"
#include "lobby/signin/SignInComponents.h"
#include "net/auth/UsernameGenerator.h"

namespace lobby {

void LoginDialog::Awake() {
    MobileCodeDialog::Awake();
    if (!view) {
        view = GetComponent<LoginView>();
    }
    if (!model) {
        model = std::make_shared<LoginData>();
    }
}

void LoginDialog::Start() {
    MobileCodeDialog::Start();
    // Replaces any name the model already held; the base later reads the name from the card, not
    // from here.
    model->playerName = Tavrin::Network::Utils::UsernameGenerator::GenerateRandomUsername();
    ShowPlayerName(model->playerName);
}

engine::Task<LoginDialog::PlainReply> LoginDialog::RequestCodeAsync(std::string name, std::string number,
                                                                    engine::CancellationToken token) {
    return Tavrin::Network::Api::APIHandlerAsync::SigninByMobileAsync(name, number, token);
}

engine::Task<LoginDialog::UserReply> LoginDialog::VerifyCodeAsync(std::string code, engine::CancellationToken token) {
    return Tavrin::Network::Api::APIHandlerAsync::VerifySigninByMobileAsync(code, token);
}

void LoginDialog::StorePlayerName(const std::string& name) {
    if (model) {
        model->playerName = name;
    }
}

void RegisterLoginPage() {
    // The initializer runs on the first call alone, so repeated calls register nothing twice.
    static const bool once = [] {
        RegisterSignInComponents();
        auto b = engine::ComponentRegistry::Shared().Register<LoginDialog>("LoginDialog");
        Zolt::UI::Controller::PageFields(b);
        b.Field("view", &LoginDialog::view);
        return true;
    }();
    (void)once;
}

} // namespace lobby

const bool resetAfterEachTest = base::StaticResets::Add("MobileCodeDialog", &lobby::MobileCodeDialog::Reset);
