/*
 * Drives the shot sender without a server or real waiting. A recording service stores every shot
 * with its callback, the test answers by calling that callback, and RunFor lets the sender's
 * pauses pass. What the sender makes of an answer arrives through its three events, which the
 * fixture gathers as accepted matches, toasts and a count of hard syncs. Resends land in the same
 * list as first sends, so the list's length shows whether a retry took place.
 */
#include "match/view/ShotSender.h"
#include "tests/match/support/MatchTestEnv.h"

#include "match/modes/IShotSyncService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace match::testing {
namespace {

// Records each shot with its callback; the test answers.
class RecordingSync final : public IShotSyncService {
public:
    struct Sent {
        GameSockets::PoolShot shot;
        // Kept after use, so a test can answer late, answer twice, or answer when the sender is
        // already gone.
        AckCallback callback;
        bool isBot;
    };
    std::vector<Sent> sent;
    void SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) override {
        sent.push_back({shot, std::move(callback), isBotMove});
    }
    void RequestState(MatchRootCallback) override {}
};

Acknowledgement Ack(bool ack, const char* error, bool forceRetry = false) {
    Acknowledgement a = Acknowledgement::object();
    a["ack"] = ack;
    // A null pointer gives a JSON null and "" an empty string; the sender has to take both as no
    // error when ack is true.
    a["error"] = error ? Acknowledgement(error) : Acknowledgement();
    GameSockets::MatchRoot data;
    // The retry flag travels inside the match data, not beside ack and error.
    data.forceRetry = forceRetry;
    data.state.emplace();
    data.state->shotNumber = 7;
    a["data"] = pool::json::ToJson(data);
    return a;
}

class ShotSenderTest : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        sender = std::make_unique<ShotSender>(sync);
        sender->OnShotAcknowledged.Subscribe([this](const MatchRootPtr& r) { acks.push_back(r); });
        sender->OnShotError.Subscribe([this](const std::string& t) { toasts.push_back(t); });
        sender->OnHardSyncRequired.Subscribe([this] { ++hardSyncs; });
        shot.shotNumber = 7;
        shot.cueBallX = 123;
    }
    // The index counts resends too: after one retry, 1 is the repeated shot. An index not yet sent
    // throws and fails the test.
    void Answer(std::size_t i, const Acknowledgement& a) { sync.sent.at(i).callback(a); }

    // Declared before the sender, so it is built first and destroyed after it.
    RecordingSync sync;
    std::unique_ptr<ShotSender> sender;
    GameSockets::PoolShot shot;
    std::vector<MatchRootPtr> acks;
    std::vector<std::string> toasts;
    int hardSyncs = 0;
};

TEST_F(ShotSenderTest, AnAcceptedShotCarriesItsMatchOn) {
    sender->SendShot(shot, true);
    ASSERT_EQ(sync.sent.size(), 1u);
    EXPECT_EQ(sync.sent[0].shot, shot);
    EXPECT_TRUE(sync.sent[0].isBot);
    Answer(0, Ack(true, nullptr));
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]->state->shotNumber, 7);
    Answer(0, Ack(true, "")); // an empty error is accepted too
    EXPECT_EQ(acks.size(), 2u);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(ShotSenderTest, RefusalsAreToldAndResynchronisedAfterAPause) {
    struct Case {
        const char* error;
        bool forceRetry;
        const char* toast; // none when null
    };
    const Case cases[] = {
        {"err_socket_match_userIsNotOnMatch", false, "User not on match"},
        {"err_socket_match_userIsNotOnMatch", true, "User not on match"}, // always told
        {"err_game_match_moveIsNotValid", false, "Invalid Move"},
        {"ERR_GAME_MATCH_MOVEISNOTVALID", false, "Invalid Move"},       // ordinal, ignoring case
        {"err_game_match_moveIsNotValid", true, nullptr},               // a planned retry
        {"err_game_somethingElse", false, "Unkonwn Error"},
        {"", false, "Unkonwn Error"},                                   // refused without a reason
        {"err_game_somethingElse", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.error << (c.forceRetry ? " (retry)" : ""));
        toasts.clear();
        hardSyncs = 0;
        sync.sent.clear();
        sender->SendShot(shot, false);
        // Only the empty error comes with ack false. The others carry ack true, which shows that
        // an error text alone is enough to refuse a shot.
        Answer(0, Ack(std::string(c.error).empty() ? false : true, c.error, c.forceRetry));
        EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("[ShotSender] Error: ") + c.error));
        // 0.95 s and then 1.05 s in total bracket the one-second pause before the hard sync.
        RunFor(0.95);
        EXPECT_EQ(hardSyncs, 0);
        RunFor(0.1);
        EXPECT_EQ(hardSyncs, 1);
        EXPECT_EQ(sync.sent.size(), 1u) << "no resend";
        EXPECT_TRUE(acks.empty());
    }
}

