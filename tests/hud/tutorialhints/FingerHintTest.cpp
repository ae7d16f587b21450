// The finger hints' sequences driven frame by frame on the manual clock: what the finger shows as the player
// aims, fine-tunes, opens the spin selector and pulls the power.

#include "hud/tutorialhints/FingerGestureHint.h"
#include "hud/tutorialhints/FingerHintCoordinator.h"

#include "engine/content/DataAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "match/tutorial/ITutorialService.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using hud::FingerGestureHint;
using hud::FingerGestureHintSettings;
using hud::TutorialStep;
using G = FingerGestureHint::GestureType;
using A = FingerGestureHintSettings::AdvanceMode;
using M = match::InputMode;

namespace {

class FakeTutorial final : public hud::ITutorialService {
public:
    bool active = true;
    TutorialStep step = TutorialStep::Shot1_Straight;
    bool IsTutorialActive() const override { return active; }
    TutorialStep CurrentStep() const override { return step; }
    bool IsProPhase() const override { return false; }
    int ShotsTaken() const override { return 0; }
    int ShotsTakenThisStep() const override { return 0; }
    sim::SkillLevel CalculatePerformance() const override { return {}; }
    bool IsTutorialMode() const override { return true; }
    TutorialStep InitialTutorialStep() const override { return step; }
    bool ValidateShot(TutorialStep, const GameSockets::PoolShot&) override { return false; }
    void NextStep() override {}
    void SkipTutorial() override {}
    void MarkComplete(sim::SkillLevel) override {}
    std::vector<hud::TutorialShotResult> GetShotResults() const override { return {}; }
    std::vector<hud::TutorialShotResult> GetProShotResults() const override { return {}; }
    std::vector<hud::TutorialShotResult> GetAllShotResults() const override { return {}; }
    void MarkProComplete() override {}
    std::vector<std::string> GetAdvancedShotNames() const override { return {}; }
    bool IsAdvancedTutorialCompleted() const override { return false; }
    void StartProPhase() override {}
    base::HandlerId AddOnShotValidated(hud::ShotValidatedHandler) override { return 0; }
    void RemoveOnShotValidated(base::HandlerId) override {}
    void ShowStepVisuals(TutorialStep) override {}
    void HideVisuals() override {}
    hud::ITutorialHUD* HUD() const override { return nullptr; }
    void SetHUD(hud::ITutorialHUD*) override {}
};

// One frame: the input the player gives (mode, spin selector open) and the gesture the finger shows after it.
struct Frame {
    M mode;
    bool spinOpen;
    G shown;
};

// A sequence and the frames played against it in order. Each frame depends on the ones before it,
// since the coordinator keeps its place in the sequence between them.
struct SequenceCase {
    const char* name;
    std::vector<FingerGestureHintSettings::GestureSequenceEntry> sequence;
    std::vector<Frame> frames;
};

// Everything is connected before Initialize, and the settings object is shared with the
// coordinator, so a test can replace its sequences later and see the effect on the next step
// change.
class FingerHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* root = engine::GameObject::Create("FingerHints");
        hint = root->AddComponent<FingerGestureHint>();
        // The finger objects begin inactive, so any that is active later was switched on by the
        // hint. Index 0 is the finger for TableDragUp.
        for (size_t i = 0; i < hint->hintObjects.size(); ++i) {
            engine::GameObject* finger = engine::GameObject::Create("Finger" + std::to_string(i + 1), root);
            finger->SetActive(false);
            hint->hintObjects[i] = finger;
        }
        coordinator = root->AddComponent<hud::FingerHintCoordinator>();
        coordinator->fingerHint = hint;
        coordinator->settings = settings;
        // Aim matching works from real ball and pocket positions, so the manager gets the layout
        // of step one. If that layout fails to load, the assertion stops the setup and the test
        // body does not run.
        gm = std::make_unique<sim::PoolGameManager>("Training");
        const auto layout = match::MatchRootBuilder::GetTutorialState(TutorialStep::Shot1_Straight);
        ASSERT_TRUE(gm->InitializeBallsFromLayout(layout.ids, layout.xs, layout.ys).Ok());
        coordinator->Initialize(&service, &input, gm.get());
    }
    // Runs one stepped frame of the scene with the given input.
    G Run(M mode, bool spinOpen = false) {
        input.Mode = mode;
        input.SpinSelectionMode = spinOpen;
        app.Step(1.0 / 60.0);
        return hint->ActiveGesture();
    }
    // Counts the visible fingers independently of the reported gesture, which catches an old
    // finger left on beside the new one.
    int ActiveObjects() const {
        int n = 0;
        for (const auto& o : hint->hintObjects) {
            n += o->ActiveSelf() ? 1 : 0;
        }
        return n;
    }

    // Declared ahead of the application, which keeps its address. Members are destroyed in reverse
    // order, so the clock outlives the application.
    engine::ManualClock clock;
    engine::Application app{&clock};
    FakeTutorial service;
    match::InputState input;
    std::shared_ptr<FingerGestureHintSettings> settings = std::make_shared<FingerGestureHintSettings>();
    std::unique_ptr<sim::PoolGameManager> gm;
    FingerGestureHint* hint = nullptr;
    hud::FingerHintCoordinator* coordinator = nullptr;
};

