// The TLS connection's instantiation of the Beast stream, apart from the plain one: each compiles for minutes.
#include "net/socket/io/WebSocketConnection.h"

namespace net::socketio::detail {

std::shared_ptr<WebSocketConnection> StartSecure(asio::io_context& ioc, std::shared_ptr<asio::ssl::context> ctx,
                                                WebSocketRequest request, std::shared_ptr<WebSocketListener> listener) {
    auto c = std::make_shared<Connection<true>>(ioc, std::move(ctx), std::move(request), std::move(listener));
    c->Begin();
    return c;
}

} // namespace net::socketio::detail
