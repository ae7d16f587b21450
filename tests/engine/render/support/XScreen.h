#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace enginetest {

// The screen of the X server a window test starts, as a user meets it: its mouse and keyboard driven through
// XTest (the events reach the windows as a user's would) and its pixels read back.
class XScreen {
public:
    explicit XScreen(const std::string& display);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool Ok() const { return display_ != nullptr; }

    // Screen pixels from the top-left.
    void MoveTo(int x, int y);
    void Left(bool down);
    // A key (an X keysym) pressed, held a moment and released.
    void Key(unsigned long keysym);
    // The top-left `width` x `height` pixels as 0xRRGGBB, row by row; empty when they cannot be read.
    std::vector<uint32_t> Grab(int width, int height);

private:
    void* display_ = nullptr;
};

} // namespace enginetest
