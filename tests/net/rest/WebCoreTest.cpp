#include "RestFixture.h"

#include "base/StaticResets.h"
#include "engine/core/Time.h"
#include "net/http/ResponseExtensions.h"

#include <algorithm>

namespace pool::testing {
namespace {

using Reply = Api::Response<Api::UserDataModel>;

class WebCoreTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
    }
    Reply Profile() {
        return Call<Reply>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
    }
};

// The test programs reset these after every test: a missing one lets state, or a kept-alive connection, reach the
// next test.
TEST(StaticResets, EveryFacadeOfTheRestLayerIsResetAfterEachTest) {
    const std::vector<std::string> names = base::StaticResets::Names();
    for (const char* facade : {"WebCore", "APIHandler", "APIListener", "Authenticator", "NetworkInitializer",
                               "SessionCookies", "Economy", "engine::net::WebRequest connections",
                               "engine::Paths", "engine::Time", "engine::MainThread", "engine::Settings"}) {
        // Exactly one is required, so a reset registered twice fails just as a missing one does.
        EXPECT_EQ(std::count(names.begin(), names.end(), facade), 1) << facade;
    }
}

// A readable error body decides the code itself: HTTP 400 carrying 104 gives 104. An unreadable
// one gives 700 with the HTTP reason as its message, a 2xx body that does not fit the model gives
// 701, and no answer at all gives 600. None of these replies keeps raw JSON, and the date stays at
// its default.
TEST_F(WebCoreTest, FailuresBecomeTheirEnvelopes) {
    struct Case {
        const char* name;
        nlohmann::json script;
        int code;
        std::vector<std::string> error;
        std::string message;
    } cases[] = {
        {"2xx empty", {{"status", 200}, {"body", ""}}, 701, {"failed_to_deserialize"}, "Failed to deserialize Response`1"},
        {"2xx not JSON", {{"status", 200}, {"body", "<html>ok</html>"}}, 701, {"failed_to_deserialize"},
         "Failed to deserialize Response`1"},
        {"2xx number then NUL", {{"status", 200}, {"bodyBase64", "MTIzAA=="}}, 701, {"failed_to_deserialize"},
         "Failed to deserialize Response`1"},
        {"2xx data of the wrong shape", {{"status", 200}, {"body", R"({"code":200,"data":{"user":5}})"}}, 701,
         {"failed_to_deserialize"}, "Failed to deserialize Response`1"},
        {"4xx envelope", {{"status", 400}, {"body", R"({"code":104,"message":"Invalid","error":["err_x"]})"}}, 104,
         {"err_x"}, "Invalid"},
        {"4xx envelope without message", {{"status", 400}, {"body", R"({"code":104,"error":null})"}}, 104, {},
         "HTTP error"},
        {"5xx HTML", {{"status", 502}, {"reason", "Bad Gateway"}, {"body", "<html>down</html>"}}, 700,
         {"failed_to_deserialize_error"}, "Bad Gateway"},
        // libcurl retries once on a fresh connection when a kept-alive one closes unanswered.
        {"dropped", {{"drop", true}, {"repeat", true}}, 600, {"server_no_response"}, ""},
    };
    for (const auto& c : cases) {
        nlohmann::json script = c.script;
        script["path"] = "/v1/api/app/auth";
        // The dropped case is scripted three times because the retry would otherwise find the
        // script used up and get a normal answer. It is the last row, so scripts left over cannot
        // reach another case.
        script["times"] = script.contains("repeat") ? 3 : 1;
        Server().Script(script);
        Reply r = Profile();
        EXPECT_EQ(r.code, c.code) << c.name;
        // Only the row whose body has a null error skips this comparison. Likewise, an empty
        // expected message below means that the message is not compared.
        if (c.code != 104 || !c.error.empty()) {
            EXPECT_EQ(r.error.value_or(std::vector<std::string>{}), c.error) << c.name;
        }
        if (!c.message.empty()) {
            EXPECT_EQ(r.message, c.message) << c.name;
        }
        EXPECT_FALSE(r.Body().has_value()) << c.name;
        EXPECT_TRUE(r.rawJSON.empty()) << c.name;
        EXPECT_EQ(r.date, "0001-01-01T00:00:00") << c.name;
    }
}

