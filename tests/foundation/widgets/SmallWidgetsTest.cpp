/*
 * Builds small widgets in code and checks them against values worked out from elapsed time or
 * plain geometry. The fixture registers the widget components and makes a canvas; a test then adds
 * its objects, fills in the widget's fields, advances time with Frame or Run and reads back
 * angles, scales, fill amounts and active flags. Because state carries over from one step to the
 * next, changing the length or order of a step shifts the later expectations too. The
 * RectTransform test stands outside the fixture and supplies its own clock and application.
 */
#include "../ui/PageFixture.h"

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/widgets/CircleBarTail.h"
#include "foundation/widgets/FillTimerActionButton.h"
#include "foundation/widgets/LoadingSpinner.h"
#include "foundation/widgets/MyButtonWithLoading.h"
#include "foundation/widgets/PatrolMove.h"
#include "foundation/widgets/RectTransformExtensions.h"
#include "foundation/widgets/WidgetComponents.h"

#include <cmath>
#include <vector>

using namespace pagetest;
using namespace foundation;

namespace {

class SmallWidgetsTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Registration comes after the base setup and before any test body adds a widget.
        RegisterWidgetComponents();
        canvas = engine::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
    }
    // Makes a child of the given size. The cast relies on CreateUiObject giving the object a
    // RectTransform as its transform.
    engine::GameObject* Ui(const char* name, engine::GameObject* parent, float w = 100, float h = 100) {
        engine::GameObject* go = engine::CreateUiObject(name, parent);
        static_cast<engine::RectTransform*>(go->GetTransform())->SetSizeDelta({w, h});
        return go;
    }
    engine::GameObject* canvas = nullptr;
};

// Direction of a point from the local origin, in degrees. atan2 answers between -180 and 180, so a
// point straight below reads -90, not 270.
float Angle(engine::Vector3 p) { return std::atan2(p.y, p.x) * engine::Mathf::Rad2Deg; }

} // namespace

TEST_F(SmallWidgetsTest, TheBarCapsSitOnTheFillsEndsAndTheEndCapHidesAtEmptyAndFull) {
    engine::GameObject* barObject = Ui("Bar", canvas, 200, 160);
    auto* bar = barObject->AddComponent<engine::Image>();
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Radial360;
    // Together with the clockwise flag this starts the fill at the top, which is why the start cap
    // is expected at 90 degrees.
    bar->fillOrigin = 2;
    bar->fillClockwise = true;
    auto* tail = barObject->AddComponent<CircleBarTail>();
    tail->mainBar = bar;
    tail->capStart = static_cast<engine::RectTransform*>(Ui("Start", barObject, 10, 10)->GetTransform());
    tail->capEnd = static_cast<engine::RectTransform*>(Ui("End", barObject, 10, 10)->GetTransform());
    tail->radiusOffset = 5;
    struct Case {
        float fill;
        bool endShown;
    };
    // The lower limit is inclusive and the upper one exclusive: 0.001 still shows the end cap,
    // 0.999 already hides it. The 0.5 case must stay last, because the position checks after the
    // loop read the placement it leaves behind.
    for (const Case& c : {Case{0.0005f, false}, Case{0.999f, false}, Case{0.001f, true}, Case{0.5f, true}}) {
        bar->fillAmount = c.fill;
        tail->Place();
        EXPECT_EQ(tail->capEnd->GetGameObject()->ActiveSelf(), c.endShown) << c.fill;
    }
    const float r = 80 + 5; // half the shorter side plus the offset
    EXPECT_NEAR(Angle(tail->capStart->LocalPosition()), 90, 1e-3);
    EXPECT_NEAR(tail->capStart->LocalPosition().y, r, 1e-3);
    // Half a clockwise turn from the top: 90 - 0.5 * 360 = -90, so the end cap sits straight below
    // the centre at y = -85.
    EXPECT_NEAR(Angle(tail->capEnd->LocalPosition()), -90, 1e-3);
    EXPECT_NEAR(tail->capEnd->LocalPosition().y, -r, 1e-3);
    EXPECT_NEAR(tail->capStart->LocalEulerAngles().z, 180, 1e-3); // o - 90 + 90
}

