/*
 * Holds a mutex-guarded queue of functions that other threads fill through Post and the frame loop
 * empties through RunPending. WaitForPosted sleeps on the condition variable Post signals, but
 * leaves the items in place, so RunPending must follow it.
 */
#include "engine/core/MainThread.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> items;
    std::thread::id main = std::this_thread::get_id();
};

// Never destroyed: I/O and media threads still post while the exit tears the statics down.
Queue& Q() {
    static auto* q = new Queue;
    return *q;
}

} // namespace

void MainThread::Post(std::function<void()> work) {
    // An empty function would throw when RunPending calls it.
    if (!work) {
        return;
    }
    Queue& q = Q();
    {
        std::lock_guard lock(q.mutex);
        q.items.push_back(std::move(work));
    }
    q.posted.notify_one();
}

void MainThread::WaitForPosted(std::chrono::nanoseconds timeout) {
    Queue& q = Q();
    std::unique_lock lock(q.mutex);
    // The predicate covers spurious wake-ups and work posted before the wait began.
    q.posted.wait_for(lock, timeout, [&q] { return !q.items.empty(); });
}

bool MainThread::IsMainThread() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.main == std::this_thread::get_id();
}

void MainThread::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        Queue& q = Q();
        std::lock_guard lock(q.mutex);
        // Swapping frees the lock before any work runs, so work may post again; what it posts
        // waits for the next call.
        batch.swap(q.items);
    }
    for (auto& work : batch) {
        // Caught per item, so one failure does not stop the rest of the batch.
        try {
            work();
        } catch (...) {
            Log::Exception(std::current_exception(), "Work posted to the main thread");
        }
    }
}

void MainThread::Reset() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.items.clear();
    q.main = std::this_thread::get_id();
}

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::MainThread", &engine::MainThread::Reset);
} // namespace
