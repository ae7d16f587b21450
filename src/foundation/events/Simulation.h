#pragma once

#include "foundation/events/HeapQueue.h"

#include "engine/core/Event.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Kavo::EventManager {

// The frame-ticked queue of delayed typed events with one reuse pool per event type, and the per-type
// service registry. Main thread only.
class Simulation {
public:
    // Event<> is the base of every queued event; Event<T> is the base of a concrete event type T.
    template <class T = void> class Event;

    // One instance per type, made on first touch.
    template <class T> class SingletonRegister;

    // The game clock: the engine's scaled seconds since start, fixed for one frame.
    static float Now();

    // An idle T from its type's pool, or a new one. The first New of a type starts its pool.
    template <class T> static T* New();

    // Queues an event from New<T>() due `tick` seconds from now and returns it for the caller to fill. The
    // library owns it: do not hold on to it after it has run.
    template <class T> static T* Schedule(float tick);

    // Moves a queued event to `tick` seconds from now, or queues one that is not queued.
    template <class T> static T* Reschedule(T* ev, float tick);

    // Runs every event due by now (events scheduled meanwhile with delay 0 included) and returns how many stay
    // queued.
    static int Tick();

    // Drops every queued event without cleaning it up or returning it to its pool.
    static void Clear();

    template <class T> static std::shared_ptr<T> GetModel();
    template <class T> static void SetModel(std::shared_ptr<T> instance);
    template <class T> static void DestroyModel();

private:
    using Factory = std::unique_ptr<Event<>> (*)();
    static Event<>* NewEvent(std::type_index type, Factory factory);
    static void Enqueue(Event<>* ev);
    static void RescheduleEvent(Event<>* ev, float tick);
};

template <> class Simulation::Event<void> {
public:
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event() = default;

    // Game-clock time in seconds at which the event is due.
    float tick = 0;

    // Orders by tick; NaN sorts below every number.
    virtual int CompareTo(const Event& other) const;
    virtual void Execute() = 0;
    virtual bool Precondition() { return true; }
    virtual void ExecuteEvent() {
        if (Precondition()) {
            Execute();
        }
    }
    // Resets the event's own fields before it goes back to its pool.
    virtual void Cleanup() = 0;

protected:
    Event() = default;

private:
    friend class Simulation;
    enum class Place : unsigned char { Loose, Queued, Pooled };
    Place place = Place::Loose;
    bool owned = false;
};

template <class T> class Simulation::Event : public Simulation::Event<void> {
public:
    // Raised with every executed event of type T, after its Execute.
    static inline engine::Event<T&> OnExecute;

    void ExecuteEvent() override {
        if (!Precondition()) {
            return;
        }
        Execute();
        if (OnExecute.HasHandlers()) {
            OnExecute.Raise(static_cast<T&>(*this));
        }
    }
};

template <class T> class Simulation::SingletonRegister {
public:
    // The registered T, read and written directly by callers; the same slot as GetModel and SetModel.
    static std::shared_ptr<T>& instance() {
        static std::shared_ptr<T> slot = MakeDefault();
        return slot;
    }

private:
    static std::shared_ptr<T> MakeDefault() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            return std::make_shared<T>();
        } else {
            return nullptr;
        }
    }
};

template <class T> T* Simulation::New() {
    static_assert(std::is_base_of_v<Event<>, T>, "New<T> needs an event type");
    return static_cast<T*>(NewEvent(typeid(T), [] { return std::unique_ptr<Event<>>(std::make_unique<T>()); }));
}

template <class T> T* Simulation::Schedule(float tick) {
    T* ev = New<T>();
    ev->tick = Now() + tick;
    Enqueue(ev);
    return ev;
}

template <class T> T* Simulation::Reschedule(T* ev, float tick) {
    RescheduleEvent(ev, tick);
    return ev;
}

template <class T> std::shared_ptr<T> Simulation::GetModel() {
    return SingletonRegister<T>::instance();
}

template <class T> void Simulation::SetModel(std::shared_ptr<T> instance) {
    SingletonRegister<T>::instance() = std::move(instance);
}

template <class T> void Simulation::DestroyModel() {
    SingletonRegister<T>::instance().reset();
}

} // namespace Kavo::EventManager
