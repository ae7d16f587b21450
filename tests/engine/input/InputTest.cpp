/*
 * Drives the input layer with injected events and checks what game code sees after an update.
 * Injected events wait in a queue until Input::Update handles them in order, calling the
 * subscribers and setting the state that the getters read. Values that belong to one frame, such
 * as typed text and wheel turns, are gone after the next Update, while held keys stay down until
 * released.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Input is static, so it is reset before and after each test. The tests feed it by injection,
    // without polling SDL.
    void SetUp() override {
        Input::Reset();
        Input::SetPollSdl(false);
        Input::SetScreenSize(800, 600);
    }
    void TearDown() override { Input::Reset(); }
};

} // namespace

TEST_F(InputTest, EscapeOrBackRaisesCancelForOneFrame) {
    for (int key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input::InjectKey(key, true);
        Input::Update();
        EXPECT_TRUE(Input::GetButtonDown("Cancel"));
        Input::Update(); // still held, but no longer "down this frame"
        EXPECT_FALSE(Input::GetButtonDown("Cancel"));
        EXPECT_TRUE(Input::GetKey(key));
        // Release the key before the next pass, so that the second key's press is judged with
        // nothing held.
        Input::InjectKey(key, false);
        Input::Update();
        EXPECT_FALSE(Input::GetKey(key));
    }
    Input::InjectKey(SDLK_SPACE, true);
    Input::Update();
    EXPECT_FALSE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::GetButtonDown("NoSuchAction"));
}

TEST_F(InputTest, PointerChangesReachTheUiFirstThenGameCode) {
    std::vector<std::string> order;
    Input::SetUiHandler([&](PointerEvent& e) {
        order.push_back("ui");
        // The handler gets the event by reference, and the mark it sets is what the subscribers
        // read: x = 50 counts as over the UI, x = 300 does not.
        e.overUi = e.position.x < 100;
    });
    Input::OnPointer().Subscribe([&](const PointerEvent& e) { order.push_back(e.overUi ? "game(over ui)" : "game"); });
    Input::InjectMouseButton(50, 50, true);
    Input::InjectMouseMove(300, 80);
    Input::InjectMouseButton(300, 80, false);
    Input::Update();
    // The calls alternate because each event goes through the UI and the game before the next one
    // is taken.
    EXPECT_EQ(order, (std::vector<std::string>{"ui", "game(over ui)", "ui", "game", "ui", "game"}));
}

TEST_F(InputTest, MousePositionIsBottomLeftOriginAndMovesCarryDeltas) {
    std::vector<PointerEvent> seen;
    Input::OnPointer().Subscribe([&](const PointerEvent& e) { seen.push_back(e); });
    Input::InjectMouseMove(10, 20);
    Input::InjectMouseButton(10, 20, true);
    Input::InjectMouseMove(40, 60);
    Input::Update();
    EXPECT_EQ(Input::MousePosition(), Vector2(40, 60));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(seen.size(), 3u);
    // The delta runs from the previous pointer position: (40, 60) - (10, 20) = (30, 40). The press
    // position stays where the button went down.
    EXPECT_EQ(seen[2].delta, Vector2(30, 40));
    EXPECT_EQ(seen[2].pressPosition, Vector2(10, 20));
    EXPECT_TRUE(seen[2].pressed);
    EXPECT_EQ(seen[1].phase, PointerPhase::Down);
}

TEST_F(InputTest, OneFingerIndexPerTouchFreedOnRelease) {
    std::vector<std::string> events;
    auto name = [](const char* what, const Finger& f) { return std::string(what) + std::to_string(f.index); };
    Input::OnFingerDown().Subscribe([&](const Finger& f) { events.push_back(name("down", f)); });
    Input::OnFingerMove().Subscribe([&](const Finger& f) { events.push_back(name("move", f)); });
    Input::OnFingerUp().Subscribe([&](const Finger& f) { events.push_back(name("up", f)); });
    Input::InjectTouch(111, PointerPhase::Down, 100, 100);
    Input::InjectTouch(222, PointerPhase::Down, 400, 300);
    Input::Update();
    EXPECT_EQ(Input::TouchCount(), 2);
    Input::InjectTouch(222, PointerPhase::Move, 410, 310);
    Input::InjectTouch(111, PointerPhase::Up, 100, 100);
    Input::InjectTouch(333, PointerPhase::Down, 10, 10); // takes the freed index 0
    Input::InjectTouch(999, PointerPhase::Move, 1, 1);   // never went down: ignored
    Input::Update();
    EXPECT_EQ(events, (std::vector<std::string>{"down0", "down1", "move1", "up0", "down0"}));
    const auto fingers = Input::ActiveFingers();
    ASSERT_EQ(fingers.size(), 2u);
    // The list follows the order in which the fingers went down, not their indices: touch 222
    // (index 1) comes before touch 333, which took index 0 later.
    EXPECT_NEAR(fingers[0].screenPosition.x, 410, 0.01);
    EXPECT_NEAR(fingers[0].screenPosition.y, 310, 0.01);
    EXPECT_NEAR(fingers[0].startScreenPosition.y, 300, 0.01);
}

TEST_F(InputTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    int pointers = 0;
    Input::OnPointer().Subscribe([&](const PointerEvent&) { ++pointers; });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL gives this id to mouse events it makes from touches. Counting them would report one
    // touch as two pointers.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    Input::InjectEvent(e);
    Input::Update();
    EXPECT_EQ(pointers, 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TypedTextArrivesWholeForOneFrame) {
    // In UTF-8 this is 54 bytes, more than the 32 that one SDL2 text event holds, and its letters
    // take two bytes each, so a cut at a fixed size could split a letter.
    const std::string text = "سلام دنیا، این یک متن بلند است";
    Input::InjectText(text);
    Input::Update();
    EXPECT_EQ(Input::TypedText(), text);
    Input::Update();
    EXPECT_EQ(Input::TypedText(), "");
}

TEST_F(InputTest, TypedSequenceKeepsTheOrderOfTextAndKeysWithRepeats) {
    Input::InjectText("ab");
    Input::InjectText("c");
    Input::InjectKey(SDLK_BACKSPACE, true);
    Input::InjectKey(SDLK_BACKSPACE, true, true); // held down: the repeat counts as a press here only
    Input::InjectText("د");
    Input::Update();
    const auto& seq = Input::TypedSequence();
    // Neighbouring texts join, so "ab" and "c" make one entry. The key press, its repeat and the
    // last text add three more.
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(seq[0].text, "abc");
    EXPECT_EQ(seq[1].key, SDLK_BACKSPACE);
    EXPECT_EQ(seq[2].key, SDLK_BACKSPACE);
    EXPECT_EQ(seq[3].text, "د");
    EXPECT_TRUE(Input::GetKeyDown(SDLK_BACKSPACE));
    Input::Update();
    EXPECT_TRUE(Input::TypedSequence().empty());
}

TEST_F(InputTest, WheelTurnsAddUpForOneFrame) {
    Input::InjectMouseWheel(0, 1);
    // Turns within one frame are summed, 1 + 2.5 = 3.5, and fractions of a step are kept.
    Input::InjectMouseWheel(0, 2.5f);
    Input::Update();
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 3.5f}));
    Input::Update();
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 0}));
}
