// The match request queue against the stand-in server: spacing, duplicates, time-outs and retries on the test
// clock, what left as the server saw it.
#include "ConnectedClient.h"

#include "engine/core/Log.h"
#include "net/socket/SocketRequestManager.h"

#include <gtest/gtest.h>

namespace {

using net::socketio::Json;
using net::socketio::SocketManager;

class SocketRequestManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = pooltest::ConnectClient(loop, server, "player-1");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null client.
        ASSERT_TRUE(manager);
        queue = std::make_unique<SocketRequestManager>(*manager);
    }

    // Everything emitted before this call has reached the server when it returns.
    void Sync() { ASSERT_TRUE(pooltest::SyncWithServer(loop, manager->Root())); }

    // The "match" actions the server received, in order.
    std::vector<std::string> Received() {
        std::vector<std::string> out;
        for (const auto& r : server.Records("event", "match")) {
            out.push_back(r["args"][0]["action"].get<std::string>());
        }
        return out;
    }

    static Json Request(const std::string& action) { return Json{{"action", action}, {"data", Json::object()}}; }

    // Turns a task's failure into text that begins with the kind of exception, so one comparison
    // checks both the type and the message. A task that is still running and one that succeeded
    // both give "not failed".
    static std::string Failure(const engine::Task<Json>& task) {
        if (!task.IsFaulted()) {
            return "not failed";
        }
        try {
            std::rethrow_exception(task.Exception());
        } catch (const engine::TimeoutException& e) {
            return std::string("timeout: ") + e.what();
        } catch (const SocketRequestDroppedException& e) {
            return std::string("dropped: ") + e.what();
        } catch (const std::exception& e) {
            return std::string("other: ") + e.what();
        }
    }

    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;
    std::unique_ptr<SocketManager> manager;
    // Declared after the client it holds on to, so it is destroyed before it.
    std::unique_ptr<SocketRequestManager> queue;
};

