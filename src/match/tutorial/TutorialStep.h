#pragma once

#include <cstdint>
#include <string>

namespace hud {

enum class TutorialStep : std::int32_t {
    None = 0,
    Shot1_Straight = 1,
    Shot2_Cut30 = 2,
    Shot3_Cut60 = 3,
    Shot4_TopSpin = 4,
    Shot5_Distance = 5,
    Pro_Shot6_Bank = 6,
    Pro_Shot7_Kick = 7,
    Pro_Shot8_Kiss = 8,
    Pro_Shot9_Carrom = 9,
    Complete = 99
};

// The member's name; a number without a name as its decimal text.
const char* ToString(TutorialStep step);

// The step names the HUD and the completion page show.
class TutorialShotNames {
public:
    static std::string GetDisplayName(TutorialStep step);
};

// A step's place within its own phase: basic steps count 1..5 of 5, pro steps 1..4 of 4. Outside both phases
// the index is 0 and the count that of the basic phase.
struct TutorialPhaseProgress {
    int index = 0;
    int count = 5;
    bool operator==(const TutorialPhaseProgress&) const = default;
};
TutorialPhaseProgress PhaseProgress(TutorialStep step);

enum class Medal : std::int32_t { Gold = 0, Silver = 1, Bronze = 2, Skipped = 3 };

// One step's row of the completion page.
struct TutorialShotResult {
    int ShotIndex = 0;
    std::string ShotName;
    int AttemptCount = 0;
    bool IsSkipped = false;
    Medal Result = Medal::Gold;

    static Medal CalculateMedal(int attemptCount, bool isSkipped);
    bool operator==(const TutorialShotResult&) const = default;
};

} // namespace hud
