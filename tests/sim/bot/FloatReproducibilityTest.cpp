/*
 * Replays seeded random draws and break plans and compares every number with a recorded bit
 * pattern or raw integer, so a difference in the last bit already fails. The first test walks a
 * table of float draws, the second plans both kinds of break aim for a table of seeds and aiming
 * levels. The third lets the planner pick its own strategy and then looks the result up in that
 * same break table, so the two break tests share one set of expected values. No comparison of a
 * result has a tolerance.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "BotFixture.h"
#include "sim/bot/PoolBotBreakPlanner.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/game/PoolGameManager.h"

// The computer player's float results, bit for bit, as the x86-64 -O2 build computes them. Every build
// (aarch64, -march=native, any compiler) must reproduce them: a machine that fuses a*b+c into one rounding
// gets other values for about one draw in five, and its bot would play another game from the same table.

namespace sim {
namespace {

// One row fixes a seed and an interval and lists the draws in order. Rows with the same seed use
// the same underlying fractions, only scaled differently: seed 1 starts about 0.016 of the way up
// each interval, which is -0.9678 in [-1, 1] (0xbf77bfbe) and 0.8548 in [0.85, 1.15] (0x3f5ad671).
// If every row of a seed fails at the same draw, suspect the generator; if single rows fail,
// suspect the scaling to a and b.
struct RangeCase {
    int seed;
    float a, b;
    std::vector<uint32_t> draws; // bit patterns of eight Range(a, b) calls in a row
};

// clang-format off
const std::vector<RangeCase> kRangeCases = {
    {1, -1.0f, 1.0f, {0xbf77bfbe, 0xbf6ff3fe, 0x3f19518c, 0xbea99ac2, 0x3f722fa4, 0xbe05217c, 0x3ec8cc6c, 0x3f723966}},
    {1, 0.85f, 1.15f, {0x3f5ad671, 0x3f5c01ce, 0x3f8b7fb7, 0x3f734798, 0x3f9229f9, 0x3f7b01f2, 0x3f8787aa, 0x3f922ab4}},
    {1, -3.5f, 12.25f, {0xc04fc17e, 0xc040685c, 0x41117623, 0x3fe21754, 0x413d3373, 0x40567984, 0x40eed49e, 0x413d3840}},
    {1, 0.1f, 0.3f, {0x3dd3669c, 0x3dd9a335, 0x3e851050, 0x3e2ae10d, 0x3e96d655, 0x3e3f7ca8, 0x3e74f5b0, 0x3e96d848}},
    {1, -0.15f, 0.15f, {0xbe14a63f, 0xbe0ff8cc, 0x3db7fb76, 0xbd4b8682, 0x3e114fca, 0xbc9fc1c8, 0x3d70f550, 0x3e1155a4}},
    {7, -1.0f, 1.0f, {0xbf463e32, 0xbf6cdbf2, 0xbe51f5e4, 0x3f78a48c, 0xbf2d2002, 0xbf6162d8, 0xbe17222c, 0xbe9112a2}},
    {7, 0.85f, 1.15f, {0x3f624379, 0x3f5c789c, 0x3f782061, 0x3f92a5f1, 0x3f660800, 0x3f5e312d, 0x3f7a551e, 0x3f751e9a}},
    {7, -3.5f, 12.25f, {0xbfdc94e4, 0xc03a5104, 0x4030a8fa, 0x414060fd, 0xbf735c0c, 0xc023ba99, 0x404d9d2e, 0x400931a8}},
    {7, 0.1f, 0.3f, {0x3dfb0172, 0x3ddc1cd8, 0x3e37cdd0, 0x3e9820e9, 0x3e078ccc, 0x3de54a87, 0x3e3dafc9, 0x3e2fc914}},
    {7, -0.15f, 0.15f, {0xbdede43c, 0xbe0e1d92, 0xbcfbf3e0, 0x3e152f88, 0xbdcfc002, 0xbe073b4f, 0xbcb55c38, 0xbd2e165c}},
    {4242, -1.0f, 1.0f, {0xbe9e7412, 0x3f4777f2, 0xbf7fbe14, 0x3f1cb3b4, 0xbeb6c0f2, 0x3f5589ae, 0xbd8b9d18, 0x3f4fc930}},
    {4242, 0.85f, 1.15f, {0x3f741db2, 0x3f8ef5cc, 0x3f59a37d, 0x3f8bc0ad, 0x3f724b21, 0x3f9003ed, 0x3f7d61db, 0x3f8f957d}},
    {4242, -3.5f, 12.25f, {0x3ff80b7c, 0x41282d09, 0xc05f7e37, 0x41132073, 0x3fc83424, 0x412f19c4, 0x4075a458, 0x412c4506}},
    {4242, 0.1f, 0.3f, {0x3e2d1bfd, 0x3e8e4b31, 0x3dcd018a, 0x3e85bd8b, 0x3e283fd0, 0x3e911b8a, 0x3e45d1c0, 0x3e8ff50a}},
    {4242, -0.15f, 0.15f, {0xbd3e24e2, 0x3def5cbc, 0xbe19720c, 0x3dbc0ad8, 0xbd5b4df0, 0x3e001f68, 0xbc278950, 0x3df957d4}},
    {20122, -1.0f, 1.0f, {0x3ec91050, 0xbf19ae2a, 0x3f41d6fa, 0xbe5e1d24, 0xbf687aa8, 0x3e185b20, 0xbf5097c8, 0xbf4812d4}},
    {20122, 0.85f, 1.15f, {0x3f878a36, 0x3f68f2ad, 0x3f8e89b9, 0x3f77abb5, 0x3f5d20ce, 0x3f82db4f, 0x3f60b609, 0x3f61fd2d}},
    {20122, -3.5f, 12.25f, {0x40eef608, 0xbeb47710, 0x412567cf, 0x402aada8, 0xc031b17a, 0x40b17e6c, 0xc002aad2, 0xbfe3ca22}},
    {20122, 0.1f, 0.3f, {0x3e750344, 0x3e0f53f0, 0x3e8d2aff, 0x3e3696b0, 0x3ddf9de0, 0x3e5c091e, 0x3df2b9c7, 0x3df98a8a}},
    {20122, -0.15f, 0.15f, {0x3d7146c8, 0xbdb86a98, 0x3de89b94, 0xbd0544b0, 0xbe0b7ccc, 0x3cb6d3c0, 0xbdfa4fbd, 0xbdf01698}},
    {987654321, -1.0f, 1.0f, {0x3f1cb3ec, 0x3f47f55c, 0xbcae7260, 0x3f11ec18, 0xbf074322, 0x3f1f40f0, 0x3f58b6f0, 0x3f3f1bee}},
    {987654321, 0.85f, 1.15f, {0x3f8bc0b2, 0x3f8eff34, 0x3f7f2eaa, 0x3f8af1b5, 0x3f6bb5ee, 0x3f8bf1ac, 0x3f9040ec, 0x3f8e554b}},
    {987654321, -3.5f, 12.25f, {0x4113208e, 0x41286ac3, 0x4086a23b, 0x410dd234, 0x3e5b3d60, 0x411461f6, 0x4130aa0a, 0x41240fbf}},
    {987654321, 0.1f, 0.3f, {0x3e85bd96, 0x3e8e6446, 0x3e4a9e92, 0x3e83959f, 0x3e16b1f3, 0x3e864031, 0x3e91be31, 0x3e8c9f30}},
    {987654321, -0.15f, 0.15f, {0x3dbc0b1c, 0x3deff33c, 0xbb515600, 0x3daf1b50, 0xbda2508f, 0x3dbf1aba, 0x3e02075e, 0x3de554b8}},
    {-1, -1.0f, 1.0f, {0xbf783fc2, 0xbf700402, 0x3eee6110, 0x3f1911b6, 0xbf2e22de, 0x3e9543b4, 0x3e87fec4, 0x3eb607f0}},
    {-1, 0.85f, 1.15f, {0x3f5ac33d, 0x3f5bff66, 0x3f88f070, 0x3f8b7aee, 0x3f65e12c, 0x3f8598f0, 0x3f85198e, 0x3f86d37f}},
    {-1, -3.5f, 12.25f, {0xc050bd86, 0xc04087e4, 0x4100a9e3, 0x411156b8, 0xbf7b5290, 0x40d57752, 0x40ceef64, 0x40e597e8}},
    {-1, 0.1f, 0.3f, {0x3dd30032, 0x3dd99665, 0x3e7c79d0, 0x3e85038b, 0x3e072541, 0x3e6aa724, 0x3e67ffc2, 0x3e7134ca}},
    {-1, -0.15f, 0.15f, {0xbe14f30e, 0xbe100268, 0x3d8f070a, 0x3db7aeda, 0xbdd0f6a4, 0x3d331e0c, 0x3d2331b8, 0x3d5a6fec}},
    {2147483647, -1.0f, 1.0f, {0xbf68bfc2, 0xbf610d0a, 0xbf2a4dea, 0xbdb75b18, 0x3e785688, 0xbe27546c, 0xbe77637c, 0xbc6b6340}},
    {2147483647, 0.85f, 1.15f, {0x3f5d1670, 0x3f5e3e0c, 0x3f667450, 0x3f7c8fe4, 0x3f84a806, 0x3f79b9a2, 0x3f76b912, 0x3f7f72c4}},
    {2147483647, -3.5f, 12.25f, {0xc0323986, 0xc02311ac, 0xbf5d2590, 0x406ae096, 0x40c91d4c, 0x4045a472, 0x401e3d08, 0x40886129}},
    {2147483647, 0.1f, 0.3f, {0x3ddf6698, 0x3de58f2c, 0x3e08ada3, 0x3e43a1d9, 0x3e65a242, 0x3e3c1129, 0x3e340fa8, 0x3e4b542e}},
    {2147483647, -0.15f, 0.15f, {0xbe0ba642, 0xbe0707d3, 0xbdcc5d7f, 0xbc5c06f0, 0x3d1500b8, 0xbcc8cbb8, 0xbd146ee4, 0xbb0d3b80}},
};
// clang-format on

TEST(FloatReproducibility, RangeOfFloatsForATableOfSeeds) {
    // Rows are independent of each other, so they can be added, removed or reordered without
    // changing what the others expect.
    for (const RangeCase& c : kRangeCases) {
        // The generator is created once per row and outside the inner loop, because draw i depends
        // on the state that the draws before it left behind. Seeding it again for each draw would
        // return the first value eight times.
        BotRng rng(c.seed);
        // The loop bound is the length of the recorded list, so a row with more or fewer draws
        // works without a change here.
        for (size_t i = 0; i < c.draws.size(); ++i) {
            const float got = rng.Range(c.a, c.b);
            // The bits are compared instead of the floats because float equality treats 0.0 and
            // -0.0 as the same and never matches a NaN, while the patterns tell them all apart.
            const uint32_t bits = std::bit_cast<uint32_t>(got);
            // The seed, interval and index are streamed before std::hex and std::hexfloat, since
            // both manipulators stick to the stream and would turn the later numbers hexadecimal
            // as well. Two floats that differ in their last bit can look alike in short decimal
            // output, so the exact value and both patterns are printed.
            EXPECT_EQ(bits, c.draws[i]) << "seed " << c.seed << " Range(" << c.a << ", " << c.b << ") draw " << i
                                        << " gave " << std::hexfloat << got << std::hex << " (bits 0x" << bits
                                        << ", expected 0x" << c.draws[i] << ")";
        }
    }
}

// One row holds the two aims expected for a seed and an aiming level. The components are
// fixed-point numbers with 32 fraction bits, so 4294967296 stands for 1.0: seed 1 at Off aims the
// head break along (0.9991, -0.0420). With better aiming the sideways part shrinks, for seed 1
// from 0.0420 at Off over 0.0209 at Medium to 0.0055 at Pro.
struct BreakCase {
    int seed;
    SkillLevel aiming;
    // int64_t is needed because components close to 1.0, such as 4294902439, exceed a signed
    // 32-bit integer and others are negative.
    int64_t directHead[2]; // raw x, y of the unit aim
    // This is a unit vector too: for seed 1 at Off it is (0.5258, 0.8506), whose squares add up to
    // 1.
    int64_t indirectRail[2];
};

// clang-format off
const std::vector<BreakCase> kBreakCases = {
    {1, SkillLevel::Off, {4291175941, -180425573}, {2258154100, 3653420874}},
    {1, SkillLevel::Low, {4292435521, -147450481}, {2614963733, 3407155624}},
    {1, SkillLevel::Medium, {4294030862, -89684421}, {3080005055, 2993378121}},
    {1, SkillLevel::High, {4294694704, -48391067}, {3316960672, 2728464006}},
    {1, SkillLevel::Pro, {4294902439, -23607783}, {3430761034, 2583916163}},
    {2, SkillLevel::Off, {4291425334, -174393132}, {2237389029, 3666174348}},
    {2, SkillLevel::Low, {4292602329, -142511624}, {2601076417, 3417769200}},
    {2, SkillLevel::Medium, {4294092861, -86665071}, {3074093197, 2999449069}},
    {2, SkillLevel::High, {4294712928, -46745881}, {3314374934, 2731604439}},
    {2, SkillLevel::Pro, {4294906869, -22787796}, {3429526640, 2585554291}},
    {7, SkillLevel::Off, {4292545406, -144216120}, {2262423514, 3650778532}},
    {7, SkillLevel::Low, {4293351293, -117809179}, {2617820988, 3404960777}},
    {7, SkillLevel::Medium, {4294371032, -71566480}, {3081223795, 2992123612}},
    {7, SkillLevel::High, {4294794586, -38519644}, {3317494573, 2727814817}},
    {7, SkillLevel::Pro, {4294926668, -18687825}, {3431016146, 2583577404}},
    {4242, SkillLevel::Off, {4294588358, -57053984}, {2777297257, 3276181281}},
    {4242, SkillLevel::Low, {4294715728, -46488024}, {2969451846, 3103079149}},
    {4242, SkillLevel::Medium, {4294876083, -27995641}, {3238649160, 2820974199}},
    {4242, SkillLevel::High, {4294941875, -14785763}, {3389110841, 2638308502}},
    {4242, SkillLevel::Pro, {4294961847, -6859602}, {3466009996, 2536437985}},
    {12345, SkillLevel::Off, {4292359105, 149658526}, {2349906946, -3595091228}},
    {12345, SkillLevel::Low, {4293216243, 122632152}, {2676527745, -3359009272}},
    {12345, SkillLevel::Medium, {4294307135, 75303015}, {3106452001, -2965923138}},
    {12345, SkillLevel::High, {4294767025, 41478825}, {3328612534, -2714237008}},
    {12345, SkillLevel::Pro, {4294915099, 21180261}, {3436347350, -2576482297}},
    {20122, SkillLevel::Off, {4294317776, 74693619}, {2373764802, -3579383084}},
    {20122, SkillLevel::Low, {4294530014, 61288271}, {2692595023, -3346143598}},
    {20122, SkillLevel::Medium, {4294800763, 37824880}, {3113421161, -2958606594}},
    {20122, SkillLevel::High, {4294915675, 21063160}, {3331706412, -2710438416}},
    {20122, SkillLevel::Pro, {4294953222, 11005630}, {3437837310, -2574493904}},
    {65537, SkillLevel::Off, {4293025852, -129125525}, {2439868161, 3534655409}},
    {65537, SkillLevel::Low, {4293672419, -105458531}, {2737255607, 3309709347}},
    {65537, SkillLevel::Medium, {4294490172, -64019277}, {3132946530, 2937922696}},
    {65537, SkillLevel::High, {4294829494, -34408070}, {3340427998, 2699682376}},
    {65537, SkillLevel::Pro, {4294935091, -16638669}, {3442052662, 2568855309}},
    {987654321, SkillLevel::Off, {4293404963, 115836748}, {2777785189, -3275767586}},
    {987654321, SkillLevel::Low, {4293917604, 94952304}, {2969793904, -3102751786}},
    {987654321, SkillLevel::Medium, {4294570408, 58389296}, {3238810771, -2820788658}},
    {987654321, SkillLevel::High, {4294846135, 32264711}, {3389187296, -2638210283}},
    {987654321, SkillLevel::Pro, {4294935288, 16588092}, {3466048209, -2536385761}},
    {-1, SkillLevel::Off, {4291160555, -180791133}, {2258067678, 3653474297}},
    {-1, SkillLevel::Low, {4292425226, -147749780}, {2614905907, 3407200000}},
    {-1, SkillLevel::Medium, {4294027033, -89867411}, {3079980391, 2993403500}},
    {-1, SkillLevel::High, {4294693584, -48490776}, {3316949875, 2728477138}},
    {-1, SkillLevel::Pro, {4294902171, -23657479}, {3430755872, 2583923014}},
    {-123456789, SkillLevel::Off, {4293136692, 125386163}, {2558953236, -3449420633}},
    {-123456789, SkillLevel::Low, {4293737683, 102766912}, {2818314352, -3240964191}},
    {-123456789, SkillLevel::Medium, {4294502839, 63163879}, {3169002382, -2898994346}},
    {-123456789, SkillLevel::High, {4294825806, 34865654}, {3356747384, -2679363920}},
    {-123456789, SkillLevel::Pro, {4294930088, 17884341}, {3450001720, -2558169982}},
    {2147483647, SkillLevel::Off, {4291623037, -169458123}, {2278633005, 3640683436}},
    {2147483647, SkillLevel::Low, {4292734559, -138471451}, {2628675247, 3396588055}},
    {2147483647, SkillLevel::Medium, {4294141997, -84195295}, {3085861149, 2987340775}},
    {2147483647, SkillLevel::High, {4294727366, -45400180}, {3319528745, 2725339020}},
    {2147483647, SkillLevel::Pro, {4294910380, -22117085}, {3431988890, 2582285097}},
};
// clang-format on

// Both break plans from the opening rack for every aiming level, whichever strategy the level would choose.
TEST(FloatReproducibility, PlannedBreakAimsForATableOfSeeds) {
    // One table serves all rows, and the cue ball position and the apex ball are read once before
    // the loop. The expected aims hold only for this opening layout, so a change to the rack or to
    // the cue ball's start position calls for new numbers in every row.
    PoolGameManager gm("Offline");
    PoolBotBreakPlanner planner(gm);
    const F64Vec2 cue = gm.cueBall->Position.ToVec2();
    const PoolBall* apex = planner.FindApexBall(cue);
    // This stops the test at once, since all the plans below are aimed with this ball.
    ASSERT_NE(apex, nullptr);
    for (const BreakCase& c : kBreakCases) {
        // The same four checks run for 55 rows, 11 seeds at five levels each. The trace adds the
        // seed and level to a failure, which would otherwise show only two raw integers.
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " aiming " << ToString(c.aiming));
        PoolBotSkillProfile profile;
        // Aiming is the one field that varies; the rest of the profile keeps its defaults, so the
        // recorded aims also depend on those wherever the planner reads them.
        profile.Aiming = c.aiming;
        // Each plan gets a newly seeded generator of its own. With a shared one the rail aim would
        // depend on how many numbers the head plan had drawn before it.
        const F64Vec2 head = planner.PlanDirectHeadBreak(cue, apex, profile, BotRng(c.seed));
        const F64Vec2 rail = planner.PlanIndirectRailBreak(cue, apex, profile, BotRng(c.seed));
        EXPECT_EQ(head.x().Raw, c.directHead[0]);
        EXPECT_EQ(head.y().Raw, c.directHead[1]);
        EXPECT_EQ(rail.x().Raw, c.indirectRail[0]);
        EXPECT_EQ(rail.y().Raw, c.indirectRail[1]);
    }
}

// The break the planner actually chooses, seeded from the profile as every client seeds it.
TEST(FloatReproducibility, ChosenBreakFollowsTheTable) {
    // Table, planner and profile are built anew for each level, so no choice made for one level
    // can carry over to the next.
    for (SkillLevel aiming : {SkillLevel::Low, SkillLevel::Medium, SkillLevel::Pro}) {
        PoolGameManager gm("Offline");
        PoolBotBreakPlanner planner(gm);
        PoolBotSkillProfile profile;
        profile.Aiming = aiming;
        test::LogCapture log;
        PoolBall* ball = nullptr;
        int pocket = 0;
        F64Vec2 aim;
        ShotType type{};
        ASSERT_TRUE(planner.TrySelectBreakShot(profile, ball, pocket, aim, type));
        // Stays null unless a row matches, which the assertion after the loop relies on.
        const BreakCase* row = nullptr;
        for (const BreakCase& c : kBreakCases) {
            // The lookup repeats the planner's seeding: the break draws start from the profile's
            // seed plus 7777. A profile seed of 12345, for instance, leads to the rows of seed
            // 20122. Change the offset here whenever it changes in the planner.
            if (c.seed == profile.Seed + 7777 && c.aiming == aiming) {
                row = &c;
            }
        }
        // If the default profile seed changes to one whose sum is not in the table, the test ends
        // here instead of dereferencing null in the next statement. The remedy is a new group of
        // rows for that seed.
        ASSERT_NE(row, nullptr);
        // LastStrategy has to be read after TrySelectBreakShot, because it tells which of the two
        // plans produced the aim. Anything other than DirectHead is compared with the rail column,
        // so a third strategy would need its own column and a case here.
        const int64_t* want = planner.LastStrategy == BreakStrategy::DirectHead ? row->directHead : row->indirectRail;
        EXPECT_EQ(aim.x().Raw, want[0]) << ToString(aiming);
        EXPECT_EQ(aim.y().Raw, want[1]) << ToString(aiming);
    }
}

} // namespace
} // namespace sim
