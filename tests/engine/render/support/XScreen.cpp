#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

extern "C" {
// From libXtst; its header is not needed for three calls.
int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
int XTestFakeButtonEvent(Display* display, unsigned int button, Bool isPress, unsigned long delay);
int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool isPress, unsigned long delay);
}

namespace enginetest {

namespace {
Display* Of(void* display) {
    return static_cast<Display*>(display);
}
} // namespace

XScreen::XScreen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XScreen::~XScreen() {
    if (display_ != nullptr) {
        XCloseDisplay(Of(display_));
    }
}

void XScreen::MoveTo(int x, int y) {
    XTestFakeMotionEvent(Of(display_), -1, x, y, 0);
    XFlush(Of(display_));
}

void XScreen::Left(bool down) {
    XTestFakeButtonEvent(Of(display_), 1, down ? True : False, 0);
    XFlush(Of(display_));
}

void XScreen::Key(unsigned long keysym) {
    const unsigned int code = XKeysymToKeycode(Of(display_), keysym);
    XTestFakeKeyEvent(Of(display_), code, True, 0);
    XFlush(Of(display_));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    XTestFakeKeyEvent(Of(display_), code, False, 0);
    XFlush(Of(display_));
}

std::vector<uint32_t> XScreen::Grab(int width, int height) {
    XImage* image = XGetImage(Of(display_), DefaultRootWindow(Of(display_)), 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

} // namespace enginetest
