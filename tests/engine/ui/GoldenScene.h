#pragma once

namespace engine {
class GameObject;
}

namespace enginetest {

// The reference screen of the drawing tests (800 x 600): images, a button, a slider, a layout group and three
// labels: Persian digits, a Persian sentence with a number passed through the digit-group reversal, and a
// mixed Persian and Latin line with size and colour tags.
engine::GameObject* BuildGoldenScene();

// What ReverseNumberWithSeparator makes of "1,234,567" (the app's helper lives in the foundation layer).
inline const char* ReversedGroups() { return "567,234,1"; }

} // namespace enginetest
