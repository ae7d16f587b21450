#pragma once

#include "engine/net/CookieStore.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

using Header = std::pair<std::string, std::string>;

// How a request ended. `Finished` means a response with a status line arrived (whatever the status); everything
// else is a transport outcome without a usable response.
enum class WebResult {
    InProgress,
    Finished,
    ConnectTimeout, // no connection within the connect limit
    Timeout,        // the whole-request limit passed
    NoResponse,     // connected, but the server closed without answering
    ConnectionError, // refused, unreachable, name not resolved, TLS failure, broken transfer
    FileError,      // the body could not be written to its file
    TooLarge,       // the body kept in memory would pass its size limit
    Aborted         // Abort() was called
};

const char* ToString(WebResult result);

// One HTTP request on libcurl. Made and configured on the main thread, then sent; the transfer runs inside the
// frame loop (the shared multi handle is polled once a frame, without blocking), so every callback and every
// state change happens on the main thread. Each sent request ends exactly once: `onCompleted` runs once and the
// completion task finishes, whatever the outcome. A request is kept alive while in flight.
//
// Reachability is not checked here: callers read PlatformShell::Current().Reachability() where they must.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class State { Preparing, InFlight, Done };

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Head(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body);
    static std::shared_ptr<WebRequest> Put(std::string url, std::string body);
    // A DELETE carries a body only when one is given (an empty text is sent as an empty body).
    static std::shared_ptr<WebRequest> Delete(std::string url, std::optional<std::string> body = std::nullopt);
    WebRequest(std::string method, std::string url);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    // Configuration: only before Send (later calls are ignored with a warning).
    // Headers go out in the order set; setting a name again replaces its value in place (names compare ignoring case).
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetBody(std::string bytes);
    // Writes a successful (2xx) body to this file instead of memory: first to "<file>.part", renamed when complete.
    // Any other status keeps its body in memory, so an error page stays readable.
    void SetDownloadFile(std::filesystem::path file);
    // Limits in milliseconds; 0 means none (the connect limit then is libcurl's own, 300 s).
    void SetTimeouts(int connectMs, int totalMs);
    void SetCookieStore(std::shared_ptr<CookieStore> store);
    void SetFollowRedirects(bool follow);
    // The most bytes of body kept in memory (a body written to its file is not limited); 0 means none. A longer
    // body, announced or received, ends the request as TooLarge.
    static constexpr int64_t kDefaultMaxBodyBytes = int64_t{8} << 20;
    void SetMaxBodyBytes(int64_t bytes);
    int64_t MaxBodyBytes() const { return maxBodyBytes_; }

    // Starts the transfer. False (and nothing happens) when it was already sent or the request cannot be set up.
    bool Send();
    // Ends an in-flight request with WebResult::Aborted (its completion still runs once); nothing when done.
    void Abort();
    // Completes when the request is done (never faults; the token only stops the waiting).
    Task<void> WaitAsync(CancellationToken token = {});

    // Main-thread callbacks. Progress gets (bytes received, expected total or -1 when unknown).
    std::function<void(int64_t received, int64_t total)> onProgress;
    std::function<void(WebRequest&)> onCompleted;

    const std::string& Method() const { return method_; }
    const std::string& Url() const { return url_; }
    const std::vector<Header>& RequestHeaders() const { return requestHeaders_; }
    State GetState() const { return state_; }
    bool IsDone() const { return state_ == State::Done; }
    WebResult Result() const { return result_; }
    // 0 until a status line arrived.
    long ResponseCode() const { return responseCode_; }
    // The text after the status code on the status line ("Not Found"); empty when the server sent none.
    const std::string& ReasonPhrase() const { return reason_; }
    // The final response's headers in arrival order (after redirects only the last response's).
    const std::vector<Header>& ResponseHeaders() const { return responseHeaders_; }
    // The first header of that name (ignoring case), or none.
    std::optional<std::string> ResponseHeader(const std::string& name) const;
    // The body kept in memory (bytes as received, NULs included).
    const std::string& Body() const { return body_; }
    // Where a 2xx body to a file ended up (empty when it went to memory or the request failed).
    const std::filesystem::path& DownloadedFile() const { return downloadedFile_; }
    int64_t BytesReceived() const { return received_; }
    // The expected size from Content-Length; -1 when unknown.
    int64_t BytesExpected() const { return expected_; }
    // 0..1; 0 while the size is unknown and the request runs, 1 once finished.
    float DownloadProgress() const;
    // Where the transfer's time went, as libcurl measured it from its start (microseconds; 0 when not reached):
    // connected, about to send the request, first response byte, complete.
    struct Timing {
        int64_t connectUs = 0;
        int64_t readyToSendUs = 0;
        int64_t firstByteUs = 0;
        int64_t totalUs = 0;
    };
    const Timing& Timings() const { return timing_; }
    // Transport failure details: libcurl's message and the operating system's error number (0 when none).
    const std::string& ErrorText() const { return errorText_; }
    int OsErrno() const { return osErrno_; }
    bool IsSuccessStatus() const { return result_ == WebResult::Finished && responseCode_ >= 200 && responseCode_ < 300; }

    // Runs the transfers once without blocking (the frame loop does this every frame while requests run). Tools and
    // tests without a frame loop may call it, waiting up to `waitMs` for activity first.
    static void PollAll(int waitMs = 0);
    static int InFlightCount();
    // Ends every in-flight request as Aborted without calling back (the frame loop is going away).
    static void DropAll();
    // Closes the connections kept alive for later requests, when none is in flight: the next request connects
    // afresh, as in a new process.
    static void CloseIdleConnections();

private:
    friend class WebClientAccess;
    struct Transfer;

    std::string method_;
    std::string url_;
    std::optional<std::string> body_out_;
    std::vector<Header> requestHeaders_;
    std::optional<std::filesystem::path> file_;
    int connectMs_ = 0;
    int totalMs_ = 0;
    bool follow_ = false;
    int64_t maxBodyBytes_ = kDefaultMaxBodyBytes;
    std::shared_ptr<CookieStore> cookies_;

    State state_ = State::Preparing;
    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    std::string reason_;
    std::vector<Header> responseHeaders_;
    std::string body_;
    std::filesystem::path downloadedFile_;
    int64_t received_ = 0;
    int64_t expected_ = -1;
    std::string errorText_;
    int osErrno_ = 0;
    Timing timing_;
    std::unique_ptr<Transfer> transfer_;
    std::shared_ptr<bool> doneFlag_ = std::make_shared<bool>(false);
};

} // namespace engine::net
