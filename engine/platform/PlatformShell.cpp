#include "engine/platform/PlatformShell.h"

#include "engine/core/Application.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Md5.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"

#include "engine/core/DateTime.h"
#include "engine/task/TaskDelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program; passing it on lets a child inherit the session's
// variables.
extern char** environ;

namespace engine {
namespace {

DesktopPlatform& Desktop() {
    // Never deleted, so the reference stays valid even while other statics are being destroyed.
    static DesktopPlatform* d = new DesktopPlatform();
    return *d;
}

std::atomic<PlatformShell*> installed{nullptr};

// Runs a program with arguments (no shell); the exit status, or -1 when it could not start.
int RunProgram(const std::vector<std::string>& args, bool wait) {
    // These pointers borrow from `args`, which outlives the spawn call. `args` must hold at least
    // the program's name.
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    if (!wait) {
        // The child still has to be waited for, or it would stay a zombie. The 0 returned here
        // means only that it started.
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return 0;
    }
    int status = 0;
    // A program ended by a signal has no exit status and also gives -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

NetworkInterfaceType TypeOf(const std::string& name, unsigned flags) {
    auto starts = [&name](const char* p) { return name.rfind(p, 0) == 0; };
    if (flags & IFF_LOOPBACK) {
        return NetworkInterfaceType::Loopback;
    }
    // Must come before the point-to-point test, since PPP links usually carry that flag too and
    // would be reported as tunnels.
    if (starts("ppp")) {
        return NetworkInterfaceType::Ppp;
    }
    if (flags & IFF_POINTOPOINT || starts("tun") || starts("tap") || starts("wg") || starts("utun")) {
        return NetworkInterfaceType::Tunnel;
    }
    if (starts("wl")) {
        return NetworkInterfaceType::Wireless;
    }
    if (starts("en") || starts("eth")) {
        return NetworkInterfaceType::Ethernet;
    }
    return NetworkInterfaceType::Unknown;
}

} // namespace

PlatformShell& PlatformShell::Current() {
    // Loaded once, so the null test and the use see the same pointer even if another thread
    // installs a platform in between.
    PlatformShell* p = installed.load();
    return p ? *p : Desktop();
}

void PlatformShell::Install(PlatformShell* platform) { installed.store(platform); }

bool IsOpenableUrl(const std::string& url) {
    // A leading '-' could be read as an option by the opener program.
    if (url.empty() || url[0] == '-' || url.size() > 4096) {
        return false;
    }
    // Unsigned, so that bytes of non-ASCII text are not negative and mistaken for control
    // characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    // Compared in lower case, so "MailTo:x" passes, while ":x" has an empty scheme and is refused.
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static const std::set<std::string> allowed{"http", "https", "mailto", "myket", "market", "tg"};
    return allowed.count(scheme) > 0;
}

DesktopPlatform::DesktopPlatform(std::string appVersion, std::string packageId)
    : version_(std::move(appVersion)), packageId_(std::move(packageId)) {}

bool DesktopPlatform::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("[Platform] refusing to open \"" + url + "\"");
        return false;
    }
    // Waits for the opener to exit, so the caller is blocked until then.
    return RunProgram({"xdg-open", url}, true) == 0;
}

void DesktopPlatform::Quit() {
    if (Application* app = Application::Current()) {
        app->Quit();
    }
}

// Tries the cached value, then the hashed machine id, then the stored random id, and makes a new
// one last. Once cached, the id no longer follows a change of package id.
std::string DesktopPlatform::DeviceUniqueId() {
    if (!deviceId_.empty()) {
        return deviceId_;
    }
    // The machine's identity is hashed with the app's id, so no two apps (and no log) see the raw value.
    if (auto machine = FileUtil::ReadFile("/etc/machine-id"); machine && machine->size() >= 16) {
        // Any change to this string, even to the separator, would give existing devices a new id.
        deviceId_ = Md5::HexUpper(*machine + "/" + packageId_);
        return deviceId_;
    }
    std::filesystem::path stored = Paths::PersistentDataPath() / "device_id";
    // 32 is the length of an MD5 in hex; a file of another size is treated as damaged and
    // replaced.
    if (auto text = FileUtil::ReadFile(stored); text && text->size() == 32) {
        deviceId_ = *text;
        return deviceId_;
    }
    std::string seed;
    for (int i = 0; i < 8; ++i) {
        seed += std::to_string(Random::NextUInt());
    }
    deviceId_ = Md5::HexUpper(seed);
    (void)FileUtil::WriteFileAtomic(stored, deviceId_); // a device id not kept is made again next time
    return deviceId_;
}

std::string DesktopPlatform::SystemLanguage() const {
    // In POSIX order of precedence; an empty variable counts as unset.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string code;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && *v) {
            code = v;
            break;
        }
    }
    // "fa_IR.UTF-8" becomes "fa" and "C.UTF-8" becomes "C"; a value with no separator is kept
    // whole.
    code = code.substr(0, code.find_first_of("_.@"));
    static const std::map<std::string, std::string> languages{
        {"fa", "Persian"}, {"en", "English"}, {"ar", "Arabic"}, {"tr", "Turkish"}, {"de", "German"},
        {"fr", "French"},  {"es", "Spanish"}, {"ru", "Russian"}, {"it", "Italian"}, {"zh", "Chinese"}};
    auto it = languages.find(code);
    return it == languages.end() ? (code.empty() || code == "C" || code == "POSIX" ? "English" : "Unknown")
                                 : it->second;
}

