#pragma once

#include <cstdint>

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

} // namespace hud
