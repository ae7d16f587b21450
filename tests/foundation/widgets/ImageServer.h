/*
 * One background thread accepts connections, reads each request up to its blank line, looks up the
 * path, answers and closes the connection. The body table and the counters are shared with the
 * test thread under a mutex; the stop flag and the delay are atomics. The constructor binds and
 * listens before it starts the thread, so Url can be used as soon as the object exists.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace widgettest {

// A small HTTP server on 127.0.0.1 and a free port for the picture tests: serves the bodies it is given by path,
// answers 404 for anything else, and counts the requests of each path.
class ImageServer {
public:
    ImageServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was,
        // and Url is built from it.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        // Started last, since the loop needs the listening socket.
        thread_ = std::thread([this] { Serve(); });
    }
    ~ImageServer() { Stop(); }
    // The thread holds a pointer to this object, so it must not be copied.
    ImageServer(const ImageServer&) = delete;
    ImageServer& operator=(const ImageServer&) = delete;

    // Stops listening: later connections are refused (a server that is down).
    void Stop() {
        if (fd_ >= 0) {
            // Set before the socket goes down, so the loop also ends when the thread is busy with
            // an answer and not waiting in accept.
            stopping_ = true;
            ::shutdown(fd_, SHUT_RDWR);
            ::close(fd_);
            // Marks the socket as closed: a second Stop, such as the destructor's after an
            // explicit call, skips this block and finds no thread to join.
            fd_ = -1;
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Can be called while the server runs; a second body for the same path replaces the first.
    void Serve(const std::string& path, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        bodies_[path] = std::move(body);
    }
    // Answers every request only after `ms` milliseconds (a slow network).
    void SetDelay(int ms) { delayMs_ = ms; }
    int Requests(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        // A lookup with find, so asking about an unrequested path adds no entry.
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    // Clients are handled one after another: while one answer is delayed or sent, later
    // connections wait in the listen queue.
    void Serve() {
        while (!stopping_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string request;
            char buffer[2048];
            // A request may arrive in pieces, so reading goes on to the blank line that ends the
            // headers, or until the client closes or fails.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(n));
            }
            // The path lies between the first two spaces. In "GET /pic.png HTTP/1.1" these are at
            // 3 and 12, so start is 4 and the length 8. Without a space, npos + 1 wraps to 0 and
            // the whole text is taken.
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::string status = "404 Not Found", body = "no such picture";
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Counted before the lookup and the delay, so a 404 counts too, and a request
                // shows up while its answer is still held back.
                ++counts_[path];
                if (auto it = bodies_.find(path); it != bodies_.end()) {
                    status = "200 OK";
                    // Copied under the lock, which is released before the delay, so the test
                    // thread is not held up by a slow answer.
                    body = it->second;
                }
            }
            if (delayMs_ > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
            }
            const std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n";
            const std::string all = head + body;
            // send may take just part of the data. MSG_NOSIGNAL makes a client that has gone away
            // an error return instead of a signal that would end the test process.
            for (size_t sent = 0; sent < all.size();) {
                const ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<size_t>(n);
            }
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> delayMs_{0};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> counts_;
};

} // namespace widgettest
