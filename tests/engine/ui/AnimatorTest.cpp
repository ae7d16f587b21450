/*
 * Drives an Animator with controllers written as JSON and checks states, poses and warnings on a
 * small object tree. The fixture builds a page with a panel and a badge, whose names match the
 * paths in the clips, and gives the page a two-layer controller. A test sets parameters or plays
 * states, which can change the current state at once, then steps time so that the clips write to
 * the objects. Update(0) applies the current pose without moving time on. The last test needs no
 * scene: it feeds faulty controllers to the parser and checks the reasons given.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

using namespace engine;
using enginetest::UiFixture;

namespace {

// A page's animations: hidden at first, "show" fades and grows the panel in, "hide" fades it out.
const char* pageController = R"({
  "parameters": [{"name": "show", "type": "trigger"}, {"name": "hide", "type": "trigger"},
                 {"name": "claimbale_available", "type": "bool"}],
  "clips": {
    "Hidden": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 0]]},
                          {"path": "Panel", "property": "scale", "keys": [[0, 0.5]]}]},
    "Show": {"length": 0.5, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
                                       {"path": "Panel", "property": "scale", "keys": [[0, 0.5], [0.5, 1]]},
                                       {"path": "Panel", "property": "position", "keys": [[0, 0, -100], [0.5, 0, 0]]}]},
    "Hide": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 1], [0.25, 0]]}]},
    "Pulse": {"length": 1, "loop": true,
              "tracks": [{"path": "Panel/Badge", "property": "rotation", "keys": [[0, 0], [1, 360]]}]}
  },
  "layers": [
    {"name": "Base", "default": "Hidden",
     "states": [{"name": "Hidden", "clip": "Hidden"}, {"name": "Show", "clip": "Show"}, {"name": "Shown"},
                {"name": "Hide", "clip": "Hide"}],
     "transitions": [{"from": "*", "to": "Show", "conditions": [{"parameter": "show"}]},
                     {"from": "*", "to": "Hide", "conditions": [{"parameter": "hide"}]},
                     {"from": "Show", "to": "Shown", "exitTime": 1}]},
    {"name": "Badge", "default": "Still",
     "states": [{"name": "Still"}, {"name": "Pulse", "clip": "Pulse"}, {"name": "screen-fade-out", "clip": "Pulse"}],
     "transitions": [{"from": "Still", "to": "Pulse", "conditions": [{"parameter": "claimbale_available"}]},
                     {"from": "Pulse", "to": "Still", "conditions": [{"parameter": "claimbale_available", "is": false}]}]}
  ]
})";

// Builds a controller from text that must be valid. A refusal fails the test with the parser's
// reason and gives null instead of stopping here; text that is not JSON at all makes parse throw.
std::shared_ptr<AnimatorController> Controller(const char* text) {
    auto c = AnimatorController::FromJson(nlohmann::json::parse(text));
    EXPECT_TRUE(c.Ok()) << c.GetError().Text();
    return c.Ok() ? c.Value() : nullptr;
}

class AnimatorTest : public UiFixture {
protected:
    void SetUp() override {
        // Must come first: the boxes below are hung under the canvas the base fixture provides.
        UiFixture::SetUp();
        page = Box("Page", canvasObject, 0, 0, 800, 600);
        // The root's "alpha" tracks move this group. The panel has no group of its own, only an
        // Image, and a later test relies on that.
        group = page->AddComponent<CanvasGroup>();
        panel = Box("Panel", page, 100, 100, 400, 300);
        panel->AddComponent<Image>();
        badge = Box("Badge", panel, 10, 10, 40, 40);
        animator = page->AddComponent<Animator>();
        // Set last, when Panel and Panel/Badge exist for the clip paths to find. The panel's
        // starting look, scale 1 and y 100, is what unanimated properties return to.
        animator->SetController(Controller(pageController));
    }
    // What the page base does to return a page to its first look.
    void ResetVisualState() {
        // Rebind alone brings back the bound values, so the page would show at alpha 1. The
        // zero-length update then puts the default state's pose, alpha 0, on top.
        animator->Rebind();
        animator->Update(0);
    }
    // The boxes are scaled evenly, so x stands for the whole scale.
    float Scale() const { return panel->GetTransform()->LocalScale().x; }
    float Y() { return Rect(panel)->AnchoredPosition().y; }
    float CurrentLength() const { return animator->GetCurrentAnimatorStateInfo(0).length; }

    GameObject* page = nullptr;
    GameObject* panel = nullptr;
    GameObject* badge = nullptr;
    CanvasGroup* group = nullptr;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(AnimatorTest, ShowAndHideTriggersPlayTheirClipsAndTheLengthIsReadableAtOnce) {
    ResetVisualState();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_EQ(CurrentLength(), 0); // the pose of a one-key clip has no length

    // The trigger is taken inside this call, so the new state and its length can be read before a
    // frame has passed. A caller can use that to wait for the animation.
    animator->SetTrigger("show");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    EXPECT_FLOAT_EQ(CurrentLength(), 0.5f);
    // Half of the 0.5 s clip: alpha goes from 0 to 0.5, scale from 0.5 to 0.75, and y from -100 to
    // -50.
    Frame(0.25);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    EXPECT_NEAR(Scale(), 0.75f, 1e-5);
    EXPECT_NEAR(Y(), -50.f, 1e-3); // the anchored position of a rectangle
    Frame(0.25);
    // At the end of "Show" the exit time moves on to "Shown", which animates nothing: the values found when the
    // animator bound its properties come back (the template's own look: alpha 1, scale 1, y 100).
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shown"));
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(Y(), 100);

    animator->SetTrigger("hide");
    // "Hide" gives no length of its own in the JSON; its last key, at 0.25 s, sets it.
    EXPECT_FLOAT_EQ(CurrentLength(), 0.25f);
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hide")); // no way out of "Hide": it holds
    EXPECT_FLOAT_EQ(group->alpha, 0);

    // Rebind puts the bound values back and starts at the default state again.
    animator->Rebind();
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    animator->Update(0);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(AnimatorTest, ParametersNameTheTriggersAndUnknownNamesOnlyWarn) {
    int triggers = 0;
    for (const auto& p : animator->Parameters()) {
        // The comparison adds 1 for each trigger: "show" and "hide" count, the bool does not.
        triggers += p.type == AnimatorParameterType::Trigger;
    }
    EXPECT_EQ(triggers, 2);
    LogCapture log;
    // The name exists but with another type, so it must not act as a trigger. The spelling has to
    // match the one in the controller text exactly.
    animator->SetTrigger("claimbale_available"); // a bool, not a trigger
    animator->SetTrigger("open");
    animator->SetBool("freecoins_available", true);
    // A bool that does not exist reads as false, and the failed set has not created it.
    EXPECT_FALSE(animator->GetBool("freecoins_available"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no trigger parameter named open"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no bool parameter named freecoins_available"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));

    // Without a controller nothing plays and nothing breaks.
    Animator* bare = CreateUiObject("Bare", canvasObject)->AddComponent<Animator>();
    EXPECT_TRUE(bare->Parameters().empty());
    EXPECT_EQ(bare->GetCurrentAnimatorStateInfo(0).length, 0);
    bare->SetTrigger("show");
    bare->Play("Show");
    bare->Update(0);
}

TEST_F(AnimatorTest, BoolParameterDrivesALoopingStateOnTheSecondLayer) {
    Transform* t = badge->GetTransform();
    // The bool moves the second layer from "Still" to "Pulse" at once; layers are numbered from 0.
    animator->SetBool("claimbale_available", true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Pulse"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).loop);
    // The badge turns 360 degrees in 1 s, so 0.25 s gives 90.
    Frame(0.25);
    EXPECT_NEAR(t->LocalEulerAngles().z, 90, 1e-3);
    Frame(1.0); // one loop later, the same place
    EXPECT_NEAR(t->LocalEulerAngles().z, 90, 1e-3);
    // The normalized time keeps counting whole loops, 1.25 s / 1 s = 1.25; its fraction is the
    // place within the loop.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 1.25f, 1e-5);
    // The first layer is untouched by the second one's clip and keeps its own pose.
    EXPECT_FLOAT_EQ(group->alpha, 0);

    // The condition with "is": false is met now, so the layer leaves the loop midway without
    // waiting for its end.
    animator->SetBool("claimbale_available", false);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Still"));
    EXPECT_TRUE(animator->GetBool("claimbale_available") == false);
}

TEST_F(AnimatorTest, PlayFindsTheStateInTheFirstLayerThatHasItAndStartsIt) {
    const int hash = AnimatorNameHash("screen-fade-out");
    // "screen-fade-out" belongs to the second layer alone. Asking about layer 2, which does not
    // exist, answers false rather than failing.
    EXPECT_FALSE(animator->HasState(0, hash));
    EXPECT_TRUE(animator->HasState(1, hash));
    EXPECT_FALSE(animator->HasState(2, hash));
    // Without a layer argument Play searches the layers in order and leaves those without the
    // state alone.
    animator->Play("screen-fade-out");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("screen-fade-out"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).length, 1.f);
    // The start is a fraction of the clip: 0.5 of 0.5 s is 0.25 s in, where alpha is 0.5.
    // Update(0) writes that pose to the objects.
    animator->Play("Show", 0, 0.5f); // half way in
    animator->Update(0);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);

    // The length follows the animator's speed.
    animator->speed = 2;
    EXPECT_FLOAT_EQ(CurrentLength(), 0.25f);
    LogCapture log;
    animator->Play("Missing");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state to play"));
}

TEST_F(AnimatorTest, TransitionWithDurationBlendsFromThePoseAtTheChange) {
    // The tracks name no path, so they animate the animator's own object, the page. The layer
    // names no default, and the first state, "Low", is where it starts.
    auto c = Controller(R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "clips": {"Low": {"tracks": [{"property": "alpha", "keys": [[0, 0.2]]}]},
                "High": {"tracks": [{"property": "alpha", "keys": [[0, 1]]}]}},
      "layers": [{"states": [{"name": "Low", "clip": "Low"}, {"name": "High", "clip": "High"}],
                  "transitions": [{"from": "Low", "to": "High", "duration": 0.4,
                                   "conditions": [{"parameter": "go"}]}]}]})");
    animator->SetController(c);
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
    animator->SetTrigger("go");
    EXPECT_TRUE(animator->IsInTransition(0));
    // Halfway through the 0.4 s blend: 0.2 + (1 - 0.2) * 0.5 = 0.6.
    Frame(0.2);
    EXPECT_NEAR(group->alpha, 0.6f, 1e-5);
    Frame(0.2);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(AnimatorTest, AMissingPartIsAWarningAndTheRestStillAnimates) {
    auto c = Controller(R"({
      "clips": {"A": {"length": 1, "tracks": [{"path": "Nowhere", "property": "scale", "keys": [[0, 1], [1, 2]]},
                                              {"path": "Panel", "property": "alpha", "keys": [[0, 0], [1, 1]]}]}},
      "layers": [{"states": [{"name": "A", "clip": "A"}]}]})");
    // Capturing starts before the controller is set, so a warning given while paths are bound is
    // caught too.
    LogCapture log;
    animator->SetController(c);
    Frame(0.5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "animates scale of 'Nowhere', which is not there"));
    // No canvas group on the panel: the alpha of its graphic moves.
    EXPECT_NEAR(panel->GetComponent<Image>()->color.a, 0.5f, 1e-5);
}

TEST_F(AnimatorTest, ReEnablingStartsAgainInTheDefaultStateAndKeepsBools) {
    animator->SetTrigger("show");
    animator->SetBool("claimbale_available", true);
    Frame(0.1);
    // Switching the object off and on drops the current states and their progress, but the bool
    // keeps its value.
    page->SetActive(false);
    page->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    EXPECT_TRUE(animator->GetBool("claimbale_available"));
    // The kept bool takes the second layer out of its default state again.
    Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Pulse"));
    // A trigger that no transition can take yet stays set until one takes it.
    animator->SetTrigger("hide");
    animator->SetTrigger("hide"); // already in "Hide": nothing takes it
    // "show" is taken first although "hide" is still pending: the call ends in "Show", and the
    // waiting "hide" is taken in the next frame.
    animator->SetTrigger("show");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hide"));
}

TEST_F(AnimatorTest, ACopyAnimatesItsOwnObjects) {
    ResetVisualState();
    // The copy needs no SetController of its own. Its clip paths must find the copy's children, or
    // both pages would move together.
    GameObject* copy = GameObject::Instantiate(*page, canvasObject);
    auto* copyAnimator = copy->GetComponent<Animator>();
    ASSERT_NE(copyAnimator, nullptr);
    copyAnimator->SetTrigger("show");
    Frame(0.25);
    EXPECT_NEAR(copy->GetComponent<CanvasGroup>()->alpha, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(group->alpha, 0); // the original stays hidden
}

TEST(AnimatorControllerTest, BadControllersAreRefusedWithTheReason) {
    // Pairs of a controller and a piece of the error it must give. The texts are well-formed JSON,
    // so the refusal comes from the controller's own rules. In the "position" case, for instance,
    // the key [0, 1] holds a time and one value, where a position needs x and y.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "not a JSON object"},
        {R"({"layers": []})", "no layers"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})", "unknown clip \"Nope\""},
        {R"({"layers": [{"default": "B", "states": [{"name": "A"}]}]})", "unknown default state \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "repeated state name"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"parameter": "x"}]}]}]})",
         "unknown parameter \"x\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "neither conditions nor an exit time"},
        {R"({"parameters": [{"name": "x", "type": "float"}], "layers": [{"states": [{"name": "A"}]}]})",
         "neither \"bool\" nor \"trigger\""},
        {R"({"clips": {"C": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}},
             "layers": [{"states": [{"name": "A"}]}]})",
         "unknown property \"colour\""},
        {R"({"clips": {"C": {"tracks": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]}},
             "layers": [{"states": [{"name": "A"}]}]})",
         "not in order"},
        {R"({"clips": {"C": {"tracks": [{"property": "position", "keys": [[0, 1]]}]}},
             "layers": [{"states": [{"name": "A"}]}]})",
         "1 values for position"},
        {R"({"clips": {"C": {"tracks": [{"property": "alpha", "ease": "Wobbly", "keys": [[0, 1]]}]}},
             "layers": [{"states": [{"name": "A"}]}]})",
         "unknown ease \"Wobbly\""},
    };
    for (const auto& [text, reason] : cases) {
        auto c = AnimatorController::FromJson(nlohmann::json::parse(text));
        // Stops here if the controller was accepted, since an error can be read only from a failed
        // result.
        ASSERT_FALSE(c.Ok()) << text;
        const std::string error = c.GetError().Text();
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}
