// The fault-injecting proxy in front of a small echo server of the test's own: bytes pass untouched, and each
// fault does to live and new connections what it says.
#include "FaultProxy.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Echoes every connection on 127.0.0.1 (a free port), one thread per connection; counts the bytes it received.
class EchoServer {
public:
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reads
    // back. The socket is already listening when the constructor returns, so a client may connect
    // before the acceptor thread first runs.
    EchoServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::runtime_error("echo server: cannot listen");
        }
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] {
            for (;;) {
                const int c = accept(listen_, nullptr, nullptr);
                if (c < 0) {
                    return;
                }
                // The acceptor thread alone touches this vector until the destructor has joined
                // it, so no lock is needed.
                connections_.emplace_back([this, c] {
                    char buf[4096];
                    for (ssize_t n; (n = read(c, buf, sizeof buf)) > 0;) {
                        // Bytes are counted before they are echoed, so a client that has its echo
                        // back can rely on Received() including it.
                        received_ += n;
                        if (write(c, buf, static_cast<std::size_t>(n)) != n) {
                            break;
                        }
                    }
                    close(c);
                });
            }
        });
    }
    ~EchoServer() {
        // The shutdown wakes the blocked accept, which then fails and ends the acceptor. That
        // thread is joined first so that no connection can be added while the others are joined. A
        // connection thread ends when its peer closes, which is why the tests declare the proxy
        // after the echo server: it is destroyed first and its sockets go with it.
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        acceptor_.join();
        for (auto& t : connections_) {
            t.join();
        }
    }
    int Port() const { return port_; }
    long long Received() const { return received_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
    // Atomic because connection threads add to it while the test thread reads it.
    std::atomic<long long> received_{0};
};

