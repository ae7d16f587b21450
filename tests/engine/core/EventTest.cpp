/*
 * Checks the order in which an Event calls its handlers, what happens when handlers throw, and how
 * subscriptions end. The lambdas write into locals captured by reference, and the expectations
 * compare those locals after a raise. Subscribe returns an id that Unsubscribe, Remover and
 * ScopedSubscription use to take the handler out again, the last two even when the event itself is
 * already gone.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

TEST(EventTest, RaisesInSubscriptionOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    HandlerId b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Raise(1);
    EXPECT_TRUE(e.Unsubscribe(b));
    EXPECT_FALSE(e.Unsubscribe(b));
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST(EventTest, ChangesDuringARaise) {
    Event<> e;
    std::vector<int> calls;
    HandlerId third = 0;
    e.Subscribe([&] {
        calls.push_back(1);
        e.Unsubscribe(third); // removed before its turn: not called
        // A handler added while a raise is running waits for the next one, so this raise doesn't
        // record 4.
        e.Subscribe([&] { calls.push_back(4); });
    });
    e.Subscribe([&] { calls.push_back(2); });
    // third is captured by reference above, so the first handler sees the id assigned here once
    // the raise starts.
    third = e.Subscribe([&] { calls.push_back(3); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    e.Raise();
    // The second raise adds yet another handler that pushes 4, but it too has to wait, so the list
    // holds a single 4.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
}

TEST(EventTest, PlainRaiseStopsAtAFailure) {
    Event<> e;
    int after = 0;
    e.Subscribe([] { throw std::runtime_error("boom"); });
    e.Subscribe([&] { ++after; });
    EXPECT_THROW(e.Raise(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST(EventTest, SafeRaiseRunsAllThenReportsEveryFailure) {
    Event<int> e;
    int ran = 0;
    e.Subscribe([&](int) {
        ++ran;
        throw std::runtime_error("first");
    });
    e.Subscribe([&](int) { ++ran; });
    e.Subscribe([&](int) {
        ++ran;
        throw InvalidOperationException("second");
    });
    try {
        e.SafeRaise(3);
        FAIL() << "expected an aggregate";
    } catch (const AggregateException& agg) {
        ASSERT_EQ(agg.InnerExceptions().size(), 2u);
        EXPECT_EQ(AggregateException::MessageOf(agg.InnerExceptions()[0]), "first");
        EXPECT_EQ(AggregateException::MessageOf(agg.InnerExceptions()[1]), "second");
        EXPECT_STREQ(agg.what(), "One or more errors occurred. (first) (second)");
    }
    EXPECT_EQ(ran, 3);
}

TEST(EventTest, EventMayBeDestroyedByItsOwnHandler) {
    auto e = std::make_unique<Event<>>();
    int later = 0;
    // Resetting the pointer destroys the Event while Raise is still going through the handlers, so
    // Raise can't rely on the Event's own members after a handler returns.
    e->Subscribe([&] { e.reset(); });
    e->Subscribe([&] { ++later; });
    e->Raise();
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(later, 1); // still registered; the state outlives the raise
}

TEST(EventTest, CopiesStartEmptyAndScopedSubscriptionsLeave) {
    Event<> e;
    int n = 0;
    {
        ScopedSubscription s(e, e.Subscribe([&] { ++n; }));
        Event<> copy = e;
        EXPECT_FALSE(copy.HasHandlers());
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(n, 1);
    EventList<int> clicks;
    HandlerId id = clicks.AddListener([&](int v) { n += v; });
    clicks.Invoke(10);
    clicks.RemoveListener(id);
    clicks.Invoke(10);
    // The scoped handler added 1 and the first Invoke added 10; the second Invoke finds no
    // listener, which leaves 11.
    EXPECT_EQ(n, 11);
}

// A subscriber that outlives its event (a static proxy and the static hubs at process exit, in either order).
TEST(EventTest, RemoversAndScopedSubscriptionsMayOutliveTheirEvent) {
    int n = 0;
    std::function<void()> remove;
    ScopedSubscription scoped;
    {
        auto e = std::make_unique<Event<>>();
        remove = e->Remover(e->Subscribe([&] { n += 1; }));
        scoped = ScopedSubscription(*e, e->Subscribe([&] { n += 10; }));
        e->Raise();
        EXPECT_EQ(n, 11);
        remove();
        e->Raise();
        // The first raise gave 1 + 10 = 11; with the first handler removed, the second adds 10
        // more.
        EXPECT_EQ(n, 21);
        remove(); // twice: nothing
        EXPECT_EQ(e->Count(), 1u);
    }
    // The event is gone: removing touches nothing of it (the sanitizer build would see any touch).
    remove();
    scoped.Reset();
    EXPECT_EQ(n, 21);
}