TEST_F(FingerHintTest, EachSequenceShowsHidesAndAdvancesFrameByFrame) {
    // A gesture hides while the player performs it. OnInteractEnd moves on once the mode is back
    // to None, OnInteractStart as soon as the mode begins, and Manual does not react to either.
    // The spin entry in the second case is Manual too, yet opening the selector carries it
    // forward. Running off the end of a sequence leaves nothing shown.
    const SequenceCase cases[] = {
        {"drag then power",
         {{G::TableDragUp, A::OnInteractEnd, 0}, {G::PowerSet, A::OnInteractStart, 0}},
         {{M::None, false, G::TableDragUp},
          {M::Aiming, false, G::None}, // hidden while the player drags
          {M::Aiming, false, G::None},
          {M::None, false, G::PowerSet}, // the drag ended
          {M::None, false, G::PowerSet},
          {M::Shooting, false, G::None}, // pulling: the sequence is done
          {M::None, false, G::None}}},
        {"fine tune, spin selector, spin",
         {{G::FineTuneWheel, A::OnInteractEnd, 0}, {G::SpinSelect, A::Manual, 0}, {G::SpinSet, A::OnInteractEnd, 0}},
         {{M::None, false, G::FineTuneWheel},
          {M::Percising, false, G::None},
          {M::None, false, G::SpinSelect},
          {M::None, true, G::SpinSet}, // the selector opened
          {M::SpinSelecting, true, G::None},
          {M::None, false, G::None}}},
        {"none entries are skipped in one advance",
         {{G::TableDragDown, A::OnInteractStart, 0}, {G::None, A::Manual, 0}, {G::None, A::Manual, 0},
          {G::PowerSet, A::Manual, 0}},
         {{M::None, false, G::TableDragDown}, {M::Aiming, false, G::PowerSet}, {M::Shooting, false, G::None},
          {M::None, false, G::PowerSet}}},
        {"a manual entry never advances",
         {{G::PowerSet, A::Manual, 0}},
         {{M::None, false, G::PowerSet}, {M::Shooting, false, G::None}, {M::None, false, G::PowerSet}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry for Shot2_Cut30 is only there to step away to. One frame on it and then back
        // makes the coordinator see a step change, so each case starts at index 0 even though the
        // fixture is shared by the whole loop.
        settings->stepSequences = {{TutorialStep::Shot2_Cut30, {{G::TableDragUp, A::Manual, 0}}},
                                   {TutorialStep::Shot1_Straight, c.sequence}};
        service.step = TutorialStep::Shot2_Cut30;
        Run(M::None);
        service.step = TutorialStep::Shot1_Straight; // a new step starts its sequence from the top
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_EQ(Run(f.mode, f.spinOpen), f.shown) << "frame " << i;
            EXPECT_EQ(ActiveObjects(), f.shown == G::None ? 0 : 1) << "frame " << i;
        }
    }
}

TEST_F(FingerHintTest, AimMatchEntriesAdvanceOnlyWhenLinedUpOnABasicStep) {
    // The number in each entry is the tolerance of the aim match, here 2. The PreciseAngle values
    // further down lie on either side of it.
    settings->stepSequences = {{TutorialStep::Shot1_Straight, {{G::TableDragUp, A::OnAimMatch, 2}, {G::PowerSet, A::Manual, 0}}},
                               {TutorialStep::Pro_Shot6_Bank, {{G::TableDragUp, A::OnAimMatch, 2}}}};
    // Points away from the target line, so aiming merely hides the finger and the sequence stays
    // on its first entry.
    input.AimDirection = {0, 1};
    EXPECT_EQ(Run(M::None), G::TableDragUp);
    EXPECT_EQ(Run(M::Aiming), G::None) << "hidden while aiming off the line";
    EXPECT_FALSE(coordinator->IsAimMatch(2));
    // The ghost-ball line of step one: ball 1 into pocket 3.
    const sim::PoolBall* ball = nullptr;
    for (const sim::PoolBall* b : gm->Balls()) {
        ball = b->Id == 1 ? b : ball;
    }
    ASSERT_NE(ball, nullptr);
    const engine::Vector2 b{ball->Position.X().Float(), ball->Position.Y().Float()};
    const engine::Vector2 p{gm->pocketPositions[3].X().Float(), gm->pocketPositions[3].Y().Float()};
    const engine::Vector2 c{gm->cueBall->Position.X().Float(), gm->cueBall->Position.Y().Float()};
    // The cue ball's centre at contact lies one ball diameter behind the object ball, on the line
    // from the pocket. With the ball at (0, 0), the pocket at (10, 0) and radius R, that point is
    // (-2R, 0).
    const engine::Vector2 g = b - (p - b).Normalized() * (2 * sim::PoolConstants::BALL_RADIUS.Float());
    // The aim runs from the cue ball to the contact point, not to the object ball itself; on its
    // own it matches exactly, so PreciseAngle alone decides the next two checks.
    input.AimDirection = (g - c).Normalized();
    input.PreciseAngle = 3; // the wheel turns the aim off the line again
    EXPECT_EQ(Run(M::Aiming), G::None);
    // An offset of 1.5 is within the tolerance of 2, where 3 was not. The sequence advances while
    // the player is still aiming, and PowerSet shows at once because aiming does not hide it.
    input.PreciseAngle = 1.5f;
    EXPECT_EQ(Run(M::Aiming), G::PowerSet);
    // A pro step has no aim target: it never advances and hides while aiming.
    service.step = TutorialStep::Pro_Shot6_Bank;
    EXPECT_EQ(Run(M::None), G::TableDragUp);
    input.PreciseAngle = 0;
    EXPECT_EQ(Run(M::Aiming), G::None);
    EXPECT_EQ(Run(M::None), G::TableDragUp);
    // Returning to None after aiming shows the same finger again, so the index must not have
    // moved.
    EXPECT_EQ(coordinator->SequenceIndex(), 0);
}

TEST_F(FingerHintTest, NothingShowsWithoutASequenceOrAnActiveTutorial) {
    // Only Shot2_Cut30 has a sequence, while the service starts on Shot1_Straight, so the first
    // frame has nothing to show.
    settings->stepSequences = {{TutorialStep::Shot2_Cut30, {{G::PowerSet, A::Manual, 0}}}};
    EXPECT_EQ(Run(M::None), G::None);
    service.step = TutorialStep::Shot2_Cut30;
    EXPECT_EQ(Run(M::None), G::PowerSet);
    // The step and its sequence stay as they were; the inactive tutorial alone is enough to take
    // the finger away.
    service.active = false;
    EXPECT_EQ(Run(M::None), G::None);
    EXPECT_EQ(ActiveObjects(), 0);
}

TEST_F(FingerHintTest, ShowingTheSameGestureKeepsItsAnimationRunning) {
    // The coordinator would choose the gesture itself on every frame and overrule the direct Show
    // calls below.
    engine::Object::Destroy(coordinator); // the hint alone
    auto* stroke = hint->hintObjects[0]->AddComponent<hud::FingerStrokeAnimation>();
    // With a period of one second, the 30 frames of 1/60 s that follow bring the stroke to about
    // half. The tolerance of 0.05 allows for three frames either way.
    stroke->period = 1;
    hint->Show(G::TableDragUp);
    for (int i = 0; i < 30; ++i) {
        app.Step(1.0 / 60.0);
    }
    const float halfway = stroke->Progress();
    EXPECT_NEAR(halfway, 0.5f, 0.05f);
    // Asking for the gesture that is already up must leave the animation alone, so the progress is
    // compared exactly. No frame runs in between that could move it.
    hint->Show(G::TableDragUp);
    EXPECT_EQ(stroke->Progress(), halfway);
    // Switching to another finger hides this one, so showing it again counts as new and the stroke
    // begins at 0.
    hint->Show(G::PowerSet);
    hint->Show(G::TableDragUp);
    EXPECT_EQ(stroke->Progress(), 0.0f) << "a new show starts the stroke over";
}

TEST_F(FingerHintTest, EditedSettingsReloadTheCurrentStepAndStayInRange) {
    settings->stepSequences = {{TutorialStep::Shot1_Straight,
                                {{G::TableDragUp, A::OnInteractStart, 0}, {G::FineTuneWheel, A::Manual, 0}}}};
    Run(M::None);
    // Aiming moves past the OnInteractStart entry, which leaves the index at 1 before the settings
    // change.
    EXPECT_EQ(Run(M::Aiming), G::FineTuneWheel);
    settings->stepSequences = {{TutorialStep::Shot1_Straight, {{G::SpinSet, A::Manual, 0}}}};
    // The new sequence has a single entry, so the old index of 1 would point past its end. The
    // reload puts the index back to 0 and updates the finger inside this call, without waiting for
    // a frame.
    settings->OnSettingsChanged.Invoke();
    EXPECT_EQ(hint->ActiveGesture(), G::SpinSet);
    EXPECT_EQ(coordinator->SequenceIndex(), 0);
}

TEST_F(FingerHintTest, TheSettingsAssetReadsItsSequencesAndRejectsBadOnes) {
    FingerGestureHintSettings::RegisterContentType();
    const auto* type = engine::DataAssetRegistry::Shared().Find("FingerGestureHintSettings");
    ASSERT_NE(type, nullptr);
    // The registry hands out a setter for the named field. It takes the target object, the JSON
    // value and a context, and returns whether the value was accepted.
    const auto* set = type->Field("stepSequences");
    ASSERT_NE(set, nullptr);
    FingerGestureHintSettings s;
    engine::TemplateContext ctx;
    // The second gesture gives no advanceMode, so the default shows in the result: it must come
    // out as OnInteractEnd. In the first, gesture 3 reads as FineTuneWheel and mode 2 as
    // OnAimMatch.
    ASSERT_TRUE((*set)(s, nlohmann::json::parse(R"([{"step": 3, "gestures": [{"gesture": 3, "advanceMode": 2,
        "aimMatchTolerance": 1.5}, {"gesture": 6}]}])"), ctx));
    const auto seq = s.GetSequenceForStep(TutorialStep::Shot3_Cut60);
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0].gesture, G::FineTuneWheel);
    EXPECT_EQ(seq[0].advanceMode, A::OnAimMatch);
    EXPECT_EQ(seq[0].aimMatchTolerance, 1.5f);
    EXPECT_EQ(seq[1].advanceMode, A::OnInteractEnd);
    EXPECT_TRUE(s.GetSequenceForStep(TutorialStep::Shot4_TopSpin).empty());
    // In turn: an object where a list is expected, a gesture out of range, an entry without a
    // step, and an advance mode out of range. The object still holds the good sequences when the
    // first one is read, so a rejected value has to clear them rather than leave them standing.
    for (const char* bad : {R"({"step": 1})", R"([{"step": 1, "gestures": [{"gesture": 9}]}])",
                            R"([{"gestures": []}])", R"([{"step": 1, "gestures": [{"gesture": 1, "advanceMode": 7}]}])"}) {
        (*set)(s, nlohmann::json::parse(bad), ctx);
        EXPECT_TRUE(s.stepSequences.empty()) << bad;
    }
}

