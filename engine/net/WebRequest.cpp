/*
 * Runs HTTP requests on libcurl without blocking the frame loop. Send turns a request's settings
 * into an easy handle on one shared multi handle and stores the request in active, which keeps it
 * alive until it ends. Each poll lets libcurl move data through the static callbacks, which fill
 * the request; then ended transfers are detached and the user's handlers run last. A request goes
 * from Preparing to InFlight to Done and is configured only in the first state. Nothing here
 * locks, so all calls belong on the main thread.
 */
#include "engine/net/WebRequest.h"

#include "base/StaticResets.h"
#include "engine/core/Application.h"
#include "engine/core/FrameStages.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <unordered_map>

namespace engine::net {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // Header lines arrive from libcurl with their line ending, so CR and LF are removed at the
    // back as well.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

// There is no default case, so compilers that warn about unhandled enumerators can point at a
// result added later; "Unknown" is for values outside the enum.
const char* ToString(WebResult result) {
    switch (result) {
    case WebResult::InProgress: return "InProgress";
    case WebResult::Finished: return "Finished";
    case WebResult::ConnectTimeout: return "ConnectTimeout";
    case WebResult::Timeout: return "Timeout";
    case WebResult::NoResponse: return "NoResponse";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::FileError: return "FileError";
    case WebResult::TooLarge: return "TooLarge";
    case WebResult::Aborted: return "Aborted";
    }
    return "Unknown";
}

// What one transfer needs while libcurl works on it. libcurl holds pointers to this object and to
// errorBuffer, so it must stay at one address until the easy handle is cleaned up. owner is a
// plain pointer, as the request owns this object and outlives it.
struct WebRequest::Transfer {
    WebRequest* owner = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* file = nullptr;
    std::filesystem::path partPath;
    // Set by the first body data, when OnWrite chooses between file and memory; toFile keeps that
    // choice.
    bool writeDecided = false;
    bool toFile = false;
    // fileFailed and tooLarge tell Classify why OnWrite stopped the transfer, since libcurl
    // reports the same write error for both.
    bool fileFailed = false;
    bool tooLarge = false;
    bool progressDirty = false;
    std::vector<std::string> setCookies;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (file) {
            std::fclose(file);
        }
        // The easy handle goes before the header list, because it refers to the list and does not
        // own it.
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (headers) {
            curl_slist_free_all(headers);
        }
    }
};

// The shared multi handle and the requests in flight. Main thread only.
class WebClientAccess {
public:
    using Transfer = WebRequest::Transfer;
    static WebClientAccess& Get() {
        static WebClientAccess client;
        return client;
    }

    CURLM* multi = nullptr;
    // Requests in flight by their easy handle. The shared pointer keeps a request alive when the
    // caller let go of its own.
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> active;
    bool pollerRunning = false;

