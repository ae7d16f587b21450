/*
 * Turns SDL events, real or injected, into key, text, mouse and touch state and into pointer
 * events that share one coordinate system with y pointing up. Update must run once per frame: it
 * clears what belongs to the last frame, gathers the waiting events and passes them one by one to
 * Handle. Pointer events reach the UI handler first and the other listeners after it. The
 * injecting methods build ordinary SDL events, so simulated input takes the same path as real
 * input.
 */
#include "engine/input/Input.h"

#include "base/StaticResets.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <set>

namespace engine {
namespace {

// The index is a small slot number that is reused after release, while fingerId is SDL's own. The
// start stays at the place where the finger went down.
struct TouchPoint {
    long long fingerId;
    int index;
    Vector2 position, start;
};

// Pressed keys, typed text, the sequence, scrolling and mouse events last for one Update. Held
// keys, buttons and touches stay until their release arrives, and the quit flag until Reset.
struct State {
    std::vector<SDL_Event> injected;
    bool pollSdl = true;
    int width = 1280, height = 720;
    std::set<int> keysHeld, keysDown;
    std::string typed;
    std::vector<Input::Typed> sequence;
    std::map<std::string, std::vector<int>> actions{{"Cancel", {SDLK_ESCAPE, SDLK_AC_BACK}}};
    bool mouseSeen = false;
    Vector2 mouse;
    Vector2 mousePress;
    Vector2 scroll;
    unsigned buttons = 0;
    std::vector<PointerEvent> mouseEvents;
    std::vector<TouchPoint> touches;
    bool quit = false;
    Input::UiHandler ui;
    Event<const PointerEvent&> onPointer;
    Event<const Finger&> fingerDown, fingerMove, fingerUp;
};

State& S() {
    static State s;
    return s;
}

Vector2 FromWindow(float x, float y) {
    // SDL counts y down from the top: in a window 720 high, y 20 becomes 700.
    return {x, static_cast<float>(S().height) - y};
}

// The UI handler gets the event first, so what it writes into the event is seen by the listeners
// and by the caller, which reads overUi afterwards.
void Deliver(PointerEvent& e) {
    State& s = S();
    if (s.ui) {
        s.ui(e);
    }
    s.onPointer.Raise(e);
}

// Finds the lowest index not in use: with fingers 0 and 2 down, the next one gets 1.
int FreeFingerIndex() {
    int i = 0;
    while (std::any_of(S().touches.begin(), S().touches.end(), [&](const TouchPoint& t) { return t.index == i; })) {
        ++i;
    }
    return i;
}

void Handle(const SDL_Event& ev) {
    State& s = S();
    switch (ev.type) {
    case SDL_QUIT:
        s.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            s.width = ev.window.data1;
            s.height = ev.window.data2;
        }
        break;
    case SDL_KEYDOWN:
        // Automatic repeats are not new presses, but they still enter the sequence below, so a
        // held key keeps acting on text.
        if (!ev.key.repeat) {
            s.keysDown.insert(ev.key.keysym.sym);
        }
        s.keysHeld.insert(ev.key.keysym.sym);
        s.sequence.push_back({{}, ev.key.keysym.sym});
        break;
    case SDL_KEYUP:
        s.keysHeld.erase(ev.key.keysym.sym);
        break;
    case SDL_TEXTINPUT:
        s.typed += ev.text.text;
        // Text is joined to the last entry only if that entry is text too. A key in between starts
        // a new one, which keeps the order of keys and text within the frame.
        if (s.sequence.empty() || s.sequence.back().text.empty()) {
            s.sequence.push_back({ev.text.text, 0});
        } else {
            s.sequence.back().text += ev.text.text;
        }
        break;
    case SDL_MOUSEMOTION: {
        // SDL also reports touches as mouse events. They are dropped here and in the other mouse
        // cases, as the finger events below already cover them.
        if (ev.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        const Vector2 p = FromWindow(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        PointerEvent e;
        e.pointerId = -1;
        e.phase = PointerPhase::Move;
        // The first mouse event has no earlier position to compare with, so its delta is zero and
        // not a jump from the origin.
        e.delta = s.mouseSeen ? p - s.mouse : Vector2{};
        e.position = p;
        e.pressPosition = s.mousePress;
        e.pressed = (s.buttons & 1u) != 0;
        s.mouse = p;
        s.mouseSeen = true;
        Deliver(e);
        // Stored after delivery, so the copy includes what the UI handler wrote into it.
        s.mouseEvents.push_back(e);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        // A flipped wheel reports its values with the opposite sign; this turns them back.
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        // Several wheel events in one frame add up.
        s.scroll += Vector2{ev.wheel.preciseX, ev.wheel.preciseY} * flip;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        // Bit 0 is left, bit 1 right and bit 2 any other button, matching the numbers
        // GetMouseButton takes.
        const unsigned bit = ev.button.button == SDL_BUTTON_LEFT ? 1u : ev.button.button == SDL_BUTTON_RIGHT ? 2u : 4u;
        const Vector2 p = FromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        s.mouse = p;
        s.mouseSeen = true;
        s.buttons = down ? (s.buttons | bit) : (s.buttons & ~bit);
        if (bit != 1u) {
            break; // the UI and the game react to the left button only
        }
        if (down) {
            // Kept after the release, so the Up event and later moves still tell where the last
            // press began.
            s.mousePress = p;
        }
        PointerEvent e;
        e.pointerId = -1;
        e.phase = down ? PointerPhase::Down : PointerPhase::Up;
        e.position = p;
        e.pressPosition = s.mousePress;
        e.pressed = down;
        Deliver(e);
        s.mouseEvents.push_back(e);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window: x 0.25 in a width of 1280 is 320.
        const Vector2 p =
            FromWindow(ev.tfinger.x * static_cast<float>(s.width), ev.tfinger.y * static_cast<float>(s.height));
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const TouchPoint& t) {
            return t.fingerId == static_cast<long long>(ev.tfinger.fingerId);
        });
        PointerEvent e;
        e.isTouch = true;
        e.position = p;
        Finger f;
        f.screenPosition = p;
        if (ev.type == SDL_FINGERDOWN) {
            if (it != s.touches.end()) {
                break; // already down: a repeated down is noise
            }
            TouchPoint t{static_cast<long long>(ev.tfinger.fingerId), FreeFingerIndex(), p, p};
            // Stored before delivery, so handlers already find the new finger among the active
            // ones.
            s.touches.push_back(t);
            e.pointerId = t.index;
            e.phase = PointerPhase::Down;
            e.pressPosition = p;
            e.pressed = true;
            Deliver(e);
            f.index = t.index;
            f.startScreenPosition = p;
            // Can only be read after Deliver, as the UI handler sets it there.
            f.overUi = e.overUi;
            s.fingerDown.Raise(f);
        } else {
            if (it == s.touches.end()) {
                break; // a finger we never saw go down
            }
            e.pointerId = it->index;
            // Must be computed before the stored position is overwritten below.
            e.delta = p - it->position;
            e.pressPosition = it->start;
            f.index = it->index;
            f.startScreenPosition = it->start;
            it->position = p;
            if (ev.type == SDL_FINGERMOTION) {
                e.phase = PointerPhase::Move;
                e.pressed = true;
                Deliver(e);
                f.overUi = e.overUi;
                s.fingerMove.Raise(f);
            } else {
                e.phase = PointerPhase::Up;
                // Removed before delivery, so handlers no longer count the lifted finger. The
                // iterator is invalid from here on; what is needed from it was copied above.
                s.touches.erase(it);
                Deliver(e);
                f.overUi = e.overUi;
                s.fingerUp.Raise(f);
            }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

void Input::Update() {
    State& s = S();
    s.keysDown.clear();
    s.typed.clear();
    s.sequence.clear();
    s.scroll = {};
    s.mouseEvents.clear();
    // The queue is moved out, so events injected by a handler wait for the next Update and do not
    // change the list being walked. Injected events are handled before polled ones.
    std::vector<SDL_Event> events = std::move(s.injected);
    s.injected.clear();
    // With polling off, or SDL's event system not started, only injected events count.
    if (s.pollSdl && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            events.push_back(ev);
        }
    }
    for (const SDL_Event& ev : events) {
        Handle(ev);
    }
}

void Input::InjectEvent(const SDL_Event& event) {
    S().injected.push_back(event);
}

// Takes y pointing up and converts it back to SDL's direction. Positions are cut to whole window
// pixels: at height 720, y 700.5 becomes 19 and is read back as 701.
void Input::InjectMouseMove(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(static_cast<float>(S().height) - y);
    InjectEvent(e);
}

void Input::InjectMouseButton(float x, float y, bool down) {
    // The zeroed source id marks an ordinary mouse, so Handle does not drop the event as coming
    // from a touch.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(static_cast<float>(S().height) - y);
    InjectEvent(e);
}

void Input::InjectMouseWheel(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // Handle reads these precise values; the whole ones below lose any fraction.
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.x = static_cast<int>(x);
    e.wheel.y = static_cast<int>(y);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    InjectEvent(e);
}

void Input::InjectTouch(long long fingerId, PointerPhase phase, float x, float y) {
    SDL_Event e{};
    // Phases other than Down and Up become motion, which Handle ignores unless the finger is
    // already down.
    e.type = phase == PointerPhase::Down ? SDL_FINGERDOWN : phase == PointerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.fingerId = fingerId;
    // Divides by the window size because Handle multiplies by it again: 320 of 1280 is sent as
    // 0.25.
    e.tfinger.x = x / static_cast<float>(S().width);
    e.tfinger.y = (static_cast<float>(S().height) - y) / static_cast<float>(S().height);
    InjectEvent(e);
}

void Input::InjectKey(int key, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    // A key sent as a repeat does not count for GetKeyDown.
    e.key.repeat = repeat ? 1 : 0;
    InjectEvent(e);
}

void Input::InjectText(const std::string& utf8) {
    // SDL text events carry at most 31 bytes; longer text arrives in pieces, never split inside a character.
    size_t i = 0;
    while (i < utf8.size()) {
        size_t n = std::min<size_t>(utf8.size() - i, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
        // character's first byte. With eleven characters of three bytes, the limit of 31 falls
        // inside the last one and the first piece ends at 30.
        while (n > 0 && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) {
            --n;
        }
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::copy_n(utf8.data() + i, n, e.text.text);
        e.text.text[n] = 0;
        InjectEvent(e);
        i += n;
    }
}

void Input::SetPollSdl(bool poll) {
    S().pollSdl = poll;
}

void Input::SetScreenSize(int width, int height) {
    // A size of at least 1 keeps the divisions in InjectTouch valid.
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}
int Input::ScreenWidth() {
    return S().width;
}
int Input::ScreenHeight() {
    return S().height;
}

bool Input::GetButtonDown(const std::string& action) {
    auto it = S().actions.find(action);
    if (it == S().actions.end()) {
        return false;
    }
    // One freshly pressed key of the action is enough; an unknown action is not pressed.
    return std::any_of(it->second.begin(), it->second.end(), [](int k) { return S().keysDown.count(k) > 0; });
}

void Input::BindAction(const std::string& action, std::vector<int> keys) {
    // Replaces the earlier keys of the action, including the built-in ones of "Cancel".
    S().actions[action] = std::move(keys);
}
bool Input::GetKeyDown(int key) {
    // True only until the next Update, even while the key stays down.
    return S().keysDown.count(key) > 0;
}
bool Input::GetKey(int key) {
    return S().keysHeld.count(key) > 0;
}
const std::string& Input::TypedText() {
    // The reference shows the live text, which the next Update clears; copy it to keep it longer.
    return S().typed;
}
const std::vector<Input::Typed>& Input::TypedSequence() {
    return S().sequence;
}

bool Input::MousePresent() {
    return true;
}
Vector2 Input::MousePosition() {
    return S().mouse;
}
Vector2 Input::MouseScrollDelta() {
    return S().scroll;
}
bool Input::GetMouseButton(int button) {
    // The range check comes first, since shifting by a negative or too large number is undefined.
    return button >= 0 && button < 3 && (S().buttons & (1u << button)) != 0;
}
const std::vector<PointerEvent>& Input::MouseEvents() {
    return S().mouseEvents;
}
int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}

// Returns copies in the order the fingers went down, which can differ from the order of their
// indices once one has been reused.
std::vector<Finger> Input::ActiveFingers() {
    std::vector<Finger> out;
    for (const auto& t : S().touches) {
        out.push_back({t.index, t.position, t.start, false});
    }
    return out;
}

bool Input::QuitRequested() {
    return S().quit;
}
void Input::SetUiHandler(UiHandler handler) {
    // There is one handler at a time; a new one replaces the old.
    S().ui = std::move(handler);
}
Event<const PointerEvent&>& Input::OnPointer() {
    return S().onPointer;
}
Event<const Finger&>& Input::OnFingerDown() {
    return S().fingerDown;
}
Event<const Finger&>& Input::OnFingerMove() {
    return S().fingerMove;
}
Event<const Finger&>& Input::OnFingerUp() {
    return S().fingerUp;
}

// Drops the UI handler, listeners, waiting events and held input, and brings back the default key
// bindings and polling.
void Input::Reset() {
    State& s = S();
    // The size is carried over because a window that has not changed sends no new size event.
    const int w = s.width, h = s.height;
    s.onPointer.Clear();
    s.fingerDown.Clear();
    s.fingerMove.Clear();
    s.fingerUp.Clear();
    s = State{}; // events keep no handlers across assignment, hence the clears above
    s.width = w;
    s.height = h;
}

} // namespace engine

namespace {
// The constant exists so that its initialiser registers Reset at program start.
const bool resetAfterEachTest = base::StaticResets::Add("engine::Input", &engine::Input::Reset);
} // namespace
