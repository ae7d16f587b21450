/*
 * Checks the tween library by stepping an Application in fixed frames of 0.125 s and comparing
 * values after a known number of frames. The fixture holds the clock, the application and one
 * float; a test starts tweens on that float, on locals or on a Transform, steps frames, then reads
 * the result. An eighth of a second is exact in binary, so frame counts turn into times without
 * drift: 4 frames are 0.5 s. A separate parameterised suite samples the ease curves directly and
 * needs no application.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/task/Routine.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

// One point on a curve: at time fraction t the ease must give expected. The back and elastic
// families overshoot, so expected may lie below 0 or above 1.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseSampleTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseSampleTest, MatchesTheCurve) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
}

// In and out curves are told apart at 0.5, but a symmetric in-out curve passes through 0.5 there
// whatever its power, so those are sampled at a quarter or three quarters: InOutQuad gives 2 *
// 0.25^2 = 0.125 and 1 - 2 * 0.25^2 = 0.875. The samples at 0 and 1 pin the ends of curves that
// swing or bounce on the way.
INSTANTIATE_TEST_SUITE_P(
    Families, EaseSampleTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::Default, 0.5f, 0.75f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
                      EaseCase{Ease::OutQuart, 0.5f, 0.9375f}, EaseCase{Ease::InOutQuart, 0.75f, 0.96875f},
                      EaseCase{Ease::InSine, 0.5f, 0.2928932f}, EaseCase{Ease::OutSine, 0.5f, 0.7071068f},
                      EaseCase{Ease::InOutSine, 0.25f, 0.1464466f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
                      EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InOutExpo, 0.25f, 0.015625f},
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.25f, -0.0996818f}, EaseCase{Ease::InElastic, 0.5f, -0.015625f},
                      EaseCase{Ease::OutElastic, 0.5f, 1.015625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f},
                      EaseCase{Ease::OutBounce, 1.0f, 1.0f}, EaseCase{Ease::InOutElastic, 1.0f, 1.0f},
                      EaseCase{Ease::InElastic, 0.0f, 0.0f}));

namespace {

// Counts its living instances. As a local of a coroutine it shows whether the coroutine's frame
// still exists. Construct it in place: a copy would lower the count when destroyed without having
// raised it.
struct Probe {
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() { --alive; }
};

class TweenTest : public ::testing::Test {
protected:
    // The count is static and outlives a test, so each test starts it from zero.
    void SetUp() override { Probe::alive = 0; }
    // Frames of exactly 0.125 s.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            app.Step(0.125);
        }
    }
    // Declared before app, which is given its address, so the clock is built first and destroyed
    // last.
    ManualClock clock;
    Application app{&clock};
    float value = 0.0f;
    // Getter and setter both go through the fixture's value, so a test may reset it between
    // tweens, and two live tweens made here would write the same float. The ease is left at the
    // library default unless the caller sets one.
    std::shared_ptr<Tweener<float>> ValueTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
};

} // namespace

TEST_F(TweenTest, ValuesAtSampleTimes) {
    // 8 units over 8 frames: one unit a frame.
    ValueTo(8.0f, 1.0f)->SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(value, 0.0f);
    Frame(); // the first frame already moves it by a whole frame
    EXPECT_FLOAT_EQ(value, 1.0f);
    Frame(2);
    EXPECT_FLOAT_EQ(value, 3.0f);
    // The first tween has 5 frames left and would overwrite the reset value, so it is killed
    // before the reset.
    Tweens::KillAll();
    value = 0.0f;
    ValueTo(1.0f, 1.0f)->SetDelay(0.25f); // library default: out-quad
    Frame(2);
    EXPECT_FLOAT_EQ(value, 0.0f);
    // The two frames before this used up the delay. Four more are half of the duration: 1 - 0.5^2
    // = 0.75.
    Frame(4);
    EXPECT_NEAR(value, 0.75f, 1e-5f);
    Frame(4);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, LoopsOfEachKind) {
    ValueTo(1.0f, 0.5f)->SetEase(Ease::Linear)->SetLoops(3, LoopType::Yoyo);
    Frame(4); // 0.375 s into the first loop... then 0.5: end of loop one
    Frame(2); // 0.25 s into the backward loop
    EXPECT_FLOAT_EQ(value, 0.5f);
    Frame(2);
    EXPECT_FLOAT_EQ(value, 0.0f);
    Frame(4);
    EXPECT_FLOAT_EQ(value, 1.0f);

    float inc = 0.0f;
    int steps = 0;
    // Each incremental loop starts where the last one ended: 0 to 2, 2 to 4, 4 to 6. Three loops
    // of 0.25 s take 6 frames, and the seventh shows that nothing moves or is reported after the
    // end.
    Tweens::To([&] { return inc; }, [&](const float& v) { inc = v; }, 2.0f, 0.25f)
        ->SetEase(Ease::Linear)
        ->SetLoops(3, LoopType::Incremental)
        ->OnStepComplete([&] { ++steps; });
    Frame(7);
    EXPECT_FLOAT_EQ(inc, 6.0f);
    EXPECT_EQ(steps, 3);

    float endless = 0.0f;
    auto t = Tweens::To([&] { return endless; }, [&](const float& v) { endless = v; }, 1.0f, 0.5f)
                 ->SetEase(Ease::Linear)
                 ->SetLoops(-1, LoopType::Restart);
    // Nine frames are 1.125 s: two whole loops of 0.5 s and 0.125 s of the third, so the value is
    // 0.125 / 0.5 = 0.25.
    Frame(9); // 1.0 s: loop boundary, back at the start of loop three
    EXPECT_NEAR(endless, 0.25f, 1e-5f);
    EXPECT_TRUE(t->IsActive());
    EXPECT_EQ(t->CompletedLoops(), 2);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    int completes = 0;
    int kills = 0;
    auto a = ValueTo(10.0f, 1.0f)->SetEase(Ease::Linear)->OnComplete([&] { ++completes; })->OnKill([&] { ++kills; });
    Frame(2);
    // A plain kill leaves the value where it is, a quarter of the way to 10, and calls OnKill but
    // not OnComplete.
    a->Kill();
    EXPECT_FLOAT_EQ(value, 2.5f);
    Frame(10);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(a->IsActive());
    auto b = ValueTo(20.0f, 1.0f)->OnComplete([&] { ++completes; });
    Frame();
    // Kill(true) jumps to the end value and calls OnComplete before it returns; no frame is
    // needed.
    b->Kill(true);
    EXPECT_FLOAT_EQ(value, 20.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AKilledTweenNeverResumesItsAwaiter) {
    std::vector<std::string> log;
    auto fade = ValueTo(1.0f, 1.0f);
    // The tween is passed by value so that the coroutine's frame keeps its own pointer. The log is
    // reached through the lambda object, which must therefore outlive every coroutine started from
    // it.
    auto waiter = [&](TweenPtr t) -> Task<void> {
        Probe probe;
        co_await t->WaitForCompletion();
        log.push_back("resumed");
    };
    Task<void> w = waiter(fade);
    Frame(2);
    EXPECT_EQ(Probe::alive, 1);
    // Killing destroys the suspended coroutine, which runs the destructors of its locals, so Probe
    // drops to 0 while the task stays uncompleted for good.
    fade->Kill();
    EXPECT_EQ(Probe::alive, 0); // freed, not resumed
    EXPECT_FALSE(w.IsCompleted());
    auto done = ValueTo(0.0f, 0.25f);
    Task<void> w2 = waiter(done);
    Frame(3);
    EXPECT_EQ(log, std::vector<std::string>{"resumed"});
    EXPECT_TRUE(w2.IsCompletedSuccessfully());
    auto completed = ValueTo(5.0f, 1.0f);
    Task<void> w3 = waiter(completed);
    completed->Kill(true); // completing kill: the awaiter goes on
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, TargetsKillTheirTweens) {
    GameObject* go = GameObject::Create("icon");
    Transform* t = go->GetTransform();
    auto move = Tweens::LocalMove(t, {4, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    auto scale = Tweens::Scale(t, 2.0f, 1.0f);
    Frame(2);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // Kill by target returns how many tweens it ended, here the move and the scale. The move had
    // done 2 of 8 frames, so x stays at 4 * 0.25 = 1.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_FALSE(move->IsActive());
    EXPECT_NEAR(t->LocalPosition().x, 1.0f, 1e-5f);
    auto again = Tweens::LocalMove(t, {0, 0, 0}, 1.0f);
    Object::Destroy(go);
    Frame(2);
    EXPECT_FALSE(again->IsActive());
}

TEST_F(TweenTest, PauseAndResume) {
    auto t = ValueTo(1.0f, 1.0f)->SetEase(Ease::Linear);
    Frame(2);
    // Paused frames do not count towards the duration: 2 frames before and 2 after make 0.5 of the
    // way.
    t->Pause();
    Frame(4);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FALSE(t->IsPlaying());
    t->Play();
    Frame(2);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, SequencesLayOutItemsOnOneTimeLine) {
    std::vector<std::string> log;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    auto ta = Tweens::To([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 0.5f)->SetEase(Ease::Linear);
    auto tb = Tweens::To([&] { return b; }, [&](const float& v) { b = v; }, 1.0f, 0.5f)->SetEase(Ease::Linear);
    auto tc = Tweens::To([&] { return c; }, [&](const float& v) { c = v; }, 1.0f, 0.25f)->SetEase(Ease::Linear);
    auto seq = Tweens::MakeSequence();
    // Append places an item at the current end, Join beside the item before it, and InsertCallback
    // at an absolute time. So ta and tb run from 0 to 0.5, the gap lasts to 0.75, the callback
    // fires there, and tc runs to 1.0. The log follows time, not the order of these calls.
    seq->Append(ta)
        ->Join(tb)
        ->AppendInterval(0.25f)
        ->AppendCallback([&] { log.push_back("callback @" + std::to_string(Time::FrameCount())); })
        ->Append(tc)
        ->InsertCallback(0.25f, [&] { log.push_back("at 0.25 @" + std::to_string(Time::FrameCount())); });
    seq->OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 1.0f);
    Frame(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Frame(4); // 0.75 s
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(c, 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0.25 @2", "callback @6", "done"}));
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayTheirItemsAndReportEachStep) {
    int steps = 0;
    int calls = 0;
    auto seq = Tweens::MakeSequence();
    // One loop is 0.25 s of tween and 0.25 s of pause, 4 frames. Frame 5 is thus one frame into
    // the second loop, and frame 13 one frame into the fourth, with the value at 0.5 both times.
    seq->Append(ValueTo(1.0f, 0.25f)->SetEase(Ease::Linear))->AppendInterval(0.25f)->AppendCallback([&] { ++calls; });
    seq->SetLoops(-1, LoopType::Restart)->OnStepComplete([&] { ++steps; });
    Frame(5);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(value, 0.5f, 1e-5f); // halfway through the second loop's tween
    Frame(8);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    // The sequence has no end of its own and its callbacks refer to locals of this test.
    seq->Kill();
}

TEST_F(TweenTest, RotationTakesTheShortWayAndPunchReturnsToTheStart) {
    GameObject* go = GameObject::Create("piece");
    Transform* t = go->GetTransform();
    t->SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 the short way is +20 degrees, so halfway is 360, which may read as just above
    // 0 or just below 360.
    Tweens::LocalRotate(t, {0, 0, 10}, 1.0f)->SetEase(Ease::Linear);
    Frame(4);
    float z = t->LocalEulerAngles().z;
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << z; // passes through 0, not 180
    Frame(5);
    EXPECT_NEAR(t->LocalEulerAngles().z, 10.0f, 1e-3f);

    t->SetLocalScale({1, 1, 1});
    auto punch = Tweens::PunchScale(t, {0.2f, 0.2f, 0.2f}, 1.0f, 2, 1.0f)->SetEase(Ease::Linear);
    // Two swings: out to the punch over the first third of the time, then back to the start.
    float peak = 0.0f;
    for (int i = 0; i < 9; ++i) {
        Frame();
        peak = std::max(peak, t->LocalScale().x);
    }
    // Frames fall at 0.25 and 0.375 s, on either side of the peak at a third of a second, so the
    // largest sampled scale may fall a little short of 1.2.
    EXPECT_NEAR(peak, 1.2f, 0.03f);
    EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-5f);
    EXPECT_FALSE(punch->IsActive());
}

TEST_F(TweenTest, WholeNumbersColoursAndDelayedCalls) {
    int64_t coins = 0;
    Tweens::To([&] { return coins; }, [&](const int64_t& v) { coins = v; }, int64_t{5}, 1.0f)->SetEase(Ease::Linear);
    Frame(4); // 2.5 rounds half to even
    EXPECT_EQ(coins, 2);
    Color color = Color::White();
    Tweens::ToAlpha([&] { return color; }, [&](const Color& c) { color = c; }, 0.0f, 0.5f)->SetEase(Ease::Linear);
    Frame(2);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    int called = 0;
    // With time stopped, the unscaled call still fires after 2 frames, while the scaled one makes
    // no progress.
    Time::SetTimeScale(0.0f);
    Tweens::DelayedCall(0.25f, [&] { ++called; }); // unscaled by default
    auto scaled = Tweens::DelayedCall(0.25f, [&] { ++called; }, false);
    Frame(3);
    EXPECT_EQ(called, 1);
    scaled->Kill();
    // Time runs again long enough for the scaled call to have fired, had the kill not removed it.
    Time::SetTimeScale(1.0f);
    Frame(3);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, RoutinesCanWaitForTweens) {
    struct Host : Behaviour {};
    Host* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    auto fade = ValueTo(1.0f, 0.25f);
    auto routine = [&](TweenPtr t) -> Routine {
        co_await t->WaitForCompletion();
        log.push_back("faded @" + std::to_string(Time::FrameCount()));
    };
    // The fade ends in frame 2 and the routine goes on within that same frame; the third frame is
    // spare.
    host->StartRoutine(routine(fade));
    Frame(3);
    EXPECT_EQ(log, std::vector<std::string>{"faded @2"});
}
