/*
 * Sends pointer motion and left-button events to an X server over a connection of its own,
 * flushing each one so that it leaves at once.
 */
#include "RealPointer.h"

#include <X11/Xlib.h>

extern "C" {
// From libXtst; its header is not needed for two calls.
int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
int XTestFakeButtonEvent(Display* display, unsigned int button, Bool isPress, unsigned long delay);
}

namespace pagetest {

// Leaves a null connection on failure, so check Ok() before moving or pressing.
RealPointer::RealPointer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

RealPointer::~RealPointer() {
    if (display_) {
        XCloseDisplay(static_cast<Display*>(display_));
    }
}

void RealPointer::MoveTo(int x, int y) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(static_cast<Display*>(display_), -1, x, y, 0);
    XFlush(static_cast<Display*>(display_));
}

void RealPointer::Left(bool down) {
    XTestFakeButtonEvent(static_cast<Display*>(display_), 1, down ? True : False, 0);
    XFlush(static_cast<Display*>(display_));
}

} // namespace pagetest
