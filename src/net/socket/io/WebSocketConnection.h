// The Beast connection, shared by the two files that instantiate it: the plain and the TLS stream each take
// minutes to compile, so each has a file of its own. Only those two files include this.
#pragma once

#include "net/socket/io/WebSocketTransport.h"


#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>
#include <type_traits>

namespace net::socketio::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The usual ways for a peer to go away share one reason; other errors keep their own text.
inline std::string ReasonOf(const beast::error_code& ec) {
    if (ec == websocket::error::closed || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == beast::http::error::end_of_stream) {
        return "transport close";
    }
    return ec.message();
}

// Runs as a chain of handlers on ioc_: resolve, connect, TLS if Secure, WebSocket handshake, then
// a read loop beside a write queue, until End. The public calls post their work to ioc_, so the
// plain members are touched by its handlers alone and need no lock as long as these do not run
// concurrently; openFlag_ and pending_ are atomic because Writable reads them directly. Handlers
// hold a shared_ptr to the connection, which keeps it alive while an operation is outstanding.
template <bool Secure>
class Connection final : public WebSocketConnection, public std::enable_shared_from_this<Connection<Secure>> {
public:
    using Stream = std::conditional_t<Secure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;

    // Starts nothing, because shared_from_this works only once a shared_ptr owns the object; Begin
    // does the rest. With Secure, ssl must not be null.
    Connection(asio::io_context& ioc, std::shared_ptr<asio::ssl::context> ssl, WebSocketRequest request,
               std::shared_ptr<WebSocketListener> listener)
        : ioc_(ioc), ssl_(std::move(ssl)), resolver_(ioc), request_(std::move(request)), listener_(std::move(listener)),
          idle_(ioc), deadline_(ioc) {
        if constexpr (Secure) {
            ws_.emplace(ioc, *ssl_);
        } else {
            ws_.emplace(ioc);
        }
    }

    void Begin() {
        asio::post(ioc_, [self = this->shared_from_this()] {
            // One deadline spans name lookup, connect, TLS and WebSocket handshake.
            self->deadline_.expires_after(std::chrono::milliseconds(std::max(1, self->request_.connectTimeoutMs)));
            self->deadline_.async_wait([self](const beast::error_code& ec) {
                // The timer may have expired just before OnHandshake cancelled it, its handler
                // already queued without an error; open_ catches that case.
                if (!ec && !self->open_) {
                    self->End("timeout", false);
                }
            });
            self->resolver_.async_resolve(
                self->request_.host, std::to_string(self->request_.port),
                [self](const beast::error_code& e, const tcp::resolver::results_type& r) { self->OnResolve(e, r); });
        });
    }

    void Send(std::string text) override {
        // Counted before posting, so Writable turns false for the caller at once and not when the
        // handler runs.
        ++pending_;
        asio::post(ioc_, [self = this->shared_from_this(), text = std::move(text)]() mutable {
            // A message that arrives after closing began is dropped, and its count is given back.
            if (self->ended_ || self->closing_) {
                --self->pending_;
                return;
            }
            self->outbox_.push_back(std::move(text));
            // The stream allows one write at a time. Before the handshake is done the text just
            // waits in outbox_, and during a write OnWrite picks it up.
            if (self->open_ && !self->writing_) {
                self->DoWrite();
            }
        });
    }

    void Close(std::string reason) override {
        asio::post(ioc_, [self = this->shared_from_this(), reason = std::move(reason)]() mutable {
            if (self->ended_ || self->closing_) {
                return;
            }
            self->closing_ = true;
            self->closeReason_ = std::move(reason);
            // Before the handshake is done there is nobody to send a close frame to, so the
            // attempt ends at once and queued messages are lost. With a write under way, OnWrite
            // first empties the queue and then starts the close.
            if (!self->open_) {
                self->End(self->closeReason_, false);
            } else if (!self->writing_) {
                self->StartClose();
            }
        });
    }

    void SetIdleTimeout(int ms, std::string reason) override {
        asio::post(ioc_, [self = this->shared_from_this(), ms, reason = std::move(reason)]() mutable {
            if (self->ended_) {
                return;
            }
            self->idleMs_ = ms;
            self->idleReason_ = std::move(reason);
            // The quiet time counts from this call, not from the last message. Cancelling the old
            // wait leaves a single timer chain, and zero or less switches the check off.
            self->lastFrame_ = Clock::now();
            self->idle_.cancel();
            if (ms > 0) {
                self->ArmIdle(std::chrono::milliseconds(ms));
            }
        });
    }

