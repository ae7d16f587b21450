/*
 * Drives the look of the pocket markers while the player on the black ball has to call a pocket.
 * Update polls the table and turns changes into three transitions: entering the call, confirming a
 * pocket and leaving. Entering caches the markers with their original scale and colour, then
 * starts pulses and ripple routines; confirming replaces these with colour, pop and fade tweens;
 * leaving puts the cached look back. Marker records are addressed by pocket number, and tweens
 * hold pointers into them, so tweens must be killed before the list is rebuilt.
 */
#include "match/pocket/PocketSelectionVisualController.h"

#include "engine/content/TemplateInstantiator.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldRenderers.h"
#include "match/pocket/PocketSelectionVisualSettings.h"
#include "match/view/GameplayModel.h"
#include "sim/game/PoolGameManager.h"

namespace match {

namespace {

const char* Bool(bool v) {
    return v ? "True" : "False";
}

engine::Vector3 Times(engine::Vector3 v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

} // namespace

// ---- Lifecycle ---------------------------------------------------------------------------------------------------

void PocketSelectionVisualController::OnEnable() {
    if (!gameplayModel) {
        gameplayModel = GameplayModel::Registered();
    }
    if (settings) {
        // Remembers the object actually subscribed to: settings is a public field and may point
        // elsewhere by the time OnDisable unsubscribes.
        subscribed_ = settings;
        settingsChanged_ = settings->OnSettingsChanged.Subscribe([this] { OnSettingsChanged(); });
    }
    engine::Log::Info(engine::Format("[PocketSelectionVisual] OnEnable — gameplayModel={0}, settings={1}",
                                     Bool(static_cast<bool>(gameplayModel)), Bool(static_cast<bool>(settings))));
}

void PocketSelectionVisualController::OnDisable() {
    if (subscribed_) {
        subscribed_->OnSettingsChanged.Unsubscribe(settingsChanged_);
        subscribed_.reset();
    }
    StopAllRoutines();
    ResetAllVisuals();
}

// ---- Per frame -----------------------------------------------------------------------------------------------------

void PocketSelectionVisualController::Update() {
    // The model may register after this component is enabled, so the lookup is repeated each frame
    // until it succeeds.
    if (!gameplayModel) {
        gameplayModel = GameplayModel::Registered();
        if (gameplayModel) {
            engine::Log::Info("[PocketSelectionVisual] gameplayModel resolved on retry.");
        }
    }
    GameplayModel* model = gameplayModel.Get();
    const sim::PoolGameManager* table = model != nullptr ? model->gameManager : nullptr;
    if (model == nullptr || !settings || table == nullptr) {
        return;
    }
    const bool call = table->turnPlayer != nullptr && table->turnPlayer->colorType == sim::ColorType::Black;
    const int pocket = table->declaredPocket;
    // The state is reset before the markers are set up because RippleLoop runs only while the
    // phase is active and the last pocket is -1. CachePockets must come before EnterDeclarePhase,
    // which works on the list it fills.
    if (call && !_isActive) {
        engine::Log::Info("[PocketSelectionVisual] Declare phase STARTED — entering.");
        _isActive = true;
        _lastDeclaredPocket = -1;
        _confirmPlayed = false;
        CachePockets();
        EnterDeclarePhase();
    } else if (!call && _isActive) {
        engine::Log::Info("[PocketSelectionVisual] Declare phase ENDED — exiting.");
        _isActive = false;
        ExitDeclarePhase();
    }
    // Acts only on a change of the declared pocket. For example, -1 to 3 confirms marker 3,
    // further frames with 3 do nothing, and a return to -1 restarts the waiting look and allows
    // another confirmation. A pocket already declared in the frame the phase starts is confirmed
    // in that same frame.
    if (_isActive && pocket != _lastDeclaredPocket) {
        _lastDeclaredPocket = pocket;
        if (pocket == -1) {
            _confirmPlayed = false;
            EnterDeclarePhase(); // back to waiting
        } else if (!_confirmPlayed) {
            engine::Log::Info(engine::Format("[PocketSelectionVisual] Pocket {0} SELECTED — confirming.", pocket));
            _confirmPlayed = true;
            ConfirmSelection(pocket);
        }
    }
}

// ---- Markers -------------------------------------------------------------------------------------------------------

engine::Color PocketSelectionVisualController::ColorOf(const PocketData& p) {
    if (const engine::DiscShape* d = p.Disc.Get()) {
        return d->color;
    }
    if (const engine::SpriteRenderer* s = p.Sprite.Get()) {
        return s->color;
    }
    if (const engine::Image* i = p.Image.Get()) {
        return i->color;
    }
    return engine::Color::White();
}

void PocketSelectionVisualController::CachePockets() {
    // Restoring first kills the tweens that point into these records and puts scale and colour
    // back, so the values read below are the markers' own and not a half-finished pulse.
    for (PocketData& p : _pockets) {
        RestoreMarker(p);
    }
    _pockets.clear();
    GameplayModel* model = gameplayModel.Get();
    std::vector<engine::GameObject*> circles;
    // Order matters: a marker's position in this list is the pocket number that ConfirmSelection
    // compares with. The optional group's children continue the numbering after the target
    // circles.
    for (const auto& c : model->targetCircles) {
        circles.push_back(c.Get());
    }
    if (settings->useDecelerationCirclesChildren) {
        if (engine::GameObject* group = model->allDecelerationCircles.Get()) {
            for (const auto& child : group->Children()) {
                circles.push_back(child.get());
            }
        }
    }
    if (circles.empty()) {
        engine::Log::Warning("[PocketSelectionVisual] CachePockets — no pocket circles found!");
        return;
    }
    for (size_t i = 0; i < circles.size(); ++i) {
        PocketData p;
        engine::GameObject* go = circles[i];
        if (go == nullptr) {
            engine::Log::Warning(engine::Format("[PocketSelectionVisual] circle[{0}] is NULL!", i));
            // An empty record holds the place of a missing circle so later numbers do not shift:
            // with circles A, null, C, pocket 2 is still C. Other methods skip records without a
            // transform.
            _pockets.push_back(std::move(p));
            continue;
        }
        p.Transform = go->GetTransform();
        p.OriginalScale = go->GetTransform()->LocalScale();
        p.Disc = go->GetComponent<engine::DiscShape>();
        p.Sprite = go->GetComponent<engine::SpriteRenderer>();
        p.Image = go->GetComponent<engine::Image>();
        p.OriginalColor = ColorOf(p);
        engine::Log::Info(engine::Format("[PocketSelectionVisual] circle[{0}] '{1}' disc={2} sprite={3} image={4}", i,
                                         go->Name(), Bool(static_cast<bool>(p.Disc)), Bool(static_cast<bool>(p.Sprite)),
                                         Bool(static_cast<bool>(p.Image))));
        _pockets.push_back(std::move(p));
    }
}

void PocketSelectionVisualController::KillTween(engine::TweenPtr& tween) {
    if (tween) {
        tween->Kill();
        tween.reset();
    }
}

// Uses the same precedence as ColorOf, disc, then sprite, then image, so the colour read from a
// marker and the colour written to it belong to the same visual.
void PocketSelectionVisualController::ApplyColor(PocketData& p, engine::Color color) {
    if (engine::DiscShape* d = p.Disc.Get()) {
        d->color = color;
    } else if (engine::SpriteRenderer* s = p.Sprite.Get()) {
        s->color = color;
    } else if (engine::Image* i = p.Image.Get()) {
        i->color = color;
    }
}

void PocketSelectionVisualController::TweenColor(PocketData& p, engine::Color to, float duration) {
    // Any running colour tween is stopped first, otherwise two tweens would write the same colour
    // each frame.
    KillTween(p.ColorTween);
    if (!p.Disc && !p.Sprite && !p.Image) {
        return;
    }
    PocketData* target = &p;
    engine::Object* owner = p.Disc     ? static_cast<engine::Object*>(p.Disc.Get())
                            : p.Sprite ? static_cast<engine::Object*>(p.Sprite.Get())
                                       : static_cast<engine::Object*>(p.Image.Get());
    // The marker records live as long as the tween: it is killed before they are cleared.
    p.ColorTween = engine::Tweens::To([target] { return ColorOf(*target); },
                                      [target](const engine::Color& c) { ApplyColor(*target, c); }, to, duration)
                       ->SetEase(engine::Ease::OutQuad)
                       ->SetTarget(owner);
}

void PocketSelectionVisualController::RestoreMarker(PocketData& p) {
    // Tweens go first, since a live one would overwrite the scale and colour restored below.
    KillTween(p.ScaleTween);
    KillTween(p.ColorTween);
    KillTween(p.RippleTween);
    KillTween(p.RippleFadeTween);
    if (engine::GameObject* ring = p.RippleRing.Get()) {
        engine::Object::Destroy(ring);
    }
    p.RippleRing = nullptr;
    if (engine::Transform* t = p.Transform.Get()) {
        // An earlier ring of a call taken back may still be there, stopped: it goes too.
        std::vector<engine::GameObject*> rings;
        // Rings are collected before any is destroyed, so the child list is not being walked while
        // its members are removed.
        for (const auto& child : t->GetGameObject()->Children()) {
            if (child->Name() == "PocketRipple") {
                rings.push_back(child.get());
            }
        }
        for (engine::GameObject* ring : rings) {
            engine::Object::Destroy(ring);
        }
        t->SetLocalScale(p.OriginalScale);
        ApplyColor(p, p.OriginalColor);
    }
}

// ---- Waiting for the call ------------------------------------------------------------------------------------------

void PocketSelectionVisualController::EnterDeclarePhase() {
    // Ripple loops left from an earlier entry would find their condition true again and run beside
    // the new ones, doubling the rings.
    StopAllRoutines();
    for (PocketData& p : _pockets) {
        KillTween(p.ScaleTween);
        KillTween(p.ColorTween);
        KillTween(p.RippleTween);
        KillTween(p.RippleFadeTween);
        if (engine::Transform* t = p.Transform.Get()) {
            t->SetLocalScale(p.OriginalScale);
        }
    }
    for (size_t i = 0; i < _pockets.size(); ++i) {
        PocketData& p = _pockets[i];
        if (!p.Transform) {
            continue;
        }
        ApplyColor(p, settings->declareColor);
        // The index counts empty records too, so a missing marker leaves a gap in the stagger
        // rather than pulling the later ones forward.
        StartPulse(p, static_cast<int>(i));
        if (settings->rippleEnabled) {
            StartRoutine(RippleLoop(static_cast<int>(i)));
        }
    }
    engine::Log::Info(engine::Format("[PocketSelectionVisual] EnterDeclarePhase — {0} circles.", _pockets.size()));
}

void PocketSelectionVisualController::StartPulse(PocketData& p, int index) {
    engine::Transform* t = p.Transform.Get();
    const engine::Vector3 s = p.OriginalScale;
    // The pulse begins and ends at the minimum scale, so a restarted loop does not jump. With a
    // period of 1 s, a stagger of 0.1 s and scales 0.9 and 1.1, marker 2 first waits 0.2 s, then
    // grows to 1.1 in 0.5 s and shrinks to 0.9 in 0.5 s, each relative to its original scale.
    t->SetLocalScale(Times(s, settings->pulseMinScale));
    const float half = settings->pulsePeriod * 0.5f;
    engine::SequencePtr pulse = engine::Tweens::MakeSequence();
    pulse->AppendInterval(settings->pulseStaggerPerPocket * static_cast<float>(index));
    pulse->Append(engine::Tweens::Scale(t, Times(s, settings->pulseMaxScale), half)->SetEase(engine::Ease::InOutSine));
    pulse->Append(engine::Tweens::Scale(t, Times(s, settings->pulseMinScale), half)->SetEase(engine::Ease::InOutSine));
    p.ScaleTween = pulse->SetLoops(engine::Tween::InfiniteLoops, engine::LoopType::Restart)->SetTarget(t);
}

// Takes an index rather than a reference because the marker list can be rebuilt while the routine
// sleeps; the loop condition checks phase, pocket and range again after each wait.
engine::Routine PocketSelectionVisualController::RippleLoop(int index) {
    const float stagger = settings->rippleStaggerPerPocket * static_cast<float>(index);
    if (stagger > 0) {
        co_await engine::WaitForSeconds(stagger);
    }
    while (_isActive && _lastDeclaredPocket == -1 && index < static_cast<int>(_pockets.size())) {
        SpawnRipple(_pockets[static_cast<size_t>(index)]);
        // Rings follow each other after the full ripple plus the pause: 1 s and 0.5 s give one
        // ring every 1.5 s.
        co_await engine::WaitForSeconds(settings->rippleDuration + settings->rippleInterval);
    }
}

void PocketSelectionVisualController::SpawnRipple(PocketData& p) {
    engine::Transform* marker = p.Transform.Get();
    if (marker == nullptr) {
        return;
    }
    // The ring is a child of the marker, so it stays centred on it and its own scale is multiplied
    // by the marker's pulse.
    engine::GameObject* ring = engine::GameObject::Create("PocketRipple", marker->GetGameObject());
    engine::Transform* t = ring->GetTransform();
    t->SetLocalPosition({0, 0, 0});
    const float start = settings->rippleStartScale;
    t->SetLocalScale({start, start, start});
    // The record has room for one ring's tweens, so those of the previous ring are stopped before
    // their handles are replaced.
    KillTween(p.RippleTween);
    KillTween(p.RippleFadeTween);
    const float end = settings->rippleEndScale;
    p.RippleTween = engine::Tweens::Scale(t, engine::Vector3{end, end, end}, settings->rippleDuration)
                        ->SetEase(engine::Ease::OutQuart);
    p.RippleRing = ring;
    // The extra 0.1 s leaves room for the fade, which starts a frame later than the growth but has
    // the same duration.
    engine::Object::Destroy(ring, settings->rippleDuration + 0.1f);
    // Recovers the marker's number from its address, so the argument must be an element of
    // _pockets and not a copy.
    const int index = static_cast<int>(&p - _pockets.data());
    StartRoutine(RingAppears(ring, index));
}

engine::Routine PocketSelectionVisualController::RingAppears(engine::Ref<engine::GameObject> ring, int index) {
    co_await engine::WaitNextFrame();
    // Both the ring and the marker list may have changed during the frame waited, hence the check
    // through the Ref and the range test.
    engine::GameObject* go = ring.Get();
    if (go == nullptr || index >= static_cast<int>(_pockets.size())) {
        co_return;
    }
    PocketData& p = _pockets[static_cast<size_t>(index)];
    auto* disc = go->AddComponent<engine::DiscShape>();
    disc->radius = settings->rippleRingRadius;
    disc->thickness = settings->rippleThickness;
    disc->color = settings->rippleColor; // drawn blended by its alpha
    // The ring takes the marker's sorting order so that it is drawn at the same level; a marker
    // with only an image leaves the disc's default.
    if (const engine::SpriteRenderer* s = p.Sprite.Get()) {
        disc->sortingOrder = s->sortingOrder;
    } else if (const engine::DiscShape* d = p.Disc.Get()) {
        disc->sortingOrder = d->sortingOrder;
    }
    engine::Ref<engine::DiscShape> ref(disc);
    // Only the ring still recorded on the marker may touch the fade handle; an older one would
    // otherwise stop or replace the fade of its successor.
    if (p.RippleRing.Get() == go) {
        KillTween(p.RippleFadeTween);
    }
    // The getter and setter go through a Ref because the disc can be destroyed while the fade is
    // still running.
    engine::TweenPtr fade = engine::Tweens::ToAlpha([ref] { return ref ? ref->color : engine::Color{}; },
                                                    [ref](const engine::Color& c) {
                                                        if (engine::DiscShape* d = ref.Get()) {
                                                            d->color = c;
                                                        }
                                                    },
                                                    0.0f, settings->rippleDuration)
                                ->SetEase(engine::Ease::OutQuart)
                                ->SetTarget(disc);
    if (p.RippleRing.Get() == go) {
        p.RippleFadeTween = fade;
    }
}

// ---- The call ------------------------------------------------------------------------------------------------------

void PocketSelectionVisualController::ConfirmSelection(int pocket) {
    // A number without a marker leaves scales and colours alone.
    if (pocket < 0 || pocket >= static_cast<int>(_pockets.size())) {
        return;
    }
    // Stops the ripple loops and the pulses before the new scale tweens start, so nothing else
    // drives the same transforms. Colour tweens are left to TweenColor, which kills the old one
    // itself.
    StopAllRoutines();
    for (PocketData& p : _pockets) {
        KillTween(p.ScaleTween);
        KillTween(p.RippleTween);
        KillTween(p.RippleFadeTween);
    }
    for (size_t i = 0; i < _pockets.size(); ++i) {
        PocketData& p = _pockets[i];
        engine::Transform* t = p.Transform.Get();
        if (t == nullptr) {
            continue;
        }
        const engine::Vector3 s = p.OriginalScale;
        if (static_cast<int>(i) == pocket) {
            TweenColor(p, settings->selectedColor, settings->colorTweenDuration);
            if (settings->popEnabled) {
                engine::SequencePtr pop = engine::Tweens::MakeSequence();
                // The pop starts from wherever the pulse stopped and ends at exactly the original
                // scale. With an original of 1 and a peak of 1.3, a marker caught at 0.95 goes to
                // 1.3 and settles at 1.
                pop->Append(engine::Tweens::Scale(t, Times(s, settings->popPeakScale), settings->popUpDuration)
                                ->SetEase(engine::Ease::OutBack));
                pop->Append(engine::Tweens::Scale(t, s, settings->popDownDuration)->SetEase(engine::Ease::OutElastic));
                p.ScaleTween = pop->SetTarget(t);
            } else {
                t->SetLocalScale(s);
            }
            if (settings->particlesEnabled) {
                SpawnParticles(p);
            }
        } else if (settings->fadeOutNonSelected) {
            TweenColor(p, settings->dimmedColor, settings->fadeOutDuration);
            // Half of the marker's own scale, not an absolute size: a marker of 0.8 shrinks to
            // 0.4.
            p.ScaleTween = engine::Tweens::Scale(t, Times(s, 0.5f), settings->fadeOutDuration);
        } else {
            TweenColor(p, settings->dimmedColor, settings->colorTweenDuration);
            // The pulse was cut off at an arbitrary size, so the scale is set back explicitly when
            // no fade-out tween handles it.
            t->SetLocalScale(s);
        }
    }
}

void PocketSelectionVisualController::SpawnParticles(const PocketData& p) {
    const auto& templ = settings->particleTemplate.value;
    const engine::Transform* marker = p.Transform.Get();
    if (!templ || marker == nullptr) {
        return;
    }
    // A template that cannot be instantiated costs only the burst: the failure is logged and the
    // marker's other effects go on.
    base::Result<engine::GameObject*> made = engine::TemplateInstantiator::Instantiate(*templ, nullptr);
    if (!made) {
        engine::Log::Warning("[PocketSelectionVisual] particle burst not made: " + made.GetError().Text());
        return;
    }
    engine::GameObject* burst = made.Value();
    engine::Transform* t = burst->GetTransform();
    t->SetPosition(marker->Position());
    const float k = settings->particleScale;
    t->SetLocalScale({k, k, k});
    GameplayModel* model = gameplayModel.Get();
    // A burst built from UI elements needs a canvas above it to be drawn, so a parentless one is
    // moved under the model's canvas. Other bursts stay where they were placed in the world.
    const bool onCanvas = dynamic_cast<engine::RectTransform*>(t) != nullptr;
    if (onCanvas && t->Parent() == nullptr && model != nullptr && model->uiCanvas) {
        t->SetParent(model->uiCanvas->GetTransform(), true);
    }
    if (auto* ps = burst->GetComponent<engine::ParticleSystem>()) {
        ps->Play(true);
    }
    // With a time of zero or less no removal is scheduled here.
    if (settings->particleAutoDestroyTime > 0) {
        engine::Object::Destroy(burst, settings->particleAutoDestroyTime);
    }
}

// ---- Leaving the call ----------------------------------------------------------------------------------------------

void PocketSelectionVisualController::ExitDeclarePhase() {
    // Routines stop before the markers are restored, so no loop can add a ring to a marker that
    // already has its own look back. The records are kept; the next CachePockets replaces them.
    StopAllRoutines();
    for (PocketData& p : _pockets) {
        RestoreMarker(p);
    }
}

void PocketSelectionVisualController::ResetAllVisuals() {
    ExitDeclarePhase();
    // With the flag cleared, an Update that still finds a call in progress treats it as a new
    // phase and caches the markers again.
    _isActive = false;
    _lastDeclaredPocket = -1;
    _confirmPlayed = false;
}

void PocketSelectionVisualController::OnSettingsChanged() {
    if (!_isActive) {
        return;
    }
    // While no pocket is called, the whole waiting look restarts, since pulses and colours took
    // their values from the settings when they were started. After a call only the colours are
    // blended to the new values over 0.1 s; scales stay and the pop is not replayed.
    if (_lastDeclaredPocket == -1) {
        EnterDeclarePhase();
        return;
    }
    for (size_t i = 0; i < _pockets.size(); ++i) {
        TweenColor(_pockets[i],
                   static_cast<int>(i) == _lastDeclaredPocket ? settings->selectedColor : settings->dimmedColor, 0.1f);
    }
}

} // namespace match
