/*
 * Sets up a small running application for UI tests: an 800 x 600 offscreen screen, a clock of its
 * own, and a canvas on which tests place boxes. Tests inject input and then call Frame(), which
 * advances the application by one step. Input and the event system are global state, so they are
 * reset both before and after a test.
 */
#pragma once
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>

namespace enginetest {

// A frame loop with an offscreen screen, input injected, one overlay canvas.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        // Turns off polling of SDL's own events, so the injected ones are what the tests see.
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        // The renderer comes first, as the media frame is built on a reference to it.
        renderer = std::make_unique<engine::OffscreenRenderer>(800, 600);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        canvasObject = engine::CreateUiObject("Canvas", nullptr);
        canvas = canvasObject->AddComponent<engine::Canvas>();
        Frame(); // the canvas takes the screen's size
    }
    void TearDown() override {
        // The media frame goes while the application and renderer it was built on still exist.
        frame.reset();
        engine::Input::Reset();
        engine::EventSystem::Reset();
    }
    void Frame(double dt = 1.0 / 60.0) { app.Step(dt); }
    // The cast is unchecked: pass objects made by CreateUiObject, whose transform is a
    // RectTransform.
    engine::RectTransform* Rect(engine::GameObject* go) {
        return static_cast<engine::RectTransform*>(go->GetTransform());
    }
    // A child at a screen rectangle (canvas scale 1: canvas units are pixels, origin bottom-left).
    engine::GameObject* Box(const char* name, engine::GameObject* parent, float x, float y, float w, float h) {
        engine::GameObject* go = engine::CreateUiObject(name, parent);
        auto* rt = Rect(go);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return go;
    }
    void Click(float x, float y) {
        engine::Input::InjectMouseButton(x, y, true);
        engine::Input::InjectMouseButton(x, y, false);
        Frame();
    }

    // Declared before the application, which is given its address, and so destroyed after it.
    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

} // namespace enginetest