    bool Writable() const override { return openFlag_.load() && pending_.load() == 0; }

private:
    void OnResolve(const beast::error_code& ec, const tcp::resolver::results_type& results) {
        // End cancels the lookup, but a result that was already queued still arrives here. The
        // later steps make the same check for the same reason.
        if (ended_) {
            return;
        }
        if (ec) {
            End(ReasonOf(ec), false);
            return;
        }
        beast::get_lowest_layer(*ws_).async_connect(
            results, [self = this->shared_from_this()](const beast::error_code& e, const tcp::endpoint&) {
                self->OnConnect(e);
            });
    }

    void OnConnect(const beast::error_code& ec) {
        if (ended_) {
            return;
        }
        if (ec) {
            End(ReasonOf(ec), false);
            return;
        }
        beast::get_lowest_layer(*ws_).socket().set_option(tcp::no_delay(true));
        if constexpr (Secure) {
            auto& tls = ws_->next_layer();
            // The server name must be set before the TLS handshake, since it travels in the
            // client's first message and lets a server with several names choose its certificate.
            if (!SSL_set_tlsext_host_name(tls.native_handle(), request_.host.c_str())) {
                End("the TLS server name could not be set", false);
                return;
            }
            // verify_peer checks the certificate chain, and the callback checks that the
            // certificate was issued for this host; without the callback a valid certificate of
            // another host would do.
            tls.set_verify_mode(asio::ssl::verify_peer);
            tls.set_verify_callback(asio::ssl::host_name_verification(request_.host));
            tls.async_handshake(asio::ssl::stream_base::client,
                                [self = this->shared_from_this()](const beast::error_code& e) {
                                    if (self->ended_) {
                                        return;
                                    }
                                    if (e) {
                                        self->End("TLS handshake failed: " + e.message(), false);
                                        return;
                                    }
                                    self->Handshake();
                                });
        } else {
            Handshake();
        }
    }

