/*
 * Turns the JSON profile text into BotAimProfile records on first use, keeps them in one
 * process-wide state, and picks or searches among them. The text comes from the installed loader
 * or the content folder, passes through the JSON layer into JsonProfile, and then through the
 * lenient Parse functions into the final enums. A failure on the way is logged and gives an empty
 * list, with which Select returns a default profile. The shared state is used without a lock, so
 * calls must not overlap a first load or a loader change.
 */
#include "sim/bot/profiles/BotAimProfileLibrary.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "json/Json.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/SimLog.h"

namespace sim {

namespace {

// The resource's shapes: enums travel as names and are parsed leniently afterwards.
struct JsonProfile {
    std::string name;
    std::string description;
    std::vector<std::string> tags;
    // Kept as text so that a misspelt name falls to a default in the Parse functions instead of
    // failing the whole read.
    std::string minSkill;
    std::string maxSkill;
    std::vector<std::string> shotTypes;
    std::vector<std::string> contexts;
    std::string distanceCategory;
    float minPressure = 0, maxPressure = 0;
    int priority = 0;
    float maxDegPerSec = 0, minDegPerSec = 0, precisionWindow = 0, wobbleDeg = 0, overshoot1Deg = 0,
          overshoot2Deg = 0, thinkMin = 0, thinkMax = 0, lastSlowMult = 0, lastLongMult = 0;
    int waypoints = 0;
    bool endExactly = false;
    float endErrorDeg = 0, holdMin = 0, holdMax = 0;
    POOL_JSON_FIELDS(name, description, tags, minSkill, maxSkill, shotTypes, contexts, distanceCategory, minPressure,
                     maxPressure, priority, maxDegPerSec, minDegPerSec, precisionWindow, wobbleDeg, overshoot1Deg,
                     overshoot2Deg, thinkMin, thinkMax, lastSlowMult, lastLongMult, waypoints, endExactly,
                     endErrorDeg, holdMin, holdMax)
};

struct JsonProfileList {
    // Optional so that a missing array, which is logged as an error, can be told from an empty
    // one, which is a valid library without profiles.
    std::optional<std::vector<JsonProfile>> profiles;
    POOL_JSON_FIELDS(profiles)
};

// The content folder as the engine finds it when nothing overrides it: $POOL_CONTENT_DIR, else the build's content/
// folder. Never the working directory: a process started elsewhere reads the same profiles or says why it cannot.
std::string ContentFolder() {
    const char* env = std::getenv("POOL_CONTENT_DIR");
    // A variable set to an empty string counts as unset; otherwise the path would begin at
    // "/text/".
    return env && *env ? env : POOL_DEFAULT_CONTENT_DIR;
}

std::optional<std::string> ReadContentText(std::string_view name) {
    const std::string path = ContentFolder() + "/text/" + std::string(name) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SimLog::Error("[BotAimProfileLibrary] cannot read " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LibraryState {
    BotAimProfileLibrary::TextResourceLoader loader;
    // No value means not read yet; an empty vector is a finished read and is not repeated.
    std::optional<std::vector<BotAimProfile>> profiles;
};

LibraryState& State() {
    // A local static is built at the first call, so the initialiser of another static object may
    // already use the library.
    static LibraryState state;
    return state;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

bool HasTag(const BotAimProfile& p, std::string_view tag) {
    return std::find(p.tags.begin(), p.tags.end(), tag) != p.tags.end();
}

} // namespace

void BotAimProfileLibrary::SetTextResourceLoader(TextResourceLoader loader) {
    State().loader = std::move(loader);
    // Destroys the cached vector, so references from Profiles() or GetAll() must not be held
    // across this call.
    State().profiles.reset();
}

const std::vector<BotAimProfile>& BotAimProfileLibrary::Profiles() {
    LibraryState& state = State();
    // A failed load fills the cache too, so its error is logged once and not for each shot; a file
    // corrected later is seen only after SetTextResourceLoader.
    if (!state.profiles) {
        state.profiles = BuildLibrary();
    }
    return *state.profiles;
}

std::vector<BotAimProfile> BotAimProfileLibrary::BuildLibrary() {
    std::vector<BotAimProfile> list;
    const LibraryState& state = State();
    const std::optional<std::string> text = state.loader ? state.loader("BotAimProfiles") : ReadContentText("BotAimProfiles");
    if (!text) {
        SimLog::Error("[BotAimProfileLibrary] BotAimProfiles.json not found in Resources! Using empty profile list.");
        return list;
    }
    const pool::json::Result<pool::json::Json> parsed = pool::json::ParseJson(*text);
    if (!parsed.Ok()) {
        SimLog::Error("[BotAimProfileLibrary] Failed to parse BotAimProfiles.json: " + parsed.GetError().Text());
        return list;
    }
    // The text "null" is valid JSON, so it passes the parse check and is caught here, before the
    // read into the struct.
    if (parsed.Value().is_null()) {
        SimLog::Error("[BotAimProfileLibrary] BotAimProfiles.json has no profiles array!");
        return list;
    }
    const pool::json::Result<JsonProfileList> root = pool::json::Read<JsonProfileList>(parsed.Value());
    if (!root.Ok()) {
        SimLog::Error("[BotAimProfileLibrary] Failed to parse BotAimProfiles.json: " + root.GetError().Text());
        return list;
    }
    if (!root->profiles) {
        SimLog::Error("[BotAimProfileLibrary] BotAimProfiles.json has no profiles array!");
        return list;
    }
    for (const JsonProfile& j : *root->profiles) {
        BotAimProfile p;
        p.name = j.name;
        p.description = j.description;
        p.tags = j.tags;
        p.minSkill = ParseSkill(j.minSkill);
        p.maxSkill = ParseSkill(j.maxSkill);
        for (const std::string& s : j.shotTypes) {
            // An unknown name still adds an entry, Direct, so the list does not end up empty,
            // which would mean every shot type.
            p.shotTypes.push_back(ParseShotType(s));
        }
        for (const std::string& s : j.contexts) {
            p.contexts.push_back(ParseContext(s));
        }
        p.distanceCategory = ParseDistance(j.distanceCategory);
        p.minPressure = j.minPressure;
        p.maxPressure = j.maxPressure;
        p.priority = j.priority;
        p.maxDegPerSec = j.maxDegPerSec;
        p.minDegPerSec = j.minDegPerSec;
        p.precisionWindow = j.precisionWindow;
        p.wobbleDeg = j.wobbleDeg;
        p.overshoot1Deg = j.overshoot1Deg;
        p.overshoot2Deg = j.overshoot2Deg;
        p.thinkMin = j.thinkMin;
        p.thinkMax = j.thinkMax;
        p.lastSlowMult = j.lastSlowMult;
        p.lastLongMult = j.lastLongMult;
        p.waypoints = j.waypoints;
        p.endExactly = j.endExactly;
        p.endErrorDeg = j.endErrorDeg;
        p.holdMin = j.holdMin;
        p.holdMax = j.holdMax;
        list.push_back(std::move(p));
    }
    return list;
}

AimDistanceCategory BotAimProfileLibrary::CategorizeDistance(float meters) {
    // Each limit belongs to the band above it: 0.5 is Medium and 1.2 is Far.
    if (meters < 0.5f) {
        return AimDistanceCategory::Close;
    }
    return meters < 1.2f ? AimDistanceCategory::Medium : AimDistanceCategory::Far;
}

AimGameContext BotAimProfileLibrary::GetContext(const PoolGameManager& gm) {
    // The order of the tests matters: a new table has both shotNumber 0 and ballInHand set, and
    // must report Break rather than BallInHand.
    if (gm.shotNumber == 0) {
        return AimGameContext::Break;
    }
    if (gm.ballInHand) {
        return AimGameContext::BallInHand;
    }
    if (gm.state == "OpenTable") {
        return AimGameContext::OpenTable;
    }
    if (gm.turnPlayer != nullptr && gm.turnPlayer->colorType == ColorType::Black) {
        return AimGameContext::EightBall;
    }
    return AimGameContext::Decided;
}

BotAimProfile BotAimProfileLibrary::Select(ShotType shotType, SkillLevel skill, AimGameContext context, float pressure,
                                           float cueToBallDist, float ballToPocketDist) {
    // The longer leg sets the band: 0.3 to the ball and 1.3 to the pocket gives Far.
    const AimDistanceCategory dist = CategorizeDistance(std::max(cueToBallDist, ballToPocketDist));
    const std::vector<BotAimProfile>& all = Profiles();
    const BotAimProfile* best = nullptr;
    int bestPriority = INT_MIN;
    for (const BotAimProfile& p : all) {
        // The strict comparison lets the earlier profile win a tie, so the order in the file
        // matters. It also spares the Matches call for profiles that could not win.
        if (p.priority > bestPriority && p.Matches(shotType, skill, context, pressure, dist)) {
            best = &p;
            bestPriority = p.priority;
        }
    }
    if (best == nullptr) {
        // The fallback pass checks skill alone and takes the first hit in list order, without
        // regard to priority.
        for (const BotAimProfile& p : all) {
            if (HasTag(p, "fallback") && skill >= p.minSkill && skill <= p.maxSkill) {
                best = &p;
                break;
            }
        }
    }
    // Returned as a copy, so it outlives a loader change; with no candidate the caller gets an
    // empty name and zero motion numbers.
    return best != nullptr ? *best : BotAimProfile();
}

std::vector<BotAimProfile> BotAimProfileLibrary::SearchByTag(std::string_view tag) {
    std::vector<BotAimProfile> out;
    for (const BotAimProfile& p : Profiles()) {
        if (HasTag(p, tag)) {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<BotAimProfile> BotAimProfileLibrary::SearchByName(std::string_view partialName) {
    std::vector<BotAimProfile> out;
    // An empty needle would be found in every name, so it is turned away first.
    if (partialName.empty()) {
        return out;
    }
    const std::string needle = Lower(partialName);
    for (const BotAimProfile& p : Profiles()) {
        if (!p.name.empty() && Lower(p.name).find(needle) != std::string::npos) {
            out.push_back(p);
        }
    }
    return out;
}

SkillLevel BotAimProfileLibrary::ParseSkill(std::string_view s) {
    if (s == "Pro") return SkillLevel::Pro;
    if (s == "High") return SkillLevel::High;
    if (s == "Medium") return SkillLevel::Medium;
    if (s == "Low") return SkillLevel::Low;
    return SkillLevel::Off;
}

ShotType BotAimProfileLibrary::ParseShotType(std::string_view s) {
    // Walks the values from 0 to Break, so Break must stay the last enumerator; a type added after
    // it would be read as Direct.
    for (int i = 0; i <= static_cast<int>(ShotType::Break); ++i) {
        const auto type = static_cast<ShotType>(i);
        if (s == ToString(type)) {
            return type;
        }
    }
    return ShotType::Direct;
}

AimGameContext BotAimProfileLibrary::ParseContext(std::string_view s) {
    if (s == "OpenTable") return AimGameContext::OpenTable;
    if (s == "Decided") return AimGameContext::Decided;
    if (s == "EightBall") return AimGameContext::EightBall;
    if (s == "BallInHand") return AimGameContext::BallInHand;
    if (s == "Break") return AimGameContext::Break;
    return AimGameContext::Decided;
}

AimDistanceCategory BotAimProfileLibrary::ParseDistance(std::string_view s) {
    if (s == "Close") return AimDistanceCategory::Close;
    if (s == "Medium") return AimDistanceCategory::Medium;
    if (s == "Far") return AimDistanceCategory::Far;
    // An empty or unknown distance widens the profile to every distance, whereas the struct's own
    // default is Close.
    return AimDistanceCategory::Any;
}

} // namespace sim