TEST_F(SmallWidgetsTest, TheFillTimerPressesItsButtonWhenFullWithThePunchJustBefore) {
    engine::GameObject* go = Ui("Send", canvas);
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    int presses = 0;
    button->onClick.AddListener([&] { ++presses; });
    auto* fill = Ui("Fill", go)->AddComponent<engine::Image>();
    auto* timer = go->AddComponent<FillTimerActionButton>();
    timer->_fillImage = fill;
    timer->_rectTransform = static_cast<engine::RectTransform*>(go->GetTransform());
    Frame();
    timer->Setup(true, 5);
    EXPECT_TRUE(fill->Enabled());
    EXPECT_TRUE(button->Interactable());
    // 2.5 of 5 seconds fills half the picture. The tolerance of 0.05 equals a quarter of a second
    // of filling.
    Run(2.5);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.05f);
    // Single long frames land on chosen sides of the two thresholds: 2.5 + 2.1 = 4.6 is before the
    // punch, 4.75 is between punch and press, and 5.05 is past the full 5 seconds.
    Frame(2.1); // 4.6 s
    EXPECT_FLOAT_EQ(timer->_rectTransform->LocalScale().x, 1.f) << "no punch before 4.65 s";
    Frame(0.15); // 4.75 s
    EXPECT_NE(timer->_rectTransform->LocalScale().x, 1.f) << "the punch has begun";
    EXPECT_EQ(presses, 0);
    Frame(0.3); // 5.05 s
    EXPECT_EQ(presses, 1);
    // Half a second more shows that a full timer does not press the button again.
    Run(0.5);
    EXPECT_EQ(presses, 1);

    timer->Setup(false, 5);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
    EXPECT_FALSE(button->Interactable());
    EXPECT_FALSE(fill->Enabled());
    // The button is still not interactable from the Setup(false, 5) above, so a Setup that took
    // effect on the inactive object would show up as a change.
    go->SetActive(false);
    timer->Setup(true, 5); // an inactive object: nothing
    EXPECT_FALSE(button->Interactable());
}

TEST_F(SmallWidgetsTest, TheSendPictureSpins259DegreesASecondFromWhereItBegan) {
    engine::GameObject* go = Ui("Send", canvas);
    auto* timer = go->AddComponent<FillTimerActionButton>();
    auto* picture = Ui("Picture", go)->AddComponent<engine::Image>();
    timer->_sendImage = picture;
    Frame();
    timer->SetToSending(true);
    Frame(0.5);
    // Half a second at 259 degrees a second is 129.5 degrees.
    EXPECT_NEAR(picture->GetTransform()->LocalEulerAngles().z, 129.5f, 0.5f);
    timer->SetToSending(false);
    // The angle is read after both calls, so this test does not tell which of them puts the
    // picture back at 0.
    timer->ResetValues();
    EXPECT_NEAR(picture->GetTransform()->LocalEulerAngles().z, 0.f, 1e-3);
}

namespace {
// An empty subclass gives the test a type to add; the behaviour checked below all comes from
// MyButtonWithLoading.
struct VideoButton : MyButtonWithLoading {};
} // namespace

TEST_F(SmallWidgetsTest, TheLoadingButtonIsDisabledUntilItsWorkIsDoneWithOrWithoutASpinner) {
    // The second address yields no spinner, yet the button must still be disabled while working
    // and enabled again by the result.
    for (const char* address : {"LoadingSpinner", "NoSuchSpinner"}) {
        SCOPED_TRACE(address);
        engine::GameObject* go = Ui("Video", canvas, 200, 80);
        go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<VideoButton>();
        button->loadingSpinnerAddress = address;
        Frame();
        button->OnButtonClicked();
        Run(0.2);
        EXPECT_FALSE(button->Button()->Interactable());
        const bool shipped = std::string(address) == "LoadingSpinner";
        // An assertion rather than an expectation, because the lines below dereference the spinner
        // when it should exist.
        ASSERT_EQ(static_cast<bool>(button->loadingSpinner), shipped);
        if (shipped) {
            auto* rt = static_cast<engine::RectTransform*>(button->loadingSpinner->GetTransform());
            EXPECT_EQ(rt->Parent(), go->GetTransform());
            // The last sibling is drawn over the earlier ones, so the spinner covers the button's
            // other children.
            EXPECT_EQ(rt->GetSiblingIndex(), static_cast<int>(go->Children().size()) - 1);
            EXPECT_EQ(rt->Size(), (engine::Vector2{200, 80})) << "stretched over the button";
        }
        button->OnResult();
        EXPECT_TRUE(button->Button()->Interactable());
        if (shipped) {
            EXPECT_FALSE(button->loadingSpinner->ActiveSelf());
        }
        engine::Object::Destroy(go);
    }
}

