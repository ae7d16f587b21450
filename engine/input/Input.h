#pragma once
#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

// The input of one frame: SDL events (or injected ones in tests) turned into pointers, fingers, keys and named
// actions. Pointer changes go to the UI first (which marks what it took) and then to game code.
class Input {
public:
    // Once per frame, by the frame loop: reads the events that arrived since the last frame.
    static void Update();
    // Tests and tools: these arrive with the next Update, as if SDL had delivered them.
    static void InjectEvent(const SDL_Event& event);
    static void InjectMouseMove(float x, float y); // screen pixels, origin bottom-left
    static void InjectMouseButton(float x, float y, bool down);
    static void InjectMouseWheel(float x, float y);
    static void InjectTouch(long long fingerId, PointerPhase phase, float x, float y);
    static void InjectKey(int sdlKeycode, bool down, bool repeat = false);
    static void InjectText(const std::string& utf8);
    // Whether Update also drains SDL's own queue (off in headless tests that inject everything).
    static void SetPollSdl(bool poll);

    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    // Named actions: "Cancel" is Escape or the platform's back key.
    static bool GetButtonDown(const std::string& action);
    static void BindAction(const std::string& action, std::vector<int> sdlKeycodes);
    static bool GetKeyDown(int sdlKeycode);
    static bool GetKey(int sdlKeycode);
    // Text typed this frame (UTF-8).
    static const std::string& TypedText();
    // What was typed this frame in the order it came: pieces of text and key presses (auto-repeats included), so
    // that typing and deleting in one frame edit a text field in the right order.
    struct Typed {
        std::string text; // empty for a key press
        int key = 0;
    };
    static const std::vector<Typed>& TypedSequence();

    static bool MousePresent();
    static Vector2 MousePosition();
    static bool GetMouseButton(int button); // 0 left, 1 right, 2 middle
    // The mouse's moves and left-button presses and releases of this frame, in the order they came (after the UI
    // saw them): a click pressed and released between two frames is here even though GetMouseButton never saw it.
    static const std::vector<PointerEvent>& MouseEvents();
    // The wheel's turn this frame so far (y up, away from the user; notches as 1).
    static Vector2 MouseScrollDelta();
    static int TouchCount();
    static std::vector<Finger> ActiveFingers();
    static bool QuitRequested();

    // The UI's pointer handler; it runs first for every pointer change.
    using UiHandler = std::function<void(PointerEvent&)>;
    static void SetUiHandler(UiHandler handler);
    // Every pointer change after the UI saw it.
    static Event<const PointerEvent&>& OnPointer();
    // The per-finger touch events game code subscribes to.
    static Event<const Finger&>& OnFingerDown();
    static Event<const Finger&>& OnFingerMove();
    static Event<const Finger&>& OnFingerUp();

    // Back to no pointers, keys or handlers (tests).
    static void Reset();
};

} // namespace engine
