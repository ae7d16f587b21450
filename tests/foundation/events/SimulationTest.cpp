/*
 * Exercises the static event simulation: events are scheduled with a delay, Tick runs those that
 * are due at the current engine time, and finished events go back to a pool for their type. Small
 * event types record what ran, re-queue themselves, refuse to run or throw, so that each path
 * through Tick can be seen from outside. Queue, pools and engine time outlive a single test, so
 * the fixture clears the queue and restarts time around each of its tests. The last tests cover
 * the stock events, the component that forwards a failure event, and the model registry.
 */
#include "foundation/events/Simulation.h"

#include "foundation/events/EnablePlayerInput.h"
#include "foundation/events/GameInitializeFailedAction.h"
#include "foundation/events/GameInitializeFailedEvent.h"
#include "foundation/events/SoccerGoal.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Kavo::EventManager {
namespace {

// One list shared by all events here, in the order they ran. SetUp empties it, so its contents
// belong to the running test.
std::vector<int>& Ran() {
    static std::vector<int> ran;
    return ran;
}

// Records its id when it runs.
struct Marker : Simulation::Event<Marker> {
    int id = 0;
    void Execute() override { Ran().push_back(id); }
    void Cleanup() override { id = 0; }
};

// Used by one test only, so that its pool starts empty.
struct Counted : Simulation::Event<Counted> {
    // Counts constructions over the whole process, so the test compares it with a value taken at
    // its start.
    static inline int constructed = 0;
    int id = 0;
    Counted() { ++constructed; }
    void Execute() override {}
    void Cleanup() override { id = 0; }
};

// Schedules a Marker with delay 0 while it runs.
struct Spawner : Simulation::Event<Spawner> {
    int childId = 0;
    void Execute() override {
        // -1 stands for the spawner itself, which shows in the list that it ran before its child.
        Ran().push_back(-1);
        // Schedule returns an event that is already queued. Its fields can still be filled in here
        // because Tick gets to it only after this Execute returns.
        Simulation::Schedule<Marker>(0)->id = childId;
    }
    void Cleanup() override { childId = 0; }
};

// Re-queues itself once while it runs, with the given delay.
struct Repeater : Simulation::Event<Repeater> {
    float again = 0;
    int runs = 0;
    void Execute() override {
        ++runs;
        // Only the first run re-queues. Without this check a delay of 0 would keep the event due
        // forever and Tick would not end.
        if (runs == 1) {
            Simulation::Reschedule(this, again);
        }
    }
    // Resetting runs makes a cleanup visible to the tests (runs is 0 again) and lets a reused
    // object re-queue itself once more.
    void Cleanup() override {
        again = 0;
        runs = 0;
    }
};

struct Guarded : Simulation::Event<Guarded> {
    bool allowed = false;
    int executed = 0;
    bool Precondition() override { return allowed; }
    void Execute() override { ++executed; }
    // Keeps the fields, so a test can still read executed after Tick has finished with the event.
    void Cleanup() override {}
};

struct Throwing : Simulation::Event<Throwing> {
    void Execute() override { throw std::runtime_error("boom"); }
    void Cleanup() override {}
};

// Made by the caller, never through New.
struct Foreign : Simulation::Event<Foreign> {
    int executed = 0;
    void Execute() override { ++executed; }
    void Cleanup() override {}
};

struct Service {
    static inline int constructed = 0;
    int value = 0;
    Service() { ++constructed; }
};
// Must stay untouched by other tests: the registry test expects its count to be exactly 0 before
// the first GetModel.
struct OtherService {
    static inline int constructed = 0;
    OtherService() { ++constructed; }
};

class SimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops events left in the queue by an earlier test before time is restarted, so none of
        // them can come due here.
        Simulation::Clear();
        engine::Time::Reset();
        // Tests start at 10 seconds, so a delay of 0.5 is due at 10.5.
        Advance(10.0);
        Ran().clear();
    }
    // Leaves an empty queue and fresh time also for tests that do not use this fixture, such as
    // GameInitializeFailedActionTest.
    void TearDown() override {
        Simulation::Clear();
        engine::Time::Reset();
    }

    // Starts a frame that many seconds later.
    static void Advance(double seconds) { engine::Time::BeginFrame(static_cast<int64_t>(seconds * 1e9)); }
    std::vector<std::string> Errors() const { return log.Texts(engine::LogLevel::Error); }

    engine::LogCapture log;
};

