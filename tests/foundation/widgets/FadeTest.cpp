/*
 * Tests the fades that blend an item's look between a faded-out and an active state by a lerp
 * value from 0 to 1. The colour fade writes to an Image, the position and scale fades to a
 * Transform, and TransformFadeSO passes one call on to each fade in its list. The fixture supplies
 * the clock and the application that the game objects are created under.
 */
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "foundation/widgets/scroll/fades/ImageFadeColorSO.h"
#include "foundation/widgets/scroll/fades/TransformFadeSO.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Scroll;

namespace {

class FadeTest : public ::testing::Test {
protected:
    // Declared before the application, which keeps its address: members are destroyed in reverse
    // order, so the clock outlives its user.
    engine::ManualClock clock;
    engine::Application app{&clock};
};

} // namespace

TEST_F(FadeTest, AColourFadeBlendsAllFourChannelsAndClampsItsLerpValue) {
    ImageFadeColorSO fade;
    fade._fadeOutColor = {0, 0, 0, 0.2f};
    fade._activeColor = {1, 0.5f, 0, 1};
    auto* image = engine::GameObject::Create("Item")->AddComponent<engine::Image>();
    struct Case {
        float t;
        float r, a;
    };
    // At 0.5 red is halfway from 0 to 1, and alpha halfway from 0.2 to 1, which is 0.6. A value
    // outside the range, infinity included, gives the end it lies beyond.
    for (const Case& c : {Case{0, 0, 0.2f}, Case{0.5f, 0.5f, 0.6f}, Case{1, 1, 1}, Case{7, 1, 1},
                          Case{std::numeric_limits<float>::infinity(), 1, 1}, Case{-1, 0, 0.2f}}) {
        fade.Fade(image, c.t);
        EXPECT_FLOAT_EQ(image->color.r, c.r) << c.t;
        EXPECT_FLOAT_EQ(image->color.a, c.a) << c.t;
    }
}

TEST_F(FadeTest, ARelativeFadeTakesTheFirstItemOnceForEveryItemThatSharesIt) {
    auto fade = std::make_shared<TransformFadePositionSO>();
    fade->isRelative = true;
    fade->_activeItemPosition = {0, 20, 0};
    TransformFadeSO fades;
    // The null entry has to be stepped over.
    fades.fadeSOs = {fade, nullptr};
    engine::Transform* first = engine::GameObject::Create("First")->GetTransform();
    first->SetLocalPosition({5, 0, 0});
    engine::Transform* second = engine::GameObject::Create("Second")->GetTransform();
    second->SetLocalPosition({-9, 3, 0});
    // The first call turns the relative fade into absolute ends: from is this item's (5, 0, 0), to
    // is that plus (0, 20, 0).
    fades.LerpFade(first, 1);
    EXPECT_EQ(fade->From(), (engine::Vector3{5, 0, 0}));
    EXPECT_EQ(fade->To(), (engine::Vector3{5, 20, 0}));
    EXPECT_EQ(first->LocalPosition(), (engine::Vector3{5, 20, 0}));
    fades.LerpFade(second, 0.5f);
    EXPECT_EQ(fade->To(), (engine::Vector3{5, 20, 0})) << "made relative once, on the first item";
    // The second item's own start of (-9, 3, 0) plays no part: halfway between (5, 0, 0) and (5,
    // 20, 0) is (5, 10, 0).
    EXPECT_EQ(second->LocalPosition(), (engine::Vector3{5, 10, 0}));
}

TEST_F(FadeTest, LimitedAxesKeepEachItemsOwnValue) {
    TransformFadePositionSO position;
    position._fadeOutPosition = {0, 0, 0};
    position._activeItemPosition = {100, 50, 10};
    position.limitations = {0, 7}; // X, and a number that is no axis
    engine::Transform* t = engine::GameObject::Create("Item")->GetTransform();
    t->SetLocalPosition({33, 0, 0});
    position.Fade(t, 0.5f);
    // X keeps the item's 33, while Y and Z go halfway to 50 and 10. The entry 7 holds nothing
    // back.
    EXPECT_EQ(t->LocalPosition(), (engine::Vector3{33, 25, 5}));

    TransformFadeScaleSO scale;
    scale._fadeOutScale = {0.5f, 0.5f, 0.5f};
    scale._activeItemScale = {1, 1, 1};
    // 2 is Z, so the item's 3 stays at both ends of the fade.
    scale.limitations = {2};
    t->SetLocalScale({1, 1, 3});
    scale.Fade(t, 0);
    EXPECT_EQ(t->LocalScale(), (engine::Vector3{0.5f, 0.5f, 3}));
    scale.Fade(t, 1);
    EXPECT_EQ(t->LocalScale(), (engine::Vector3{1, 1, 3}));
}