    WebClientAccess() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // The frame loop reaches the transfers through this hook. It passes 0, so a frame does not
        // wait for the network.
        detail::Stages().pollTransfers = [] { Get().Poll(0); };
    }
    ~WebClientAccess() {
        // The hook goes first, so that no later stage calls into a client that is being destroyed.
        detail::Stages().pollTransfers = nullptr;
        // Easy handles must leave the multi handle before it is cleaned up.
        DropAll();
        if (multi) {
            curl_multi_cleanup(multi);
        }
    }

    // Called by libcurl with one header line at a time. It returns n even for lines it ignores, as
    // any other number would end the transfer with an error.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        WebRequest& r = *t->owner;
        size_t n = size * count;
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            // A new response (an interim 100 or a redirect came before): only the last one's headers are kept.
            r.responseHeaders_.clear();
            r.reason_.clear();
            // -1 means the length is not known.
            r.expected_ = -1;
            // "HTTP/1.1 404 Not Found" gives the code 404 and the reason "Not Found". HTTP/2 sends
            // no reason, which then stays empty.
            size_t sp = line.find(' ');
            if (sp != std::string_view::npos) {
                std::string_view rest = line.substr(sp + 1);
                size_t sp2 = rest.find(' ');
                std::string_view code = sp2 == std::string_view::npos ? rest : rest.substr(0, sp2);
                long value = 0;
                for (char c : Trim(code)) {
                    if (c < '0' || c > '9') {
                        break;
                    }
                    value = value * 10 + (c - '0');
                }
                r.responseCode_ = value;
                if (sp2 != std::string_view::npos) {
                    r.reason_ = std::string(Trim(rest.substr(sp2 + 1)));
                }
            }
            return n;
        }
        size_t colon = line.find(':');
        // The blank line that ends the headers has no colon and stops here.
        if (colon == std::string_view::npos || colon == 0) {
            return n;
        }
        std::string name(Trim(line.substr(0, colon)));
        std::string value(Trim(line.substr(colon + 1)));
        if (EqualsIgnoreCase(name, "Content-Length")) {
            int64_t len = 0;
            bool ok = !value.empty();
            for (char c : value) {
                // The limit is tested before the multiplication, so len * 10 + 9 still fits in 64
                // bits. A length with another character in it or one too large counts as unknown,
                // not as a partial number.
                if (c < '0' || c > '9' || len > (INT64_MAX - 9) / 10) {
                    ok = false;
                    break;
                }
                len = len * 10 + (c - '0');
            }
            r.expected_ = ok ? len : -1;
        } else if (EqualsIgnoreCase(name, "Set-Cookie")) {
            // Copied before the value is moved into the header list on the way out.
            t->setCookies.push_back(value);
        }
        r.responseHeaders_.emplace_back(std::move(name), std::move(value));
        return n;
    }

    // Called by libcurl with each piece of the body. Returning 0 for a piece that has bytes makes
    // libcurl stop with a write error.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        WebRequest& r = *t->owner;
        size_t n = size * count;
        // The target is chosen at the first piece, when the status is known. Only a 2xx body goes
        // to the file; an error page goes to memory, where the caller can read it, and does not
        // replace an earlier download.
        if (!t->writeDecided) {
            t->writeDecided = true;
            long code = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
            if (r.file_ && code >= 200 && code < 300) {
                // The download grows under a ".part" name, so the real name appears only once
                // Detach has seen it finish.
                t->partPath = r.file_->string() + ".part";
                std::error_code ec;
                if (r.file_->has_parent_path()) {
                    std::filesystem::create_directories(r.file_->parent_path(), ec);
                }
                t->file = std::fopen(t->partPath.c_str(), "wb");
                if (!t->file) {
                    t->fileFailed = true;
                    return 0;
                }
                t->toFile = true;
            }
        }
        // The limit is for bodies in memory, and 0 turns it off. An announced length over it stops
        // at the first piece. Otherwise the sum counts: with a limit of 1000 and 900 bytes held, a
        // piece of 200 would make 1100 and is refused before it is added.
        if (!t->toFile && r.maxBodyBytes_ > 0 &&
            (r.expected_ > r.maxBodyBytes_ || static_cast<int64_t>(r.body_.size() + n) > r.maxBodyBytes_)) {
            t->tooLarge = true;
            return 0;
        }
        if (t->toFile) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->fileFailed = true;
                return 0;
            }
        } else {
            r.body_.append(data, n);
        }
        r.received_ += static_cast<int64_t>(n);
        // Handlers are not called from inside libcurl; the flag makes Poll call onProgress after
        // curl_multi_perform has returned.
        t->progressDirty = true;
        return n;
    }

    static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        WebRequest& r = *t->owner;
        // Content-Length from the headers comes first; libcurl's total is used only where that
        // gave nothing.
        if (total > 0 && r.expected_ < 0) {
            r.expected_ = total;
        }
        (void)now;
        // Any other value would make libcurl abort the transfer.
        return 0;
    }

    // Builds the easy handle and hands it to the multi handle. On false nothing is in flight: the
    // local Transfer frees the handle and the list, and the request can be sent again.
    bool Start(const std::shared_ptr<WebRequest>& req) {
        WebRequest& r = *req;
        auto t = std::make_unique<Transfer>();
        t->owner = &r;
        t->easy = curl_easy_init();
        if (!t->easy || !multi) {
            return false;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url_.c_str());
        // Keeps libcurl from using signals for its timeouts, which do not go well with other
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        // Both lists are set, so a redirect cannot lead to another scheme such as file.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // The progress callback is off by default and runs only with this set to 0.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.follow_ ? 1L : 0L);
        // A time of 0 leaves libcurl's own default in place.
        if (r.connectMs_ > 0) {
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectMs_));
        }
        if (r.totalMs_ > 0) {
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.totalMs_));
        }

        const std::string& m = r.method_;
        if (m == "HEAD") {
            // Tells libcurl that no body follows, so it does not wait for the length a HEAD reply
            // announces.
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (m == "GET" && !r.body_out_) {
            // A GET that has a body takes the branch below instead: it goes out through the POST
            // fields with its method name put back.
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (m != "POST") {
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
            }
            if (r.body_out_) {
                // The size must be set before the copy. Without it libcurl would measure the body
                // as a C string and cut it at the first zero byte.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body_out_->size()));
                curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body_out_->data());
            }
        }

        bool hasExpect = false;
        bool hasCookie = false;
        // Notes which headers the caller set, because those take precedence over the store's
        // cookies and the Expect default below.
        for (const auto& [name, value] : r.requestHeaders_) {
            hasExpect = hasExpect || EqualsIgnoreCase(name, "Expect");
            hasCookie = hasCookie || EqualsIgnoreCase(name, "Cookie");
            // "Name;" is libcurl's way of sending a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t->headers = curl_slist_append(t->headers, line.c_str());
        }
        if (r.cookies_ && !hasCookie) {
            std::string cookie = r.cookies_->CookieHeaderFor(r.url_);
            if (!cookie.empty()) {
                t->headers = curl_slist_append(t->headers, ("Cookie: " + cookie).c_str());
            }
        }
        if (!hasExpect) {
            // A name with nothing after the colon removes the header. libcurl may otherwise add
            // "Expect: 100-continue" to a larger body and wait for an interim reply before sending
            // it.
            t->headers = curl_slist_append(t->headers, "Expect:");
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            return false;
        }
        // Moving the unique_ptr does not move the Transfer, so the pointers given to libcurl above
        // stay valid.
        r.transfer_ = std::move(t);
        active.emplace(e, req);
        return true;
    }

    static WebResult Classify(Transfer& t, CURLcode code) {
        switch (code) {
        case CURLE_OK: return WebResult::Finished;
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connect = 0;
            // A connect time still at zero means that the timeout struck before the connection was
            // up.
            curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connect);
            return connect == 0 ? WebResult::ConnectTimeout : WebResult::Timeout;
        }
        case CURLE_GOT_NOTHING: return WebResult::NoResponse;
        case CURLE_WRITE_ERROR:
            // OnWrite leaves a flag when it refuses data; a write error without one is reported as
            // a connection error.
            return t.tooLarge     ? WebResult::TooLarge
                   : t.fileFailed ? WebResult::FileError
                                  : WebResult::ConnectionError;
        default: return WebResult::ConnectionError;
        }
    }

    // Detaches the transfer and records the outcome; the caller then delivers the completion.
    std::shared_ptr<WebRequest> Detach(CURL* easy, WebResult result, CURLcode code) {
        auto it = active.find(easy);
        if (it == active.end()) {
            return nullptr;
        }
        // The local pointer is taken before the erase, since the entry in active may be the last
        // owner.
        std::shared_ptr<WebRequest> req = it->second;
        active.erase(it);
        WebRequest& r = *req;
        Transfer& t = *r.transfer_;
        // libcurl wants the handle out of the multi handle before it is cleaned up, which happens
        // with transfer_.reset() below. The easy handle can still be asked for its figures in
        // between.
        curl_multi_remove_handle(multi, easy);
        if (result != WebResult::Aborted) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (status > 0) {
                // Replaced only by a real status; without a reply libcurl gives 0.
                r.responseCode_ = status;
            }
            curl_off_t us = 0;
            if (curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &us) == CURLE_OK) {
                r.timing_.connectUs = us;
            }
            if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &us) == CURLE_OK) {
                r.timing_.readyToSendUs = us;
            }
            if (curl_easy_getinfo(easy, CURLINFO_STARTTRANSFER_TIME_T, &us) == CURLE_OK) {
                r.timing_.firstByteUs = us;
            }
            if (curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &us) == CURLE_OK) {
                r.timing_.totalUs = us;
            }
            long osErr = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErr);
            r.osErrno_ = static_cast<int>(osErr);
            if (t.tooLarge) {
                r.errorText_ = "the reply is larger than " + std::to_string(r.maxBodyBytes_) + " bytes";
            } else if (code != CURLE_OK) {
                // The buffer holds the more detailed text but may be empty, and then the general
                // text for the code is used.
                r.errorText_ = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            }
        } else {
            r.errorText_ = "Request aborted";
        }
        if (t.file) {
            // Closing writes out what stdio still buffers, so it must come before the rename.
            std::fclose(t.file);
            t.file = nullptr;
        }
        std::error_code ec;
        if (t.toFile) {
            if (result == WebResult::Finished) {
                // A failed rename turns a finished transfer into a FileError. The message is built
                // before remove overwrites ec.
                std::filesystem::rename(t.partPath, *r.file_, ec);
                if (ec) {
                    result = WebResult::FileError;
                    r.errorText_ = "cannot move the download into place: " + ec.message();
                    std::filesystem::remove(t.partPath, ec);
                } else {
                    r.downloadedFile_ = *r.file_;
                }
            } else {
                std::filesystem::remove(t.partPath, ec);
            }
        }
        // Cookies are kept even when the transfer failed later, because the headers had already
        // arrived. An abort stores none.
        if (r.cookies_ && !t.setCookies.empty() && result != WebResult::Aborted) {
            r.cookies_->StoreFromResponse(r.url_, t.setCookies);
        }
        // The outcome is complete before any handler runs, so code in onCompleted already sees
        // Done. The transfer goes last, since t refers to it up to here.
        r.result_ = result;
        r.state_ = WebRequest::State::Done;
        *r.doneFlag_ = true;
        r.transfer_.reset();
        return req;
    }

    static void Deliver(const std::shared_ptr<WebRequest>& req) {
        if (req->onCompleted) {
            // An exception is logged and stops here, so one handler cannot keep the others in Poll
            // from being called.
            try {
                req->onCompleted(*req);
            } catch (...) {
                Log::Exception(std::current_exception(), "[WebRequest] completion handler");
            }
        }
    }

    // Moves all transfers forward and then reports. Handlers may send or abort requests and so
    // change active, so both lists are gathered first and hold shared pointers of their own.
    void Poll(int waitMs) {
        if (!multi || active.empty()) {
            return;
        }
        if (waitMs > 0) {
            // Blocks until a transfer has something to do or waitMs is over.
            curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        }
        int running = 0;
        curl_multi_perform(multi, &running);

        std::vector<std::shared_ptr<WebRequest>> progressed;
        // Must come before the loop over ended transfers: Detach frees the Transfer that holds the
        // flag, and the last progress would be lost.
        for (auto& [easy, req] : active) {
            if (req->transfer_ && req->transfer_->progressDirty) {
                req->transfer_->progressDirty = false;
                progressed.push_back(req);
            }
        }
        std::vector<std::shared_ptr<WebRequest>> finished;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            // Handle and code are copied out now, because the message is no longer valid once
            // Detach removes the handle from the multi handle.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = active.find(easy);
            if (it == active.end()) {
                continue;
            }
            WebResult result = Classify(*it->second->transfer_, code);
            if (auto req = Detach(easy, result, code)) {
                finished.push_back(std::move(req));
            }
        }
        // Progress comes before completion for a request that ends in this poll. An Abort from its
        // progress handler then does nothing, as the state is already Done, so completion is not
        // delivered twice.
        for (auto& req : progressed) {
            if (req->onProgress) {
                try {
                    req->onProgress(req->received_, req->expected_);
                } catch (...) {
                    Log::Exception(std::current_exception(), "[WebRequest] progress handler");
                }
            }
        }
        for (auto& req : finished) {
            Deliver(req);
        }
    }

    // Drives the transfers without taking in what ended: completions are delivered by the next frame's poll. The
    // second pass sends the request on a new connection that is up by then, as a local one is; neither blocks.
    void Kick() {
        // The callbacks may already fill the request here, inside Send, but no handler is called.
        int running = 0;
        curl_multi_perform(multi, &running);
        curl_multi_perform(multi, &running);
    }

    void CloseIdle() {
        // A running transfer still belongs to the multi handle, so nothing is closed while one is
        // active.
        if (!active.empty() || !multi) {
            return;
        }
        // The connection cache belongs to the multi handle.
        curl_multi_cleanup(multi);
        multi = curl_multi_init();
    }

    // Ends every transfer as aborted without calling onCompleted. The done flags are still set, so
    // whoever waits on one sees the end.
    void DropAll() {
        // The handles are copied because Detach erases from active, which would break a loop over
        // the map.
        std::vector<CURL*> handles;
        for (auto& [easy, req] : active) {
            handles.push_back(easy);
        }
        for (CURL* easy : handles) {
            Detach(easy, WebResult::Aborted, CURLE_OK);
        }
    }
};

