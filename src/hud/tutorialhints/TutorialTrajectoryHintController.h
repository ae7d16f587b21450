#pragma once

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"
#include "match/tutorial/TutorialStep.h"
#include "match/aim/TutorialTrajectoryHint.h"

#include <map>

namespace engine {
class DiscShape;
class GameObject;
class LineShape;
} // namespace engine

namespace hud {

class TutorialHintVisualSettings;

// Draws a tutorial step's ideal shot while the player aims: dashed lines cue ball -> ghost ball -> pocket (with
// the rail bounce or contact points of bank, kick, kiss and carrom shots) and a ring on the ghost ball, blue
// until the aim is within the step's tolerance, then green.
class TutorialTrajectoryHintController final : public match::TutorialTrajectoryHint {
public:
    struct HintConfig {
        TutorialStep Step = TutorialStep::None;
        bool Enabled = true;
        int TargetBallId = -1;
        bool UseTargetPosition = false;
        engine::Vector2 TargetPosition{};
        int PocketIndex = -1; // outside the pocket list: the nearest pocket
        bool UseIdealAngle = false;
        float IdealAngleDegrees = 0;
        float AngleToleranceDegrees = 1;
        bool UseIndirectPath = false;
        bool UseObjectBallRailBounce = false;
        bool UseRailBouncePoint = false;
        engine::Vector2 RailBouncePoint{};
        int ForcedRailIndex = -1; // 0 x=-W, 1 x=+W, 2 y=+H, 3 y=-H; anything else automatic
        bool UseKissContactPoint = false;
        engine::Vector2 KissContactPoint{};
        bool UseCarromPath = false;
        engine::Vector2 CarromContactA{};
        engine::Vector2 CarromContactB{};
        float AngleOffsetDegrees = 0;
    };
    using Configs = std::map<TutorialStep, HintConfig>;

    // The shipped hint of every step.
    static Configs BuiltInConfigs();

    TutorialTrajectoryHintController(engine::Transform* parent, const TutorialHintVisualSettings* visualSettings);
    ~TutorialTrajectoryHintController() override;

    void RefreshConfigs(const match::GameplayModel& model) override;
    void SetEnabled(TutorialStep step, bool enabled) override;
    void Update(TutorialStep step, const sim::PoolGameManager& gm, engine::Vector2 aimDirection) override;
    void Hide() override;

    void SetVisualSettings(const TutorialHintVisualSettings* settings);
    void Configure(const HintConfig& config) { configs[config.Step] = config; }
    void SetConfigs(const Configs& more);
    const HintConfig* ConfigFor(TutorialStep step) const;

    static int FindNearestPocket(const sim::PoolGameManager& gm, engine::Vector2 position);
    static engine::Vector2 ComputeRailBouncePoint(engine::Vector2 from, engine::Vector2 to, int forcedRail);
    // Degrees from +x in [-180, 180]; 0 for a vector of no length.
    static float SignedAngle(engine::Vector2 v);

    engine::GameObject* Root() const { return root.Get(); }
    engine::LineShape* CueLine() const { return cueLine; }
    engine::LineShape* RailLine() const { return railLine; }
    engine::LineShape* PocketLine() const { return pocketLine; }
    engine::DiscShape* GhostDisc() const { return ghostDisc; }
    // Whether the last drawn aim was within tolerance.
    bool Matched() const { return matched; }

private:
    engine::LineShape* CreateLine(const char* name);
    void ApplySettings();

    Configs configs;
    engine::Ref<engine::GameObject> root;
    engine::LineShape* cueLine = nullptr;
    engine::LineShape* railLine = nullptr;
    engine::LineShape* pocketLine = nullptr;
    engine::DiscShape* ghostDisc = nullptr;
    const TutorialHintVisualSettings* settings = nullptr;
    float dashAnimTime = 0;
    bool matched = false;
};

// Makes the aiming aid of every match scene draw this hint.
void InstallTutorialTrajectoryHint();

} // namespace hud
