/*
 * Sends REST requests one after another at a limited rate and turns each outcome into a reply for
 * its caller. Send starts SendRoutine on the host behaviour; the routine waits for its turn, adds
 * headers, cookies and timeouts, and waits for the transfer, then Complete sorts the result.
 * Initialize must come first, as it supplies the host, base address and headers. The state is
 * static and has no locks. A session number ties requests to the sign-in they were sent under, so
 * late replies cannot alter a newer one.
 */
#include "net/http/WebCore.h"

#include "base/StaticResets.h"
#include "base/Log.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformShell.h"
#include "engine/task/Routine.h"
#include "net/http/DataUtils.h"
#include "net/http/LogRedaction.h"
#include "net/http/UrlUtils.h"

#include <cstdint>
#include <cstring>

namespace Kavo::Core {

using engine::Log;
using engine::net::WebRequest;
using engine::net::WebResult;

std::shared_ptr<OrderedDictionary> WebCore::HEADERS = std::make_shared<OrderedDictionary>();
engine::Ref<engine::Behaviour> WebCore::_mono;
engine::Event<> WebCore::OnTokenExpired;
// Seconds between two sends.
float WebCore::rateLimitTime = 1.0f;
// The lowest float makes the last send look endlessly long ago, so the first request does not
// wait.
float WebCore::lastRequestSendTime = std::numeric_limits<float>::lowest();
// One more than the number of requests now waiting for their turn; it does not go below 1.
int WebCore::rateLimitExceededCount = 1;

namespace {

// May be null, and requests then go out without a cookie store.
std::shared_ptr<engine::net::CookieStore> cookieStore;
// Counts the sessions: a request remembers the one it was sent under.
std::uint64_t sessionGeneration = 0;
// Both limits are in milliseconds. Reset repeats the defaults, so change them in both places.
int connectLimitMs = 10000;
int totalLimitMs = 30000;

bool Blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// Hands the reply to its request once; a failing handler is logged and never called again.
void Deliver(detail::PendingReply& pending, const Response<>& reply) {
    try {
        pending.Deliver(reply);
    } catch (...) {
        Log::Exception(std::current_exception(), "[WebCore] reply handler failed");
    }
}

// The failure exits of Send, SendRoutine and Complete come through here, so a failed request also
// reaches its handler as a reply.
void ReplyError(detail::PendingReply& pending, ResponseStatus code, std::optional<std::vector<std::string>> error,
                std::string message) {
    auto reply = pending.MakeError(code, std::move(error), std::move(message));
    Deliver(pending, *reply);
}

// Catches what a subscriber throws, because the request's own reply is delivered after this call
// and must not be lost.
void RaiseTokenExpired() {
    try {
        WebCore::OnTokenExpired.Raise();
    } catch (...) {
        Log::Exception(std::current_exception(), "[WebCore] OnTokenExpired handler failed");
    }
}

// 304 counts as success, so its body must also read as a reply.
bool SuccessStatus(long code) { return (code >= 200 && code <= 299) || code == 304; }

// The session's cookies as one request sees them: what its reply sets is kept only while the session it was sent
// under is still the current one.
class SessionBoundCookies final : public engine::net::CookieStore {
public:
    SessionBoundCookies(std::shared_ptr<engine::net::CookieStore> store, std::uint64_t generation)
        : store_(std::move(store)), generation_(generation) {}
    std::string CookieHeaderFor(const std::string& url) override { return store_->CookieHeaderFor(url); }
    void StoreFromResponse(const std::string& url, const std::vector<std::string>& values) override {
        // A request sent under session 3 that ends after BeginNewSession made it 4 must not
        // overwrite the new session's cookies.
        if (generation_ != sessionGeneration) {
            Log::Info("[WebCore] cookies of a reply from an ended session dropped");
            return;
        }
        store_->StoreFromResponse(url, values);
    }

private:
    std::shared_ptr<engine::net::CookieStore> store_;
    std::uint64_t generation_;
};

// Each path answers the request once and returns. The session test covers only finished transfers:
// a timeout or broken connection brings no server reply that could touch the account, so it is
// reported as what it is.
void Complete(detail::PendingReply& pending, const WebRequest& http, std::uint64_t generation) {
    if (http.Result() == WebResult::Finished && generation != sessionGeneration) {
        // Its 401 or its account would sign the new session out or in.
        Log::Info("[WebCore] reply of a request sent before the session changed: not applied");
        ReplyError(pending, ResponseStatus::FAILED, std::vector<std::string>{"session_changed"},
                   "The session changed while the request was in flight");
        return;
    }
    switch (http.Result()) {
    case WebResult::ConnectTimeout:
    case WebResult::Timeout:
        Log::Info("Network Error: ConnectionTimedOut");
        ReplyError(pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"connection_timeout"},
                   "ConnectionTimedOut");
        return;
    case WebResult::NoResponse:
        ReplyError(pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"server_no_response"},
                   http.ErrorText().empty() ? "No response received" : http.ErrorText());
        return;
    case WebResult::TooLarge:
        Log::Warning("[WebCore] reply refused: " + http.ErrorText());
        ReplyError(pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"response_too_large"},
                   "Reply too large (over " + std::to_string(http.MaxBodyBytes()) + " bytes)");
        return;
    case WebResult::Finished:
        break;
    default: {
        Log::Info(std::string("Request failed. State=") + engine::net::ToString(http.Result()) +
                  ", Exception=" + http.ErrorText());
        std::string message;
        // The system's error number says most about the cause, so it goes before the request's own
        // text; the fixed text is for when neither is there.
        if (http.OsErrno() != 0) {
            message = "SocketException (" + std::to_string(http.OsErrno()) + "): " + std::strerror(http.OsErrno());
        } else if (!http.ErrorText().empty()) {
            message = http.ErrorText();
        } else {
            message = "Network error (no response)";
        }
        ReplyError(pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"request_aborted"}, message);
        return;
    }
    }

    const std::string& text = http.Body();
    if (SuccessStatus(http.ResponseCode())) {
        Log::Info("response json : " + base::Log::Excerpt(LogRedaction::Body(text)));
        auto reply = pending.NewReply();
        std::string why;
        if (!ReadReply(text, *reply, &why)) {
            Log::Warning("[WebCore] unreadable success reply: " + why);
            // The server did its part but the text does not fit the expected type, so this gets a
            // status other than a network failure.
            ReplyError(pending, ResponseStatus::MODEL_MISMATCH_ERR, std::vector<std::string>{"failed_to_deserialize"},
                       "Failed to deserialize " + reply->TypeName());
            return;
        }
        AttachRaw(reply.get(), text);
        // Raised before Deliver, so the authenticator has dropped its user by the time the
        // request's handler runs.
        if (reply->Status() == ResponseStatus::NOT_AUTHENTICATED) {
            // The caller still gets its reply: a 2xx carrying 401 must not leave it waiting.
            RaiseTokenExpired();
        }
        Deliver(pending, *reply);
        return;
    }

    std::string reason = http.ReasonPhrase();
    Log::Info("Server sent an error: " + std::to_string(http.ResponseCode()) + "-" + reason);
    Log::Info("Http Error HTTP/1.1 " + std::to_string(http.ResponseCode()) + " " + reason);
    Log::Info("Response Body:\n" + base::Log::Excerpt(LogRedaction::Body(text)));
    Log::Info("Response Headers:\n" + LogRedaction::Headers(http.ResponseHeaders()));
    auto reply = pending.NewReply();
    // Without a readable body there is no status to pass on, so the caller gets HTTP_ERROR and the
    // reason phrase.
    if (!ReadReply(text, *reply, nullptr)) {
        ReplyError(pending, ResponseStatus::HTTP_ERROR, std::vector<std::string>{"failed_to_deserialize_error"},
                   reason.empty() ? "HTTP error (no body)" : reason);
        return;
    }
    AttachRaw(reply.get(), text);
    // The status in the reply decides here, not the HTTP code.
    if (reply->Status() == ResponseStatus::NOT_AUTHENTICATED) {
        RaiseTokenExpired();
    }
    // The caller gets a fresh error reply with the status, error list and message of the one read,
    // and nothing else from it.
    ReplyError(pending, reply->Status(), reply->error, reply->message.empty() ? "HTTP error" : reply->message);
}