namespace {

// Ties the transfers to the frame loop while any runs (the frame loop polls them in its transfer stage): when the
// loop goes away it frees this task, which drops them.
Task<void> PollLoop() {
    // A destructor does the cleanup because it runs both when the loop ends and when the suspended
    // task is freed. In the first case active is empty and DropAll has nothing to do.
    struct Guard {
        ~Guard() {
            WebClientAccess& c = WebClientAccess::Get();
            c.pollerRunning = false;
            // Reached early only when the frame loop frees this task (the application is going away).
            c.DropAll();
        }
    } guard;
    WebClientAccess& c = WebClientAccess::Get();
    while (!c.active.empty()) {
        co_await NextFrame();
    }
}

} // namespace

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

// Defaulted here, where Transfer is a complete type that can be deleted.
WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>("GET", std::move(url));
}
std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
    return std::make_shared<WebRequest>("HEAD", std::move(url));
}
std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
    auto r = std::make_shared<WebRequest>("POST", std::move(url));
    // An empty body is set too, so Start sees a body and sends a POST of length 0.
    r->SetBody(std::move(body));
    return r;
}
std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body) {
    auto r = std::make_shared<WebRequest>("PUT", std::move(url));
    r->SetBody(std::move(body));
    return r;
}
std::shared_ptr<WebRequest> WebRequest::Delete(std::string url, std::optional<std::string> body) {
    auto r = std::make_shared<WebRequest>("DELETE", std::move(url));
    // No body and an empty body are different here: only the second sets the fields that carry a
    // body.
    if (body) {
        r->SetBody(std::move(*body));
    }
    return r;
}

