#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/net/CookieStore.h"
#include "engine/net/WebRequest.h"
#include "foundation/models/Response.h"
#include "net/http/RequestFactory.h"
#include "net/http/Requests.h"

#include <limits>
#include <memory>
#include <string>

namespace Kavo::Core {

namespace detail {
// A request in flight with its reply type erased.
class PendingReply {
public:
    virtual ~PendingReply() = default;
    virtual std::shared_ptr<Response<>> NewReply() const = 0;
    virtual std::shared_ptr<Response<>> MakeError(ResponseStatus code, std::optional<std::vector<std::string>> error,
                                                  std::string message) const = 0;
    virtual void Deliver(const Response<>& reply) = 0;
};

template <class T>
class PendingReplyOf final : public PendingReply {
public:
    explicit PendingReplyOf(std::shared_ptr<IRequest<T>> req) : req_(std::move(req)) {}
    std::shared_ptr<Response<>> NewReply() const override { return std::make_shared<T>(); }
    std::shared_ptr<Response<>> MakeError(ResponseStatus code, std::optional<std::vector<std::string>> error,
                                          std::string message) const override {
        return Kavo::Api::MakeErrorReply<T>(code, std::move(error), std::move(message));
    }
    void Deliver(const Response<>& reply) override { req_->OnResponse(static_cast<const T&>(reply)); }

private:
    std::shared_ptr<IRequest<T>> req_;
};
} // namespace detail

// The HTTP core: builds each request, puts the fixed headers on it, spaces requests apart, sends it on the engine's
// web request and turns every outcome into one reply envelope of the request's type, handed once to its OnResponse.
class WebCore {
public:
    // The fixed headers put on every request (the very dictionary handed to Initialize).
    static std::shared_ptr<OrderedDictionary> HEADERS;
    // The host whose frame loop runs the send routines.
    static engine::Ref<engine::Behaviour> _mono;
    // A reply carried code 401.
    static engine::Event<> OnTokenExpired;
    static float rateLimitTime;
    static float lastRequestSendTime;
    static int rateLimitExceededCount;

    static bool _isInitialized();
    static bool Initialize(engine::Behaviour* host, const std::string& baseUrl,
                           std::shared_ptr<OrderedDictionary> headers);
    static void AddOrUpdateHeaders(const OrderedDictionary* headers);

    template <class T>
    static void Post(std::shared_ptr<IPostRequest<T>> req) {
        auto http = RequestFactory().Post(*req, *req);
        SendRequest<T>(req, std::move(http));
    }
    template <class T>
    static void Get(std::shared_ptr<IGetRequest<T>> req) {
        auto http = RequestFactory().Get(*req, *req);
        SendRequest<T>(req, std::move(http));
    }
    template <class T>
    static void Put(std::shared_ptr<IPutRequest<T>> req) {
        auto http = RequestFactory().Put(*req, *req);
        SendRequest<T>(req, std::move(http));
    }
    template <class T>
    static void Delete(std::shared_ptr<IDeleteRequest<T>> req) {
        auto http = RequestFactory().Delete(*req, *req);
        SendRequest<T>(req, std::move(http));
    }
    template <class T>
    static void SendRequest(std::shared_ptr<IRequest<T>> req, std::shared_ptr<engine::net::WebRequest> http) {
        Send(std::make_shared<detail::PendingReplyOf<T>>(std::move(req)), std::move(http));
    }

    // The cookies every request carries and keeps (the session); none by default.
    static void SetCookieStore(std::shared_ptr<engine::net::CookieStore> store);
    static std::shared_ptr<engine::net::CookieStore> CookieStore();
    // Ends the session requests are sent under (sign-out, another account signed in): replies of requests sent
    // before no longer change the session, since their cookies, 401s and accounts belong to the one that ended.
    static void BeginNewSession();
    // The web request's limits in milliseconds (connect, whole request); 0 is none.
    static void SetTimeouts(int connectMs, int totalMs);
    // Back to the state at start-up (tests).
    static void Reset();

private:
    static void Send(std::shared_ptr<detail::PendingReply> pending, std::shared_ptr<engine::net::WebRequest> http);
};

} // namespace Kavo::Core
