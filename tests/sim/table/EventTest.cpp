/*
 * Checks that an event calls its handlers in subscription order, does nothing without any, and
 * tolerates handlers that change the list while it is being raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/table/Event.h"

namespace {

TEST(Event, RaisesInSubscriptionOrder) {
    sim::Event<int> e;
    std::vector<int> calls;
    e.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    e.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    EXPECT_TRUE(e.HasHandlers());
    e.Raise(4);
    EXPECT_EQ(calls, (std::vector<int>{41, 42}));
}

TEST(Event, RaiseWithoutHandlersDoesNothing) {
    sim::Event<> e;
    EXPECT_FALSE(e.HasHandlers());
    e.Raise();
}

TEST(Event, UnsubscribeDuringRaise) {
    sim::Event<> e;
    std::vector<int> calls;
    sim::Event<>::Token second = 0;
    sim::Event<>::Token first = 0;
    first = e.Subscribe([&] {
        calls.push_back(1);
        // The closure goes on using its captures after removing itself, so the event must keep a
        // running handler alive. A handler added during a raise waits for the next one.
        e.Unsubscribe(first);  // itself
        e.Unsubscribe(second); // a later one: not called in this raise
        e.Subscribe([&] { calls.push_back(4); });
    });
    second = e.Subscribe([&] { calls.push_back(2); });
    e.Subscribe([&] { calls.push_back(3); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

} // namespace
