#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/task/Task.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

namespace hud {

// One icon of a player's ball rack: the ball it shows, or the empty slot picture (id -1).
class BallInUiView final : public engine::Cloneable<BallInUiView> {
public:
    int id = -1;
    engine::Ref<engine::Image> view;
    engine::SpritePtr emptySprite;
    float duration = 0.5f;
    engine::Ease ease = engine::Ease::OutSine;
    engine::TweenPtr tween_FadeOut_BallInUI;
    engine::TweenPtr tween_Scale_BallInUI;

    void Set(int ballId, engine::SpritePtr sprite);
    void Remove();
    // Fades and shrinks the icon; completes after duration x 1.1 of game time.
    engine::Task<void> FadeOut();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void KillTweens();
};

} // namespace hud