namespace {
// Start reads the settings once, so a later change could not reach the running transfer. It is
// refused with a warning instead of being dropped in silence.
bool Configurable(WebRequest::State state, const char* what) {
    if (state != WebRequest::State::Preparing) {
        Log::Warning(std::string("[WebRequest] ") + what + " ignored: the request was already sent");
        return false;
    }
    return true;
}
} // namespace

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (!Configurable(state_, "SetRequestHeader")) {
        return;
    }
    // Header names and values must not break the request line structure.
    auto bad = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    // A colon in the name would move the point where the name ends. The warning leaves out the
    // header's text.
    if (name.empty() || bad(name) || bad(value) || name.find(':') != std::string::npos) {
        Log::Warning("[WebRequest] header refused: malformed name or value");
        return;
    }
    for (auto& h : requestHeaders_) {
        // Setting a header again replaces its value whatever the case of the name, so each name
        // goes out once.
        if (EqualsIgnoreCase(h.first, name)) {
            h.second = value;
            return;
        }
    }
    requestHeaders_.emplace_back(name, value);
}

void WebRequest::SetBody(std::string bytes) {
    if (Configurable(state_, "SetBody")) {
        body_out_ = std::move(bytes);
    }
}

void WebRequest::SetDownloadFile(std::filesystem::path file) {
    if (Configurable(state_, "SetDownloadFile")) {
        file_ = std::move(file);
    }
}

