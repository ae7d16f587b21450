/*
 * Runs web requests against a local HTTP server and checks their results, callbacks and timing. A
 * request is made, configured, sent once, and then moved on by the frame loop, or by PollAll where
 * there is no Application. The fixture shares one server among its tests and gives each test its
 * own clock and Application. Most tests go through SendAndWait, which steps frames until the
 * request is done. The echo path returns the request as JSON, so a test can compare what arrived
 * with what was sent.
 */
#include "engine/core/Application.h"
#include "engine/net/WebRequest.h"

#include "StandInServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

using engine::net::WebRequest;
using engine::net::WebResult;
using pool::testing::StandInServer;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    // The server starts once for the whole suite, so what it has recorded carries over from test
    // to test unless Reset is called.
    static void SetUpTestSuite() { server = new StandInServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(server->Port()) + path; }

    // Runs frames (real time, about 1 ms apart) until `done` holds; false after 10 s.
    template <class F>
    bool RunUntil(F done, double limitSeconds = 10.0) {
        // The limit is measured on the real clock, because the network takes real time whatever
        // the application's manual clock says.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        // The condition is looked at before the time limit and before a frame is run, so one that
        // already holds returns true without stepping.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            app.Step(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Sends and waits; counts completions.
    void SendAndWait(const std::shared_ptr<WebRequest>& r, int* completions = nullptr) {
        // This replaces a completion handler set earlier, so tests that need their own handler
        // call Send themselves. The pointer is captured as it is: the counter must outlive the
        // request.
        r->onCompleted = [completions](WebRequest&) {
            if (completions) {
                ++*completions;
            }
        };
        // The ASSERT macros return from the function they stand in, which must be void. A failure
        // here ends this helper, not the test that called it.
        ASSERT_TRUE(r->Send());
        ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    }

    // The parse throws when the body is not JSON, so use it only on replies from the echo path.
    static nlohmann::json Echo(const WebRequest& r) { return nlohmann::json::parse(r.Body()); }

    // The clock is declared before the application that holds its address: members are built in
    // this order and destroyed in reverse, so the clock outlives its user.
    engine::ManualClock clock;
    engine::Application app{&clock};
    static StandInServer* server;
};

StandInServer* WebRequestTest::server = nullptr;

