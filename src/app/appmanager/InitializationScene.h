#pragma once

namespace engine {
class Scene;
}

namespace app {

// The boot scene "Initialization": the app root with its cancel object (a cancellation marker) and, the first
// time, the network objects the start-up steps use, kept across scene loads.
class InitializationScene {
public:
    static void Register();
    static void Build(engine::Scene& scene);
};

} // namespace app
