/*
 * Picks the first destination from the sign-in state, the launch flags and the signed-in user. The
 * tests run in order of priority and the first that holds decides, so moving one changes where
 * players land.
 */
#include "app/routing/EntryIntentResolver.h"

#include "app/routing/ColdStartIntent.h"
#include "app/routing/DeepLinkIntent.h"
#include "app/routing/LoginIntent.h"
#include "app/routing/OpenClaimablesIntent.h"
#include "app/routing/StartMatchIntent.h"
#include "app/routing/StartOnboardingIntent.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/IAppState.h"
#include "net/auth/Authenticator.h"

namespace Kavo::Navigation::Intents {

std::shared_ptr<Intent> EntryIntentResolver::Resolve(const app::AppLaunchContext& ctx, const app::IAppState& state) {
    // Comes first, so a signed-out player goes to sign-in even with a match to return to.
    if (!state.IsLoggedIn()) {
        return std::make_shared<LoginIntent>();
    }
    if (ctx.ReturningFromMatch) {
        return std::make_shared<StartMatchIntent>(true);
    }
    if (ctx.DeepLink) {
        return std::make_shared<DeepLinkIntent>(ctx.DeepLink);
    }
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    // All three must hold: no stored first interaction, a user object, and a new user. Such a user
    // with waiting claimables still gets onboarding, because the inbox is tested afterwards.
    if (app::AppLaunchContext::FirstInteraction() && user && user->IsNewUser()) {
        return std::make_shared<StartOnboardingIntent>();
    }
    if (ctx.UserHasClaimables) {
        return std::make_shared<OpenClaimablesIntent>();
    }
    return std::make_shared<ColdStartIntent>();
}

} // namespace Kavo::Navigation::Intents