TEST_F(SimulationTest, EmptyQueueRunsNothing) {
    // Tick returns how many events are still queued after it has run the due ones.
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_TRUE(Ran().empty());
}

TEST_F(SimulationTest, EventsDueTogetherRunInHeapOrder) {
    // The same tie order as in the heap queue's own test: events with equal due times are not run
    // strictly in the order they were scheduled.
    const std::vector<std::vector<int>> expected = {{1, 2}, {1, 2, 3}, {1, 3, 2, 4}};
    for (const auto& order : expected) {
        Ran().clear();
        for (int id = 1; id <= static_cast<int>(order.size()); ++id) {
            Simulation::Schedule<Marker>(0)->id = id;
        }
        EXPECT_EQ(Simulation::Tick(), 0);
        EXPECT_EQ(Ran(), order);
    }
}

TEST_F(SimulationTest, RunsWhatIsDueAndKeepsTheRest) {
    Simulation::Schedule<Marker>(0)->id = 1;
    // Due just after the current frame, so the first Tick leaves it queued and returns 1; one
    // frame of 0.001 seconds later it runs.
    Simulation::Schedule<Marker>(0.001f)->id = 2;
    EXPECT_EQ(Simulation::Tick(), 1);
    EXPECT_EQ(Ran(), std::vector<int>{1});
    Advance(0.001);
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_EQ(Ran(), (std::vector<int>{1, 2}));
}

TEST_F(SimulationTest, DelayZeroEventScheduledDuringTickRunsInTheSameTick) {
    Simulation::Schedule<Spawner>(0)->childId = 7;
    // A result of 0 shows that the child, queued while Tick was running, was picked up by that
    // same call.
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_EQ(Ran(), (std::vector<int>{-1, 7}));
}

TEST_F(SimulationTest, PoolsAreReusedPerType) {
    const int before = Counted::constructed;
    Counted* first = Simulation::New<Counted>();
    EXPECT_EQ(Counted::constructed, before + 1);
    first->id = 5;
    // New only hands out an object; it is Reschedule that puts it in the queue for the first time.
    Simulation::Reschedule(first, 0);
    Simulation::Tick();
    Counted* again = Simulation::Schedule<Counted>(0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->id, 0) << "cleaned up before it went back to its pool";
    // A second queued one needs a new object; both then stay in the pool.
    Counted* second = Simulation::Schedule<Counted>(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Counted::constructed, before + 2);
    Simulation::Tick();
    const Counted* a = Simulation::Schedule<Counted>(0);
    const Counted* b = Simulation::Schedule<Counted>(0);
    EXPECT_EQ(Counted::constructed, before + 2);
    // Which of the two pooled objects comes out first is left open; only the set of objects
    // matters.
    EXPECT_TRUE((a == first && b == second) || (a == second && b == first));
    // Another type has its own pool.
    EXPECT_NE(static_cast<const void*>(Simulation::Schedule<Spawner>(0)), static_cast<const void*>(a));
    Simulation::Clear();
}

TEST_F(SimulationTest, RescheduleMovesAQueuedEventLater) {
    Marker* late = Simulation::Schedule<Marker>(0);
    late->id = 1;
    Simulation::Schedule<Marker>(0.5f)->id = 2;
    // Moves the due time from 10 to 11, behind the other event at 10.5. The old queue entry must
    // be gone, otherwise id 1 would run in the first Tick as well.
    Simulation::Reschedule(late, 1.0f);
    Advance(0.5);
    EXPECT_EQ(Simulation::Tick(), 1);
    EXPECT_EQ(Ran(), std::vector<int>{2});
    Advance(0.5);
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_EQ(Ran(), (std::vector<int>{2, 1}));
}

