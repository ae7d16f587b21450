// Boost.Beast lives in this file, WebSocketTlsConnection.cpp and the header they share: it compiles slowly.
#include "net/socket/io/WebSocketConnection.h"

namespace net::socketio {

using namespace detail;

struct IoThread::Impl {
    // The guard declared after the context is destroyed before it, and it keeps run() from
    // returning while no connection has work queued.
    asio::io_context ioc{1};
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(ioc);
    std::thread thread;
};

IoThread::IoThread() : impl_(std::make_unique<Impl>()) {
    // The thread reads impl_ through this, which stays valid because IoThread cannot be copied or
    // moved and the destructor joins.
    impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

IoThread::~IoThread() {
    impl_->work.reset();
    // Stopping makes run() return with handlers still queued, so they are dropped uncalled. The
    // join must come before impl_ is freed, since the thread is still using the context until
    // then. The destructor must not run on the I/O thread, which cannot join itself.
    impl_->ioc.stop();
    impl_->thread.join();
}

namespace {

std::shared_ptr<asio::ssl::context> MakeTlsContext(const std::string& caFile, std::string& error) {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    beast::error_code ec;
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    ctx->set_default_verify_paths(ec);
    // The named file adds to the default verify paths; an empty name leaves those alone.
    if (!caFile.empty()) {
        ctx->load_verify_file(caFile, ec);
        if (ec) {
            error = "the certificate file could not be read: " + ec.message();
            return nullptr;
        }
    }
    ctx->set_verify_mode(asio::ssl::verify_peer);
    return ctx;
}

// A connection that could not even be made: it reports its failure like the others do, on the I/O thread.
class FailedConnection final : public WebSocketConnection {
public:
    void Send(std::string) override {}
    void Close(std::string) override {}
    void SetIdleTimeout(int, std::string) override {}
    bool Writable() const override { return false; }
};

} // namespace

std::shared_ptr<WebSocketConnection> WebSocketConnection::Start(IoThread& io, WebSocketRequest request,
                                                                std::shared_ptr<WebSocketListener> listener) {
    asio::io_context& ioc = io.Get().ioc;
    if (request.secure) {
        std::string error;
        auto ctx = MakeTlsContext(request.caFile, error);
        if (!ctx) {
            // Posted, not called here, so the listener is not entered from inside Start. The
            // lambda's copies keep the listener and the text alive until it runs.
            asio::post(ioc, [listener, error] { listener->OnClosed(error, false); });
            return std::make_shared<FailedConnection>();
        }
        return StartSecure(ioc, std::move(ctx), std::move(request), std::move(listener));
    }
    auto c = std::make_shared<Connection<false>>(ioc, nullptr, std::move(request), std::move(listener));
    c->Begin();
    return c;
}

} // namespace net::socketio