TEST_F(WebCoreTest, ServerDownIsASocketFailure) {
    StandInServer other;
    std::string base = other.BaseUrl();
    // Stopping a server that was just listening leaves an address where nothing answers, so the
    // connection is refused at once instead of running into a timeout.
    other.Stop();
    // SetUp has already initialised both facades against the shared server, so both are reset
    // before they are given the other address.
    WebCore::Reset();
    Api::APIHandler::Reset();
    ASSERT_TRUE(Api::APIHandler::Initialize(base, "dev-1", "1.0.6", initializer));
    WebCore::rateLimitTime = 0;
    Reply r = Profile();
    EXPECT_EQ(r.code, 600);
    EXPECT_EQ(r.error, std::vector<std::string>{"request_aborted"});
    EXPECT_EQ(r.message, "SocketException (111): Connection refused");
    EXPECT_TRUE(Kavo::Core::ResponseExtensions::IsRetryable(&r));
}

TEST_F(WebCoreTest, NoReachabilitySendsNothing) {
    platform.reachability = engine::NetworkReachability::NotReachable;
    engine::LogCapture log;
    Reply r = Profile();
    EXPECT_EQ(r.code, 600);
    EXPECT_EQ(r.error, std::vector<std::string>{"no_internet"});
    EXPECT_EQ(r.message, "No internet connection");
    EXPECT_TRUE(log.Contains("No internet connection detected before request."));
    EXPECT_TRUE(Server().Requests().empty());
}

TEST_F(WebCoreTest, SlowServerPastTheLimitTimesOut) {
    // The server holds its answer for 2000 ms, far beyond the 300 ms set here, so the request
    // gives up long before the answer is due.
    WebCore::SetTimeouts(2000, 300);
    Server().Script({{"path", "/v1/api/app/auth"}, {"times", 1}, {"delayMs", 2000}, {"pass", true}});
    Reply r = Profile();
    EXPECT_EQ(r.code, 600);
    EXPECT_EQ(r.error, std::vector<std::string>{"connection_timeout"});
    EXPECT_EQ(r.message, "ConnectionTimedOut");
}

TEST_F(WebCoreTest, ExpiredSignInRaisesTheEventAndStillAnswers) {
    int expired = 0;
    WebCore::OnTokenExpired.Subscribe([&] { ++expired; });
    // HTTP 401 with the envelope: the event, then the handler with the 401 reply.
    Reply a = Profile();
    EXPECT_EQ(a.code, 401);
    EXPECT_EQ(expired, 1);
    // 2xx carrying 401: the event, and the caller is answered instead of left waiting.
    Server().Script({{"path", "/v1/api/app/auth"},
                     {"times", 1},
                     {"status", 200},
                     {"body", R"({"code":401,"status":"NOT_AUTHENTICATED","message":"expired","error":[]})"}});
    Reply b = Profile();
    EXPECT_EQ(b.code, 401);
    // A 2xx reply keeps its raw body even when the envelope says 401, unlike the replies in the
    // failure table. Ten characters reach exactly to the first two digits of the code.
    EXPECT_EQ(b.rawJSON.substr(0, 10), R"({"code":40)");
    EXPECT_EQ(expired, 2);
}