void WebRequest::SetTimeouts(int connectMs, int totalMs) {
    if (Configurable(state_, "SetTimeouts")) {
        // Negative times become 0, which Start takes as not set.
        connectMs_ = std::max(0, connectMs);
        totalMs_ = std::max(0, totalMs);
    }
}

void WebRequest::SetCookieStore(std::shared_ptr<CookieStore> store) {
    if (Configurable(state_, "SetCookieStore")) {
        cookies_ = std::move(store);
    }
}

void WebRequest::SetMaxBodyBytes(int64_t bytes) {
    if (Configurable(state_, "SetMaxBodyBytes")) {
        // 0 means no limit, and negative numbers are treated the same.
        maxBodyBytes_ = std::max<int64_t>(0, bytes);
    }
}

void WebRequest::SetFollowRedirects(bool follow) {
    if (Configurable(state_, "SetFollowRedirects")) {
        follow_ = follow;
    }
}

// Works once per request. False means that nothing started and no completion will follow. The
// request must be owned by a shared_ptr, as the functions above create it, or shared_from_this
// throws.
bool WebRequest::Send() {
    if (state_ != State::Preparing) {
        return false;
    }
    WebClientAccess& c = WebClientAccess::Get();
    if (!c.Start(shared_from_this())) {
        Log::Error("[WebRequest] could not start a transfer for " + method_);
        transfer_.reset();
        return false;
    }
    state_ = State::InFlight;
    // The request leaves now, not with the next frame's poll.
    c.Kick();
    // One task serves all requests, and the flag is set before it starts so that a second Send
    // does not add another. Without an Application no task is started.
    if (!c.pollerRunning && Application::Current()) {
        c.pollerRunning = true;
        PollLoop().Forget();
    }
    return true;
}

