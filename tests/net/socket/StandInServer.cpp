/*
 * Runs a node server as a child process and speaks plain HTTP to it. The constructor builds the
 * command line and environment, spawns node with its stdout on a pipe and blocks until the line
 * that names the port has come, so a constructed object has a port to talk to. Each request opens
 * a new loopback connection, reads until the peer closes it and throws on a status other than 200.
 * The process lives until Kill, which the destructor also runs.
 */
#include "StandInServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace pooltest {
namespace {

// The deadline covers the whole line, not each byte, so a slow trickle of output cannot stretch
// the wait. Reading one byte at a time takes nothing beyond the newline from the pipe.
std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            throw std::runtime_error("the stand-in server did not start: no LISTENING line");
        }
        pollfd p{fd, POLLIN, 0};
        // A poll that timed out or was interrupted goes round again; the check of the time left
        // above ends the loop.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0) {
            throw std::runtime_error("the stand-in server exited before it listened");
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
}

std::string Request(std::uint16_t port, const std::string& method, const std::string& path, const std::string& body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        throw std::runtime_error("socket() failed");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("the stand-in server does not answer on port " + std::to_string(port));
    }
    // HTTP/1.0 with Connection: close makes the end of the stream the end of the answer. The
    // receive loop below relies on that and does not look at the response's own length.
    std::string request = method + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                          "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < request.size();) {
        // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
        // by the server into an error return; without it SIGPIPE would end the whole test program.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("writing to the stand-in server failed");
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string response;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        response.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto split = response.find("\r\n\r\n");
    // "HTTP/1.1 " is nine characters long, so the status code is at offsets 9 to 11.
    if (response.compare(9, 3, "200") != 0 || split == std::string::npos) {
        throw std::runtime_error("the stand-in server answered " + path + " with: " + response.substr(0, 200));
    }
    return response.substr(split + 4);
}

} // namespace

StandInServer::StandInServer(std::vector<std::string> args) {
    const std::filesystem::path dir = std::filesystem::path(POOL_SOURCE_DIR) / "tests" / "server";
    const std::string launcher = (dir / "socket-dev.js").string();
    std::vector<std::string> argv = {"node", launcher};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, which must not change until the spawn is done.
    // The same holds for cenv and env, and both lists need the closing null.
    std::vector<char*> cargv;
    for (auto& a : argv) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);

    // The server's packages: tests/server/node_modules once installed there, else a local development copy.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "NODE_PATH=", 10) != 0) {
            env.emplace_back(*e);
        }
    }
    const auto local = std::filesystem::path(POOL_SOURCE_DIR) / "build" / "npm" / "node_modules";
    if (!std::filesystem::exists(dir / "node_modules") && std::filesystem::exists(local)) {
        env.push_back("NODE_PATH=" + local.string());
    }
    std::vector<char*> cenv;
    for (auto& e : env) {
        cenv.push_back(e.data());
    }
    cenv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("pipe() failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end; after that it needs neither of the original
    // descriptors.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "node", &actions, nullptr, cargv.data(), cenv.data());
    // The parent must give up its write end too. While it stayed open, a child that died early
    // would not produce an end of file, and ReadLine would wait its full 20 seconds.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        throw std::runtime_error("node could not be started");
    }
    // Stored before the wait, because Kill in the catch block works on pid_. A constructor that
    // throws gets no destructor call, so the child has to be ended there.
    pid_ = pid;
    try {
        const std::string line = ReadLine(out[0], 20000);
        if (line.rfind("LISTENING ", 0) != 0) {
            throw std::runtime_error("unexpected first line from the stand-in server: " + line);
        }
        // "LISTENING " has ten characters: "LISTENING 4321" leaves "4321".
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(10)));
    } catch (...) {
        ::close(out[0]);
        Kill();
        throw;
    }
    ::close(out[0]);
}

StandInServer::~StandInServer() { Kill(); }

// Waiting for the process after SIGKILL reaps it, so it is really gone on return. Setting pid_ to
// -1 makes a second call, such as the destructor's after an explicit Kill, do nothing.
void StandInServer::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

std::string StandInServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
std::string StandInServer::SocketUrl() const { return BaseUrl() + "v1/socket/"; }

std::string StandInServer::NewSession(const std::string& userId) {
    auto answer = pool::json::ParseJson(Request(port_, "POST", "/__dev/session", R"({"userId":")" + userId + R"("})"));
    if (!answer.Ok() || !answer.Value().contains("cookie")) {
        throw std::runtime_error("no session from the stand-in server");
    }
    return answer.Value()["cookie"].get<std::string>();
}

pool::json::Json StandInServer::Get(const std::string& path) {
    auto answer = pool::json::ParseJson(Request(port_, "GET", path, ""));
    if (!answer.Ok()) {
        throw std::runtime_error("unreadable answer from " + path);
    }
    return answer.Value();
}

pool::json::Json StandInServer::Post(const std::string& path, const pool::json::Json& body) {
    auto answer = pool::json::ParseJson(Request(port_, "POST", path, pool::json::Dump(body)));
    if (!answer.Ok()) {
        throw std::runtime_error("unreadable answer from " + path);
    }
    return answer.Value();
}

std::vector<pool::json::Json> StandInServer::Records(const std::string& type, const std::string& event) {
    std::vector<pool::json::Json> out;
    for (const auto& r : Log()) {
        if (r.value("type", "") == type && (event.empty() || r.value("event", "") == event)) {
            out.push_back(r);
        }
    }
    return out;
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// port is not reserved after the close, so another process may still take it.
std::uint16_t UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace pooltest