std::vector<NetworkInterfaceInfo> DesktopPlatform::NetworkInterfaces() const {
    std::vector<NetworkInterfaceInfo> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Warning("[Platform] cannot list network interfaces");
        return out;
    }
    std::set<std::string> seen;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs gives an entry per address, so an interface can come up several times; the
        // first entry is kept.
        if (!a->ifa_name || !seen.insert(a->ifa_name).second) {
            continue;
        }
        NetworkInterfaceInfo info;
        info.name = a->ifa_name;
        info.description = a->ifa_name;
        info.type = TypeOf(info.name, a->ifa_flags);
        info.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        out.push_back(info);
    }
    freeifaddrs(list);
    return out;
}

// Judges by interface state and addresses alone and sends no traffic, so a link without internet
// access still counts as reachable.
NetworkReachability DesktopPlatform::Reachability() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    bool reachable = false;
    for (ifaddrs* a = list; a && !reachable; a = a->ifa_next) {
        bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
        bool ip = a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
        reachable = up && ip;
    }
    freeifaddrs(list);
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void DesktopPlatform::ResolveHost(const std::string& host, ResolveCallback done) {
    // The host is copied and the callback moved in, because the thread outlives this call and its
    // arguments.
    std::thread([host, done = std::move(done)]() mutable {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type, getaddrinfo would repeat each address for every type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        int rc = getaddrinfo(host.c_str(), nullptr, &hints, &result);
        std::vector<std::string> addresses;
        std::string error;
        if (rc != 0) {
            error = gai_strerror(rc);
        } else {
            for (addrinfo* r = result; r; r = r->ai_next) {
                char text[INET6_ADDRSTRLEN] = {};
                const void* raw = r->ai_family == AF_INET
                                      ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(r->ai_addr)->sin_addr)
                                      : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(r->ai_addr)->sin6_addr);
                if (inet_ntop(r->ai_family, raw, text, sizeof text)) {
                    // Drops repeats while keeping the resolver's order of preference.
                    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
                        addresses.emplace_back(text);
                    }
                }
            }
            freeaddrinfo(result);
        }
        MainThread::Post([done = std::move(done), addresses = std::move(addresses), error = std::move(error)]() mutable {
            done(std::move(addresses), std::move(error));
        });
    }).detach();
}

void DesktopPlatform::ScheduleNotification(const LocalNotification& notification) {
    // Kept whether or not it can be shown, and stays listed after it fires until everything is
    // cancelled.
    notifications_.push_back(notification);
    auto show = [](std::string app, LocalNotification n) {
        // Shown through the desktop's notifier when one is installed; the title and text are plain arguments.
        if (RunProgram({"notify-send", "--app-name=" + app, n.title, n.body}, false) != 0) {
            Log::Info("[Platform] notification kept (no desktop notifier): " + n.title);
        }
    };
    // Due at 5000 with the clock at 2000 waits 3000 ms; a time already past shows at once.
    int64_t wait = notification.fireAtUnixMs - DateTime::UtcNow().UnixMs();
    if (wait <= 0) {
        show(packageId_, notification);
        return;
    }
    // Captures nothing on purpose: a coroutine copies its parameters into its frame, but captures
    // would live in this lambda, which is gone before the delay ends.
    auto later = [](int64_t ms, CancellationToken token, std::function<void()> f) -> Task<void> {
        co_await DelaySeconds(static_cast<double>(ms) / 1000.0, DelayType::Realtime, token);
        f();
    };
    later(wait, pending_.Token(), [show, app = packageId_, notification] { show(app, notification); }).Forget();
}

void DesktopPlatform::CancelAllNotifications() {
    notifications_.clear();
    pending_.Cancel();
    // A cancelled source stays cancelled, so later notifications need a fresh one.
    pending_ = CancellationTokenSource();
}

void DesktopPlatform::RequestMicrophonePermission(std::function<void(bool)> done) {
    MainThread::Post([done = std::move(done)] { done(true); });
}

bool FakePlatform::OpenUrl(const std::string& url) {
    // Recorded even when the call then reports failure, so tests can see refused addresses as
    // well.
    openedUrls.push_back(url);
    return openSucceeds && IsOpenableUrl(url);
}

void FakePlatform::ResolveHost(const std::string& host, ResolveCallback done) {
    auto it = hosts.find(host);
    std::vector<std::string> addresses = it == hosts.end() ? std::vector<std::string>{} : it->second;
    std::string error = it == hosts.end() ? "Name or service not known" : "";
    MainThread::Post([done = std::move(done), addresses, error]() mutable { done(addresses, error); });
}

void FakePlatform::RequestMicrophonePermission(std::function<void(bool)> done) {
    // Read now, so changing the flag before the posted callback runs does not alter this answer.
    bool granted = microphone;
    MainThread::Post([done = std::move(done), granted] { done(granted); });
}

} // namespace engine
