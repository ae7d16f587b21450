// Replies that never end or are far too large: refused at the size limit with a clear failure, and the log keeps
// only a few KiB of any reply.
#include "RestFixture.h"

#include "engine/net/WebRequest.h"

namespace pool::testing {
namespace {

using Reply = Api::Response<Api::UserDataModel>;

class ReplyLimitTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
    }
};

TEST_F(ReplyLimitTest, AReplyPastTheLimitFailsClearlyAndTheLogKeepsAFewKiB) {
    const nlohmann::json base = {{"path", "/v1/api/app/auth"}, {"times", 1}};
    struct Case {
        const char* name;
        nlohmann::json script;
    } cases[] = {
        {"50 MiB with its length", {{"bodyBytes", 50 << 20}}},
        {"50 MiB chunked", {{"bodyBytes", 50 << 20}, {"chunked", true}}},
        {"endless", {{"endless", true}}},
        {"50 MiB error page", {{"bodyBytes", 50 << 20}, {"status", 500}, {"chunked", true}}},
    };
    for (const Case& c : cases) {
        nlohmann::json script = base;
        script.update(c.script);
        Server().Script(script);
        engine::LogCapture log;
        Reply r = Call<Reply>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
        EXPECT_EQ(r.code, 600) << c.name;
        EXPECT_EQ(r.error.value_or(std::vector<std::string>{}), std::vector<std::string>{"response_too_large"})
            << c.name;
        EXPECT_EQ(r.message, "Reply too large (over 8388608 bytes)") << c.name;
        EXPECT_FALSE(r.Body().has_value()) << c.name;
        for (const auto& line : log.Lines()) {
            EXPECT_LE(line.text.size(), 16u << 10) << c.name << ": " << line.text.substr(0, 200);
        }
    }
    // A reply at the limit is read (and logged cut short).
    const std::string filler(engine::net::WebRequest::kDefaultMaxBodyBytes - 100, 'a');
    Server().Script({{"path", "/v1/api/app/game/leaderboard"},
                     {"times", 1},
                     {"body", R"({"code":200,"message":")" + filler + R"(","data":{"top":[]}})"}});
    engine::LogCapture log;
    auto board = Call<Api::Response<Api::LeaderboardDataModel>>([](auto cb) { Api::APIHandler::GetLeaderboard(cb); });
    EXPECT_EQ(board.code, 200);
    EXPECT_TRUE(board.Body().has_value());
    for (const auto& line : log.Lines()) {
        EXPECT_LE(line.text.size(), 16u << 10) << line.text.substr(0, 200);
    }
}

} // namespace
} // namespace pool::testing
