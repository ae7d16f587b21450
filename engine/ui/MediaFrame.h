#pragma once
#include "engine/core/Event.h"
#include "engine/render/DrawTypes.h"

namespace engine {

class Application;
class Renderer;

// Connects the media layer to the frame loop: input is read and the content catalogue's loads complete in the
// input step; the world and the canvases are drawn in the draw step.
class MediaFrame {
public:
    MediaFrame(Application& app, Renderer& renderer);
    ~MediaFrame();
    MediaFrame(const MediaFrame&) = delete;
    MediaFrame& operator=(const MediaFrame&) = delete;
    gfx::Rgba clearColor{0, 0, 0, 1};
    // Off: the frame stays unpresented after drawing, so that it can be read back (screenshots).
    bool present = true;
    // Draws one frame now (the draw step calls it).
    void DrawFrame();

    // Runs at the end of the input step: the content catalogue's loads complete there. The catalogue sits above
    // the widgets, so it puts this step in itself when the shared catalogue is made.
    static void SetContentStep(void (*step)());

private:
    Application& app_;
    Renderer& renderer_;
    HandlerId input_ = 0, draw_ = 0;
};

// Creates a UI object (with a rectangle transform) under `parent`.
class GameObject;
GameObject* CreateUiObject(const char* name, GameObject* parent);

} // namespace engine
