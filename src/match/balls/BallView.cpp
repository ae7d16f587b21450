/*
 * Shows a simulated ball on screen and passes its events on. Initialize ties the view to a ball
 * and subscribes to it; UpdateVisuals then reads the ball's state each frame and follows either
 * its table position or the rack path, and both branches end in ApplyLook. The ball is held by raw
 * pointer, so Detach has to run before the ball goes away if the view lives on.
 */
#include "match/balls/BallView.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Spline.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/events/Simulation.h"
#include "match/balls/BallSurfaceRenderer.h"
#include "match/effects/OnBilliardsBallCollide.h"
#include "match/effects/OnBilliardsBallEdgeCollide.h"
#include "match/effects/OnBilliardsBallInHole.h"
#include "match/effects/OnBilliardsBallRollinBasket.h"
#include "match/effects/OnBilliardsBallWoodCollide.h"
#include "match/table/TableSorting.h"
#include "match/view/GameplayModel.h"
#include "match/view/IMatchHUD.h"
#include "sim/table/PoolBall.h"

#include <algorithm>
#include <cmath>

namespace match {

namespace {

using Kavo::EventManager::Simulation;
namespace Billiards = Morvix::Events::Billiards;

constexpr float RadToDeg = 57.29578f;

float Length(const sim::Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

// The ball, its subscriptions and the rack progress are not copied, so a clone stays idle until
// Initialize is called on it.
BallView::BallView(const BallView& other)
    : Cloneable(other), renderer(other.renderer), ballTransform(other.ballTransform),
      ballTextures(other.ballTextures), splineContainer(other.splineContainer), hudManager(other.hudManager),
      guideCircle(other.guideCircle), shading(other.shading), shadow(other.shadow) {}

// splineContainer and hudManager are left as they are, because Initialize takes them from the
// registered model.
void BallView::RemapReferences(const engine::CloneMap& map) {
    map.Remap(renderer);
    map.Remap(ballTransform);
    map.Remap(guideCircle);
    map.Remap(shading);
    map.Remap(shadow);
}

void BallView::Initialize(int id, sim::PoolBall* ballData) {
    // Dropping the old subscriptions first keeps a second Initialize from handling each event
    // twice. With a null ball the view then stays idle.
    Unsubscribe();
    ballId = id;
    physicsData = ballData;
    if (!ballData) {
        return;
    }
    const float diameter = 2.0f * ballData->Radius.Float();
    GetTransform()->SetLocalScale({diameter, diameter, diameter});
    // An id without a texture keeps the surface already set.
    if (BallSurfaceRenderer* r = renderer.Get(); r && id >= 0 && id < static_cast<int>(ballTextures.size())) {
        r->surface = ballTextures[static_cast<size_t>(id)];
    }
    // Kept apart from the public physicsData, so that Unsubscribe reaches the ball that holds the
    // tokens even if physicsData has been changed.
    subscribed_ = ballData;
    // This handler and the next two capture nothing, so they do not depend on the view being
    // alive. Any collision type other than Ball is scheduled as an edge hit.
    collision_ = ballData->OnCollision.Subscribe([](sim::CollisonType type, sim::Vector3 velocity) {
        if (type == sim::CollisonType::Ball) {
            Simulation::Schedule<Billiards::OnBilliardsBallCollide>(0)->speed = Length(velocity);
        } else {
            Simulation::Schedule<Billiards::OnBilliardsBallEdgeCollide>(0)->speed = Length(velocity);
        }
    });
    shot_ = ballData->OnShotCueBall.Subscribe(
        [](float power) { Simulation::Schedule<Billiards::OnBilliardsBallWoodCollide>(0)->power = power; });
    hole_ = ballData->OnHoleGravity.Subscribe([] { Simulation::Schedule<Billiards::OnBilliardsBallInHole>(0); });
    // The pocketed handler does need the view, so it goes through a Ref and does nothing once that
    // is empty.
    engine::Ref<BallView> self(this);
    pocketed_ = ballData->OnPocketed.Subscribe([self] {
        if (BallView* v = self.Get()) {
            v->OnPocketed();
        }
    });
    if (GameplayModel* model = GameplayModel::Registered()) {
        splineContainer = model->spline;
        hudManager = model->hudManager;
    }
}

void BallView::Unsubscribe() {
    if (subscribed_) {
        subscribed_->OnCollision.Unsubscribe(collision_);
        subscribed_->OnShotCueBall.Unsubscribe(shot_);
        subscribed_->OnHoleGravity.Unsubscribe(hole_);
        subscribed_->OnPocketed.Unsubscribe(pocketed_);
        // Clearing the pointer makes a repeated call harmless, as when OnDestroy follows Detach.
        subscribed_ = nullptr;
    }
}

void BallView::OnDestroy() { Unsubscribe(); }

void BallView::Detach() {
    Unsubscribe();
    physicsData = nullptr;
}

void BallView::OnPocketed() {
    engine::Log::Info(engine::Format("--------------------------->  OnPocketed:{0}", ballId));
    if (hud::HUDManager* manager = hudManager.Get(); manager != nullptr && IMatchHUD::Filled() != nullptr) {
        IMatchHUD::Filled()->UpdateBallInUI(*manager, ballId);
    }
}

void BallView::BeingEnterRack() {
    Simulation::Schedule<Billiards::OnBilliardsBallRollinBasket>(0)->isRolling = true;
}

// Besides ending the roll, this schedules the event of a ball contact with a fixed speed of 0.5.
// The finishedMoveInRack flag keeps UpdateVisuals from calling it again on later frames.
void BallView::EndMoveInRack() {
    Simulation::Schedule<Billiards::OnBilliardsBallRollinBasket>(0)->isRolling = false;
    Simulation::Schedule<Billiards::OnBilliardsBallCollide>(0)->speed = 0.5f;
}

void BallView::UpdateVisuals() {
    sim::PoolBall* ball = physicsData;
    if (!ball) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    engine::Transform* self = GetTransform();
    if (engine::DiscShape* guide = guideCircle.Get()) {
        if (guide->GetGameObject()->ActiveSelf() != ball->IsGlowing) {
            guide->GetGameObject()->SetActive(ball->IsGlowing);
        }
    }
    const float radius = ball->Radius.Float();
    if (ball->IsPocketed) {
        t += RackSpeed * dt;
        const engine::SplineContainer* path = splineContainer.Get();
        // Without a path the length is 0, and the end below becomes 1 rather than the result of a
        // division by zero.
        const float length = path ? path->CalculateLength() : 0.0f;
        // Balls queue from the far end of the path, one diameter apart.
        const float end = length > 0.0f ? 1.0f - static_cast<float>(ball->rackPos()) * (2.0f * radius) / length : 1.0f;
        // With a path 4 long, a radius of 0.25 and rackPos 3, the end is 1 - 3 * 0.5 / 4 = 0.625,
        // which t reaches after 1.25 s at RackSpeed.
        if (t > end) {
            t = end;
            if (!finishedMoveInRack) {
                finishedMoveInRack = true;
                EndMoveInRack();
            }
        }
        // Straight down is the direction when there is no path, or when the two samples nearly
        // coincide and cannot be normalized.
        engine::Vector3 along{0, -1, 0};
        if (path) {
            engine::Vector3 p = path->EvaluatePosition(t);
            // The direction comes from one sample on each side of t. At the path's ends the
            // clamped parameter makes it a one-sided difference.
            const engine::Vector3 ahead = path->EvaluatePosition(std::min(t + 0.01f, 1.0f));
            const engine::Vector3 behind = path->EvaluatePosition(std::max(t - 0.01f, 0.0f));
            if ((ahead - behind).Magnitude() > 1e-6f) {
                along = (ahead - behind).Normalized();
            }
            p.z = RackDepth;
            self->SetPosition(p);
        }
        // t was held at the end above, so a ball that has arrived no longer turns.
        if (t < end) {
            if (!startedEnterRack) {
                startedEnterRack = true;
                BeingEnterRack();
            }
            if (engine::Transform* graphic = ballTransform.Get()) {
                // The roll's axis lies across the path (world -x for a path running down the screen), so the
                // ball rolls the way it moves on a rail of any direction.
                const engine::Vector3 axis{along.y, -along.x, 0};
                // AngleAxis takes degrees: 10 radians per second is about 573 degrees, or 9.5 in a
                // frame of 1/60 s. The new turn is multiplied on the left, so its axis is a world
                // axis and does not turn with the ball.
                graphic->SetRotation(engine::Quaternion::AngleAxis(-RackSpin * RadToDeg * dt, axis) *
                                     graphic->Rotation());
            }
        }
        // Depth 0 gives a racked ball full size and brightness, although it lies at RackDepth.
        ApplyLook(0.0f, true);
    } else {
        // The path starts from its beginning the next time the ball is pocketed.
        t = 0;
        const float px = ball->Position.X().Float(), py = ball->Position.Y().Float();
        // pocketPos.Z is used as the pocket's radius. With 0.5 there and a ball radius of 0.2,
        // sinking starts once the centres are less than 0.4 apart.
        const float qx = ball->pocketPos.X().Float(), qy = ball->pocketPos.Y().Float(), qr = ball->pocketPos.Z().Float();
        float z = 0.0f;
        if (std::hypot(px - qx, py - qy) < qr - 0.5f * radius) {
            // Each frame covers a share of the depth still left, starting from the z set last
            // frame. At dt = 0.02 the share is 0.1, so z goes 0, 0.07, 0.133. The clamp prevents
            // overshoot in frames longer than 0.2 s.
            z = self->Position().z + (PocketDepth - self->Position().z) * std::clamp(5.0f * dt, 0.0f, 1.0f);
        }
        self->SetPosition({px, py, z});
        if (engine::Transform* graphic = ballTransform.Get()) {
            const engine::Vector3 w{ball->RotationSpeed.X().Float(), ball->RotationSpeed.Y().Float(),
                                    ball->RotationSpeed.Z().Float()};
            const float rate = w.Magnitude();
            // One turn about the spin's axis for the whole frame: the same as small turns about each world
            // axis, without their order skewing a fast roll.
            if (rate * dt > 0.0f) {
                // The check above also keeps w / rate from dividing by zero when the ball has no
                // spin.
                graphic->SetRotation(engine::Quaternion::AngleAxis(rate * dt * RadToDeg, w / rate) *
                                     graphic->Rotation());
            }
        }
        ApplyLook(z, false);
    }
    if (!ball->BallInTable()) {
        // Frame times add up while BallInTable() is false; past one second the ball is stopped and
        // the count starts again.
        timerCheckBallInTable += dt;
        if (timerCheckBallInTable > 1.0f) {
            ball->Stop("XXXX");
            timerCheckBallInTable = 0;
        }
    }
}

void BallView::ApplyLook(float depth, bool racked) {
    // Halfway down, at depth 0.35, sink is 0.5: size 0.85, light 0.7, shading alpha 0.75 and
    // shadow alpha 0.5.
    const float sink = std::clamp(depth / PocketDepth, 0.0f, 1.0f);
    const float size = 1.0f - 0.3f * sink;
    const float light = 1.0f - 0.6f * sink;
    if (BallSurfaceRenderer* r = renderer.Get()) {
        r->color = {light, light, light, 1.0f};
        r->sortingOrder = racked ? TableSorting::RackedBall : TableSorting::Ball;
        if (ballTransform) {
            const engine::Vector3 s = ballTransform->LocalScale();
            // The size is relative, since the parent already carries the diameter. It is written
            // only when it differs, which spares the transform a change every frame.
            if (s.x != size) {
                ballTransform->SetLocalScale({size, size, size});
            }
        }
    }
    if (engine::SpriteRenderer* s = shading.Get()) {
        s->color.a = 1.0f - 0.5f * sink;
        s->sortingOrder = racked ? TableSorting::RackedBallShading : TableSorting::BallShading;
        const engine::Vector3 scale = s->GetTransform()->LocalScale();
        if (scale.x != size) {
            s->GetTransform()->SetLocalScale({size, size, size});
        }
    }
    if (engine::SpriteRenderer* s = shadow.Get()) {
        // A racked ball comes with depth 0, which would give the full shadow, so it has a fixed
        // alpha instead.
        s->color.a = racked ? 0.6f : 1.0f - sink;
        s->sortingOrder = racked ? TableSorting::RackedBallShadow : TableSorting::BallShadow;
    }
}

} // namespace match
