#pragma once
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Renderer;
class RenderQueue;

// The canvases' share of a frame: screen fitting, layout, drawing in canvas order and the walks that raycasts use.
namespace UiSystem {

// Canvases that draw on their own (roots and nested ones that override sorting), bottom first.
std::vector<Canvas*> DrawOrder();
// Fits root canvases to the screen, runs the layout groups, then queues every canvas's drawing.
void Submit(RenderQueue& queue, Renderer& renderer);
// Fits and lays out without drawing (input before the first frame is drawn).
void Prepare(int screenWidth, int screenHeight);
// The raycast targets of a canvas in drawing order, with whether pointer hits are blocked above them and the clip.
struct Target {
    Graphic* graphic;
    bool blocked;
    bool interactable;
    bool clipped;
    float clipMinX, clipMinY, clipMaxX, clipMaxY;
};
std::vector<Target> Targets(Canvas* canvas);
// Grows when a rectangle's size, anchors or pivot or a text's content change. A canvas is laid out again only after
// such a change, a change of its tree (objects, components, active and enabled states; not the trees of the canvases
// below it that draw on their own), of a layout setting (the public fields of layout groups, elements, fitters, texts
// and images) or of the screen size.
uint64_t LayoutVersion();
void LayoutChanged();
// Drops what is kept of a canvas's walk and layout (the canvas was disabled or destroyed).
void Forget(const Canvas* canvas);

// Effective alpha and interactable state of the canvas groups above an object.
float GroupAlpha(const GameObject* go);
bool GroupsInteractable(const GameObject* go);

} // namespace UiSystem

} // namespace engine
