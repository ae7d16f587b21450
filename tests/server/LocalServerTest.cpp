// The local game server as scripts/play runs it: no test-control routes, users kept in its data folder across a
// restart.
#include "NodeProcess.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A status of 0 means that the transfer failed and no response code was read.
struct Reply {
    long status = 0;
    std::string body;
    std::string cookie; // the first Set-Cookie's name=value
};

// libcurl may deliver a body in several pieces, hence the append. Returning any other count than
// the one given would abort the transfer.
size_t Collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}
size_t Header(char* data, size_t size, size_t n, void* out) {
    const std::string line(data, size * n);
    auto* cookie = static_cast<std::string*>(out);
    // Header names are case-insensitive, and the empty check keeps the first cookie. In
    // "Set-Cookie: sid=abc; Path=/" the value starts at 12 and the semicolon is at 19, so 7
    // characters are kept: "sid=abc".
    if (cookie->empty() && line.size() > 12 && strncasecmp(line.c_str(), "set-cookie: ", 12) == 0) {
        *cookie = line.substr(12, line.find(';') - 12);
    }
    return size * n;
}

Reply Http(int port, const std::string& method, const std::string& path, const std::string& body = "",
           const std::string& cookie = "") {
    Reply r;
    CURL* c = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (!body.empty()) {
        // libcurl keeps this pointer without copying the text, so the body must stay alive until
        // the transfer is done.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    }
    if (!cookie.empty()) {
        curl_easy_setopt(c, CURLOPT_COOKIE, cookie.c_str());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.cookie);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    if (curl_easy_perform(c) == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    }
    // The handle uses the header list during the transfer, so it is freed only afterwards.
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return r;
}

TEST(LocalServerTest, RunForPeopleItHasNoControlRoutesAndKeepsItsUsersInTheDataFolder) {
    // The process id keeps parallel runs apart. The "new" level is not created here, so the server
    // is handed a folder that it has to make itself.
    const fs::path data = fs::temp_directory_path() / ("pool-local-server-" + std::to_string(::getpid())) / "new";
    const std::string script = std::string(POOL_SOURCE_DIR) + "/server/server.js";
    const std::vector<std::string> args = {"--port", "0", "--data-dir", data.string(), "--exit-with-stdin",
                                           "--quiet"};
    ::unsetenv("POOL_STANDIN_TEST_CONTROL");
    std::string cookie;
    {
        // The inner block ends the first server before the second opens the same folder.
        pool::testing::NodeProcess server;
        const int port = server.Start("local server", script, args);
        for (const char* route : {"/__test/requests", "/__test/releases", "/__test/socket/log", "/__test/match/log"}) {
            SCOPED_TRACE(route);
            EXPECT_EQ(Http(port, "GET", route).status, 404);
        }
        EXPECT_EQ(Http(port, "POST", "/__test/reset", "{}").status, 404);
        const Reply signup = Http(port, "POST", "/v1/api/app/auth/signup", R"({"name":"Arya"})");
        ASSERT_EQ(signup.status, 200) << signup.body;
        ASSERT_FALSE(signup.cookie.empty());
        // Kept outside the block, because the second server must recognise a session that the
        // first one issued.
        cookie = signup.cookie;
        server.Stop();
    }
    EXPECT_TRUE(fs::exists(data / "users.json"));
    pool::testing::NodeProcess again;
    // The same arguments give the same data folder, but port 0 may yield another port, so it is
    // read again.
    const int port = again.Start("local server", script, args);
    // The new process shares no memory with the first, so finding the name shows that the user
    // came back from disk.
    const Reply auth = Http(port, "GET", "/v1/api/app/auth", "", cookie);
    EXPECT_EQ(auth.status, 200) << auth.body;
    EXPECT_NE(auth.body.find("Arya"), std::string::npos);
    again.Stop();
    std::error_code ec;
    // Removes the per-process parent too; with an error code, a failed cleanup does not throw and
    // so does not fail the test.
    fs::remove_all(data.parent_path(), ec);
}

} // namespace
