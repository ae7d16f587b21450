// A program whose worker thread, owned by a static built before anything else, is the first to use the log, the
// main-thread queue, the data folder and a record's JSON names, and uses them once more while the exit is tearing
// the program's statics down (as a writer thread joined at exit does). Exit status 0: every use read whole values.
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"
#include "json/Json.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

enum class Side { Left, Right };
POOL_JSON_ENUM(Side, Name, Left, Right)

struct Record {
    int count = 7;
    std::string owner = "a name longer than a short string's buffer";
    Side side = Side::Right;
    POOL_JSON_FIELDS(count, owner, side)
};

constexpr const char* Expected = R"({"count":7,"owner":"a name longer than a short string's buffer","side":"Right"})";

void Use(const char* when) {
    engine::LogCapture heard(true);
    engine::Log::Info(std::string("[probe] ") + when);
    engine::MainThread::Post([] {});
    const bool folder = !engine::Paths::PersistentDataPath().empty();
    const std::string text = pool::json::Write(Record{});
    auto back = pool::json::Parse<Record>(text);
    if (text != Expected || !back.Ok() || back.Value().side != Side::Right || !heard.Contains(when) || !folder) {
        std::fprintf(stderr, "probe: %s: wrote %s\n", when, text.c_str());
        std::fflush(stderr);
        _exit(3);
    }
}

class Worker {
public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }
    void Start() {
        thread_ = std::thread([this] {
            Use("first");
            std::unique_lock lock(mutex_);
            started_ = true;
            wake_.notify_all();
            wake_.wait(lock, [this] { return stop_; });
            lock.unlock();
            Use("at exit");
        });
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return started_; });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool started_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace

int main() {
    Worker::Instance().Start();
    return 0;
}
