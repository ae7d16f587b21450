/*
 * Keeps one game server process running for a test and talks to it over local HTTP. The
 * constructor settles the users file and launches on port 0; the port the process reports is kept
 * in port_, which the URLs and every later Start use. The control calls go through Http to paths
 * under /__test/. The users file outlasts Stop and Kill, and a temporary one goes only with the
 * object.
 */
#include "StandInServer.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace pool::testing {

namespace {

std::filesystem::path MakeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "standin-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and afterwards
    // tmpl holds the real path.
    if (!mkdtemp(tmpl.data())) {
        throw std::runtime_error("stand-in: cannot make a temporary folder");
    }
    return tmpl;
}

// Write callback for libcurl, which may call it several times for one response, hence the append.
// Returning a number other than the bytes received would make the transfer fail.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

StandInServer::StandInServer() : StandInServer(Options{}) {}

StandInServer::StandInServer(Options options) : options_(std::move(options)) {
    if (options_.usersFile.empty()) {
        tempDir_ = MakeTempDir();
        options_.usersFile = tempDir_ / "users.json";
    }
    Launch(0);
}

StandInServer::~StandInServer() {
    // The process must be gone before its folder is deleted, or it could still write there.
    Stop();
    if (!tempDir_.empty()) {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

std::string StandInServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void StandInServer::Start() {
    if (process_.Running()) {
        return;
    }
    // The old port may linger briefly in the kernel; try a few times.
    for (int attempt = 0;; ++attempt) {
        try {
            Launch(port_);
            return;
        } catch (const std::exception&) {
            // Attempts 0 to 20 make at most 21 launches with about 2 s of pauses between them; the
            // last failure reaches the caller.
            if (attempt >= 20) {
                throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void StandInServer::Launch(int port) {
    std::vector<std::string> args = {"--port", std::to_string(port), "--users", options_.usersFile.string(),
                                     "--exit-with-stdin", "--test-control"};
#ifdef POOL_POOLTOOL_PATH
    // The referee of the server's matches: the project's own table.
    args.insert(args.end(), {"--pooltool", POOL_POOLTOOL_PATH});
#endif
    args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
    // port_ is assigned only when the start succeeds, so a failed launch keeps the old port for
    // the next attempt.
    port_ = process_.Start("stand-in", std::string(POOL_SOURCE_DIR) + "/server/server.js", args);
}

void StandInServer::Stop() { process_.Stop(); }

void StandInServer::Kill() { process_.Kill(); }

long StandInServer::Http(const std::string& method, const std::string& path, const std::string& body,
                         std::string* out) const {
    CURL* e = curl_easy_init();
    std::string url = "http://127.0.0.1:" + std::to_string(port_) + path;
    std::string sink;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which matters in a process with a reader
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    // Collect writes through this pointer without a check, so a caller that wants no body still
    // gets a string to fill.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, out ? out : &sink);
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    if (!body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        // libcurl does not copy this text; `body` has to live until the transfer is done, which it
        // does here.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
    }
    // Stays 0 when the transfer itself fails, such as on a refused connection or after the 10 s
    // limit, so callers can tell that from an HTTP status.
    long status = 0;
    if (curl_easy_perform(e) == CURLE_OK) {
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(e);
    return status;
}

nlohmann::json StandInServer::Requests() const {
    std::string out;
    if (Http("GET", "/__test/requests", "", &out) != 200) {
        throw std::runtime_error("stand-in: cannot read the request log");
    }
    return nlohmann::json::parse(out)["requests"];
}

void StandInServer::Reset() const { Http("POST", "/__test/reset", "", nullptr); }

void StandInServer::Script(const nlohmann::json& script) const {
    if (Http("POST", "/__test/script", script.dump(), nullptr) != 200) {
        throw std::runtime_error("stand-in: script refused");
    }
}

std::string StandInServer::LatestOtp(const std::string& mobile) const {
    std::string out;
    Http("GET", "/__test/otp?mobile=" + mobile, "", &out);
    // With exceptions off, an unreadable answer becomes a discarded value, which is no object and
    // so gives an empty result. A missing "otp" key reads as null and ends the same way.
    auto j = nlohmann::json::parse(out, nullptr, false);
    return j.is_object() && j["otp"].is_string() ? j["otp"].get<std::string>() : std::string();
}

std::vector<std::string> StandInServer::OutputLines() const { return process_.Lines(); }

// Each character adds six bits to val, and a byte is taken out whenever eight are waiting; bits is
// that number minus eight. For "TWE=", T and W (19, 22) make 1238 with bits at 4, and 1238 >> 4 is
// 77, "M"; E then completes 97, "a".
std::string StandInServer::DecodeBase64(const std::string& text) {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0;
    int bits = -8;
    for (char c : text) {
        size_t pos = chars.find(c);
        // The padding sign, or any other character outside the alphabet, ends the decoding; what
        // was decoded so far is returned.
        if (pos == std::string::npos) {
            break;
        }
        val = (val << 6) + static_cast<int>(pos);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

} // namespace pool::testing
