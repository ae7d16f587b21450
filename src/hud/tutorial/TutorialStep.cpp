/*
 * Turns a tutorial step into text for logs and shot names, including values the enum does not
 * name.
 */
#include "hud/tutorial/TutorialStep.h"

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
    // The returned pointer holds only until the next unnamed value is converted on the same
    // thread, so copy the text to keep it; the names above are literals and stay valid.
    number = std::to_string(static_cast<int>(step));
    return number.c_str();
}

} // namespace hud