TEST_F(WebRequestTest, GetReturnsStatusReasonHeadersAndBodyAndSendsHeadersInOrder) {
    auto r = WebRequest::Get(Url("/__test/echo?x=1"));
    r->SetRequestHeader("Accept", "application/json");
    r->SetRequestHeader("device-uuid", "dev-1");
    r->SetRequestHeader("language", "Persian");
    r->SetRequestHeader("accept", "text/plain"); // replaces in place, keeps the first position
    int completions = 0;
    SendAndWait(r, &completions);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(r->Result(), WebResult::Finished);
    EXPECT_EQ(r->ResponseCode(), 200);
    EXPECT_EQ(r->ReasonPhrase(), "OK");
    EXPECT_EQ(r->ResponseHeader("x-echo").value_or(""), "one");
    EXPECT_TRUE(r->IsSuccessStatus());
    EXPECT_FLOAT_EQ(r->DownloadProgress(), 1.0f);

    auto echo = Echo(*r);
    EXPECT_EQ(echo["method"], "GET");
    EXPECT_EQ(echo["url"], "/__test/echo?x=1");
    std::vector<std::string> names;
    auto headers = echo["headers"];
    // The echoed headers are one flat list of name, value, name, value, hence the step of two. The
    // bound i + 1 keeps the value's index inside the list.
    for (size_t i = 0; i + 1 < headers.size(); i += 2) {
        std::string n = headers[i];
        // Other headers the client adds by itself are left out, so the comparison covers just the
        // three set here and their order.
        if (n == "Accept" || n == "device-uuid" || n == "language") {
            names.push_back(n + "=" + std::string(headers[i + 1]));
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Accept=text/plain", "device-uuid=dev-1", "language=Persian"}));
}

TEST_F(WebRequestTest, BodiesGoOutByteForByteForEveryVerb) {
    // The length is given because the text holds a zero byte: 7 bytes of JSON, the zero and 4 more
    // make 12. Without it the string would end after 7.
    const std::string bytes("{\"a\":1}\0tail", 12);
    // The three DELETE cases are an empty body, a body of "{}" and no body argument. The first and
    // the last both reach the server as an empty body.
    struct Case {
        std::shared_ptr<WebRequest> request;
        std::string method;
        std::string body;
    } cases[] = {
        {WebRequest::Post(Url("/__test/echo"), bytes), "POST", bytes},
        {WebRequest::Put(Url("/__test/echo"), "{\"otpCode\":\"123\"}"), "PUT", "{\"otpCode\":\"123\"}"},
        {WebRequest::Delete(Url("/__test/echo"), std::string()), "DELETE", ""},
        {WebRequest::Delete(Url("/__test/echo"), std::string("{}")), "DELETE", "{}"},
        {WebRequest::Delete(Url("/__test/echo")), "DELETE", ""},
    };
    for (auto& c : cases) {
        SendAndWait(c.request);
        ASSERT_EQ(c.request->ResponseCode(), 200) << c.method;
        auto echo = Echo(*c.request);
        EXPECT_EQ(echo["method"], c.method);
        // The body is echoed as base64, which carries the zero byte through JSON unchanged.
        EXPECT_EQ(StandInServer::DecodeBase64(echo["body"]), c.body) << c.method;
    }
}

TEST_F(WebRequestTest, HeadGivesTheSizeWithoutABody) {
    auto r = WebRequest::Head(Url("/__test/bytes/123456"));
    SendAndWait(r);
    EXPECT_EQ(r->ResponseCode(), 200);
    // A HEAD reply has no body, so the size can come from the headers alone.
    EXPECT_EQ(r->BytesExpected(), 123456);
    EXPECT_TRUE(r->Body().empty());
}

TEST_F(WebRequestTest, ProgressRisesToTheTotalAndTheBodyArrivesWhole) {
    auto r = WebRequest::Get(Url("/__test/bytes/300000?chunk=30000&pause=5"));
    std::vector<std::pair<int64_t, int64_t>> seen;
    r->onProgress = [&](int64_t got, int64_t total) { seen.emplace_back(got, total); };
    SendAndWait(r);
    ASSERT_EQ(r->Body().size(), 300000u);
    EXPECT_EQ(r->Body()[26], 'a');
    // The server sends 300000 bytes in chunks of 30000, which makes ten. Several may arrive
    // together, so the test asks for at least three reports rather than ten.
    ASSERT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i) {
        // Strictly greater: a report is made only when more bytes have come in, never twice for
        // the same count.
        EXPECT_GT(seen[i].first, seen[i - 1].first);
        EXPECT_EQ(seen[i].second, 300000);
    }
    EXPECT_EQ(seen.back().first, 300000);
}

TEST_F(WebRequestTest, UnknownLengthReportsMinusOneUntilDone) {
    auto r = WebRequest::Get(Url("/__test/bytes/5000?length=none&chunk=1000&pause=5"));
    std::vector<int64_t> totals;
    r->onProgress = [&](int64_t, int64_t total) { totals.push_back(total); };
    SendAndWait(r);
    EXPECT_EQ(r->Body().size(), 5000u);
    ASSERT_FALSE(totals.empty());
    // Only the first report is checked, while the length is still unknown. Once the transfer is
    // over, progress is 1 even though no total was announced.
    EXPECT_EQ(totals.front(), -1);
    EXPECT_FLOAT_EQ(r->DownloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, BodyToFileIsMovedIntoPlaceOnlyForSuccess) {
    // The process id keeps test runs that share the temp folder apart. The folder is removed first
    // in case an earlier run with the same id left one.
    auto dir = std::filesystem::temp_directory_path() / ("webreq-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // Nothing here creates "pack": the download has to make the missing parent folder itself.
    auto file = dir / "pack" / "data.bin";

    auto ok = WebRequest::Get(Url("/__test/bytes/70000"));
    ok->SetDownloadFile(file);
    SendAndWait(ok);
    EXPECT_EQ(ok->DownloadedFile(), file);
    EXPECT_EQ(std::filesystem::file_size(file), 70000u);
    // A body written to a file is not kept in memory as well, and the ".part" file is gone once
    // the download has its final name.
    EXPECT_TRUE(ok->Body().empty());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));

    auto missing = dir / "missing.bin";
    auto bad = WebRequest::Get(Url("/__test/status/404"));
    bad->SetDownloadFile(missing);
    SendAndWait(bad);
    EXPECT_EQ(bad->ResponseCode(), 404);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The body of an error reply goes to memory instead of the file, so the caller can still read
    // the server's message.
    EXPECT_NE(bad->Body().find("status 404"), std::string::npos);

    // A folder in the file's place cannot be written.
    auto blocked = dir / "blocked";
    // The folder stands at the ".part" path, where the download is written first. The failure
    // therefore comes from opening that file, not from the final move.
    std::filesystem::create_directories(blocked.string() + ".part");
    auto fails = WebRequest::Get(Url("/__test/bytes/100"));
    fails->SetDownloadFile(blocked);
    SendAndWait(fails);
    EXPECT_EQ(fails->Result(), WebResult::FileError);
    EXPECT_TRUE(fails->DownloadedFile().empty());
    std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, ReasonPhraseIsTheStatusLineText) {
    struct Case {
        std::string path;
        long code;
        std::string reason;
    } cases[] = {
        {"/__test/status/404", 404, "Not Found"},
        {"/__test/status/503", 503, "Service Unavailable"},
        {"/__test/status/418?reason=Custom%20Words%20Here", 418, "Custom Words Here"},
        {"/__test/status/500?reason=", 500, ""},
    };
    // An HTTP error status is still a finished transfer: Result tells whether a reply came,
    // IsSuccessStatus whether it was a good one. The empty reason for 500 must stay empty and not
    // be filled with the usual words.
    for (const auto& c : cases) {
        auto r = WebRequest::Get(Url(c.path));
        SendAndWait(r);
        EXPECT_EQ(r->Result(), WebResult::Finished) << c.path;
        EXPECT_EQ(r->ResponseCode(), c.code) << c.path;
        EXPECT_EQ(r->ReasonPhrase(), c.reason) << c.path;
        EXPECT_FALSE(r->IsSuccessStatus());
    }
}

TEST_F(WebRequestTest, TransportFailuresEndOnceWithTheirKind) {
    auto dropped = WebRequest::Get(Url("/__test/drop"));
    int drops = 0;
    SendAndWait(dropped, &drops);
    EXPECT_EQ(dropped->Result(), WebResult::NoResponse);
    EXPECT_EQ(drops, 1);

    auto slow = WebRequest::Get(Url("/__test/slow/3000"));
    // Both limits are below the 3000 in the path, so the request gives up before a status line
    // arrives and the response code stays 0.
    slow->SetTimeouts(2000, 300);
    SendAndWait(slow);
    EXPECT_EQ(slow->Result(), WebResult::Timeout);
    EXPECT_EQ(slow->ResponseCode(), 0);

    // A port nobody listens on: a server of our own, stopped.
    StandInServer gone;
    // The address is read while the server still runs. BaseUrl ends in a slash, so the path is
    // added without one, unlike with Url.
    std::string url = gone.BaseUrl() + "__test/echo";
    gone.Stop();
    auto refused = WebRequest::Get(url);
    SendAndWait(refused);
    EXPECT_EQ(refused->Result(), WebResult::ConnectionError);
    // The system's own error number is kept beside the general kind, so a caller can tell a
    // refusal from other connection errors.
    EXPECT_EQ(refused->OsErrno(), ECONNREFUSED);
    EXPECT_FALSE(refused->ErrorText().empty());
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndOnlyOnce) {
    auto r = WebRequest::Get(Url("/__test/slow/5000"));
    int completions = 0;
    r->onCompleted = [&](WebRequest& done) {
        ++completions;
        EXPECT_EQ(done.Result(), WebResult::Aborted);
    };
    ASSERT_TRUE(r->Send());
    app.Step(0.001);
    // Abort calls the completion handler before it returns, with no frame in between. The second
    // call finds the request done and does nothing, so the count stays at 1.
    r->Abort();
    r->Abort();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(WebRequest::InFlightCount(), 0);
    // The condition never holds, so this just runs frames for 50 ms to give a late completion the
    // chance to show up. The false it returns is expected.
    RunUntil([] { return false; }, 0.05);
    EXPECT_EQ(completions, 1);
    // A request is good for one send; another try needs a new one.
    EXPECT_FALSE(r->Send());
}

TEST_F(WebRequestTest, WaitAsyncCompletesOnTheFrameLoop) {
    auto r = WebRequest::Get(Url("/__test/echo"));
    ASSERT_TRUE(r->Send());
    auto wait = r->WaitAsync();
    // No frame has run since the send, so the wait cannot be complete yet, however fast the server
    // answered.
    EXPECT_FALSE(wait.IsCompleted());
    ASSERT_TRUE(RunUntil([&] { return wait.IsCompleted(); }));
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_EQ(r->ResponseCode(), 200);
}

// Where a transfer's time went, for the benchmarks: each mark reached, in order.
TEST_F(WebRequestTest, AFinishedTransferTellsWhereItsTimeWent) {
    auto r = WebRequest::Get(Url("/__test/echo"));
    // The times read 0 before the request is sent.
    EXPECT_EQ(r->Timings().totalUs, 0);
    SendAndWait(r);
    ASSERT_EQ(r->Result(), WebResult::Finished);
    const auto& t = r->Timings();
    EXPECT_GT(t.totalUs, 0);
    // The marks may be equal, since two of them can fall within the same microsecond; they just
    // may not go backwards.
    EXPECT_LE(t.connectUs, t.readyToSendUs);
    EXPECT_LE(t.readyToSendUs, t.firstByteUs);
    EXPECT_LE(t.firstByteUs, t.totalUs);
}

// A request leaves when it is sent, not with the next frame; and the frame that takes a reply in is the frame its
// waiters see it: at 60 frames a second a loopback round trip costs one frame, not three.
TEST_F(WebRequestTest, ARequestLeavesAtOnceAndTheFrameThatTakesItsReplyInWakesItsWaiters) {
    std::string url = server->BaseUrl() + "v1/api/public/settings/versions";
    SendAndWait(WebRequest::Get(url)); // a connection to keep, as requests to one server have
    // Clears the record of the first request, so that an entry seen below can only be the second
    // one.
    server->Reset();
    auto r = WebRequest::Get(url);
    int completions = 0;
    r->onCompleted = [&](WebRequest&) { ++completions; };
    ASSERT_TRUE(r->Send());
    bool recorded = false;
    // This loop sleeps without calling Step. The request has up to 5 s to reach the server with no
    // frame running.
    for (int i = 0; i < 500 && !recorded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        recorded = !server->Requests().empty();
    }
    ASSERT_TRUE(recorded) << "no frame ran and the request did not leave";
    EXPECT_EQ(completions, 0) << "completions belong to the frame loop";
    ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(r->ResponseCode(), 200);

    // A slower reply, frames running while it is on its way: its waiter wakes in the frame that takes it in.
    auto slow = WebRequest::Get(Url("/__test/slow/200"));
    ASSERT_TRUE(slow->Send());
    auto wait = slow->WaitAsync();
    // The loop ends right after the step that finishes the request. The check on the waiter then
    // sees the state of that same frame, with no further step to hide a wake-up that came one
    // frame late.
    for (int i = 0; i < 500 && !slow->IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        app.Step(0.016);
    }
    ASSERT_TRUE(slow->IsDone());
    EXPECT_TRUE(wait.IsCompleted()) << "the waiter looked before the transfers were polled";
}

TEST_F(WebRequestTest, HeadersThatWouldSplitTheRequestAreRefused) {
    auto r = WebRequest::Get(Url("/__test/echo"));
    // A line break in a header's name or value would start a new header line. Such a header is
    // dropped and the request still goes out with the others.
    r->SetRequestHeader("X-Bad", "a\r\nInjected: yes");
    r->SetRequestHeader("X-Bad2\n", "v");
    r->SetRequestHeader("X-Good", "fine");
    SendAndWait(r);
    std::string headers = Echo(*r)["headers"].dump();
    EXPECT_EQ(headers.find("Injected"), std::string::npos);
    // This search covers "X-Bad2" too, since that name begins with the same text.
    EXPECT_EQ(headers.find("X-Bad"), std::string::npos);
    EXPECT_NE(headers.find("X-Good"), std::string::npos);
}

TEST_F(WebRequestTest, CookieStoreGivesTheHeaderAndHearsSetCookie) {
    // Records what the request asks of the store and hands to it, and answers with a fixed cookie
    // header.
    struct Store : engine::net::CookieStore {
        std::string CookieHeaderFor(const std::string& url) override {
            asked.push_back(url);
            return "sid=abc; theme=dark";
        }
        void StoreFromResponse(const std::string& url, const std::vector<std::string>& values) override {
            from = url;
            stored = values;
        }
        std::vector<std::string> asked;
        std::string from;
        std::vector<std::string> stored;
    };
    auto store = std::make_shared<Store>();
    std::string url = Url("/__test/cookie?set=a%3D1%3B%20Path%3D%2F&set=b%3D2");
    auto r = WebRequest::Get(url);
    r->SetCookieStore(store);
    SendAndWait(r);
    // The store is asked once, with the full URL including its query.
    EXPECT_EQ(store->asked, std::vector<std::string>{url});
    EXPECT_EQ(nlohmann::json::parse(r->Body())["cookie"], "sid=abc; theme=dark");
    EXPECT_EQ(store->from, url);
    // Each Set-Cookie header arrives as its own string with its attributes, so "a=1; Path=/" is
    // left for the store to take apart.
    EXPECT_EQ(store->stored, (std::vector<std::string>{"a=1; Path=/", "b=2"}));
}

// The request outlives the application here. Destroying the application ends it as Aborted but
// does not call onCompleted, unlike a call to Abort, which does.
TEST(WebRequestShutdown, RequestsInFlightAreDroppedWithTheFrameLoop) {
    StandInServer server;
    int completions = 0;
    std::shared_ptr<WebRequest> r;
    {
        engine::ManualClock clock;
        engine::Application app(&clock);
        r = WebRequest::Get(server.BaseUrl() + "__test/slow/5000");
        r->onCompleted = [&](WebRequest&) { ++completions; };
        ASSERT_TRUE(r->Send());
        app.Step(0.001);
        EXPECT_EQ(WebRequest::InFlightCount(), 1);
    }
    EXPECT_EQ(WebRequest::InFlightCount(), 0);
    EXPECT_EQ(r->Result(), WebResult::Aborted);
    EXPECT_EQ(completions, 0);
}

TEST(WebRequestWithoutFrameLoop, PollAllDrivesTransfers) {
    StandInServer server;
    auto r = WebRequest::Get(server.BaseUrl() + "__test/echo");
    ASSERT_TRUE(r->Send());
    // Without an Application nobody steps the transfers, so the caller must poll. The 1000 rounds
    // keep a request that never ends from hanging the test.
    for (int i = 0; i < 1000 && !r->IsDone(); ++i) {
        WebRequest::PollAll(10);
    }
    EXPECT_EQ(r->ResponseCode(), 200);
}

} // namespace
