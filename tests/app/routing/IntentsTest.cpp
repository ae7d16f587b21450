/*
 * Checks what routing intents promise: an id, two requirement flags and an ordered plan of
 * actions. A table pairs intents with expected values, and one loop compares them after PlanText
 * has turned each plan into short strings, so a failed comparison prints readable steps in order.
 * A second test covers joining a prefix plan to another plan, including null on either side. Both
 * tests also check identity, because plans must be fresh objects that a caller can change without
 * affecting another caller.
 */
#include "PlanText.h"

#include "app/routing/ColdStartIntent.h"
#include "app/routing/DeepLinkIntent.h"
#include "app/routing/EmptyIntent.h"
#include "app/routing/GoHomeIntent.h"
#include "app/routing/LoginIntent.h"
#include "app/routing/OpenClaimablesFromMatchIntent.h"
#include "app/routing/OpenClaimablesIntent.h"
#include "app/routing/OpenDistrictIntroIntent.h"
#include "app/routing/OpenShopIntent.h"
#include "app/routing/ReloadCurrentSceneIntent.h"
#include "app/routing/ReturnToBootstrapIntent.h"
#include "app/routing/ReturnToLobbyIntent.h"
#include "app/routing/RoutePlanExtensions.h"
#include "app/routing/ShowGuestRegistrationPromptIntent.h"
#include "app/routing/ShowMatchResultsIntent.h"
#include "app/routing/ShowRatingPromptIntent.h"
#include "app/routing/StartMatchIntent.h"
#include "app/routing/StartMatchMakeIntent.h"
#include "app/routing/StartOnboardingIntent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Kavo::Navigation::Intents;
using routetest::PlanText;
using Plan = std::vector<std::string>;
namespace Routing = Kavo::Navigation::Routing;

namespace {

// One expected intent. The id doubles as the trace label, and rows may share an id when only a
// flag or a constructor argument differs.
struct Row {
    std::shared_ptr<Intent> intent;
    std::string id;
    bool init;
    bool tut;
    Plan plan; // empty: building it fails
};

// Expected values for the intents, written out by hand rather than derived from the code under
// test. Rows with an argument show where it surfaces: "coins" ends up in the id open_shop:coins,
// while "Settings" leaves the id reload_current_scene alone and changes the screen shown from
// GameTable to Settings.
std::vector<Row> IntentTable() {
    // Shared by cold_start and return_to_lobby, which must produce the same four steps in the same
    // order.
    const Plan lobby{"Load MainMenu", "HideAll", "Show GameTable (STACK)", "Music on"};
    const Plan match{"Music off", "Load PoolGameplayScene", "HideAll"};
    auto offline = std::make_shared<StartMatchIntent>();
    // Changed on the instance after construction, so this row differs from the plain start_match
    // row in the initialization flag alone; id and plan must stay the same.
    offline->requiresInitialization = false;
    return {
        {std::make_shared<EmptyIntent>(), "empty", true, false, {"HideAll"}},
        {std::make_shared<ColdStartIntent>(), "cold_start", true, false, lobby},
        {std::make_shared<ReturnToLobbyIntent>(), "return_to_lobby", true, false, lobby},
        {std::make_shared<LoginIntent>(), "show_login", true, false, {"Show Login (STACK)"}},
        {std::make_shared<StartMatchIntent>(), "start_match", true, false, match},
        {offline, "start_match", false, false, match},
        {std::make_shared<StartOnboardingIntent>(), "start_onboarding", true, true, match},
        {std::make_shared<StartMatchMakeIntent>(), "start_matchmake", true, false,
         {"Load MainMenu", "HideAll", "Show MatchMaking (STACK)"}},
        {std::make_shared<OpenClaimablesIntent>(), "open_claimables", true, false,
         {"Load MainMenu", "HideAll", "ShowWait SkyRewards (STACK)", "Show GameTable (STACK)", "Music on"}},
        {std::make_shared<OpenClaimablesFromMatchIntent>(), "open_claimables_frommatch", true, false,
         {"Load MainMenu", "HideAll", "ShowWait SkyRewards (STACK)", "Show MatchResult (STACK)"}},
        {std::make_shared<ShowMatchResultsIntent>(), "match_result", true, false,
         {"Load MainMenu", "HideAll", "Show MatchResult (STACK)"}},
        {std::make_shared<ShowRatingPromptIntent>(false), "show_rating_prompt", false, false,
         {"Load MainMenu", "HideAll", "ShowWait MatchResult (STACK)", "Music on", "ShowWait RatingPopup (OVER_CURRENT)"}},
        {std::make_shared<ShowRatingPromptIntent>(true), "show_rating_prompt", false, false,
         {"Load MainMenu", "HideAll", "ShowWait SkyRewards (STACK)", "ShowWait MatchResult (STACK)", "Music on",
          "ShowWait RatingPopup (OVER_CURRENT)"}},
        {std::make_shared<ShowGuestRegistrationPromptIntent>(false), "show_guest_registration_prompt", false, false,
         {"Load MainMenu", "HideAll", "ShowWait MatchResult (STACK)", "Music on",
          "ShowWait GuestRegistrationPopup (OVER_CURRENT)"}},
        {std::make_shared<ShowGuestRegistrationPromptIntent>(true), "show_guest_registration_prompt", false, false,
         {"Load MainMenu", "HideAll", "ShowWait SkyRewards (STACK)", "ShowWait MatchResult (STACK)", "Music on",
          "ShowWait GuestRegistrationPopup (OVER_CURRENT)"}},
        {std::make_shared<ReturnToBootstrapIntent>(), "return_to_bootstrap", false, false,
         {"Load Initialization", "HideAll"}},
        {std::make_shared<ReloadCurrentSceneIntent>(), "reload_current_scene", true, false,
         {"Reload", "HideAll", "Show GameTable (STACK)"}},
        {std::make_shared<ReloadCurrentSceneIntent>("Settings"), "reload_current_scene", true, false,
         {"Reload", "HideAll", "Show Settings (STACK)"}},
        {std::make_shared<DeepLinkIntent>(std::make_shared<DeepLinkPayload>()), "deeplink", true, false, {}},
        {std::make_shared<GoHomeIntent>(), "go_home", true, false,
         {"Bootstrap", "Load MainMenu", "HideAll", "Show GameTable (STACK)", "Music on"}},
        {std::make_shared<OpenShopIntent>("coins"), "open_shop:coins", true, false, {}},
        {std::make_shared<OpenDistrictIntroIntent>("d7"), "district_intro:d7", true, false, {}},
    };
}

} // namespace

