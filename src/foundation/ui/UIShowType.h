#pragma once

namespace Zolt::UI::Controller {

// How a page is shown relative to the page shown now.
enum class UIShowType {
    DONT_SHOW_IF_OTHERS_SHOWING = 0, // a current page exists: the new page is destroyed instead
    REPLACE_CURRENT = 1,             // the current page closes
    STACK = 2,                       // the current page hides and stays on the stack
    SHOW_PREVIOUS = 3,               // shows a page again without resetting its look; never pushes
    OVER_CURRENT = 4,                // the current page stays visible underneath
};

// What the end of a close does with the page.
enum class UICloseMode {
    ReleaseInstance = 0, // given back to the content system, which destroys it
    HideOnly = 1,        // deactivated and kept by the page factory for the next request
};

const char* ToString(UIShowType type);

} // namespace Zolt::UI::Controller