engine::Routine SendRoutine(std::shared_ptr<detail::PendingReply> pendingArg, std::shared_ptr<WebRequest> httpArg) {
    // Moved into locals declared before the guard, so the guard is destroyed first.
    std::shared_ptr<detail::PendingReply> pending = std::move(pendingArg);
    std::shared_ptr<WebRequest> http = std::move(httpArg);
    // The host went away with the request in flight: end the transfer with it.
    // A plain pointer: gcc 12 miscounts a shared_ptr copied into an aggregate inside a coroutine. `http` outlives it.
    struct AbortOnStop {
        WebRequest* request;
        ~AbortOnStop() {
            // The state test makes this a no-op when the routine ends normally, as the transfer is
            // then over or was not started.
            if (request && request->GetState() == WebRequest::State::InFlight) {
                request->Abort();
            }
        }
    } guard{http.get()};

    float now = engine::Time::GameTime();
    // Each waiting request pushes the next one back by rateLimitTime. With the last send at 10.0
    // and now 10.4, the first caller sees count 1 and waits 1 - 0.4 = 0.6 s; a second at the same
    // moment sees 2 and waits 1.6 s, so they leave at 11.0 and 12.0.
    if (WebCore::rateLimitTime * static_cast<float>(WebCore::rateLimitExceededCount) + 0.2f +
            (WebCore::lastRequestSendTime - now) >
        0.0f) {
        // Read before the increment, so the request does not count itself in its own wait.
        int c = WebCore::rateLimitExceededCount;
        WebCore::rateLimitExceededCount += 1;
        float wait = WebCore::rateLimitTime * static_cast<float>(c) - (now - WebCore::lastRequestSendTime);
        co_await engine::WaitForSeconds(wait);
    }
    // Gives back the place taken while waiting. A request that did not wait took none, hence the
    // floor of 1.
    WebCore::rateLimitExceededCount = std::max(WebCore::rateLimitExceededCount - 1, 1);
    // The clock is read again because the wait may have moved it on since now was taken.
    WebCore::lastRequestSendTime = engine::Time::GameTime();

    // Headers are copied after the wait, so a change made while the request was queued still
    // reaches it.
    if (WebCore::HEADERS) {
        for (const auto& [name, value] : *WebCore::HEADERS) {
            http->SetRequestHeader(name, value);
        }
    }
    Log::Info(DataUtils::GetCurlCommand(http->Method(), http->Url()));
    // Tested after the turn is taken, so a request refused here still delays the next one.
    if (engine::PlatformShell::Current().Reachability() == engine::NetworkReachability::NotReachable) {
        Log::Info("No internet connection detected before request.");
        ReplyError(*pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"no_internet"},
                   "No internet connection");
        co_return;
    }
    // Taken at the send, not when the request was queued: one that was still waiting when the
    // session changed goes out with the new cookies and belongs to the new session.
    const std::uint64_t generation = sessionGeneration;
    http->SetCookieStore(cookieStore ? std::make_shared<SessionBoundCookies>(cookieStore, generation) : nullptr);
    http->SetTimeouts(connectLimitMs, totalLimitMs);
    if (!http->Send()) {
        ReplyError(*pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"request_aborted"},
                   "Network error (no response)");
        co_return;
    }
    // Nothing with a destructor in the awaited expression: gcc 12 may destroy such temporaries twice.
    WebRequest* inFlight = http.get();
    co_await engine::WaitFor([inFlight] { return inFlight->IsDone(); });
    Complete(*pending, *http, generation);
}

} // namespace