TEST_F(WebCoreTest, AHandlerThatThrowsIsCalledOnce) {
    int calls = 0;
    engine::LogCapture log;
    // The listener and the caller's callback are separate receivers of one reply, so each half of
    // this test makes just one of them throw.
    Api::APIListener::OnSettingsVersionReceived.Subscribe([](const auto*) { throw std::runtime_error("boom"); });
    Api::APIHandler::GetSettingsVersion([&](const auto&) { ++calls; });
    EXPECT_TRUE(RunUntil([&] { return log.Contains(engine::LogLevel::Error, "boom"); }));
    RunFor(0.1);
    EXPECT_EQ(calls, 1); // the listener's failure is logged; the caller still hears of its reply
    Api::APIListener::OnSettingsVersionReceived.Clear();
    calls = 0;
    Api::APIHandler::GetSettingsVersion([&](const Api::Response<net::SettingsVersionModel>&) {
        // Counting before the throw means that a second delivery, for instance a failure reply
        // sent because the callback threw, would raise the count to 2.
        ++calls;
        throw std::runtime_error("callback failed");
    });
    EXPECT_TRUE(RunUntil([&] { return calls > 0; }));
    RunFor(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(WebCoreTest, ARequestBeforeInitialisationIsAnsweredWithAFailure) {
    // Only WebCore is reset here. The API facade stays initialised and still passes the request
    // on, so the refusal comes from the layer below it.
    WebCore::Reset();
    engine::LogCapture log;
    Reply r = Profile();
    EXPECT_EQ(r.code, 600);
    EXPECT_EQ(r.error, std::vector<std::string>{"not_initialized"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "You must initialize KavoNetwork first"));
    EXPECT_TRUE(Server().Requests().empty());
}

TEST_F(WebCoreTest, ABurstOfThreeLeavesOneSecondApartOnTheGameClock) {
    // The fixture turns spacing off, so it is switched on here before the burst is queued.
    WebCore::rateLimitTime = 1.0f;
    engine::LogCapture log;
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        Api::APIHandler::GetSettingsVersion([&](const auto&) { ++done; });
    }
    // Frames of exact length: the game time at which each request leaves does not depend on how loaded the
    // machine is. A request leaves in the frame that logs its curl line.
    constexpr double frame = 0.05;
    std::vector<double> sentAt;
    // Counts all request lines logged so far and stamps the new ones with the current game time.
    // It has to run after every frame, or a request would get the time of a later frame.
    auto record = [&] {
        size_t sent = 0;
        for (const auto& text : log.Texts(engine::LogLevel::Info)) {
            sent += text.rfind("curl -X Get ", 0) == 0 ? 1 : 0;
        }
        while (sentAt.size() < sent) {
            sentAt.push_back(engine::Time::GameTime());
        }
    };
    record(); // the first may leave at once
    // At most 100 frames of 0.05 s make 5 s of game time, ample for a burst that needs about 2 s,
    // and the loop still ends if a request never leaves.
    for (int i = 0; i < 100 && sentAt.size() < 3; ++i) {
        app.Step(frame);
        record();
    }
    ASSERT_EQ(sentAt.size(), 3u);
    // A request can leave only on a frame, so a gap may exceed the second by up to one frame: 1.00
    // to 1.05 s, with 1e-4 for rounding.
    EXPECT_GE(sentAt[1] - sentAt[0], 1.0 - 1e-4);
    EXPECT_LE(sentAt[1] - sentAt[0], 1.0 + frame + 1e-4);
    // Measured from the first request, so lateness may not add up: the third must leave by 2.05 s,
    // not 2.10 s.
    EXPECT_GE(sentAt[2] - sentAt[0], 2.0 - 1e-4);
    EXPECT_LE(sentAt[2] - sentAt[0], 2.0 + frame + 1e-4);
    // The replies come over a real connection, so this wait runs on the wall clock and not in
    // fixed frames.
    ASSERT_TRUE(RunUntil([&] { return done == 3; }, 10));
    EXPECT_EQ(Server().Requests().size(), 3u);
    // The count rises once for the whole burst, although two of its three requests had to wait.
    EXPECT_EQ(WebCore::rateLimitExceededCount, 1);
}

TEST_F(WebCoreTest, FixedHeadersGoOutInOrderOnEveryRequest) {
    Profile();
    auto req = LastRequest();
    std::vector<std::string> seen;
    const auto& h = req["headers"];
    for (size_t i = 0; i + 1 < h.size(); i += 2) {
        std::string n = h[i];
        // Headers outside this list are ignored, and those in it must match in exact spelling.
        // They are collected as the server received them, so the comparison below also fixes their
        // order.
        for (const char* want : {"Accept", "Content-Type", "device-uuid", "language", "appVersion", "firebase-token"}) {
            if (n == want) {
                seen.push_back(n + ": " + std::string(h[i + 1]));
            }
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Accept: application/json", "Content-Type: application/json",
                                              "device-uuid: dev-1", "language: Persian", "appVersion: 1.0.6",
                                              "firebase-token: dev-1"}));
    // Nobody has signed in, so no authorization header is expected.
    EXPECT_EQ(Header(req, "Authorization"), "");
}

