/*
 * Hooks input, UI layout and drawing into the application's steps. The constructor subscribes two
 * handlers: the input one fits and lays out the canvases, reads input, passes on a quit request
 * and runs the content step; the draw one submits world and canvases to a fresh queue and flushes
 * it.
 */
#include "engine/ui/MediaFrame.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldRenderers.h"

namespace engine {

namespace {
// Shared by all MediaFrame objects; while null, the input step skips it.
void (*contentStep)() = nullptr;
} // namespace

void MediaFrame::SetContentStep(void (*step)()) { contentStep = step; }

MediaFrame::MediaFrame(Application& app, Renderer& renderer) : app_(app), renderer_(renderer) {
    EventSystem::Install();
    input_ = app_.InputPoll.Subscribe([this] {
        Input::SetScreenSize(renderer_.Width(), renderer_.Height());
        // Pointer hits need this frame's screen fit and layout.
        UiSystem::Prepare(renderer_.Width(), renderer_.Height());
        Input::Update();
        if (Input::QuitRequested()) {
            app_.Quit();
        }
        if (contentStep) {
            contentStep();
        }
    });
    draw_ = app_.Draw.Subscribe([this] { DrawFrame(); });
}

// Both handlers capture this object, so they must be gone before it is.
MediaFrame::~MediaFrame() {
    app_.InputPoll.Unsubscribe(input_);
    app_.Draw.Unsubscribe(draw_);
    Input::SetUiHandler(nullptr);
}

void MediaFrame::DrawFrame() {
    renderer_.BeginFrame(clearColor);
    RenderQueue queue;
    WorldRenderers::Submit(queue, renderer_);
    UiSystem::Submit(queue, renderer_);
    queue.Flush(renderer_);
    // BeginFrame has run by now, so without EndFrame the drawn frame stays open for reading.
    if (present) {
        renderer_.EndFrame();
    }
}

GameObject* CreateUiObject(const char* name, GameObject* parent) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->GetTransform())->Refresh();
    return go;
}

} // namespace engine