TEST_F(SimulationTest, SelfRequeueWithADelayStaysOutOfThePool) {
    Repeater* ev = Simulation::Schedule<Repeater>(0);
    ev->again = 1.0f;
    // The event ran at 10 and queued itself for 11, so one entry remains. Its runs field is still
    // 1, which shows that Cleanup was held back while it is queued.
    EXPECT_EQ(Simulation::Tick(), 1);
    EXPECT_EQ(ev->runs, 1);
    EXPECT_NE(Simulation::New<Repeater>(), ev) << "a queued event is never handed out again";
    Advance(1.0);
    EXPECT_EQ(Simulation::Tick(), 0);
    // The object stays alive in its pool, so the pointer can still be read after the event is
    // done.
    EXPECT_EQ(ev->runs, 0) << "cleaned up after its second run";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SimulationTest, SelfRequeueAtItsOwnDueTimeIsNotPooledWhileQueued) {
    Repeater* ev = Simulation::Schedule<Repeater>(0);
    ev->again = 0;
    // It runs again in the same tick instead of circulating twice.
    EXPECT_EQ(Simulation::Tick(), 0);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("re-queued at its own due time"), std::string::npos);
    Repeater* first = Simulation::Schedule<Repeater>(0);
    Repeater* second = Simulation::Schedule<Repeater>(0);
    // If the event had been put in the pool twice, both calls would return the same object. That
    // one of them is ev shows it was pooled once.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first == ev || second == ev);
    Simulation::Clear();
}

TEST_F(SimulationTest, RescheduleOfAnIdleEventIsRefused) {
    Marker* ev = Simulation::Schedule<Marker>(0);
    Simulation::Tick();
    // By now the event lies in its pool. Queuing it from there would let the pool hand out an
    // object that is also waiting to run.
    Simulation::Reschedule(ev, 0);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Reschedule of an idle pooled event refused"), std::string::npos);
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_TRUE(Ran().size() == 1);
}

TEST_F(SimulationTest, PreconditionGatesExecutionAndListeners) {
    int heard = 0;
    // The listener holds a reference to the local heard, so it has to be unsubscribed before the
    // test returns.
    const auto token = Guarded::OnExecute.Subscribe([&](Guarded& ev) {
        EXPECT_TRUE(ev.allowed);
        ++heard;
    });
    Guarded* blocked = Simulation::Schedule<Guarded>(0);
    // Set explicitly because Cleanup does not reset allowed, and a pooled object could carry an
    // old value.
    blocked->allowed = false;
    Simulation::Tick();
    EXPECT_EQ(blocked->executed, 0);
    EXPECT_EQ(heard, 0);
    Guarded* open = Simulation::Schedule<Guarded>(0);
    open->allowed = true;
    Simulation::Tick();
    EXPECT_EQ(open->executed, 1);
    EXPECT_EQ(heard, 1);
    Guarded::OnExecute.Unsubscribe(token);
}

TEST_F(SimulationTest, AThrowingEventLeavesTickAndTheRestWaitForTheNextFrame) {
    Simulation::Schedule<Throwing>(0);
    Simulation::Schedule<Marker>(0)->id = 3;
    // The exception passes through Tick. The throwing event has already left the queue by then, so
    // the second Tick does not throw again and goes on to the Marker.
    EXPECT_THROW(Simulation::Tick(), std::runtime_error);
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_EQ(Ran(), std::vector<int>{3});
}

TEST_F(SimulationTest, AnEventOfATypeWithoutAPoolIsDroppedWithAnError) {
    Foreign mine;
    Simulation::Reschedule(&mine, 0);
    // The event lives on the stack, so it must be out of the queue before the test ends; this Tick
    // runs it and then finds no pool to return it to.
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_EQ(mine.executed, 1);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(errors[0].rfind("No Pool for: ", 0), 0u);
    EXPECT_NE(errors[0].find("Foreign"), std::string::npos);
}