// Returns a connected socket that the caller must close, or -1 on failure.
int Connect(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// ASSERT_EQ needs a function returning void, and a failure leaves this helper but not the test
// that called it.
void Send(int s, const std::string& bytes) {
    ASSERT_EQ(write(s, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Reads until `size` bytes came, the peer closed, or nothing came for `quietMs`.
std::string Receive(int s, std::size_t size, int quietMs) {
    std::string out;
    while (out.size() < size) {
        pollfd p{s, POLLIN, 0};
        // The quiet time starts anew with each chunk, so it limits the gap between chunks and not
        // the whole transfer.
        if (poll(&p, 1, quietMs) <= 0) {
            break;
        }
        char buf[65536];
        const ssize_t n = read(s, buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        // A read may bring more than was still wanted, so surplus bytes end up in the result and
        // make a comparison fail.
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// Whether the peer closed the connection (within `ms`).
bool ClosedByPeer(int s, int ms) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) {
        return false;
    }
    char c;
    // Zero is an orderly close and a negative result a reset; both count as closed. A waiting data
    // byte is consumed and gives false.
    return read(s, &c, 1) <= 0;
}

// A hold long enough that nothing can get through by itself while the test looks.
constexpr int kHoldMs = 60000;
// How long "nothing arrives" is watched for; far below kHoldMs, so never a race.
constexpr int kLookMs = 300;

TEST(FaultProxy, PassesEveryByteValueUntouchedBothWays) {
    EchoServer echo;
    pool::testing::FaultProxy proxy(echo.Port());
    const int s = Connect(proxy.Port());
    ASSERT_GE(s, 0);
    std::string bytes;
    for (int i = 0; i < 256 * 300; ++i) {
        // Since 7 is odd, each run of 256 steps produces every byte value once, and i / 256 shifts
        // each run by one so that neighbouring runs differ: i = 0 gives 0, i = 1 gives 7, i = 256
        // gives 1. The 76800 bytes exceed both read buffers, so the data has to travel in several
        // pieces.
        bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    }
    Send(s, bytes);
    EXPECT_EQ(Receive(s, bytes.size(), 10000), bytes);
    const auto status = proxy.GetStatus();
    EXPECT_EQ(status.accepted, 1);
    EXPECT_EQ(status.up, static_cast<long long>(bytes.size()));
    EXPECT_EQ(status.down, static_cast<long long>(bytes.size()));
    close(s);
}

TEST(FaultProxy, CutClosesEveryLiveConnectionAndLaterOnesAreServed) {
    EchoServer echo;
    pool::testing::FaultProxy proxy(echo.Port());
    const int first = Connect(proxy.Port());
    const int second = Connect(proxy.Port());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Connect can succeed before the proxy has accepted the connection. A byte echoed on each one
    // proves that both are live all the way to the target, so Cut must report 2.
    Send(first, "a");
    Send(second, "b");
    ASSERT_EQ(Receive(first, 1, 10000), "a");
    ASSERT_EQ(Receive(second, 1, 10000), "b");
    EXPECT_EQ(proxy.Cut(), 2);
    EXPECT_TRUE(ClosedByPeer(first, 10000));
    EXPECT_TRUE(ClosedByPeer(second, 10000));
    const int third = Connect(proxy.Port());
    ASSERT_GE(third, 0);
    Send(third, "c");
    EXPECT_EQ(Receive(third, 1, 10000), "c");
    // Still 2: the third connection was opened after the cut and does not count.
    EXPECT_EQ(proxy.GetStatus().cut, 2);
    close(first);
    close(second);
    close(third);
}

TEST(FaultProxy, FaultsHoldBytesUntilTheyEndAndKeepTheirOrder) {
    struct Case {
        const char* name;
        bool stall;           // else a delay of what the target sends
        bool reachesTarget;   // while the fault holds
        bool newConnection;   // the bytes go on a connection opened during the fault
    };
    const Case cases[] = {
        {"stall, live connection", true, false, false},
        {"stall, connection opened during it", true, false, true},
        {"delay, live connection", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EchoServer echo;
        pool::testing::FaultProxy proxy(echo.Port());
        int s = -1;
        // The echoed "0" shows the connection works before the fault begins. It also leaves the
        // echo server's count at 1.
        if (!c.newConnection) {
            s = Connect(proxy.Port());
            Send(s, "0");
            ASSERT_EQ(Receive(s, 1, 10000), "0");
        }
        if (c.stall) {
            proxy.Stall(kHoldMs);
        } else {
            // Both the lateness and the window are a minute, so whatever the target answers during
            // the test is held.
            proxy.DelayDownstream(kHoldMs, kHoldMs);
        }
        if (c.newConnection) {
            s = Connect(proxy.Port());
        }
        ASSERT_GE(s, 0);
        // Two writes, so that a mix-up in the order of held pieces would show as something other
        // than "12345".
        Send(s, "12");
        Send(s, "345");
        EXPECT_EQ(Receive(s, 5, kLookMs), "");
        // The priming "0" was already counted on a live connection. A delay should thus bring the
        // count to 1 + 5 = 6, while a stall leaves it at 1, or at 0 for a new connection.
        const long long before = c.newConnection ? 0 : 1;
        if (c.reachesTarget) {
            // Polls for up to 100 * 20 ms = 2 s, since the echo server counts on its own threads.
            for (int i = 0; i < 100 && echo.Received() < before + 5; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_EQ(echo.Received(), before + 5);
        } else {
            EXPECT_EQ(echo.Received(), before);
        }
        proxy.Clear();
        // The 10 s wait is far shorter than the 60 s hold, so bytes arriving here were released by
        // Clear and not by the fault running out.
        EXPECT_EQ(Receive(s, 5, 10000), "12345");
        close(s);
    }
}

TEST(FaultProxy, RefusesACommandItDoesNotKnow) {
    EchoServer echo;
    pool::testing::FaultProxy proxy(echo.Port());
    // The number is sent as it is, in "stall -5", and the proxy's refusal comes back as the
    // exception from Command.
    EXPECT_THROW(proxy.Stall(-5), std::runtime_error);
    // Still serving after the refusal.
    const int s = Connect(proxy.Port());
    Send(s, "x");
    EXPECT_EQ(Receive(s, 1, 10000), "x");
    close(s);
}

} // namespace