    void Handshake() {
        // The WebSocket stream keeps its own time limits; the connect deadline covers the handshake.
        beast::get_lowest_layer(*ws_).expires_never();
        websocket::stream_base::timeout limits{};
        // Beast applies this limit to the closing handshake too, so a peer that never answers the
        // close frame cannot hold up StartClose for ever.
        limits.handshake_timeout = std::chrono::milliseconds(std::max(1, request_.connectTimeoutMs));
        // Silence is measured by ArmIdle instead, with a limit that can change while the
        // connection is open.
        limits.idle_timeout = websocket::stream_base::none();
        limits.keep_alive_pings = false;
        ws_->set_option(limits);
        // A longer message fails the read, and OnRead then ends the connection.
        ws_->read_message_max(request_.maxMessageBytes);
        ws_->auto_fragment(false);
        // The caller's headers are set last, so a User-Agent among them replaces the one given
        // here.
        ws_->set_option(websocket::stream_base::decorator([headers = request_.headers](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "pool-client");
            for (const auto& [name, value] : headers) {
                req.set(name, value);
            }
        }));
        ws_->async_handshake(response_, request_.hostHeader, request_.target,
                             [self = this->shared_from_this()](const beast::error_code& e) { self->OnHandshake(e); });
    }

    void OnHandshake(const beast::error_code& ec) {
        if (ended_) {
            return;
        }
        if (ec) {
            // A status of 403, for example, is reported as "the server refused the connection
            // (HTTP 403)"; with 101 the error's own text is used.
            const unsigned status = response_.result_int();
            if (status != 0 && status != 101) {
                End("the server refused the connection (HTTP " + std::to_string(status) + ")", false);
            } else {
                End(ReasonOf(ec), false);
            }
            return;
        }
        open_ = true;
        openFlag_ = true;
        deadline_.cancel();
        // Called before the first read, so the listener hears of the opening before any message.
        listener_->OnOpen(*this);
        if (ended_) {
            return;
        }
        DoRead();
        // Sends what was queued while the connection was being made.
        if (!outbox_.empty() && !writing_) {
            DoWrite();
        } else if (closing_ && !writing_) {
            StartClose();
        }
    }

    void DoRead() {
        ws_->async_read(buffer_, [self = this->shared_from_this()](const beast::error_code& ec, std::size_t n) {
            self->OnRead(ec, n);
        });
    }

    void OnRead(const beast::error_code& ec, std::size_t bytes) {
        if (ended_) {
            return;
        }
        if (ec) {
            // After Close the read fails too, once the peer answers the close frame; the caller's
            // reason is then reported instead of "transport close".
            End(closing_ ? closeReason_ : ReasonOf(ec), true);
            return;
        }
        // Set once per complete message. Pings and pongs are handled inside the read and do not
        // count as activity.
        lastFrame_ = Clock::now();
        if (ws_->got_text()) {
            std::string text = beast::buffers_to_string(buffer_.data());
            // Emptied before the next read, which would otherwise append its message to this one.
            buffer_.consume(buffer_.size());
            listener_->OnText(*this, std::move(text));
        } else {
            buffer_.consume(buffer_.size());
            listener_->OnBinary(*this, bytes);
        }
        if (!ended_) {
            DoRead();
        }
    }

    void DoWrite() {
        writing_ = true;
        ws_->text(true);
        // The buffer points into outbox_.front(), which must stay untouched until OnWrite. Send
        // may still append meanwhile, because push_back on a deque leaves references to its
        // elements valid.
        ws_->async_write(
            asio::buffer(outbox_.front()),
            [self = this->shared_from_this()](const beast::error_code& ec, std::size_t) { self->OnWrite(ec); });
    }

    void OnWrite(const beast::error_code& ec) {
        writing_ = false;
        // Done even after End, which leaves the message being written, and its count, to this
        // handler.
        outbox_.pop_front();
        --pending_;
        if (ended_) {
            return;
        }
        if (ec) {
            End(ReasonOf(ec), true);
            return;
        }
        if (!outbox_.empty()) {
            DoWrite();
        } else if (closing_) {
            StartClose();
        }
    }

    // Reached when outbox_ is empty, so the close frame follows the last queued message.
    void StartClose() {
        if (closeStarted_) {
            return;
        }
        closeStarted_ = true;
        // The result is ignored because the connection ends either way. OnRead may get there
        // first; End then ignores the second call.
        ws_->async_close(websocket::close_code::normal, [self = this->shared_from_this()](const beast::error_code&) {
            self->End(self->closeReason_, true);
        });
    }

    // The timer is not restarted for each message; it checks on expiry how long it has been quiet.
    // With a limit of 30000 ms and a message 10000 ms after arming, it finds 20000 ms of quiet and
    // waits 10001 ms more. The extra millisecond makes up for the cast rounding down, which could
    // wake it too early.
    void ArmIdle(std::chrono::milliseconds wait) {
        idle_.expires_after(wait);
        idle_.async_wait([self = this->shared_from_this()](const beast::error_code& ec) {
            if (ec || self->ended_ || self->idleMs_ <= 0) {
                return;
            }
            const auto limit = std::chrono::milliseconds(self->idleMs_);
            const auto quiet = Clock::now() - self->lastFrame_;
            if (quiet >= limit) {
                self->End(self->idleReason_, true);
            } else {
                self->ArmIdle(std::chrono::duration_cast<std::chrono::milliseconds>(limit - quiet) +
                              std::chrono::milliseconds(1));
            }
        });
    }

    // Every way out leads here, and ended_ lets the first call alone through, so OnClosed comes
    // once. No close frame is sent from here; closing the socket makes outstanding operations
    // finish with an error and release the connection.
    void End(std::string reason, bool opened) {
        if (ended_) {
            return;
        }
        ended_ = true;
        openFlag_ = false;
        idle_.cancel();
        deadline_.cancel();
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(*ws_).socket().close(ignored);
        // Takes back the messages that will not be sent, except one being written, which OnWrite
        // counts down. With three queued and the first in progress, 2 are subtracted and 1
        // remains.
        pending_ -= static_cast<int>(outbox_.size()) - (writing_ ? 1 : 0);
        // A write in progress still reads from the front element, so the queue must outlive it.
        if (!writing_) {
            outbox_.clear();
        }
        // Moving the listener out drops the connection's hold on it. Later handlers must check
        // ended_ before using listener_, which is null from now on.
        auto listener = std::move(listener_);
        listener->OnClosed(std::move(reason), opened && open_);
    }

    asio::io_context& ioc_;
    // Declared before ws_ so that it is destroyed after the stream built on it.
    std::shared_ptr<asio::ssl::context> ssl_;
    tcp::resolver resolver_;
    std::optional<Stream> ws_;
    WebSocketRequest request_;
    std::shared_ptr<WebSocketListener> listener_;
    beast::flat_buffer buffer_;
    websocket::response_type response_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    // Stays true after End, unlike openFlag_, so it tells whether the handshake ever succeeded.
    bool open_ = false;
    bool ended_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    std::string closeReason_;
    std::atomic<bool> openFlag_{false};
    // Messages from the call of Send until written or dropped, including those posted but not yet
    // in outbox_.
    std::atomic<int> pending_{0};
    asio::steady_timer idle_;
    int idleMs_ = 0;
    std::string idleReason_;
    Clock::time_point lastFrame_ = Clock::now();
    asio::steady_timer deadline_;
};

// The TLS connection, made in its own file.
std::shared_ptr<WebSocketConnection> StartSecure(asio::io_context& ioc, std::shared_ptr<asio::ssl::context> ctx,
                                                WebSocketRequest request, std::shared_ptr<WebSocketListener> listener);

} // namespace net::socketio::detail