TEST(ResponseEnvelope, StatusNamesRetriesAndDescriptions) {
    struct Case {
        int code;
        std::string name;
        bool retryable;
    } cases[] = {{0, "UNKNOWN_ERROR", false}, {102, "102", false}, {200, "SUCCEED", false}, {499, "DataProcessingError", true},
                 {500, "SERVER_ERROR", true},  {600, "INTERNET_ERROR", true}, {700, "HTTP_ERROR", true},
                 {701, "MODEL_MISMATCH_ERR", false}, {401, "NOT_AUTHENTICATED", false}};
    // A code without a name, such as 102, is shown as its own digits. Server and transport
    // failures can be retried, while a model mismatch (701) or a missing sign-in (401) cannot.
    for (const auto& c : cases) {
        Kavo::Api::ErrorResponse e(static_cast<ResponseStatus>(c.code), {"k"}, "m");
        EXPECT_EQ(e.status, c.name);
        EXPECT_EQ(Kavo::Core::ResponseExtensions::IsRetryable(&e), c.retryable) << c.code;
    }
    // A missing response counts as retryable, so callers may pass null.
    EXPECT_TRUE(Kavo::Core::ResponseExtensions::IsRetryable(nullptr));
    EXPECT_EQ(Kavo::Core::ResponseExtensions::Describe(nullptr), "Null response");
    Kavo::Api::ErrorResponse e(ResponseStatus::HTTP_ERROR, {"x"}, "Bad");
    // The error list is described by a type name and not by its contents, so "x" does not appear.
    EXPECT_EQ(Kavo::Core::ResponseExtensions::Describe(&e), "Status: HTTP_ERROR | Code: 700 | Message: Bad | Error: System.String[]");
}

TEST(ResponseEnvelope, MergingKeepsWhatTheServerLeftOut) {
    Api::Response<Api::ChangeNameData> r;
    // The merge reads this raw text; the typed fields of the response are never filled here.
    Kavo::Core::AttachRaw(&r, R"({"code":200,"data":{"stats":{"coin":7,"cash":null}}})");
    Api::UserStats stored;
    stored.coin = 1;
    stored.cash = 9;
    stored.xp = 40;
    // The value sent replaces coin (1 becomes 7), the null leaves cash at 9, and the absent key
    // leaves xp at 40.
    EXPECT_TRUE(Kavo::Core::ResponseMergeExtensions::PopulateFromBody(&r, "stats", &stored));
    EXPECT_EQ(stored.coin, 7);
    EXPECT_EQ(stored.cash, 9);
    EXPECT_EQ(stored.xp, 40);
    Api::UserProfile untouched;
    untouched.name = "kept";
    // A key missing from the data returns false and leaves the target as it was.
    EXPECT_FALSE(Kavo::Core::ResponseMergeExtensions::PopulateFromBody(&r, "user", &untouched));
    EXPECT_EQ(untouched.name, "kept");
    std::vector<int> list{1, 2, 3};
    pool::json::Json two = pool::json::Json::array({4, 5});
    // Array items are appended to the list and do not replace it, so three items and two make
    // five.
    EXPECT_TRUE(Kavo::Core::ResponseMergeExtensions::PopulateFromToken(&list, &two));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(UrlBuilding, RoutesAndPathSegments) {
    struct R : Kavo::Core::IRequest<> {
        std::string route;
        std::string Route() const override { return route; }
        std::string ApiVersion() const override { return "1"; }
    } r;
    Kavo::Core::UrlUtils::BASE_URL = "http://h/";
    r.route = "app/auth";
    EXPECT_EQ(Kavo::Core::UrlUtils::BuildUrl(r), "http://h/v1/api/app/auth");
    // No slash is added after the base, so a base without one runs straight into the version. The
    // leading slash of the route is dropped.
    Kavo::Core::UrlUtils::BASE_URL = "http://h";
    r.route = "/x";
    EXPECT_EQ(Kavo::Core::UrlUtils::BuildUrl(r), "http://hv1/api/x");
    EXPECT_EQ(Kavo::Core::UrlUtils::EncodeGetUrl(r, Kavo::Core::OrderedDictionary{}), "http://hv1/api/x");
    // Parameters keep their insertion order, b before a. In a query a space becomes "+" and "&"
    // becomes %26; with no parameters there is no "?" either.
    EXPECT_EQ(Kavo::Core::UrlUtils::EncodeGetUrl(r, Kavo::Core::OrderedDictionary{{"b", "a b&c"}, {"a", "1"}}),
              "http://hv1/api/x?b=a+b%26c&a=1");
    // A slash is escaped so that the input stays one segment. Dots are left alone in "../etc" but
    // escaped when they are the whole segment, where ".." would mean the parent folder. Other
    // scripts become percent-encoded UTF-8 bytes, here two for each letter.
    for (auto [in, out] : {std::pair{"u1", "u1"}, {"../etc", "..%2Fetc"}, {"..", "%2E%2E"}, {"a/b?c#d", "a%2Fb%3Fc%23d"},
                           {"آواتار", "%D8%A2%D9%88%D8%A7%D8%AA%D8%A7%D8%B1"}}) {
        EXPECT_EQ(Kavo::Core::UrlUtils::EscapePathSegment(in), out);
    }
}

} // namespace
} // namespace pool::testing