// Runs every row through the same checks. The EXPECT forms let the remaining rows run after a
// mismatch, and the trace names the row that failed.
TEST(IntentsTest, EveryIntentHasItsIdFlagsAndPlan) {
    for (const Row& row : IntentTable()) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.intent->Id(), row.id);
        EXPECT_EQ(row.intent->RequiresInitialization(), row.init);
        EXPECT_EQ(row.intent->RequiresTutorial(), row.tut);
        // An empty expected plan is a marker, not a plan of zero steps, so an intent that really
        // returned no actions could not be described in this table. The deep link, shop and
        // district rows take this branch, and the continue keeps them from calling ToPlan again
        // below, where the exception would end the test.
        if (row.plan.empty()) {
            EXPECT_THROW(row.intent->ToPlan(), engine::NotImplementedException);
            continue;
        }
        // Both plans stay alive together, so the pointer comparison below cannot be fooled by the
        // second allocation reusing the address of a freed first plan. Comparing the text of both
        // also shows that the second call does not return a shorter or longer plan.
        const RoutePlanPtr first = row.intent->ToPlan();
        const RoutePlanPtr second = row.intent->ToPlan();
        EXPECT_EQ(PlanText(*first), row.plan);
        EXPECT_NE(first, second) << "a fresh plan on every call";
        EXPECT_EQ(PlanText(*second), row.plan);
        // Compares a bool with a bool, so it checks both directions: go_home must contain the
        // bootstrap step, and each other row that builds a plan must not.
        EXPECT_EQ(Kavo::Navigation::Routing::RoutePlanExtensions::ContainsAction<Routing::RunBootstrapAction>(
                      first.get()),
                  row.id == "go_home");
    }
}

// Joins plans in the four combinations of present and null. With both present the prefix comes
// first: one action ahead of four gives five, starting with Bootstrap.
TEST(IntentsTest, PrependCopiesWhatItIsGivenAndChangesNeither) {
    using Kavo::Navigation::Routing::RoutePlanExtensions;
    RoutePlan prefix;
    prefix.Add<Routing::RunBootstrapAction>();
    // The intent is a temporary that is gone after this statement; the returned pointer keeps the
    // plan alive for the cases below, which hold only raw pointers to it.
    const RoutePlanPtr original = ColdStartIntent().ToPlan();
    struct Case {
        const RoutePlan* original;
        const RoutePlan* prefix;
        Plan expected;
    };
    for (const Case& c : {
             Case{original.get(), &prefix,
                  {"Bootstrap", "Load MainMenu", "HideAll", "Show GameTable (STACK)", "Music on"}},
             Case{original.get(), nullptr, PlanText(*original)},
             Case{nullptr, &prefix, {"Bootstrap"}},
             Case{nullptr, nullptr, {}},
         }) {
        // The result is dereferenced for every case, so Prepend must return a plan even for two
        // nulls, and that plan is empty. The address checks rule out handing back one of the
        // inputs when the other is null.
        const RoutePlanPtr made = RoutePlanExtensions::Prepend(c.original, c.prefix);
        EXPECT_EQ(PlanText(*made), c.expected);
        EXPECT_NE(made.get(), c.original);
        EXPECT_NE(made.get(), c.prefix);
    }
    // Checked after all four cases, so actions added to an input by any of the calls would show up
    // here: the lobby plan still has its four steps and the prefix its one.
    EXPECT_EQ(original->Actions.size(), 4u);
    EXPECT_EQ(prefix.Actions.size(), 1u);
    // A null plan and a plan without actions both count as not containing the action. The
    // temporary plan in the second check lives until the call has returned.
    EXPECT_FALSE(RoutePlanExtensions::ContainsAction<Routing::RunBootstrapAction>(nullptr));
    EXPECT_FALSE(RoutePlanExtensions::ContainsAction<Routing::RunBootstrapAction>(&*std::make_shared<RoutePlan>()));
}
