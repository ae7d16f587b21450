/*
 * Checks how the aim profile library reads profiles from JSON, picks one for a shot, and behaves
 * when the text is missing or broken. Tests that need known profiles install a Resource, which
 * replaces the library's text loader and the log sink while it lives. The last two tests use the
 * default reader instead: one runs the shipped profiles over a grid of inputs, the other changes
 * the working folder and an environment variable. Loader and sink are static, so what one test
 * installs must be taken out again before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "BotTestTable.h"
#include "sim/bot/profiles/BotAimProfileLibrary.h"
#include "sim/table/SimLog.h"

namespace sim {
namespace {

using Lib = BotAimProfileLibrary;

// Serves one text as the "BotAimProfiles" resource (or none) for the length of a test.
class Resource {
public:
    // The tests rely on a new loader making the library drop what it had read: each Resource in a
    // loop is expected to give its own result. The text is captured by value, so the loader does
    // not depend on the caller's string.
    explicit Resource(std::optional<std::string> text) {
        Lib::SetTextResourceLoader([text](std::string_view name) -> std::optional<std::string> {
            if (name != "BotAimProfiles") {
                return std::nullopt;
            }
            return text;
        });
        // The sink writes into this object through `this`, so a Resource has to stay where it was
        // built until its destructor puts the old sink back.
        previous = SimLog::SetSink([this](std::string_view line, SimLog::Level level) {
            log += std::string(line) + "\n";
            levels.push_back(level);
        });
    }
    ~Resource() {
        SimLog::SetSink(previous);
        Lib::SetTextResourceLoader({});
    }
    std::string log;
    std::vector<SimLog::Level> levels;

private:
    SimLog::Sink previous;
};

// Tests reach into this list by position (0, 4 and 6) and expect eight entries, so a new profile
// belongs at the end and the expected count must follow. The order also matters to selection,
// because two profiles share priority 5 and the first one has to win.
const char* kProfiles = R"({"profiles": [
  {"name": "Close Direct", "tags": ["a"], "minSkill": "Low", "maxSkill": "High", "shotTypes": ["Direct"],
   "distanceCategory": "Close", "minPressure": 0, "maxPressure": 1, "priority": 5, "waypoints": 2, "maxDegPerSec": 90},
  {"name": "Second Five", "minSkill": "Low", "maxSkill": "High", "shotTypes": ["Direct"], "distanceCategory": "Close",
   "minPressure": 0, "maxPressure": 1, "priority": 5, "waypoints": 9},
  {"name": "Medium Any Shot", "minSkill": "Medium", "maxSkill": "Medium", "distanceCategory": "Medium",
   "minPressure": 0, "maxPressure": 1, "priority": 3, "waypoints": 3},
  {"name": "Far Only", "minSkill": "Off", "maxSkill": "Pro", "shotTypes": ["Bank"], "distanceCategory": "Far",
   "minPressure": 0, "maxPressure": 1, "priority": 1, "waypoints": 4},
  {"name": "Kick Contact", "minSkill": "Off", "maxSkill": "Pro", "shotTypes": ["KickContact"], "contexts": ["Decided"],
   "distanceCategory": "Whatever", "minPressure": 0, "maxPressure": 1, "priority": 7, "waypoints": 5},
  {"name": "No Pressure Keys", "minSkill": "Pro", "maxSkill": "Pro", "shotTypes": ["Safety"], "priority": 2,
   "waypoints": 6},
  {"name": "Pro Fallback", "tags": ["fallback"], "minSkill": "Pro", "maxSkill": "Pro", "shotTypes": ["Break"],
   "priority": -5, "waypoints": 7, "endExactly": true, "endErrorDeg": 0.5, "holdMin": 0.2, "holdMax": 0.4},
  {"name": "Low Fallback", "tags": ["x", "fallback"], "minSkill": "Low", "maxSkill": "Medium",
   "shotTypes": ["Break"], "contexts": ["Break"], "priority": 0, "waypoints": 8}
]})";

TEST(BotAimProfileLibrary, DistanceCategories) {
    struct Case {
        float cue, pocket;
        AimDistanceCategory expected;
    };
    // The limits belong to the farther category: 0.49 is Close but 0.5 is Medium, and 1.19 is
    // Medium but 1.2 is Far. The pairs put the larger value on either side, since the larger of
    // the two distances decides.
    const Case cases[] = {
        {0.4f, 1.3f, AimDistanceCategory::Far},    {0.49f, 0.2f, AimDistanceCategory::Close},
        {0.5f, 0.1f, AimDistanceCategory::Medium}, {0.1f, 1.2f, AimDistanceCategory::Far},
        {1.19f, 0.0f, AimDistanceCategory::Medium},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lib::CategorizeDistance(std::max(c.cue, c.pocket)), c.expected) << c.cue << " " << c.pocket;
    }
}

TEST(BotAimProfileLibrary, SelectByShotSkillSituationPressureAndDistance) {
    Resource r(kProfiles);
    // Stops the test here if the list was not read in full, as the cases below would then fail for
    // the wrong reason.
    ASSERT_EQ(Lib::Count(), 8);
    struct Case {
        ShotType shot;
        SkillLevel skill;
        AimGameContext context;
        float pressure, cue, pocket;
        const char* expected; // "" for the all-default profile
    };
    // The fallbacks cover Low to Medium and Pro, so a miss at Off or High ends in the default
    // profile. A Bank shot at Off with distances 0.4 and 1.19 counts as Medium, which rules out
    // "Far Only", and no fallback takes Off. Pressure limits are inclusive: the cases with 0.0 and
    // 1.0 still match a range of 0 to 1.
    const Case cases[] = {
        // Two priority-5 profiles match: the first listed wins.
        {ShotType::Direct, SkillLevel::Low, AimGameContext::Decided, 0.5f, 0.3f, 0.2f, "Close Direct"},
        // 0.5 is Medium: no Close profile; a profile without shot types matches a Medium skill.
        {ShotType::Direct, SkillLevel::Medium, AimGameContext::Decided, 0.5f, 0.5f, 0.2f, "Medium Any Shot"},
        {ShotType::Combo, SkillLevel::Medium, AimGameContext::OpenTable, 1.0f, 0.3f, 0.9f, "Medium Any Shot"},
        // 1.2 is Far; the larger distance decides.
        {ShotType::Bank, SkillLevel::Off, AimGameContext::Decided, 0.0f, 0.4f, 1.2f, "Far Only"},
        {ShotType::Bank, SkillLevel::Off, AimGameContext::Decided, 0.0f, 0.4f, 1.19f, ""},
        // An unknown distance word means every distance; the context must match.
        {ShotType::KickContact, SkillLevel::High, AimGameContext::Decided, 0.2f, 2.0f, 0.0f, "Kick Contact"},
        {ShotType::KickContact, SkillLevel::High, AimGameContext::OpenTable, 0.2f, 2.0f, 0.0f, ""},
        // Missing pressure keys: only pressure 0 matches; otherwise the Pro fallback.
        {ShotType::Safety, SkillLevel::Pro, AimGameContext::Decided, 0.0f, 0.1f, 0.1f, "No Pressure Keys"},
        {ShotType::Safety, SkillLevel::Pro, AimGameContext::Decided, 0.1f, 0.1f, 0.1f, "Pro Fallback"},
        // The fallback needs only the tag and the skill range, not its shot types or contexts.
        {ShotType::Desperation, SkillLevel::Low, AimGameContext::EightBall, 0.9f, 0.1f, 0.1f, "Low Fallback"},
        {ShotType::Direct, SkillLevel::High, AimGameContext::Decided, 0.5f, 2.0f, 2.0f, ""},
    };
    for (const Case& c : cases) {
        const BotAimProfile p = Lib::Select(c.shot, c.skill, c.context, c.pressure, c.cue, c.pocket);
        EXPECT_EQ(p.name, c.expected) << ToString(c.shot) << " " << static_cast<int>(c.skill) << " " << c.pressure;
        // An empty name alone would not prove a default profile, so the settings and lists are
        // compared too; values left over from a rejected candidate would show up here.
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(p.ToAimSettings(), BotAimSettings());
            EXPECT_TRUE(p.tags.empty());
            EXPECT_TRUE(p.shotTypes.empty());
        }
    }
    // Finding no match is a normal result and must not write to the log.
    EXPECT_EQ(r.log, "");
}

TEST(BotAimProfileLibrary, ReadsEveryFieldAndHandsOutSettings) {
    Resource r(kProfiles);
    // Position 6 is the place in the JSON. The list is not sorted by priority, or this entry with
    // -5 would stand last. The reference points into the library's own list, so no other loader
    // may be installed while it is used.
    const BotAimProfile& f = Lib::Profiles()[6];
    EXPECT_EQ(f.name, "Pro Fallback");
    EXPECT_EQ(f.minSkill, SkillLevel::Pro);
    EXPECT_EQ(f.shotTypes, (std::vector<ShotType>{ShotType::Break}));
    EXPECT_TRUE(f.contexts.empty());
    EXPECT_EQ(f.distanceCategory, AimDistanceCategory::Any); // missing key
    EXPECT_EQ(f.priority, -5);
    // A missing pressure key reads as 0, not as "no limit", which is why such a profile matches
    // pressure 0 only.
    EXPECT_EQ(f.maxPressure, 0.0f);
    const AimPhase phase = f.ToAimPhase();
    // The 7 is the profile's waypoints and the last three values are its endErrorDeg, holdMin and
    // holdMax. The four ones come from no key in the JSON; they are what ToAimPhase gives for
    // values the profile leaves out.
    EXPECT_EQ(phase, (AimPhase{7, 1, 1, 1, 1, true, true, 0.5f, 0.2f, 0.4f}));
    const BotAimProfile& c = Lib::Profiles()[0];
    // Only waypoints (2) and maxDegPerSec (90) are given in the JSON; each setting without a key
    // stays 0.
    EXPECT_EQ(c.ToAimSettings(), (BotAimSettings{2, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Lib::Profiles()[4].distanceCategory, AimDistanceCategory::Any); // "Whatever"
    // Compares addresses: both calls must hand out the same list, not equal copies.
    EXPECT_EQ(&Lib::GetAll(), &Lib::Profiles());
}

TEST(BotAimProfileLibrary, Searches) {
    Resource r(kProfiles);
    // Results keep the order of the JSON, not of priority: "Pro Fallback" with -5 comes before
    // "Low Fallback" with 0. The tag may stand anywhere in a profile's tag list, as it is second
    // in the latter.
    const auto fallbacks = Lib::SearchByTag("fallback");
    ASSERT_EQ(fallbacks.size(), 2u);
    EXPECT_EQ(fallbacks[0].name, "Pro Fallback");
    EXPECT_EQ(fallbacks[1].name, "Low Fallback");
    EXPECT_TRUE(Lib::SearchByTag("none").empty());
    // A name search ignores case and accepts a part of the name, so this finds both fallback
    // profiles.
    const auto named = Lib::SearchByName("FALLback");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_TRUE(Lib::SearchByName("").empty());
    EXPECT_EQ(Lib::SearchByName("kick").size(), 1u);
}

// The parsers match exact case and turn an unknown word into a fixed value instead of failing:
// Off, Direct, Decided or Any. A misspelt word in a profile therefore loads without an error but
// changes what it matches; "far" makes it fit every distance.
TEST(BotAimProfileLibrary, Parsers) {
    EXPECT_EQ(Lib::ParseSkill("Pro"), SkillLevel::Pro);
    EXPECT_EQ(Lib::ParseSkill("Low"), SkillLevel::Low);
    EXPECT_EQ(Lib::ParseSkill("pro"), SkillLevel::Off); // case matters
    EXPECT_EQ(Lib::ParseSkill(""), SkillLevel::Off);
    EXPECT_EQ(Lib::ParseShotType("KickContact"), ShotType::KickContact);
    EXPECT_EQ(Lib::ParseShotType("Break"), ShotType::Break);
    EXPECT_EQ(Lib::ParseShotType("Jump"), ShotType::Direct);
    EXPECT_EQ(Lib::ParseContext("BallInHand"), AimGameContext::BallInHand);
    EXPECT_EQ(Lib::ParseContext("Somewhere"), AimGameContext::Decided);
    EXPECT_EQ(Lib::ParseDistance("Far"), AimDistanceCategory::Far);
    EXPECT_EQ(Lib::ParseDistance("Any"), AimDistanceCategory::Any);
    EXPECT_EQ(Lib::ParseDistance("far"), AimDistanceCategory::Any);
}

TEST(BotAimProfileLibrary, FailuresLeaveAnEmptyLibrary) {
    struct Case {
        std::optional<std::string> text;
        std::string line;
    };
    // Where parsing fails, only the start of the line is listed, because the rest is the parser's
    // own message. The two such cases differ: one text is broken JSON, the other is well formed
    // but has a word where a number is needed.
    const Case cases[] = {
        {std::nullopt, "[BotAimProfileLibrary] BotAimProfiles.json not found in Resources! Using empty profile list.\n"},
        {std::string("{\"profiles\": [ {\"name\": }"), "[BotAimProfileLibrary] Failed to parse BotAimProfiles.json: "},
        {std::string("{\"profiles\": [{\"priority\": \"high\"}]}"),
         "[BotAimProfileLibrary] Failed to parse BotAimProfiles.json: "},
        {std::string("{\"other\": []}"), "[BotAimProfileLibrary] BotAimProfiles.json has no profiles array!\n"},
        {std::string("{\"profiles\": null}"), "[BotAimProfileLibrary] BotAimProfiles.json has no profiles array!\n"},
        {std::string("null"), "[BotAimProfileLibrary] BotAimProfiles.json has no profiles array!\n"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so the old sink and loader are back before the next text is
        // installed.
        Resource r(c.text);
        EXPECT_EQ(Lib::Count(), 0);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.log.rfind(c.line, 0), 0u) << r.log;
        // One line, and no second try in the same process.
        EXPECT_EQ(Lib::Count(), 0);
        // The sink adds one newline per message, so the newlines count the messages. A library
        // that tried to load again on the second Count would have logged a second one.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1);
        EXPECT_EQ(r.levels, std::vector<SimLog::Level>{SimLog::Level::Error}) << "a failure is an error line";
        // Even an empty library must hand out a usable default profile, so callers of Select need
        // no special case for a failed load.
        const BotAimProfile p = Lib::Select(ShotType::Direct, SkillLevel::Pro, AimGameContext::Decided, 0, 0, 0);
        EXPECT_EQ(p.waypoints, 0);
        EXPECT_EQ(p.ToAimSettings(), BotAimSettings());
    }
    // An empty array is an empty library, not an error.
    Resource empty(std::string("{\"profiles\": []}"));
    EXPECT_EQ(Lib::Count(), 0);
    EXPECT_EQ(empty.log, "");
}

// One field changes per step while the earlier ones stay, which shows the order in which the
// situations are tested: break, ball in hand, open table, then the colour of the turn player.
TEST(BotAimProfileLibrary, GameContext) {
    test::BotTestTable t;
    t.players = {PoolPlayer(ColorType::Solids, "a", 1, true), PoolPlayer(ColorType::Stripes, "b", 2, false)};
    // Points into the vector, so players must not be added or removed after this.
    t.turnPlayer = &t.players[0];
    t.shotNumber = 0;
    t.ballInHand = true;
    t.state = "Decided";
    // Ball in hand is set as well, but shot number 0 comes first.
    EXPECT_EQ(Lib::GetContext(t), AimGameContext::Break);
    t.shotNumber = 3;
    EXPECT_EQ(Lib::GetContext(t), AimGameContext::BallInHand);
    t.ballInHand = false;
    EXPECT_EQ(Lib::GetContext(t), AimGameContext::Decided);
    t.players[0].colorType = ColorType::Black;
    EXPECT_EQ(Lib::GetContext(t), AimGameContext::EightBall);
    t.state = "OpenTable";
    // The turn player's colour is still Black here, so an open table is looked at before the
    // colour.
    EXPECT_EQ(Lib::GetContext(t), AimGameContext::OpenTable);
    t.state = "Decided";
    // Player 0 keeps Black, but without a turn player no colour counts and the result falls back
    // to Decided.
    t.turnPlayer = nullptr;
    EXPECT_EQ(Lib::GetContext(t), AimGameContext::Decided);
}

// The shipped resource: read from content/text, with a profile for every shot, skill, situation, pressure
// and distance, and a fallback for every skill.
TEST(BotAimProfileLibrary, ShippedProfilesCoverEveryShot) {
    // An empty loader selects the default reader and also drops profiles left by an earlier test.
    Lib::SetTextResourceLoader({});
    std::string log;
    const SimLog::Sink previous = SimLog::SetSink([&](std::string_view line, SimLog::Level) { log += std::string(line); });
    ASSERT_GT(Lib::Count(), 0);
    EXPECT_EQ(log, "");
    // The bound is a plain number, so a skill level added beyond 4 is not covered until it is
    // raised.
    for (int s = 0; s <= 4; ++s) {
        const auto skill = static_cast<SkillLevel>(s);
        bool fallback = false;
        for (const BotAimProfile& p : Lib::SearchByTag("fallback")) {
            // One fallback need not span all skills; it is enough that some fallback's range
            // includes this one.
            fallback = fallback || (skill >= p.minSkill && skill <= p.maxSkill);
        }
        EXPECT_TRUE(fallback) << s;
        // This loop and the next run up to Break, which therefore has to stay the last value of
        // both enums for the grid to be complete.
        for (int shot = 0; shot <= static_cast<int>(ShotType::Break); ++shot) {
            for (int context = 0; context <= static_cast<int>(AimGameContext::Break); ++context) {
                for (float pressure : {0.0f, 0.35f, 1.0f}) {
                    // One distance for each category: 0.2 is Close, 0.8 Medium and 2.0 Far. It is
                    // passed as the cue distance with 0 for the pocket, so it is the larger of the
                    // two.
                    for (float dist : {0.2f, 0.8f, 2.0f}) {
                        const BotAimProfile p = Lib::Select(static_cast<ShotType>(shot), skill,
                                                            static_cast<AimGameContext>(context), pressure, dist, 0);
                        // The default profile has no name, so a name proves that a listed profile
                        // was chosen.
                        EXPECT_FALSE(p.name.empty()) << s << " " << shot << " " << context;
                        EXPECT_GT(p.waypoints, 0);
                        // The speed range must have some width, while the think and hold ranges
                        // below may shrink to a single value.
                        EXPECT_GT(p.maxDegPerSec, p.minDegPerSec);
                        EXPECT_LE(p.thinkMin, p.thinkMax);
                        EXPECT_LE(p.holdMin, p.holdMax);
                    }
                }
            }
        }
    }
    // Break shots of every skill find a break profile, not the fallback.
    EXPECT_NE(Lib::Select(ShotType::Break, SkillLevel::Medium, AimGameContext::Break, 0, 1, 0).name.find("Break"),
              std::string::npos);
    SimLog::SetSink(previous);
}

// Without an installed reader the profiles come from the content folder, wherever the process was started; a
// content folder without them is named in the error.
TEST(BotAimProfileLibrary, TheDefaultReaderFindsTheContentFolderFromAnyWorkingDirectory) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path elsewhere = fs::temp_directory_path() / ("aim-profiles-" + std::to_string(::getpid()));
    fs::create_directories(elsewhere);
    struct Case {
        const char* name;
        bool emptyContentFolder;
        bool found;
    };
    // The first case leaves the environment variable alone and must find the profiles although the
    // working folder is elsewhere. The second points the variable at a folder without a
    // text/BotAimProfiles.json, so the load must fail.
    for (const Case& c : {Case{"the build's content folder", false, true}, Case{"an empty content folder", true, false}}) {
        fs::current_path(elsewhere);
        if (c.emptyContentFolder) {
            ::setenv("POOL_CONTENT_DIR", elsewhere.c_str(), 1);
        }
        std::string log;
        const SimLog::Sink previous = SimLog::SetSink([&](std::string_view line, SimLog::Level) { log += line; });
        // Drops the result of the previous case. Reading waits until Count asks for it, so the
        // working folder and the variable have to be set before that call.
        Lib::SetTextResourceLoader({});
        const int count = Lib::Count();
        // The sink holds a reference to this round's log and must be removed before the round
        // ends. The variable and working folder are also restored before the checks.
        SimLog::SetSink(previous);
        ::unsetenv("POOL_CONTENT_DIR");
        fs::current_path(before);
        EXPECT_EQ(count > 0, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(log, "") << c.name;
        } else {
            // The message must name the full path that was tried, which shows that the variable
            // decided the folder.
            EXPECT_NE(log.find("cannot read " + (elsewhere / "text" / "BotAimProfiles.json").string()),
                      std::string::npos)
                << c.name << ": " << log;
        }
    }
    // The last load came from the empty folder. Without this reset, later tests in the same
    // process could be left with an empty library.
    Lib::SetTextResourceLoader({});
    fs::remove_all(elsewhere);
}

} // namespace
} // namespace sim
