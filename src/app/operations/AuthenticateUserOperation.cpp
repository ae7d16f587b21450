/*
 * Asks the authenticator for the current session and turns its answer into the step's result. An
 * expired token is the one error that leads to the sign-in page; the other errors fail the step at
 * once. ShowLogin waits until that page is hidden and then looks at Authenticator::User(), since a
 * hidden page alone does not prove a sign-in. Both ways to success initialize the offer trigger
 * engine before they report Ok.
 */
#include "app/operations/AuthenticateUserOperation.h"

#include "app/bootstrap/TaskTimeout.h"
#include "app/operations/OperationReplies.h"
#include "app/routing/IUIHost.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/core/Errors.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"
#include "net/auth/Authenticator.h"

namespace app {

namespace {
using Tavrin::Network::Auth::AuthError;
using Tavrin::Network::Auth::Authenticator;
using Zolt::UI::Controller::UIController;

// The start-up's sign-in page must not close on Escape or its backdrop: nobody would be signed in.
engine::HandlerId KeepLoginOpen() {
    // onDialogOpen reports other dialogs too, so the name check keeps their Escape setting as it
    // was.
    return UIController::onDialogOpen.Subscribe([](Zolt::UI::Controller::IUserInterface* page) {
        if (page != nullptr && page->PageName() == AuthenticateUserOperation::LoginPage) {
            if (auto* ui = dynamic_cast<Zolt::UI::Controller::UserInterface*>(page)) {
                ui->enableEscape = false;
            }
        }
    });
}

engine::Task<OpResult> ShowLogin(engine::CancellationToken ct) {
    const auto& context = Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    if (!context || context->UI() == nullptr) {
        throw engine::InvalidOperationException("no UI host to show the sign-in page");
    }
    const engine::HandlerId keepOpen = KeepLoginOpen();
    // The failure is kept instead of leaving at once, so that the handler is unsubscribed on both
    // ways out. A handler left behind would go on changing sign-in pages opened later, and each
    // retry would add another.
    std::exception_ptr failure;
    try {
        co_await context->UI()->ShowAndWaitForHideAsync(AuthenticateUserOperation::LoginPage,
                                                        Zolt::UI::Controller::UIShowType::OVER_CURRENT, ct);
    } catch (...) {
        failure = std::current_exception();
    }
    UIController::onDialogOpen.Unsubscribe(keepOpen);
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (!Authenticator::User()) {
        co_return OpResult::Fail("Authentication failed: " + std::string(ToString(AuthError::NoSignedInUser)));
    }
    Tavrin::OfferEngine::OfferTriggerEngine::Initialize();
    co_return OpResult::Ok();
}
} // namespace

engine::Task<OpResult> AuthenticateUserOperation::RunAsync(engine::CancellationToken ct) {
    try {
        // The limit covers only AuthenticateAsync. ShowLogin is awaited after it, so the player
        // may take as long as needed on the sign-in page.
        const auto [error, user] = co_await TaskTimeout::WithTimeout(Authenticator::AuthenticateAsync(), 8000);
        switch (error) {
        case AuthError::None:
            Tavrin::OfferEngine::OfferTriggerEngine::Initialize();
            co_return OpResult::Ok();
        case AuthError::UserTokenExpired:
            co_return co_await ShowLogin(ct);
        case AuthError::NetworkRequestFailed:
            co_return OpResult::Fail("Authentication failed due to network error.");
        default:
            co_return OpResult::Fail("Authentication failed: " + std::string(ToString(error)));
        }
    } catch (const engine::TimeoutException& e) {
        // A time-out becomes a retryable result; other exceptions, such as ShowLogin's missing UI
        // host, pass on to whoever runs the step.
        co_return TimedOut("[AuthenticateUserOperation] ", e);
    }
}

} // namespace app
