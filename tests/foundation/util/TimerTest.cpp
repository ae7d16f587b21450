/*
 * Checks when a scheduled callback runs and when it is dropped, by stepping a manual clock in
 * frames of 0.1 s. Each timer belongs to a host behaviour, whose state decides whether it
 * survives.
 */
#include "foundation/util/Timer.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace foundation {
namespace {

struct Host : engine::Behaviour {};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { host = engine::GameObject::Create("host")->AddComponent<Host>(); }
    void Frame() { app.Step(0.1); }

    engine::ManualClock clock;
    engine::Application app{&clock};
    Host* host = nullptr;
};

TEST_F(TimerTest, CallsAfterTheDelayInScaledTimeAndNeverInTheSameFrame) {
    std::vector<int> fired;
    Timer::Schedule(*host, 0.25f, [&] { fired.push_back(engine::Time::FrameCount()); });
    // The minus sign tells this timer from the other. A zero delay fires in frame 1, and 0.25 s is
    // reached in frame 3, after 0.1, 0.2 and 0.3 s, hence -1 and 3.
    Timer::Schedule(*host, 0.0f, [&] { fired.push_back(-engine::Time::FrameCount()); });
    EXPECT_TRUE(fired.empty());
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(fired, (std::vector<int>{-1, 3}));

    fired.clear();
    engine::Time::SetTimeScale(0.5f);
    Timer::Schedule(*host, 0.1f, [&] { fired.push_back(engine::Time::FrameCount()); });
    Frame();
    EXPECT_TRUE(fired.empty()) << "half speed: 0.1 s of game time takes two frames";
    Frame();
    EXPECT_EQ(fired.size(), 1u);
    // The time scale is global, so it is put back.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TimerTest, DroppedWhenTheOwnerIsDeactivatedOrDestroyed) {
    int calls = 0;
    Timer::Schedule(*host, 0.1f, [&] { ++calls; });
    host->GetGameObject()->SetActive(false);
    // Reactivating the host must not revive the timer that was dropped.
    host->GetGameObject()->SetActive(true);
    Timer::Schedule(*host, 0.1f, [&] { ++calls; });
    engine::Object::Destroy(host->GetGameObject());
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace foundation
