/*
 * Keeps the due-time queue, the per-type pools and the ownership of the events made here. An event
 * is taken from its pool or made, queued, popped by Tick once due, executed, cleaned up and pooled
 * again. Its place field records which of these stages it is in, and rescheduling and pooling both
 * rely on that field to keep one object from being handed out twice. Queue and pools hold bare
 * pointers, while the owned map keeps the objects alive.
 */
#include "foundation/events/Simulation.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <unordered_map>

namespace Kavo::EventManager {
namespace {

using BaseEvent = Simulation::Event<>;

struct State {
    HeapQueue<BaseEvent*> eventQueue;
    std::unordered_map<std::type_index, std::vector<BaseEvent*>> eventPools;
    // Every event the library made, wherever it is in its cycle; dropped ones stay here, so a caller's
    // late write into one never reaches freed memory.
    std::unordered_map<const BaseEvent*, std::unique_ptr<BaseEvent>> owned;
};

// A function-local static is built on first call, so code running during static initialisation in
// another source file can already use it.
State& S() {
    static State state;
    return state;
}

// The demangler returns a malloc'ed buffer, so it is copied into the string first and then freed;
// on failure the raw type name is used and freeing null does nothing.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace

int Simulation::Event<void>::CompareTo(const Event& other) const {
    // With plain comparisons a NaN would seem equal to every number, which would break the
    // consistent ordering the heap depends on.
    const bool selfNaN = std::isnan(tick);
    const bool otherNaN = std::isnan(other.tick);
    if (selfNaN || otherNaN) {
        return selfNaN == otherNaN ? 0 : (selfNaN ? -1 : 1);
    }
    return tick < other.tick ? -1 : (tick > other.tick ? 1 : 0);
}

float Simulation::Now() {
    return engine::Time::GameTime();
}

Simulation::Event<>* Simulation::NewEvent(std::type_index type, Factory factory) {
    State& s = S();
    const auto make = [&] {
        std::unique_ptr<BaseEvent> made = factory();
        BaseEvent* ev = made.get();
        ev->owned = true;
        s.owned.emplace(ev, std::move(made));
        return ev;
    };
    // The first request for a type creates its pool with one event, which is taken straight out
    // again below. Tick later looks for this pool entry to decide whether an event can be
    // returned.
    auto pool = s.eventPools.find(type);
    if (pool == s.eventPools.end()) {
        std::vector<BaseEvent*> stack;
        stack.reserve(4);
        BaseEvent* first = make();
        first->place = Event<>::Place::Pooled;
        stack.push_back(first);
        pool = s.eventPools.emplace(type, std::move(stack)).first;
    }
    if (pool->second.empty()) {
        return make();
    }
    BaseEvent* ev = pool->second.back();
    pool->second.pop_back();
    ev->place = Event<>::Place::Loose;
    return ev;
}

void Simulation::Enqueue(Event<>* ev) {
    ev->place = Event<>::Place::Queued;
    S().eventQueue.Push(ev);
}

void Simulation::RescheduleEvent(Event<>* ev, float tick) {
    State& s = S();
    if (ev->place == Event<>::Place::Pooled) {
        // The caller kept an event after it ran: queuing it now would hand one object out twice.
        engine::Log::Error("[Simulation] Reschedule of an idle pooled event refused: " + TypeName(typeid(*ev)));
        return;
    }
    // The delay counts from now, not from the old due time: at clock 10, a delay of 2 gives tick
    // 12 even if the event was due at 30.
    ev->tick = Now() + tick;
    if (ev->place == Event<>::Place::Queued) {
        const int index = s.eventQueue.GetItemIndex(ev);
        if (index >= 0) {
            // The key was changed in place, so the heap is repaired around that index; pushing
            // again would put the same pointer in the queue twice.
            s.eventQueue.Repair(index);
            return;
        }
    }
    Enqueue(ev);
}

int Simulation::Tick() {
    State& s = S();
    const float now = Now();
    // The clock is read once for the whole loop. With now at 5, an event at tick 5 runs and one at
    // 5.1 ends the loop, as the heap's top is the earliest.
    while (!s.eventQueue.IsEmpty() && s.eventQueue.Peek()->tick <= now) {
        BaseEvent* ev = s.eventQueue.Pop();
        // Marked loose before it runs, so that finding it queued afterwards proves that it was
        // rescheduled during its own execution.
        ev->place = Event<>::Place::Loose;
        const float old = ev->tick;
        ev->ExecuteEvent();
        if (ev->place == Event<>::Place::Queued) {
            // The negated comparison also catches a NaN tick, which `ev->tick <= old` would miss.
            if (!(ev->tick > old)) {
                // Pooling it now would leave it queued and idle at once; it stays queued only.
                engine::Log::Error("[Simulation] " + TypeName(typeid(*ev)) +
                                   " re-queued at its own due time; kept in the queue, not pooled");
            }
            continue;
        }
        // Cleanup comes after the OnExecute listeners, which may still read the event's fields,
        // and also runs when Precondition refused the execution.
        ev->Cleanup();
        const auto pool = s.eventPools.find(std::type_index(typeid(*ev)));
        if (pool == s.eventPools.end()) {
            engine::Log::Error("No Pool for: " + TypeName(typeid(*ev)));
            continue;
        }
        // An event the caller made itself stays the caller's; only the library's own join a pool.
        if (ev->owned) {
            ev->place = Event<>::Place::Pooled;
            pool->second.push_back(ev);
        }
    }
    return s.eventQueue.Count();
}

void Simulation::Clear() {
    State& s = S();
    while (!s.eventQueue.IsEmpty()) {
        // Resetting the place lets a caller that still holds a dropped event queue it again
        // through Reschedule. The pools are left as they are.
        s.eventQueue.Pop()->place = Event<>::Place::Loose;
    }
}

} // namespace Kavo::EventManager

namespace {
// Initialising this constant registers Clear, so that events queued by one test do not carry over
// into the next.
const bool resetAfterEachTest = base::StaticResets::Add("Simulation", &Kavo::EventManager::Simulation::Clear);
} // namespace
