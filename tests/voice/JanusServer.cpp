/*
 * Runs a real janus process on the loopback address for voice tests. The constructor picks the
 * ports and writes the configuration into a new temporary folder; nothing runs until Start(),
 * which forks, executes janus and returns once its port accepts a connection. Stop() ends and
 * reaps the process but keeps folder and ports, so Start() can follow it again, as a server
 * restart would. pid_ carries the state: above zero means a child that has not been reaped yet.
 */
#include "JanusServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pool::testing {
namespace {

#ifndef POOL_JANUS_LIBDIR
#define POOL_JANUS_LIBDIR "/usr/lib/x86_64-linux-gnu/janus"
#endif

// Binding to port 0 makes the system choose a free port, which getsockname then reads back.
int FreeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// A completed TCP connection is all that is asked; nothing is sent.
bool Answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    return ok;
}

} // namespace

JanusServer::JanusServer() {
    std::random_device rd;
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/pool-janus-XXXXXX";
    if (!mkdtemp(pattern)) {
        throw std::runtime_error("janus: cannot make a folder");
    }
    dir_ = pattern;
    port_ = FreeTcpPort();
    // Parallel tests each take their own stretch of UDP ports for the plain-RTP participants.
    rtpFirst_ = 20000 + static_cast<int>(rd() % 380) * 100;
    adminKey_ = "admin-" + std::to_string(rd());
    // Last, since the files contain the folder, the ports and the key chosen above.
    WriteConfig();
}

JanusServer::~JanusServer() {
    // The process must be gone before its folder is removed, as it writes its log there. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// The block of 100 UDP ports is split in two: with rtpFirst_ 20000 the audio bridge gets
// 20000-20049 and janus's own media 20050-20099. The highest block starts at 57900, so the last
// port is 57999. The streams close on return, so the files are complete before Start() reads them.
void JanusServer::WriteConfig() {
    const std::string lib = POOL_JANUS_LIBDIR;
    std::ofstream core(dir_ + "/janus.jcfg");
    core << "general: {\n  configs_folder = \"" << dir_ << "\"\n  plugins_folder = \"" << lib
         << "/plugins\"\n  transports_folder = \"" << lib << "/transports\"\n  events_folder = \"" << lib
         << "/events\"\n  loggers_folder = \"" << lib << "/loggers\"\n  debug_level = 4\n  session_timeout = 60\n}\n"
         << "media: { rtp_port_range = \"" << rtpFirst_ + 50 << "-" << rtpFirst_ + 99 << "\" }\n"
         << "nat: { ignore_mdns = true }\n"
         << "plugins: { disable = \"libjanus_duktape.so,libjanus_echotest.so,libjanus_lua.so,libjanus_nosip.so,"
            "libjanus_recordplay.so,libjanus_sip.so,libjanus_streaming.so,libjanus_textroom.so,libjanus_videocall.so,"
            "libjanus_videoroom.so,libjanus_voicemail.so\" }\n"
         << "transports: { disable = \"libjanus_http.so,libjanus_mqtt.so,libjanus_nanomsg.so,libjanus_pfunix.so,"
            "libjanus_rabbitmq.so\" }\n"
         << "events: { broadcast = false }\nloggers: { disable = \"libjanus_jsonlog.so\" }\n";
    std::ofstream ws(dir_ + "/janus.transport.websockets.jcfg");
    ws << "general: { ws = true ws_port = " << port_ << " ws_ip = \"127.0.0.1\" wss = false }\n"
       << "admin: { admin_ws = false }\n";
    std::ofstream bridge(dir_ + "/janus.plugin.audiobridge.jcfg");
    bridge << "general: { string_ids = true admin_key = \"" << adminKey_ << "\" local_ip = \"127.0.0.1\" "
           << "rtp_port_range = \"" << rtpFirst_ << "-" << rtpFirst_ + 49 << "\" }\n";
}

void JanusServer::Start() {
    if (pid_ > 0) {
        return;
    }
    const std::string config = dir_ + "/janus.jcfg";
    const std::string log = dir_ + "/janus.log";
    // Taken before the fork, so the child can tell whether its parent is still there.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("janus: fork failed");
    }
    if (pid == 0) {
        // The kernel kills janus when the thread that forked it ends, so a crashed test leaves no
        // server behind. Start() must therefore be called from a thread that outlives the server.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Covers a parent that died before prctl took effect, when no signal would come any more.
        if (getppid() != parent) {
            _exit(1);
        }
        // Appending keeps the output of earlier runs when the server is restarted.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        execlp("janus", "janus", "-C", config.c_str(), "-F", dir_.c_str(), static_cast<char*>(nullptr));
        // Reached only if janus could not be executed. _exit skips the exit handlers and buffers
        // copied from the test process; the parent's waitpid then reports an early exit.
        _exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Answers(port_)) {
        int status = 0;
        // Notices a child that died at once instead of waiting out the 15 seconds. waitpid has
        // reaped it, so pid_ is cleared, or Stop() might signal an unrelated process that got the
        // same number.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("janus exited at start:\n" + Log());
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            throw std::runtime_error("janus did not answer on its port:\n" + Log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void JanusServer::Stop() {
    if (pid_ <= 0) {
        return;
    }
    // Asks first, and after two seconds forces. The waitpid after SIGKILL blocks, so no zombie
    // remains and the port is free for a restart.
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

// Everything written since the folder was made, across restarts; an empty string if there is no
// log yet.
std::string JanusServer::Log() const {
    std::ifstream in(dir_ + "/janus.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace pool::testing