TEST_F(FingerHintTest, TheShippedSequencesTeachEachStepsGesturesAndEndOnThePower) {
    // Registration comes first so that the lookup by name below finds the type.
    FingerGestureHintSettings::RegisterContentType();
    std::ifstream file(std::filesystem::path(POOL_SOURCE_DIR) / "content/pages/hud/tutorialhints/FingerGestureHintSettings.json");
    ASSERT_TRUE(file);
    const nlohmann::json j = nlohmann::json::parse(file);
    FingerGestureHintSettings shipped;
    engine::TemplateContext ctx;
    // The file's sequences pass through the same setter the previous test checks, so a bad entry
    // in it makes this assertion fail.
    ASSERT_TRUE((*engine::DataAssetRegistry::Shared().Find("FingerGestureHintSettings")->Field("stepSequences"))(
        shipped, j["stepSequences"], ctx));
    // Order matters as well as content, because the gestures are compared as whole lists. Changing
    // a step's gestures in the JSON file means changing its row here too.
    const std::vector<std::pair<TutorialStep, std::vector<G>>> expected = {
        {TutorialStep::Shot1_Straight, {G::TableDragUp, G::PowerSet}},
        {TutorialStep::Shot2_Cut30, {G::TableDragDown, G::FineTuneWheel, G::PowerSet}},
        {TutorialStep::Shot3_Cut60, {G::TableDragUp, G::FineTuneWheel, G::PowerSet}},
        {TutorialStep::Shot4_TopSpin, {G::TableDragUp, G::SpinSelect, G::SpinSet, G::PowerSet}},
        {TutorialStep::Shot5_Distance, {G::TableDragUp, G::PowerSet}},
        {TutorialStep::Pro_Shot6_Bank, {G::TableDragUp, G::FineTuneWheel, G::PowerSet}},
        {TutorialStep::Pro_Shot7_Kick, {G::TableDragUp, G::FineTuneWheel, G::PowerSet}},
        {TutorialStep::Pro_Shot8_Kiss, {G::TableDragUp, G::FineTuneWheel, G::PowerSet}},
        {TutorialStep::Pro_Shot9_Carrom, {G::TableDragUp, G::FineTuneWheel, G::PowerSet}},
    };
    for (const auto& [step, gestures] : expected) {
        std::vector<G> got;
        for (const auto& e : shipped.GetSequenceForStep(step)) {
            // Only the gesture is collected for the comparison; the advance modes are covered by
            // the separate checks inside and after this loop.
            got.push_back(e.gesture);
            // The pro steps have no aim target: an aim-match entry there would never advance.
            EXPECT_FALSE(step >= TutorialStep::Pro_Shot6_Bank && e.advanceMode == A::OnAimMatch) << hud::ToString(step);
        }
        EXPECT_EQ(got, gestures) << hud::ToString(step);
        // The power entry gives way as soon as the player starts pulling.
        EXPECT_EQ(shipped.GetSequenceForStep(step).back().advanceMode, A::OnInteractStart) << hud::ToString(step);
    }
}

} // namespace