// Calls onCompleted before it returns, with the result Aborted. Before Send and after the end it
// does nothing.
void WebRequest::Abort() {
    if (state_ != State::InFlight || !transfer_) {
        return;
    }
    auto req = WebClientAccess::Get().Detach(transfer_->easy, WebResult::Aborted, CURLE_OK);
    if (req) {
        WebClientAccess::Deliver(req);
    }
}

Task<void> WebRequest::WaitAsync(CancellationToken token) {
    // The wait holds the flag and not the request, so it stays valid if the request is destroyed
    // meanwhile. Detach sets the flag for each outcome; for a request that is not sent, only the
    // token can end the wait.
    std::shared_ptr<bool> done = doneFlag_;
    return WaitUntil([done] { return *done; }, std::move(token));
}

std::optional<std::string> WebRequest::ResponseHeader(const std::string& name) const {
    // Repeated headers are stored one by one, and the first is returned.
    for (const auto& [n, v] : responseHeaders_) {
        if (EqualsIgnoreCase(n, name)) {
            return v;
        }
    }
    return std::nullopt;
}

float WebRequest::DownloadProgress() const {
    if (state_ == State::Done && result_ == WebResult::Finished) {
        return 1.0f;
    }
    if (expected_ > 0) {
        // 250 of 1000 bytes gives 0.25. The cap holds it at 1 when more bytes came than were
        // announced. With an unknown length it stays 0 until the request finishes.
        return std::min(1.0f, static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_)));
    }
    return 0.0f;
}

void WebRequest::PollAll(int waitMs) { WebClientAccess::Get().Poll(waitMs); }

int WebRequest::InFlightCount() { return static_cast<int>(WebClientAccess::Get().active.size()); }

void WebRequest::DropAll() { WebClientAccess::Get().DropAll(); }

void WebRequest::CloseIdleConnections() { WebClientAccess::Get().CloseIdle(); }

} // namespace engine::net

namespace {
// Registers the reset during static initialisation. It gives the next test a new multi handle
// without open connections, but leaves everything as it is while a request is still in flight.
const bool resetAfterEachTest = base::StaticResets::Add("engine::net::WebRequest connections", &engine::net::WebRequest::CloseIdleConnections);
} // namespace
