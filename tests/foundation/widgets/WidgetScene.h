#pragma once

#include <functional>

namespace widgettest {

// The reference screen of the shared widgets (1280 x 720), an inventory-like page: the player's avatar button with
// frame, level and VIP badge; a tab bar with its indicator under the second tab; a grid of six item cells with the
// first one selected; and a carousel of five cards caught in the middle of a snap. Needs the shipped content
// catalogue open and the widget components registered; `step` runs one frame of the given length.
void BuildWidgetScene(const std::function<void(double)>& step);

} // namespace widgettest
