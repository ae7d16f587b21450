/*
 * Maps a tutorial step to what is shown or logged for it: its name, its Persian label and its
 * place within its phase. It also turns a step's attempts into a medal. The functions depend on
 * their arguments alone, apart from a per-thread text buffer for unnamed steps.
 */
#include "match/tutorial/TutorialStep.h"

#include <string>

namespace hud {

const char* ToString(TutorialStep step) {
    switch (step) {
    case TutorialStep::None: return "None";
    case TutorialStep::Shot1_Straight: return "Shot1_Straight";
    case TutorialStep::Shot2_Cut30: return "Shot2_Cut30";
    case TutorialStep::Shot3_Cut60: return "Shot3_Cut60";
    case TutorialStep::Shot4_TopSpin: return "Shot4_TopSpin";
    case TutorialStep::Shot5_Distance: return "Shot5_Distance";
    case TutorialStep::Pro_Shot6_Bank: return "Pro_Shot6_Bank";
    case TutorialStep::Pro_Shot7_Kick: return "Pro_Shot7_Kick";
    case TutorialStep::Pro_Shot8_Kiss: return "Pro_Shot8_Kiss";
    case TutorialStep::Pro_Shot9_Carrom: return "Pro_Shot9_Carrom";
    case TutorialStep::Complete: return "Complete";
    }
    // An enum value without a name prints as its number, as the platform does.
    thread_local std::string number;
    // The returned pointer refers to this buffer, so it holds only until the next unnamed value is
    // printed on the same thread. Named steps return literals, which stay valid.
    number = std::to_string(static_cast<int>(step));
    return number.c_str();
}

std::string TutorialShotNames::GetDisplayName(TutorialStep step) {
    switch (step) {
    case TutorialStep::Shot1_Straight: return "ضربه مستقیم";
    case TutorialStep::Shot2_Cut30: return "ضربه برشی ۳۰ درجه";
    case TutorialStep::Shot3_Cut60: return "ضربه برشی ۶۰ درجه";
    case TutorialStep::Shot4_TopSpin: return "ضربه چرخشی به بالای توپ";
    case TutorialStep::Shot5_Distance: return "کنترل فاصله";
    case TutorialStep::Pro_Shot6_Bank: return "ضربه بانک";
    case TutorialStep::Pro_Shot7_Kick: return "ضربه کیک";
    case TutorialStep::Pro_Shot8_Kiss: return "ضربه کیس";
    case TutorialStep::Pro_Shot9_Carrom: return "ضربه کاروم";
    default: return "ضربه تمرینی";
    }
}

TutorialPhaseProgress PhaseProgress(TutorialStep step) {
    const int n = static_cast<int>(step);
    if (n >= 1 && n <= 5) {
        return {n, 5};
    }
    // Pro steps are renumbered from 1, so Pro_Shot7_Kick (7) gives {2, 4}.
    if (n >= 6 && n <= 9) {
        return {n - 5, 4};
    }
    return {0, 5};
}

// The skip flag is tested first and outweighs the count. Otherwise 0 or 1 attempts give Gold, 2
// Silver, and 3 or more Bronze.
Medal TutorialShotResult::CalculateMedal(int attemptCount, bool isSkipped) {
    if (isSkipped) {
        return Medal::Skipped;
    }
    if (attemptCount < 2) {
        return Medal::Gold;
    }
    return attemptCount == 2 ? Medal::Silver : Medal::Bronze;
}

} // namespace hud
