#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {
class Scene;
}

namespace match {

// The camera of the match scene: the orthographic world camera the aim, the table and the input read.
class SceneCamera final : public engine::Behaviour {
public:
    engine::Camera camera;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The match scene "PoolGameplayScene": the gameplay model with the scene's references (camera, cue with its cue
// view, highlight, ball-in-hand cursor, the HUD's player icons with their turn and extra-time bars, toast, the
// viewer's end popup, the share button, HUD, objectives panel and cue effect charges, the tutorial HUD template, the
// navigation token object), made first so that it is registered before the root view; the effect manager, the cue
// shot trails and the pocket call visuals; then the root view itself.
class PoolGameplayScene {
public:
    static constexpr const char* Name = "PoolGameplayScene";
    // The toast panel: its canvas's sorting order above the match screen's, its size and its place above the
    // screen's middle (canvas pixels).
    static constexpr int ToastSortingOrder = 10;
    static constexpr float ToastOffsetY = 150.0f;
    static constexpr engine::Vector2 ToastSize{760.0f, 84.0f};
    // Makes the scene loadable by name.
    static void Register();
    static void Build(engine::Scene& scene);
};

} // namespace match
