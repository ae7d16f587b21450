/*
 * Runs the progress notice check against stored notices and a live page stack, and watches which
 * pages start to load. Each case writes the stored list and the ids already shown, builds a
 * router, then hands over an incoming list; the check opens the inbox at once, waits for a running
 * navigation to end, or does nothing. The router is a process-wide singleton and the notices lie
 * in a temporary data folder, so teardown has to undo both. A second test looks only at how
 * incoming notices merge into the stored ones.
 */
#include "tests/app/routing/RouteFakes.h"
#include "tests/foundation/ui/PageFixture.h"

#include "app/routing/AppRouter.h"
#include "app/routing/StartMatchIntent.h"
#include "base/StaticResets.h"
#include "foundation/rewards/ProgressNotifRewardChecker.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/storage/LocalDBUser.h"

namespace {

using namespace pagetest;
using economy::ProgressNotifRewardChecker;
using Notif = Tavrin::Network::Api::UserProgressNotif;
using Notifs = std::vector<Notif>;
using UserQ = foundation::LocalDB::Queries::User;
namespace Routing = Kavo::Navigation::Routing;
using Routers = Kavo::EventManager::Simulation::SingletonRegister<Routing::AppRouter>;

// The defaults suit cases where only the id matters; the merge test passes its own type and to, so
// two notices with one id can be told apart.
Notif N(const char* id, const char* type = "LEVEL", int to = 2) {
    Notif n;
    n.id = id;
    n.type = type;
    n.to = to;
    return n;
}

std::vector<std::string> Ids(const Notifs& list) {
    std::vector<std::string> ids;
    for (const auto& n : list) {
        ids.push_back(n.id);
    }
    return ids;
}

// The check on the real page stack and router, in a lobby or match scene of the engine.
class ProgressNotifRewardCheckerTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/notif-check-XXXXXX";
        dataDir = mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dataDir);
        for (const char* name : {"MainMenu", "PoolGameplayScene"}) {
            engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
        }
        // The event is static and outlives the fixture while the handler captures this, so the id
        // is kept for TearDown to unsubscribe with.
        loads = ui::UIController::onPageLoadStart.Subscribe([this](const std::string& page) { opened.push_back(page); });
        state->SetIsNetworkInitialized(true);
    }
    void TearDown() override {
        ui::UIController::onPageLoadStart.Unsubscribe(loads);
        // The singleton would otherwise carry this router and its context into the next test.
        Routers::instance().reset();
        engine::SceneManager::ClearRegistrations();
        engine::Paths::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        PageFixture::TearDown();
    }

    std::string dataDir;
    engine::HandlerId loads = 0;
    std::vector<std::string> opened;
    // The fakes below are constructed from this object, and members are initialised in order of
    // declaration, so it has to stay above them; scenes and state come before context for the same
    // reason.
    routetest::Calls calls;
    std::shared_ptr<routetest::FakeScenes> scenes = std::make_shared<routetest::FakeScenes>(calls);
    std::shared_ptr<app::AppState> state = std::make_shared<app::AppState>();
    std::shared_ptr<Routing::RouteContext> context = std::make_shared<Routing::RouteContext>(
        scenes, std::make_shared<routetest::FakeUI>(calls), state, std::make_shared<routetest::FakeBootstrapper>(calls),
        std::make_shared<routetest::FakeMusic>(calls));
};