bool WebCore::_isInitialized() { return _mono && HEADERS && !HEADERS->Empty(); }

// Checks everything before it sets anything, so a false result leaves the earlier setup in place.
bool WebCore::Initialize(engine::Behaviour* host, const std::string& baseUrl,
                         std::shared_ptr<OrderedDictionary> headers) {
    if (!host || host->IsDestroyed() || Blank(baseUrl) || !headers || headers->Empty()) {
        return false;
    }
    _mono = host;
    UrlUtils::BASE_URL = baseUrl;
    // The dictionary is shared with the caller, not copied, so AddOrUpdateHeaders also changes the
    // caller's.
    HEADERS = std::move(headers);
    return true;
}

// Merges into the current headers: known names get the new value, new ones are added, and none are
// removed.
void WebCore::AddOrUpdateHeaders(const OrderedDictionary* headers) {
    if (!headers || headers->Empty()) {
        return;
    }
    if (!HEADERS) {
        HEADERS = std::make_shared<OrderedDictionary>();
    }
    for (const auto& [k, v] : *headers) {
        HEADERS->Set(k, v);
    }
}

void WebCore::Send(std::shared_ptr<detail::PendingReply> pending, std::shared_ptr<WebRequest> http) {
    if (!_isInitialized()) {
        Log::Error("You must initialize KavoNetwork first");
        // Nobody would ever answer this caller: answer with a failure on the next frame.
        engine::MainThread::Post([pending] {
            ReplyError(*pending, ResponseStatus::INTERNET_ERROR, std::vector<std::string>{"not_initialized"},
                       "You must initialize KavoNetwork first");
        });
        return;
    }
    // The routine now owns both objects and keeps them alive until it ends.
    _mono->StartRoutine(SendRoutine(std::move(pending), std::move(http)));
}

void WebCore::SetCookieStore(std::shared_ptr<engine::net::CookieStore> store) { cookieStore = std::move(store); }

std::shared_ptr<engine::net::CookieStore> WebCore::CookieStore() { return cookieStore; }

// Call this before the new session's first request. One already sent is answered with FAILED and
// "session_changed" when it finishes, and its cookies are dropped.
void WebCore::BeginNewSession() { ++sessionGeneration; }

// Read when a request is sent, so transfers already under way keep their limits.
void WebCore::SetTimeouts(int connectMs, int totalMs) {
    connectLimitMs = connectMs;
    totalLimitMs = totalMs;
}

// Puts back the starting values and drops the subscribers of OnTokenExpired, so Initialize and the
// subscriptions must be repeated. The cookie store and the session number stay as they are.
void WebCore::Reset() {
    HEADERS = std::make_shared<OrderedDictionary>();
    _mono.Reset();
    OnTokenExpired.Clear();
    rateLimitTime = 1.0f;
    lastRequestSendTime = std::numeric_limits<float>::lowest();
    rateLimitExceededCount = 1;
    UrlUtils::BASE_URL.clear();
    connectLimitMs = 10000;
    totalLimitMs = 30000;
}

} // namespace Kavo::Core

namespace {
// The constant exists for its initialiser, which registers Reset when the program's statics are
// set up.
const bool resetAfterEachTest = base::StaticResets::Add("WebCore", &Kavo::Core::WebCore::Reset);
} // namespace
