// wss: the server's certificate is checked against the trusted authorities and the address's host name.
#include "FrameLoop.h"

#include "net/socket/io/SocketManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using net::socketio::Json;

// Runs a program found on PATH, waits for it and returns its exit status. A failed spawn and a
// death by signal both give -1, so callers need only compare with 0.
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    // The pointers borrow from args, so args must stay unchanged until the spawn. The list has to
    // end with a null pointer, as exec expects.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 goes to /dev/null in the child only, which keeps the program's stderr out of
    // the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The TLS stand-in with a fresh certificate for "localhost" only, made for the test.
class TlsServer {
public:
    TlsServer() {
        // mkdtemp writes the generated name over the X characters, so it needs a writable string
        // rather than a literal.
        std::string tmpl = (fs::temp_directory_path() / "socket-tls-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        cert_ = (dir_ / "cert.pem").string();
        const std::string key = (dir_ / "key.pem").string();
        // The certificate is self-signed, so the same file can serve as the client's authority
        // file. -nodes leaves the key without a passphrase, since nobody is there to type one.
        if (Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert_, "-days",
                 "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"}) != 0) {
            throw std::runtime_error("openssl could not make a certificate");
        }
        int in[2];
        int out[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. If the child held a copy of
        // in[1], closing stdin_ later would never give it end of file. The dup2 actions below
        // leave descriptors 0 and 1 open across the exec.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> args = {"node", std::string(POOL_SOURCE_DIR) + "/server/socket-tls.js", cert_,
                                         key, "tls-player"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        // With the parent's copy of the write end closed, a child that dies early makes read
        // return 0, and Line throws at once instead of waiting out its limit.
        close(out[1]);
        stdin_ = in[1];
        // The child's first line carries the port after ten leading characters, the second the
        // cookie after eight. The two reads must stay in this order.
        const std::string listening = Line(out[0]);
        cookie_ = Line(out[0]).substr(8);
        close(out[0]);
        port_ = std::stoi(listening.substr(10));
    }
    // Closing the pipe gives the child end of file on its stdin, the only stop signal sent here.
    // waitpid then blocks until the child has exited, so the directory is removed only after that.
    ~TlsServer() {
        close(stdin_);
        int status = 0;
        waitpid(pid_, &status, 0);
        fs::remove_all(dir_);
    }
    int Port() const { return port_; }
    const std::string& Cookie() const { return cookie_; }
    const std::string& Certificate() const { return cert_; }

private:
    // Reads one line without its newline, a byte at a time, so nothing after the newline is
    // swallowed and the next call starts at the next line. End of file or the time limit throws,
    // with the partial text in the message.
    static std::string Line(int fd) {
        std::string line;
        // Only polls that bring nothing count, 100 ms each, so the limit is about 15 seconds of
        // silence in total, not of elapsed time.
        for (int waited = 0; waited < 15000;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                waited += 100;
                continue;
            }
            char c;
            if (read(fd, &c, 1) <= 0) {
                break;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        throw std::runtime_error("the TLS stand-in did not start: " + line);
    }

    fs::path dir_;
    std::string cert_;
    std::string cookie_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

// GoogleTest builds a new fixture for each test, so each one gets its own server process,
// certificate and port.
class TlsTest : public ::testing::Test {
protected:
    // The first connection event: "connect", or the error.
    std::string Outcome(const std::string& host, const std::string& caFile) {
        net::socketio::ManagerOptions options;
        // Without reconnection a failed attempt stays the final result, and no second try can blur
        // the outcome.
        options.reconnection = false;
        options.caFile = caFile;
        options.cookieHeader = [this](const std::string&) { return server.Cookie(); };
        net::socketio::SocketManager manager("https://" + host + ":" + std::to_string(server.Port()) + "/v1/socket/",
                                             options);
        std::string outcome;
        // Both handlers are in place before Open, so an early event cannot be missed. The prefix
        // "error:" keeps a failure distinct from "connect".
        manager.Root().On("connect", [&](const Json&) { outcome = "connect"; });
        manager.Root().On("error", [&](const Json& args) { outcome = "error:" + args[0].get<std::string>(); });
        manager.Open();
        // If neither event comes, this check fails and the empty outcome also fails the caller's
        // comparison.
        EXPECT_TRUE(loop.PumpUntil([&] { return !outcome.empty(); }));
        return outcome;
    }

    pooltest::FrameLoop loop;
    TlsServer server;
};

TEST_F(TlsTest, ATrustedCertificateForTheHostConnects) {
    EXPECT_EQ(Outcome("localhost", server.Certificate()), "connect");
}

TEST_F(TlsTest, AnUntrustedCertificateIsRefused) {
    const std::string outcome = Outcome("localhost", "");
    // rfind with start position 0 can match only at the beginning, so this is a prefix test that
    // leaves the rest of the error text free.
    EXPECT_EQ(outcome.rfind("error:TLS handshake failed", 0), 0u) << outcome;
}

TEST_F(TlsTest, ACertificateForAnotherHostIsRefused) {
    const std::string outcome = Outcome("127.0.0.1", server.Certificate());
    EXPECT_EQ(outcome.rfind("error:TLS handshake failed", 0), 0u) << outcome;
}

TEST_F(TlsTest, AnUnreadableAuthorityFileIsReported) {
    const std::string outcome = Outcome("localhost", "/nonexistent/ca.pem");
    EXPECT_EQ(outcome.rfind("error:the certificate file could not be read", 0), 0u) << outcome;
}

} // namespace