TEST_F(SmallWidgetsTest, APatrolGoesThroughItsWaypointsAndPausesAndStopsWhereItIs) {
    engine::GameObject* go = engine::GameObject::Create("Walker");
    // Kept inactive so that Pause and Play can be tried with no waypoints, and so that the list is
    // filled before the patrol wakes.
    go->SetActive(false);
    auto* patrol = go->AddComponent<PatrolMove>();
    patrol->_ease = engine::Ease::Linear;
    patrol->Pause(); // nothing to pause
    patrol->Play(); // no waypoints: nothing
    EXPECT_FALSE(patrol->IsPlaying());
    // A waypoint holds its position, the seconds taken to reach it and the seconds waited there.
    // The first leg ends at about 1 s and its wait at about 1.5 s.
    patrol->_waypoints = {{{10, 0, 0}, 1, 0.5f}, {{10, 10, 0}, 1, 0}};
    go->SetActive(true);
    EXPECT_FALSE(patrol->IsPlaying()) << "starts on the next frame";
    Frame();
    EXPECT_TRUE(patrol->IsPlaying());
    // Linear easing makes the position proportional to time: half of a one-second leg of 10 units
    // is x = 5.
    Frame(0.5);
    EXPECT_NEAR(go->GetTransform()->Position().x, 5, 0.2);
    Frame(0.8); // reached the first point, waiting
    EXPECT_NEAR(go->GetTransform()->Position().x, 10, 1e-3);
    patrol->Pause();
    EXPECT_TRUE(patrol->IsPaused());
    const engine::Vector3 at = go->GetTransform()->Position();
    Run(1.0);
    EXPECT_EQ(go->GetTransform()->Position(), at);
    patrol->Resume();
    // The pause came about 1.3 s in, leaving some 0.2 s of waiting and then the one-second leg up
    // to y = 10. The second waypoint is therefore reached at about 1.2 s, within the tolerance.
    Run(1.2);
    EXPECT_NEAR(go->GetTransform()->Position().y, 10, 0.5);
    patrol->Stop();
    EXPECT_FALSE(patrol->IsPlaying());
    EXPECT_FALSE(patrol->IsPaused());
}

TEST_F(SmallWidgetsTest, TheSpinnerTurnsClockwiseOnceASecond) {
    engine::GameObject* go = Ui("Spinner", canvas);
    go->AddComponent<LoadingSpinner>();
    Frame(0.25);
    const float z = go->GetTransform()->LocalEulerAngles().z;
    // A quarter turn clockwise is -90 degrees; adding 360 and taking the remainder gives 270
    // whether the engine reports -90 or 270.
    EXPECT_NEAR(std::fmod(z + 360.f, 360.f), 270.f, 1.f);
    go->SetActive(false);
    go->SetActive(true);
    // Switching the object off and on keeps the angle: half a turn from 270 leaves 90, whereas a
    // restart from 0 would leave 180.
    Frame(0.5);
    EXPECT_NEAR(std::fmod(go->GetTransform()->LocalEulerAngles().z + 360.f, 360.f), 90.f, 1.f);
}

TEST(RectTransformExtensionsTest, EdgesAndThe256Copy) {
    engine::ManualClock clock;
    engine::Application app{&clock};
    struct Case {
        int w, h, ew, eh;
    };
    // Height is what gets limited to 256, with the width following in proportion. 1024x512 becomes
    // 512x256, still wider than 256; 100x80 is left alone; 300x1000 gives 300 * 256 / 1000 = 76.8,
    // cut to 76.
    for (const Case& c : {Case{1024, 512, 512, 256}, Case{100, 80, 100, 80}, Case{300, 1000, 76, 256}}) {
        std::vector<uint32_t> px(static_cast<size_t>(c.w) * c.h, 0xFF3366CCu);
        auto copy = RectTransformExtensions::DuplicateTextureTo256(engine::Texture::FromPixels(c.w, c.h, px.data()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Width(), c.ew);
        EXPECT_EQ(copy->Height(), c.eh);
        EXPECT_EQ(copy->PixelAt(c.ew / 2, c.eh / 2), 0xFF3366CCu) << "a copy, not a blend";
    }
    engine::GameObject* go = engine::CreateUiObject("Panel", nullptr);
    auto* rt = static_cast<engine::RectTransform*>(go->GetTransform());
    // With the anchors on the parent's corners, the offsets are margins from its edges.
    rt->SetAnchors({0, 0}, {1, 1});
    RectTransformExtensions::SetLeft(rt, 10);
    RectTransformExtensions::SetRight(rt, 20);
    RectTransformExtensions::SetTop(rt, 30);
    RectTransformExtensions::SetBottom(rt, 40);
    // The minimum offset holds left and bottom as given. The maximum holds right and top negated,
    // since a positive margin there moves the edge inwards.
    EXPECT_EQ(rt->OffsetMin(), (engine::Vector2{10, 40}));
    EXPECT_EQ(rt->OffsetMax(), (engine::Vector2{-20, -30}));
}
