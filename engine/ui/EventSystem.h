#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvent.h"

#include <map>
#include <vector>

namespace engine {

class GameObject;
class Graphic;

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    Vector2 scrollDelta;
    bool dragging = false;
    bool used = false;
    Ref<GameObject> pointerCurrentRaycast; // the object of the topmost graphic under the pointer
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    void Use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Routes pointer changes to the UI: a raycast finds the topmost graphic under the pointer; presses, clicks and
// drags go to the handlers on that graphic's object or its nearest ancestor that has them.
class EventSystem {
public:
    // Installs itself as the input's UI handler.
    static void Install();
    static void HandlePointer(PointerEvent& e);
    // The topmost raycast target under a screen point, or null.
    static Graphic* RaycastTopmost(Vector2 screenPoint);
    // Pixels a pointer moves before a press becomes a drag.
    static float pixelDragThreshold;
    static bool IsPointerOverGameObject();
    static void Reset();

    // Calls every handler of kind H on the first object from `start` upwards that has one; returns that object.
    template <class H, class F>
    static GameObject* Execute(GameObject* start, F&& call);
    template <class H>
    static GameObject* FindHandler(GameObject* start);
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
inline bool HandlerLive(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->IsActiveAndEnabled();
}
} // namespace detail

template <class H>
GameObject* EventSystem::FindHandler(GameObject* go) {
    for (; go; go = go->Parent()) {
        if (!go->ActiveInHierarchy()) {
            continue;
        }
        for (const auto& c : go->Components()) {
            if (dynamic_cast<H*>(c.get()) && detail::HandlerLive(c.get())) {
                return go;
            }
        }
    }
    return nullptr;
}

template <class H, class F>
GameObject* EventSystem::Execute(GameObject* start, F&& call) {
    GameObject* target = FindHandler<H>(start);
    if (!target) {
        return nullptr;
    }
    Ref<GameObject> keep(target);
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->Components()) {
        if (dynamic_cast<H*>(c.get()) && detail::HandlerLive(c.get())) {
            handlers.emplace_back(c.get());
        }
    }
    for (auto& h : handlers) {
        if (Component* c = h.Get()) {
            call(*dynamic_cast<H*>(c));
        }
    }
    return keep.Get();
}

} // namespace engine
