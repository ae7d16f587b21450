/*
 * Switches one rack slot between a ball picture and the empty picture, and animates a ball out.
 * FadeOut leaves the icon at alpha 0 and scale 0.6, and Set is what restores full colour and size,
 * so a slot must pass through Set before it can show a ball again. The two tween handles are
 * shared state that KillTweens clears before a new picture or a new fade.
 */
#include "hud/match/BallInUiView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Image.h"

namespace hud {

void BallInUiView::Awake() {
    if (!view) {
        view = GetComponent<engine::Image>();
    }
}

void BallInUiView::OnDestroy() { KillTweens(); }

void BallInUiView::KillTweens() {
    for (engine::TweenPtr* t : {&tween_FadeOut_BallInUI, &tween_Scale_BallInUI}) {
        // Resetting the handle after the kill makes a repeated call do nothing.
        if (*t) {
            (*t)->Kill();
            t->reset();
        }
    }
}

void BallInUiView::Set(int ballId, engine::SpritePtr sprite) {
    KillTweens();
    id = ballId;
    if (engine::Image* image = view.Get()) {
        image->sprite = std::move(sprite);
        image->color = engine::Color::White();
    }
    GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
}

void BallInUiView::Remove() {
    id = -1;
    if (engine::Image* image = view.Get()) {
        image->sprite = emptySprite;
    }
}

engine::Task<void> BallInUiView::FadeOut() {
    KillTweens();
    // One copy drives both tweens and the wait, so they agree even if the field changes meanwhile.
    const float d = duration;
    if (engine::Image* image = view.Get()) {
        engine::Ref<engine::Image> img = image;
        tween_FadeOut_BallInUI = engine::Tweens::ToAlpha(
            [img] { return img ? img->color : engine::Color::White(); },
            [img](const engine::Color& c) {
                // The reference is tested on each step because the image may be destroyed while
                // the tween runs.
                if (img) {
                    img->color = c;
                }
            },
            0.0f, d);
        tween_FadeOut_BallInUI->SetTarget(image)->SetEase(ease);
        engine::Ref<BallInUiView> self(this);
        tween_Scale_BallInUI = engine::Tweens::Scale(GetTransform(), 0.6f, d);
        // Only the picture changes here; id keeps the ball's number until Remove or Set is called.
        tween_Scale_BallInUI->SetEase(ease)->OnComplete([self] {
            if (self && self->view) {
                self->view->sprite = self->emptySprite;
            }
        });
    }
    // Waiting a tenth longer than the tweens lets the picture swap happen first: 0.5 s of
    // animation gives a wait of 0.55 s.
    co_await engine::DelaySeconds(d * 1.1, engine::DelayType::DeltaTime, GetGameObject()->GetCancellationTokenOnDestroy());
}

} // namespace hud