TEST_F(SocketRequestManagerTest, ThreeKeylessRequestsLeaveTwoAndAHalfSecondsApartInOrder) {
    auto a = queue->EmitAsync<Json>("match", Request("A"));
    auto b = queue->EmitAsync<Json>("match", Request("B"));
    auto c = queue->EmitAsync<Json>("match", Request("C"));
    // Queued requests leave on a frame and not inside EmitAsync. This one runs without moving the
    // clock, so the first request goes out at time 0.
    loop.Advance(0.0);
    Sync();
    EXPECT_EQ(Received(), std::vector<std::string>{"A"});
    // Brackets each departure to the millisecond. The steps add up to 2.499, 2.5, 4.999 and 5.0 s,
    // so B leaves at 2.5 s and C at 5.0 s, and neither a moment earlier.
    for (const auto& [step, expected] : {std::pair{2.499, 1u}, {0.001, 2u}, {2.499, 2u}, {0.001, 3u}}) {
        loop.Advance(step);
        Sync();
        EXPECT_EQ(Received().size(), expected) << "after " << step;
    }
    EXPECT_EQ(Received(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_TRUE(loop.PumpUntil([&] { return c.IsCompleted(); }));
    EXPECT_EQ(a.Result()["ack"], true);
    EXPECT_EQ(b.Result()["ack"], true);
    EXPECT_EQ(c.Result()["ack"], true);
    // The queue counts as busy through the pause that follows its last request, so that pause has
    // to pass as well.
    loop.Advance(2.5);
    EXPECT_FALSE(queue->IsProcessing());
}

TEST_F(SocketRequestManagerTest, ADuplicateKeyIsBlockedAndItsCallerToldAtOnce) {
    engine::LogCapture log;
    auto first = queue->EmitAsync<Json>("match", Request("PLAY"), "move_7");
    // No frame has run since the first call, so its key is still taken.
    auto second = queue->EmitAsync<Json>("match", Request("PLAY"), "move_7");
    EXPECT_TRUE(log.Contains("Duplicate socket request blocked move_7"));
    // The refusal is complete on return, before any frame, so the caller is not left to wait for a
    // time-out.
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(Failure(second), "dropped: Duplicate socket request blocked move_7");
    ASSERT_TRUE(loop.PumpUntil([&] { return first.IsCompleted(); }));
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    // Had the duplicate been queued after all, it would leave after this pause and make the count
    // 2.
    loop.Advance(2.5);
    Sync();
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(SocketRequestManagerTest, TheKeyIsFreeOnceTheEmitLeftEvenWithTheAcknowledgementOutstanding) {
    server.Post("rule", {{"event", "match"}, {"mode", "drop"}, {"count", 1}});
    engine::LogCapture log;
    auto first = queue->EmitAsync<Json>("match", Request("PLAY"), "move_7");
    // Pumps the loop until the emit has reached the server. The key is released at that point,
    // while the answer to it has been dropped.
    Sync();
    EXPECT_FALSE(first.IsCompleted()); // no acknowledgement yet
    EXPECT_FALSE(queue->IsActive("move_7"));
    auto again = queue->EmitAsync<Json>("match", Request("PLAY"), "move_7");
    EXPECT_FALSE(log.Contains("Duplicate socket request blocked"));
    // Serves two ends: the second request leaves at 2.5 s, and the first passes its 2 s limit on
    // the way. Both carry the same key, yet one fails and the other succeeds.
    loop.Advance(2.5);
    Sync();
    EXPECT_EQ(Received().size(), 2u);
    ASSERT_TRUE(loop.PumpUntil([&] { return again.IsCompleted(); }));
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(Failure(first), "timeout: Socket timeout");
}

TEST_F(SocketRequestManagerTest, AnAcknowledgementAfterTheTimeOutFindsTheCallerFailedAndChangesNothing) {
    // The 300 ms are real time while the time-out runs on the test clock, so the clock can be
    // moved past 2 s before the answer arrives.
    server.Post("rule", {{"event", "match"}, {"mode", "delay"}, {"delayMs", 300}, {"count", 1}});
    auto request = queue->EmitAsync<Json>("match", Request("READY"), "ready_nomatch");
    Sync();
    loop.Advance(1.999);
    EXPECT_FALSE(request.IsCompleted());
    loop.Advance(0.001);
    EXPECT_EQ(Failure(request), "timeout: Socket timeout");
    ASSERT_TRUE(loop.PumpUntil([&] { return server.Records("ack", "match").size() == 1; }));
    // A round trip made after the late acknowledgement was sent, so the client has received it by
    // the time the result is looked at again.
    Sync();
    EXPECT_EQ(Failure(request), "timeout: Socket timeout");
}

TEST_F(SocketRequestManagerTest, AnEmitThatAlwaysFailsIsTriedFourTimesWithItsPausesThenItsCallerIsTold) {
    engine::LogCapture log;
    // Counts attempts through their error lines, since an emit that throws leaves no trace on the
    // server.
    auto errors = [&] {
        int n = 0;
        for (const auto& line : log.Texts(engine::LogLevel::Error)) {
            n += line.rfind("Socket request error ", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // The socket client refuses binary data: every attempt throws.
    Json payload = {{"action", "PLAY"}, {"data", Json::binary({1, 2, 3})}};
    auto request = queue->EmitAsync<Json>("match", payload, "move_3");
    EXPECT_EQ(errors(), 0); // it leaves on the next frame
    loop.Advance(0.0);
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Socket request error Binary data cannot be sent: binary attachments are not supported."));
    EXPECT_TRUE(log.Contains("Retry 1"));
    // Each retry waits 200, 400, 600 ms and then the 2.5 s after the attempt: attempts at 0, 2.7, 5.6 and 8.7 s.
    for (const auto& [pause, attempt] : {std::pair{0.2, 2}, {0.4, 3}, {0.6, 4}}) {
        // The retry pause is stepped through on its own because the 2.5 s spacing begins only once
        // it has ended. The next two steps then stop one millisecond before the attempt and land
        // on it.
        loop.Advance(pause);
        loop.Advance(2.499);
        EXPECT_EQ(errors(), attempt - 1) << "before attempt " << attempt;
        loop.Advance(0.001);
        EXPECT_EQ(errors(), attempt) << "attempt " << attempt;
    }
    EXPECT_TRUE(log.Contains("Retry 2"));
    EXPECT_TRUE(log.Contains("Retry 3"));
    // The fourth attempt is the last, so it announces no further retry; the caller's task fails
    // instead, with the last error in its message.
    EXPECT_FALSE(log.Contains("Retry 4"));
    EXPECT_EQ(Failure(request), "dropped: Socket request dropped after 4 failed attempts: Binary data cannot be sent: "
                                "binary attachments are not supported.");
    // Long enough for another pause and spacing, so a fifth attempt would show.
    loop.Advance(10.0);
    EXPECT_EQ(errors(), 4);
    EXPECT_TRUE(Received().empty());
}

TEST_F(SocketRequestManagerTest, ARetriedRequestGoesBehindTheOnesQueuedMeanwhile) {
    engine::LogCapture log;
    auto failing = queue->EmitAsync<Json>("match", Json{{"action", "X"}, {"data", Json::binary({0})}});
    auto later = queue->EmitAsync<Json>("match", Request("Y"));
    loop.Advance(0.0); // X fails
    loop.Advance(0.2); // the retry pause: X goes back behind Y
    // Reaches 2.7 s, when the next turn comes. Y takes it because X joined the end of the queue at
    // 0.2 s.
    loop.Advance(2.5);
    Sync();
    EXPECT_EQ(Received(), std::vector<std::string>{"Y"});
    loop.Advance(2.5); // X again, failing again
    EXPECT_TRUE(log.Contains("Retry 2"));
    ASSERT_TRUE(loop.PumpUntil([&] { return later.IsCompleted(); }));
    EXPECT_TRUE(later.IsCompletedSuccessfully());
    // Two of its four attempts are used up, so its caller is not told anything yet.
    EXPECT_FALSE(failing.IsCompleted());
}

TEST_F(SocketRequestManagerTest, TheAcknowledgementIsReadAsTheCallersType) {
    // A caller's own type. The macro names the fields that are read from the acknowledgement.
    struct Reply {
        bool ack = false;
        std::string error;
        POOL_JSON_FIELDS(ack, error)
    };
    server.Post("rule", {{"event", "match"}, {"mode", "reply"}, {"reply", {{{"ack", true}, {"error", "late"}}}}});
    auto typed = queue->EmitAsync<Reply>("match", Request("PLAY"));
    ASSERT_TRUE(loop.PumpUntil([&] { return typed.IsCompleted(); }));
    EXPECT_TRUE(typed.Result().ack);
    EXPECT_EQ(typed.Result().error, "late");

    server.Post("rule", {{"event", "match"}, {"mode", "reply"}, {"reply", {{{"ack", "yes"}}}}});
    // Lets the spacing after the first request run out, so the next one can leave without the
    // clock moving again.
    loop.Advance(2.5);
    auto unreadable = queue->EmitAsync<Reply>("match", Request("PLAY"));
    ASSERT_TRUE(loop.PumpUntil([&] { return unreadable.IsCompleted(); }));
    // A string where the type has a boolean fails the task. The caller does not get an object with
    // its default values, which would look like a refusal by the server.
    EXPECT_TRUE(unreadable.IsFaulted());
}

TEST_F(SocketRequestManagerTest, ClosingTheQueueTellsTheCallersStillWaitingInIt) {
    auto sent = queue->EmitAsync<Json>("match", Request("A"));
    auto waiting = queue->EmitAsync<Json>("match", Request("B"));
    loop.Advance(0.0); // A leaves, B waits its turn
    // Destroys the queue with A on its way and B still inside. B's task must be failed here, as
    // nothing would ever complete it later.
    queue.reset();
    EXPECT_EQ(Failure(waiting), "dropped: The socket request queue was closed");
    // A was already handed to the client, which outlives the queue, so its acknowledgement still
    // completes the task after the queue is gone.
    ASSERT_TRUE(loop.PumpUntil([&] { return sent.IsCompleted(); }));
    EXPECT_TRUE(sent.IsCompletedSuccessfully());
}

} // namespace