TEST_F(SimulationTest, ClearDropsQueuedEvents) {
    Marker* dropped = Simulation::Schedule<Marker>(0);
    dropped->id = 9;
    Simulation::Clear();
    EXPECT_EQ(Simulation::Tick(), 0);
    EXPECT_TRUE(Ran().empty());
    EXPECT_NE(Simulation::Schedule<Marker>(0), dropped) << "dropped events do not return to the pool";
}

TEST_F(SimulationTest, StockEventsRunThroughTheQueue) {
    std::string reason;
    const auto token = GameInitializeFailedEvent::OnExecute.Subscribe(
        [&](GameInitializeFailedEvent& ev) { reason = ev.failureReseon; });
    Simulation::Schedule<GameInitializeFailedEvent>(0)->failureReseon = "no network";
    Simulation::Schedule<EnablePlayerInput>(0);
    Simulation::Schedule<SoccerGoal>(0)->data = 1;
    EXPECT_EQ(Simulation::Tick(), 0);
    GameInitializeFailedEvent::OnExecute.Unsubscribe(token);
    EXPECT_EQ(reason, "no network");
    // Exactly one Info line is expected, so the other two stock events must not write at that
    // level.
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              std::vector<std::string>{"-------------Soccer Goal Executed------------------"});
}

TEST(GameInitializeFailedActionTest, RaisesTheReasonWhileEnabled) {
    engine::ManualClock clock;
    engine::Application app{&clock};
    auto* action = engine::GameObject::Create("boot")->AddComponent<GameInitializeFailedAction>();
    std::vector<std::string> reasons;
    action->OnGameInitializeFailed.AddListener([&](const std::string& reason) { reasons.push_back(reason); });

    Simulation::Schedule<GameInitializeFailedEvent>(0)->failureReseon = "socket";
    app.Step(0.1);
    Simulation::Tick();
    EXPECT_EQ(reasons, std::vector<std::string>{"socket"});

    // While the component is disabled the event still runs but must not reach the listener.
    // Enabling it again restores delivery, so only "ignored" is absent from the list.
    action->SetEnabled(false);
    Simulation::Schedule<GameInitializeFailedEvent>(0)->failureReseon = "ignored";
    Simulation::Tick();
    action->SetEnabled(true);
    Simulation::Schedule<GameInitializeFailedEvent>(0)->failureReseon = "again";
    Simulation::Tick();
    EXPECT_EQ(reasons, (std::vector<std::string>{"socket", "again"}));
    engine::Object::Destroy(action->GetGameObject());
    app.Step(0.1);
    Simulation::Schedule<GameInitializeFailedEvent>(0);
    Simulation::Tick();
    // After the object was destroyed and a frame stepped, a further event adds no third reason,
    // and no handler of the component remains subscribed.
    EXPECT_EQ(reasons.size(), 2u);
    EXPECT_FALSE(GameInitializeFailedEvent::OnExecute.HasHandlers());
}

TEST_F(SimulationTest, RegistryMakesTheDefaultOnFirstTouchOnly) {
    const int before = Service::constructed;
    auto mine = std::make_shared<Service>();
    Simulation::SetModel<Service>(mine);
    // One construction is mine from make_shared, the other is the default that SetModel created
    // before replacing it.
    EXPECT_EQ(Service::constructed, before + 2) << "first touch made the default, then it was replaced";
    EXPECT_EQ(Simulation::GetModel<Service>(), mine);
    EXPECT_EQ(Simulation::SingletonRegister<Service>::instance(), mine);
    Simulation::DestroyModel<Service>();
    // Once destroyed, the model stays null: a later GetModel does not build a new default, as the
    // unchanged count confirms.
    EXPECT_EQ(Simulation::GetModel<Service>(), nullptr);
    EXPECT_EQ(Service::constructed, before + 2);

    EXPECT_EQ(OtherService::constructed, 0);
    const auto made = Simulation::GetModel<OtherService>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Simulation::GetModel<OtherService>(), made);
    EXPECT_EQ(OtherService::constructed, 1);
}

} // namespace
} // namespace Kavo::EventManager
