// A whole frame of the match scene as a player sees it: the frame's update (physics, ball views, aim aid,
// controls, HUD) and the offscreen draw at 1280 x 720, during the break and while aiming at a cut.
#include "tests/match/support/TableTestEnv.h"

#include "engine/ui/WorldRenderers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using engine::Vector2;
using match::MatchRootBuilder;
using match::MatchRootPtr;

class Host : public match::testing::TableSceneHost {};

bool Opened(Host& host, benchmark::State& state) {
    const std::string error = host.Open();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// The racked table broken hard, as a player does it on the power bar.
void Break(Host& host) {
    MatchRootPtr root = MatchRootBuilder::DeepClone(&*host.baseline);
    root->nowPlaying = (*root->players)[0].index;
    host.Play(root);
    host.State().AimDirection = {1, 0.004f};
    host.In().HandleFingerDown({-1.7f, 0.1f});
    host.In().HandleFingerMove({-1.7f, -0.85f});
    host.In().HandleFingerUp({-1.7f, -0.85f});
}

int Moving(Host& host) {
    int n = 0;
    for (const sim::PoolBall* b : host.Table().balls) {
        n += !b->IsPocketed && b->Velocity != sim::F64Vec3() ? 1 : 0;
    }
    return n;
}

// The first second of the break, struck again each second: all sixteen balls on the move for most of it.
void BM_TableFrameDuringTheBreak(benchmark::State& state) {
    Host host;
    if (!Opened(host, state)) {
        return;
    }
    Break(host);
    int frame = 0;
    double moving = 0;
    for (auto _ : state) {
        host.TableFrame(); // the screen draws as the application's frame ends
        moving += Moving(host);
        if (++frame == 60) {
            state.PauseTiming();
            Break(host);
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.counters["balls_moving"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
    host.Close();
}
BENCHMARK(BM_TableFrameDuringTheBreak)->Unit(benchmark::kMillisecond);

// The draw alone of a table in the middle of the break: the frame's share of drawing.
void BM_TableDrawMidBreak(benchmark::State& state) {
    Host host;
    if (!Opened(host, state)) {
        return;
    }
    Break(host);
    for (int i = 0; i < 20; ++i) {
        host.TableFrame();
    }
    for (auto _ : state) {
        host.frame->DrawFrame();
    }
    host.Close();
}
BENCHMARK(BM_TableDrawMidBreak)->Unit(benchmark::kMillisecond);

// A finger turning the aim on a cut past other balls: the aim eases, and the cue, line of sight, ghost ball,
// both short lines, the cue ball's path and their shadows are worked out and drawn every frame.
void BM_TableFrameWhileAiming(benchmark::State& state) {
    Host host;
    if (!Opened(host, state)) {
        return;
    }
    host.Play(host.Layout({{0, {-0.55f, -0.12f}},
                           {5, {0.35f, 0.08f}},
                           {8, {0.1f, -0.25f}},
                           {12, {-0.2f, 0.38f}},
                           {3, {0.9f, -0.35f}},
                           {14, {1.0f, 0.45f}},
                           {6, {-0.9f, 0.3f}},
                           {10, {0.6f, -0.1f}}}));
    const Vector2 cue = host.CueBall();
    const Vector2 five{0.35f, 0.08f};
    const float base = std::atan2(five.y - cue.y, five.x - cue.x);
    host.In().HandleFingerDown(cue + Vector2{0.6f * std::cos(base), 0.6f * std::sin(base)});
    int frame = 0;
    for (auto _ : state) {
        // A slow sweep of a few degrees either side of the five.
        const float a = base + 0.05f * std::sin(static_cast<float>(frame++) * 0.1f);
        host.In().HandleFingerMove(cue + Vector2{0.6f * std::cos(a), 0.6f * std::sin(a)});
        host.TableFrame();
    }
    if (host.State().Mode != match::InputMode::Aiming || !host.model->aimLine->GetGameObject()->ActiveSelf()) {
        state.SkipWithError("the frames were not aiming");
    }
    host.Close();
}
BENCHMARK(BM_TableFrameWhileAiming)->Unit(benchmark::kMillisecond);

} // namespace
