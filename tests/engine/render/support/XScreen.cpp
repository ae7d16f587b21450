/*
 * Drives an X server's mouse and keyboard through the XTest extension and reads its screen back,
 * over one Xlib connection opened in the constructor and closed in the destructor. The connection
 * is stored as void*, and Of() turns it back where Xlib needs it. Opening can fail, so Ok() has to
 * be asked before any other call: those use the connection without testing it.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstring>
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
    // Screen -1 means the one the pointer is on. Xlib buffers requests, so without the flush the
    // move could stay in this process unsent.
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
    // The press is flushed before the pause, so the server sees the key held for 80 ms rather than
    // both events at once.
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
    // Rows straight from the image where it is 0xRRGGBB already: a pixel-by-pixel read of a whole screen costs a
    // loaded machine long enough to miss something shown for a second.
    const bool direct = std::endian::native == std::endian::little && image->bits_per_pixel == 32 &&
                        image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
        if (direct) {
            // Image rows may be padded, so the source steps by bytes_per_line and the target by
            // width.
            std::memcpy(row, image->data + static_cast<size_t>(y) * image->bytes_per_line, sizeof(uint32_t) * width);
            for (int x = 0; x < width; ++x) {
                // The fourth byte holds no colour; clearing it makes pixels comparable as plain
                // 0xRRGGBB.
                row[x] &= 0xFFFFFF;
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

} // namespace enginetest