TEST_F(ShotSenderTest, ARateLimitIsRetriedOnceThenResynchronised) {
    sender->SendShot(shot, true);
    Answer(0, Ack(true, "err_socket_match_rateLimitExceeded"));
    EXPECT_EQ(toasts, std::vector<std::string>{"Rate Limit - Retrying..."});
    RunFor(1.45);
    EXPECT_EQ(sync.sent.size(), 1u);
    RunFor(0.1);
    ASSERT_EQ(sync.sent.size(), 2u) << "the same shot again after 1.5 s";
    EXPECT_EQ(sync.sent[1].shot, shot);
    EXPECT_TRUE(sync.sent[1].isBot);
    EXPECT_EQ(sender->RetryCount(), 1);

    Answer(1, Ack(true, "err_socket_match_rateLimitExceeded"));
    EXPECT_EQ(toasts.size(), 2u);
    // The hard sync after a rate limit waits the same 1.5 s as the resend did, not the one second
    // of other refusals.
    RunFor(1.45);
    EXPECT_EQ(hardSyncs, 0);
    RunFor(0.1);
    EXPECT_EQ(hardSyncs, 1) << "the second limit in a row goes to the hard sync";
    EXPECT_EQ(sync.sent.size(), 2u);
}

TEST_F(ShotSenderTest, AnAcceptedResendAllowsTheNextRetry) {
    sender->SendShot(shot, false);
    Answer(0, Ack(true, "err_socket_match_rateLimitExceeded"));
    RunFor(1.6);
    ASSERT_EQ(sync.sent.size(), 2u);
    Answer(1, Ack(true, nullptr));
    // Acceptance clears the count. If it stayed at 1, the next limit would go to a hard sync and
    // the sends would stop at three instead of four.
    EXPECT_EQ(sender->RetryCount(), 0);
    sender->SendShot(shot, false);
    Answer(2, Ack(true, "err_socket_match_rateLimitExceeded"));
    RunFor(1.6);
    EXPECT_EQ(sync.sent.size(), 4u);
    EXPECT_EQ(hardSyncs, 0);
}

TEST_F(ShotSenderTest, NoAcknowledgementChangesNothing) {
    sender->SendShot(shot, false);
    Answer(0, Acknowledgement());
    // Longer than both the 1 s and the 1.5 s pause, so a resend or hard sync started by the null
    // answer would have shown.
    RunFor(3.0);
    EXPECT_TRUE(acks.empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(hardSyncs, 0);
    EXPECT_EQ(sync.sent.size(), 1u);
}

TEST_F(ShotSenderTest, AnUnreadableAcknowledgementIsAnUnknownError) {
    sender->SendShot(shot, false);
    // Both fields have the wrong type, and the log names ack. The answer is then handled as a
    // refusal, with a toast and a hard sync after one second.
    Answer(0, Acknowledgement::parse(R"({"ack": "yes", "error": 3})"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ShotSender] Unreadable acknowledgement: ack: expected"));
    EXPECT_EQ(toasts, std::vector<std::string>{"Unkonwn Error"});
    RunFor(1.1);
    EXPECT_EQ(hardSyncs, 1);
}

TEST_F(ShotSenderTest, AnswersAndPausesEndWithTheSender) {
    sender->SendShot(shot, false);
    sender->SendShot(shot, false);
    Answer(0, Ack(true, "err_game_match_moveIsNotValid"));
    // Two things outlive the sender here: the pause begun by the first answer and the callback
    // still stored for the second shot. Neither may raise an event or touch the destroyed object.
    sender.reset(); // a new set-up replaces the sender while its pause runs and an answer is out
    Answer(1, Ack(true, nullptr));
    RunFor(2.0);
    EXPECT_EQ(hardSyncs, 0);
    EXPECT_TRUE(acks.empty());
}

} // namespace
} // namespace match::testing
