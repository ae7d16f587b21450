/*
 * Turns raw pointer events into calls on UI handlers. Each event first finds the graphic under the
 * pointer, then acts by phase: Down chooses the targets for press, click and drag, Move may turn
 * the press into a drag, and Up delivers the release and clears the targets. What must last
 * between these events is kept per pointer id, so several touches can run side by side.
 */
#include "engine/ui/EventSystem.h"

#include "base/StaticResets.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <map>

namespace engine {

float EventSystem::pixelDragThreshold = 10;

namespace {

// The click target is kept apart from the pressed object: starting a drag drops the click, while
// the pressed object still gets its pointer-up.
struct PointerState {
    PointerEventData data;
    bool pressed = false;
    Ref<GameObject> clickTarget;
};

std::map<int, PointerState>& Pointers() {
    static std::map<int, PointerState> pointers;
    return pointers;
}

// Holds the result of the latest event, whichever pointer sent it.
bool overUiNow = false;

} // namespace

void EventSystem::Install() {
    Input::SetUiHandler([](PointerEvent& e) { HandlePointer(e); });
}

void EventSystem::Reset() {
    Pointers().clear();
    overUiNow = false;
}

bool EventSystem::IsPointerOverGameObject() {
    return overUiNow;
}

// Walks canvases and targets from last drawn to first, so the first hit is the one on top.
Graphic* EventSystem::RaycastTopmost(Vector2 p) {
    std::vector<Canvas*> order = UiSystem::DrawOrder();
    for (auto c = order.rbegin(); c != order.rend(); ++c) {
        std::vector<UiSystem::Target> targets = UiSystem::Targets(*c);
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            if (t->blocked) {
                continue;
            }
            // The clip's edges count as inside: with a right edge of 100, x = 100 passes and x =
            // 100.5 does not.
            if (t->clipped && (p.x < t->clipMinX || p.x > t->clipMaxX || p.y < t->clipMinY || p.y > t->clipMaxY)) {
                continue;
            }
            if (t->graphic->Hit(p)) {
                return t->graphic;
            }
        }
    }
    return nullptr;
}

void EventSystem::HandlePointer(PointerEvent& e) {
    PointerState& st = Pointers()[e.pointerId];
    PointerEventData& d = st.data;
    d.pointerId = e.pointerId;
    // Must be taken before the stored position is overwritten. A press starts from zero instead,
    // since the stored position may belong to an earlier contact or be the default.
    d.delta = e.position - d.position;
    if (e.phase == PointerPhase::Down) {
        d.delta = {};
    }
    d.position = e.position;
    d.scrollDelta = e.isTouch ? Vector2{} : Input::MouseScrollDelta();
    d.used = false;
    Graphic* hit = RaycastTopmost(e.position);
    GameObject* hitObject = hit ? hit->GetGameObject() : nullptr;
    d.pointerCurrentRaycast = hitObject;
    e.overUi = hit != nullptr;
    overUiNow = e.overUi;

    if (e.phase == PointerPhase::Down) {
        st.pressed = true;
        d.pressPosition = e.position;
        d.dragging = false;
        GameObject* pressed =
            Execute<IPointerDownHandler>(hitObject, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        st.clickTarget = FindHandler<IPointerClickHandler>(hitObject);
        // When nothing handles the press itself, the click target stands in, so that the release
        // still has an object to start from.
        d.pointerPress = pressed ? pressed : st.clickTarget.Get();
        d.pointerDrag = FindHandler<IDragHandler>(hitObject);
        if (GameObject* drag = d.pointerDrag.Get()) {
            Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
        }
        return;
    }
    if (e.phase == PointerPhase::Move) {
        // Moving without a press only refreshes the hover data set above.
        if (!st.pressed) {
            return;
        }
        if (!d.dragging && d.pointerDrag) {
            const Vector2 moved = e.position - d.pressPosition;
            // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100
            // and starts the drag.
            if (moved.SqrMagnitude() >= pixelDragThreshold * pixelDragThreshold) {
                d.dragging = true;
                Execute<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                // A drag is no click.
                st.clickTarget.Reset();
            }
        }
        // The move that begins a drag also delivers its first OnDrag. The target is tested again
        // because the begin handler may have removed it.
        if (d.dragging && d.pointerDrag) {
            Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
        }
        return;
    }
    // Up.
    if (!st.pressed) {
        return;
    }
    st.pressed = false;
    if (GameObject* press = d.pointerPress.Get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    }
    // Climbs from the release point as Down did, so pressing a button's label and releasing on its
    // background still clicks the button.
    GameObject* releasedOver = FindHandler<IPointerClickHandler>(hitObject);
    if (st.clickTarget && releasedOver == st.clickTarget.Get()) {
        Execute<IPointerClickHandler>(releasedOver, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging && d.pointerDrag) {
        Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Cleared only after the handlers have run, so those for release and end of drag can still see
    // that it was a drag.
    d.dragging = false;
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    st.clickTarget.Reset();
    // A finished touch gives up its entry; the mouse keeps its own, so its next move has a
    // position to measure from.
    if (e.isTouch) {
        Pointers().erase(e.pointerId);
    }
}

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::EventSystem", &engine::EventSystem::Reset);
} // namespace