TEST_F(ProgressNotifRewardCheckerTest, OpensTheInboxOnlyInAnIdleLobbyForNoticesNotSeenBefore) {
    struct Case {
        const char* name;
        const char* scene;
        bool inboxShowing;
        bool navigating;
        Notifs stored;
        std::vector<std::string> shown; // notices the inbox listed before
        std::optional<Notifs> incoming;
        bool opens;
        bool opensAfterNavigation = false;
    } cases[] = {
        {"new notice in the idle lobby", "MainMenu", false, false, {}, {}, Notifs{N("n1")}, true},
        {"a new one beside shown ones", "MainMenu", false, false, {N("n1")}, {"n1"}, Notifs{N("n1"), N("n2")}, true},
        {"only notices already shown", "MainMenu", false, false, {N("n1")}, {"n1"}, Notifs{N("n1")}, false},
        {"a stored notice the inbox never listed", "MainMenu", false, false, {N("n1")}, {}, Notifs{N("n1")}, true},
        {"an empty list while notices are stored", "MainMenu", false, false, {N("n1")}, {}, Notifs{}, false},
        {"no list at all", "MainMenu", false, false, {N("n1")}, {}, std::nullopt, false},
        {"the inbox is the current page", "MainMenu", true, false, {}, {}, Notifs{N("n1")}, false},
        {"a navigation runs: the check waits for its end", "MainMenu", false, true, {}, {}, Notifs{N("n1")}, false,
         true},
        {"in the match scene", "PoolGameplayScene", false, false, {}, {}, Notifs{N("n1")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Static state left by the last case could decide this one: n1 counts as shown in the
        // third case and has to be unseen again in the fourth.
        base::StaticResets::RunAll();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(c.scene));
        ui::UIController::uiFactory();
        UserQ::UpdateProgressNotifs(c.stored);
        ProgressNotifRewardChecker::MarkShown(c.shown);
        engine::Ref<TestPage> inbox;
        if (c.inboxShowing) {
            inbox = engine::Ref<TestPage>(MakePage("SkyRewards"));
            ui::UIController::ShowDialog(inbox.Get(), ui::UIShowType::STACK);
        }
        Routers::instance() = std::make_shared<Routing::AppRouter>(context, std::make_shared<Routing::RoutePlanExecutor>(context));
        if (c.navigating) {
            // Indexing creates the entry, and the load of that scene then waits on it, which keeps
            // the navigation running until TrySetResult below.
            scenes->held["PoolGameplayScene"];
            Routers::instance()->NavigateAsync(std::make_shared<Kavo::Navigation::Intents::StartMatchIntent>());
            ASSERT_FALSE(Routers::instance()->NavigationID().empty());
        }
        // Showing the inbox or starting the navigation may already have left entries, so both
        // records are emptied and hold only what the check itself causes.
        opened.clear();
        log->Clear();
        ProgressNotifRewardChecker::SyncAndMaybeShow(c.incoming);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{"SkyRewards"} : std::vector<std::string>{});
        EXPECT_EQ(log->Contains(engine::LogLevel::Info, "[ProgressNotifRewardChecker] Found"), c.opens);
        if (c.navigating) {
            Run(0.3);
            EXPECT_EQ(opened, std::vector<std::string>{}) << "not while the navigation runs";
            scenes->held["PoolGameplayScene"].TrySetResult();
            scenes->held.clear();
        }
        // Time passes in every case, not just after a navigation: a page opened late or twice
        // would be an extra entry and fail the exact comparison.
        Run(0.3);
        EXPECT_EQ(opened, c.opens || c.opensAfterNavigation ? std::vector<std::string>{"SkyRewards"}
                                                            : std::vector<std::string>{});
        if (inbox) {
            engine::Object::Destroy(inbox->GetGameObject());
        }
        Frame();
    }
}

// Saving keeps the stored notices the reply does not mention and takes the reply's version of the others.
TEST_F(ProgressNotifRewardCheckerTest, SavingMergesByIdAndKeepsOlderUnclaimedNotices) {
    UserQ::UpdateProgressNotifs(Notifs{N("a"), N("b", "LEVEL", 2)});
    // The store holds a and b with to 2, the reply b with to 3 and c. a stays although the reply
    // lacks it, b takes the 3, and c is added at the end.
    ProgressNotifRewardChecker::SyncAndMaybeShow(Notifs{N("b", "LEVEL", 3), N("c", "ACHIEVEMENT", 1)});
    auto stored = UserQ::GetProgressNotifs().value();
    EXPECT_EQ(Ids(stored), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(stored[1].to, 3);
    EXPECT_EQ(stored[2].type, "ACHIEVEMENT");
}

} // namespace
