#pragma once

namespace engine {
class GameObject;
}

namespace match {

// Builds the ball view template the ball views are copied from, inactive, under `parent`: the view (scaled to
// the ball's diameter by its view), its shadow on the cloth, the rolling sphere, the fixed light over it and the
// guide ring. The pictures come from the "balls" and "ball_surfaces" atlases.
class BallViewTemplate {
public:
    static engine::GameObject* Create(engine::GameObject* parent);
};

} // namespace match
