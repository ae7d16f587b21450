// pooltool: strikes one shot on a table (the standard rack or a match state read from JSON), runs the
// physics in 0.01 s steps until everything rests and prints the resulting table as JSON.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "json/Json.h"
#include "sim/game/LiveOrder.h"
#include "sim/game/PoolGameManager.h"
#include "sim/game/TableSnapshot.h"
#include "sim/game/TableStateHash.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using pool::json::Json;

namespace {

constexpr int kStepLimit = 60000; // 10 minutes of table time: a shot that runs longer is reported
// Exit statuses, as listed at the end of the usage text.
constexpr int kBadInput = 2;
constexpr int kNoRest = 1;

// The stream is the caller's choice: standard output when help was asked for, standard error after
// a bad argument.
void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: pooltool [--state MATCH.json] [--mode MODE] [--shot SHOT] [--hash-every-step]\n"
                 "       pooltool --core\n"
                 "       pooltool --serve\n"
                 "Strikes one shot, runs 0.01 s steps until every ball rests and prints the table as JSON.\n"
                 "  --state FILE      a match as the server sends it (MatchRoot JSON); without it the standard\n"
                 "                    rack, player 1 to break\n"
                 "  --mode MODE       how the table is built for --state: Online (default) or Offline rack all\n"
                 "                    sixteen balls; Training and Tutorial lay out only the state's balls\n"
                 "  --shot SHOT       the shot (PoolShot JSON): a file, or the JSON text itself when it starts\n"
                 "                    with '{'. Raw Q32.32 integers: shotDirectionX/Y is the strike vector (the\n"
                 "                    cue ball's start velocity), topSpin and sideSpin the spins; cueBallX/Y,\n"
                 "                    when given, is where the cue ball is put first. The called pocket is the\n"
                 "                    state's declaredPocket. Without --shot: a firm break from the cue ball's spot.\n"
                 "  --hash-every-step adds the 64-bit table hash after every step (\"stepHashes\")\n"
                 "  --core            prints what the fixed-point core computes\n"
                 "  --serve           plays shots on match states given one JSON request per line on standard\n"
                 "                    input ({\"id\", \"state\", \"shot\"}); one JSON answer per line (the table\n"
                 "                    state after the shot, whose turn, the winner, the hash)\n"
                 "Exit status: 0 done, 1 the shot did not come to rest, 2 bad arguments or input.\n");
}

// Returns the exit status, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pooltool: %s\n", message.c_str());
    return kBadInput;
}

// The raw integer is the exact value and the decimal is only for reading: raw 2147483648 is 0.5,
// because 1 is 2^32.
void CoreRow(const char* what, int64_t raw) {
    std::printf("  %-28s raw %21" PRId64 "  %.9f\n", what, raw, static_cast<double>(F64(raw).Float()));
}

int CoreDemo() {
    std::printf("Q32.32 fixed-point core\n");
    CoreRow("FromDecimal4(0.57)", F64::FromDecimal4("0.57").Raw);
    CoreRow("DivPrecise(1, 3)", (F64::One / F64::FromInt(3)).Raw);
    CoreRow("Sqrt(2)", F64::Sqrt(F64::FromInt(2)).Raw);
    CoreRow("Sin(1)", F64::Sin(F64::One).Raw);
    CoreRow("Atan2(0, -1)", F64::Atan2(F64(), -F64::One).Raw);
    CoreRow("BALL_RADIUS", sim::PoolConstants::BALL_RADIUS.Raw);
    return 0;
}

const char* GroupName(sim::ColorType c) {
    switch (c) {
    case sim::ColorType::Open: return "Open";
    case sim::ColorType::White: return "White";
    case sim::ColorType::Black: return "Black";
    case sim::ColorType::Solids: return "Solids";
    case sim::ColorType::Stripes: return "Stripes";
    }
    // Reached only by a value outside the enum, such as a number cast to it.
    return "?";
}

std::string Hex(uint64_t h) {
    // Sixteen digits and the closing zero. The hash goes out as text because many JSON readers
    // keep numbers as doubles, which are exact only up to 2^53.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

// The whole file, or an error text naming it.
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it comes back as an empty string
    // and is left to the JSON parser.
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    return text.str();
}

// The command line after parsing. An empty statePath selects the standard rack, and an unset shot
// selects the built-in break.
struct Options {
    std::string statePath;
    std::string mode = "Online";
    std::optional<std::string> shot; // file name or JSON text
    bool hashEveryStep = false;
};

struct Shot {
    // Empty leaves the cue ball where the table has it.
    std::optional<F64Vec3> cueBall;
    F64Vec2 power;
    F64 top;
    F64 side;
};

Shot ShotOf(const GameSockets::PoolShot& s, bool placesCueBall) {
    // The JSON integers are taken as raw fixed-point values without scaling: a shotDirectionX of
    // 4294967296 is 1 m/s.
    Shot out{std::nullopt, F64Vec2(s.shotDirectionX, s.shotDirectionY), F64(s.topSpin), F64(s.sideSpin)};
    if (placesCueBall) {
        out.cueBall = F64Vec3(s.cueBallX, s.cueBallY, 0);
    }
    return out;
}

// A shot from --shot; the error text says where the JSON went wrong.
std::optional<Shot> ReadShot(const std::string& argument, std::string& error) {
    // Leading blanks are skipped before looking for the brace, so indented JSON text is still
    // recognised. Anything else is a file name, including an empty argument, which then fails as
    // an unreadable file.
    const size_t first = argument.find_first_not_of(" \t\r\n");
    const bool inline_ = first != std::string::npos && argument[first] == '{';
    const std::string where = inline_ ? std::string("the shot") : "'" + argument + "'";
    std::string text = argument;
    if (!inline_) {
        const auto file = ReadFile(argument, error);
        if (!file) {
            return std::nullopt;
        }
        text = *file;
    }
    auto json = pool::json::ParseJson(text);
    if (!json.Ok()) {
        error = where + " is not JSON: " + json.GetError().Text();
        return std::nullopt;
    }
    // Checked before the record is read, so an array or a number gets a plain message.
    if (!json.Value().is_object()) {
        error = where + " is not a shot: expected an object";
        return std::nullopt;
    }
    auto shot = pool::json::Read<GameSockets::PoolShot>(json.Value());
    if (!shot.Ok()) {
        error = where + " is not a shot: " + shot.GetError().Text();
        return std::nullopt;
    }
    // Presence is asked of the JSON because the record cannot tell a coordinate of 0 from one that
    // was left out. Either coordinate alone is enough to have the cue ball placed.
    return ShotOf(shot.Value(), json.Value().contains("cueBallX") || json.Value().contains("cueBallY"));
}

// The table of a match state, built the way the client builds it for the mode; the error text when it fails.
std::optional<std::string> BuildTable(const GameSockets::MatchRoot& match, const std::string& mode,
                                      sim::PoolGameManager& gm) {
    // These two modes lay out the state's own balls first; LoadMatchState then runs for every mode
    // and works on the balls already there. An empty result means success, a text is the reason
    // for the failure.
    if (mode == "Training" || mode == "Tutorial") {
        if (auto laid = gm.InitializeBallsForTraining(match); !laid.Ok()) {
            return laid.GetError().Text();
        }
    }
    if (auto loaded = gm.LoadMatchState(match); !loaded.Ok()) {
        return loaded.GetError().Text();
    }
    // The table the state was taken from had its balls in the listed order; the order decides ties.
    sim::FollowListedOrder(gm, *match.state->onTableBalls);
    return std::nullopt;
}

// The table of --state.
int LoadTable(const Options& o, sim::PoolGameManager& gm) {
    // Gives 0, or the exit status from Fail, which Run passes on.
    std::string error;
    const auto text = ReadFile(o.statePath, error);
    if (!text) {
        return Fail(error);
    }
    auto match = pool::json::Parse<GameSockets::MatchRoot>(*text);
    if (!match.Ok()) {
        return Fail("'" + o.statePath + "' is not a match state: " + match.GetError().Text());
    }
    if (auto failed = BuildTable(match.Value(), o.mode, gm)) {
        return Fail("'" + o.statePath + "': " + *failed);
    }
    return 0;
}

// Prints the top-level members one per line, arrays of records one element per line.
void PrintReport(const Json& report) {
    std::printf("{");
    bool firstMember = true;
    for (auto it = report.begin(); it != report.end(); ++it) {
        std::printf("%s\n  \"%s\": ", firstMember ? "" : ",", it.key().c_str());
        firstMember = false;
        const Json& v = it.value();
        // The first element decides the layout: ball records and step hashes get a line each,
        // while a list of numbers such as "pocketed" stays on one line. The test for empty must
        // come before front().
        if (v.is_array() && !v.empty() && (v.front().is_object() || v.front().is_string())) {
            std::printf("[");
            for (size_t i = 0; i < v.size(); ++i) {
                std::printf("%s\n    %s", i ? "," : "", v[i].dump().c_str());
            }
            std::printf("\n  ]");
        } else {
            std::printf("%s", v.dump().c_str());
        }
    }
    std::printf("\n}\n");
}

// What one shot did on the table, struck and stepped until everything rests (or the step limit).
struct Played {
    int steps = 0;
    std::vector<int> pocketed;
    // -1 means no ball was hit; 0 cannot serve for that, being the cue ball's id.
    int firstHit = -1;
    bool rails = false;
    Json stepHashes = Json::array();
};

// `out` outlives the table's handlers of this shot: the caller owns both.
void Play(sim::PoolGameManager& gm, const Shot& shot, bool hashEveryStep, Played& out) {
    // Subscribed before the strike so that no event of the shot is missed. The handlers are not
    // removed afterwards: a second Play on the same manager would also go on filling the first
    // Played. Both callers play one shot per manager.
    for (sim::PoolBall* b : gm.allBalls) {
        b->OnPocketed.Subscribe([&out, b] { out.pocketed.push_back(b->Id); });
        // the cushion flag and the wall contact are set together
        b->OnCollision.Subscribe(
            [&out](sim::CollisonType type, sim::Vector3) { out.rails |= type == sim::CollisonType::Wall; });
    }
    // Placed before the strike, so the shot starts from the given spot.
    if (shot.cueBall) {
        gm.cueBall->Position = *shot.cueBall;
    }
    gm.StrikeCueBall(shot.power, shot.top, shot.side);

    // Ends when the manager clears onShot or after 60000 steps. In the second case onShot is still
    // set, and that is how Run and Serve tell that the balls did not come to rest.
    while (gm.onShot && out.steps < kStepLimit) {
        gm.Update();
        ++out.steps;
        // Kept from the first step that shows a hit; later steps cannot replace it.
        if (out.firstHit < 0 && gm.firstHitBall != nullptr) {
            out.firstHit = gm.firstHitBall->Id;
        }
        // the rules clear the first-hit ball in the step that ends the shot: take it from that step's contacts
        if (out.firstHit < 0 && !gm.onShot) {
            for (const sim::CollisionInfo& c : gm.collisions()) {
                if (c.ballA->Id == 0 || c.ballB->Id == 0) {
                    // The cue ball may be on either side of the contact: for a pair (3, 0) the
                    // answer is 3, for (0, 5) it is 5. With no such contact in the step, firstHit
                    // stays -1.
                    out.firstHit = c.ballA->Id == 0 ? c.ballB->Id : c.ballA->Id;
                    break;
                }
            }
        }
        // Taken after the step, so there are as many hashes as steps and the first one describes
        // the table after step 1.
        if (hashEveryStep) {
            out.stepHashes.push_back(Hex(sim::TableStateHash(gm)));
        }
    }
}

int Run(const Options& o) {
    const bool fromState = !o.statePath.empty();
    // The mode counts only with a state; the standard rack is built as Offline.
    sim::PoolGameManager gm(fromState ? o.mode : "Offline");
    if (fromState) {
        if (const int rc = LoadTable(o, gm)) {
            return rc;
        }
    } else {
        gm.players = {sim::PoolPlayer(sim::ColorType::Open, "player 1", 1, false),
                      sim::PoolPlayer(sim::ColorType::Open, "player 2", 2, false)};
        // Points into gm.players, so the list has to be filled first and must not be replaced
        // afterwards.
        gm.turnPlayer = &gm.players[0];
    }

    // a firm break, a hair off centre
    Shot shot{std::nullopt, F64Vec2(sim::PoolConstants::BREAK_POWER_MAX * 6, F64(4294967)),
              sim::PoolConstants::BREAK_TOPSPIN, sim::PoolConstants::BREAK_SIDESPIN};
    // A given shot replaces the whole break above, spins included. That break runs at 0.90 * 6 =
    // 5.4 m/s along x and 4294967 / 2^32, about 0.001 m/s, along y.
    if (o.shot) {
        std::string error;
        auto given = ReadShot(*o.shot, error);
        if (!given) {
            return Fail(error);
        }
        shot = *given;
    }
    // Has to come before Play, which places and strikes the cue ball without checking for it.
    if (gm.cueBall == nullptr) {
        return Fail("the table has no cue ball");
    }

    Played played;
    Play(gm, shot, o.hashEveryStep, played);
    Json report = Json::object();
    report["steps"] = played.steps;
    Json balls = Json::array();
    for (const sim::PoolBall* b : gm.balls) {
        Json ball = Json::object();
        ball["id"] = b->Id;
        // Raw integers, so two runs can be compared exactly, with no rounding to decimals.
        ball["x"] = b->Position.RawX;
        ball["y"] = b->Position.RawY;
        balls.push_back(ball);
    }
    report["balls"] = balls;
    // In the order the balls fell during this shot; "pocketedInMatch" below comes from the
    // manager's own list instead.
    report["pocketed"] = played.pocketed;
    Json inMatch = Json::array();
    for (const sim::PoolBall* b : gm.allPocketedBalls) {
        inMatch.push_back(b->Id);
    }
    report["pocketedInMatch"] = inMatch;
    // No hit is printed as null; the internal -1 stays out of the report.
    report["firstHitBall"] = played.firstHit < 0 ? Json() : Json(played.firstHit);
    report["railsTouched"] = played.rails;
    report["shotNumber"] = gm.shotNumber;
    report["state"] = gm.state;
    report["turn"] = gm.turnPlayer != nullptr ? Json(gm.turnPlayer->index) : Json();
    report["ballInHand"] = gm.ballInHand;
    Json groups = Json::object();
    for (const sim::PoolPlayer& p : gm.players) {
        // JSON object keys are text, so player 1 appears under "1".
        groups[std::to_string(p.index)] = GroupName(p.colorType);
    }
    report["groups"] = groups;
    report["winner"] = gm.winner ? Json(*gm.winner) : Json();
    // Nothing moves after the last step, so with --hash-every-step this repeats the last entry of
    // "stepHashes".
    report["hash"] = Hex(sim::TableStateHash(gm));
    if (o.hashEveryStep) {
        report["stepHashes"] = played.stepHashes;
    }
    PrintReport(report);
    // Tested after printing: a shot cut off at the step limit still gives its full report on
    // standard output, with the message on standard error and status 1.
    if (gm.onShot) {
        std::fprintf(stderr, "pooltool: the shot did not come to rest within %d steps\n", kStepLimit);
        return kNoRest;
    }
    return 0;
}

// --serve: one request per line on standard input, one answer per line on standard output, in order:
//   {"id": ..., "state": MatchRoot, "shot": PoolShot, "mode": "Online"}
//   -> {"id", "ok": true, "valid", "state": the PoolState after the shot, "nowPlaying", "winner", "hash", "steps",
//       "pocketed", "firstHitBall", "railsTouched", "rested"}
//   -> {"id", "ok": false, "error": "..."} for a request that cannot be played.
// The cue ball is put at the shot's cueBallX/Y first, as every client replays a shot. "valid" is false when the
// eight ball went down on the opening shot (the break is played again); the state is then the one given.
Json Serve(const std::string& line) {
    Json answer = Json::object();
    auto request = pool::json::ParseJson(line);
    if (!request.Ok() || !request.Value().is_object()) {
        // The id cannot be read from such a line, so the answer carries null and the caller has to
        // match it by its place in the order.
        answer["id"] = Json();
        answer["ok"] = false;
        answer["error"] = request.Ok() ? "expected an object" : "not JSON: " + request.GetError().Text();
        return answer;
    }
    const Json& r = request.Value();
    // Echoed as it came, whatever its type, and set before the other checks so that a refusal
    // carries it too.
    answer["id"] = r.contains("id") ? r["id"] : Json();
    // Works on `answer` by reference and returns a copy of it, so each refusal below is one return
    // statement.
    auto fail = [&answer](const std::string& error) {
        answer["ok"] = false;
        answer["error"] = error;
        return answer;
    };
    // A missing "state" is read as null and goes through the same check as a wrong one; the shot
    // is treated alike.
    auto match = pool::json::Read<GameSockets::MatchRoot>(r.contains("state") ? r["state"] : Json());
    if (!match.Ok()) {
        return fail("state: " + match.GetError().Text());
    }
    auto shot = pool::json::Read<GameSockets::PoolShot>(r.contains("shot") ? r["shot"] : Json());
    if (!shot.Ok()) {
        return fail("shot: " + shot.GetError().Text());
    }
    // A mode that is missing or not a string counts as Online. Training and Tutorial, which the
    // command line accepts, are refused here.
    const std::string mode = r.contains("mode") && r["mode"].is_string() ? r["mode"].get<std::string>() : "Online";
    if (mode != "Online" && mode != "Offline") {
        return fail("unknown mode '" + mode + "'");
    }
    // A new manager for every request, so nothing from one shot reaches the next.
    sim::PoolGameManager gm(mode);
    if (auto failed = BuildTable(match.Value(), mode, gm)) {
        return fail(*failed);
    }
    if (gm.cueBall == nullptr) {
        return fail("the table has no cue ball");
    }
    Played played;
    // The cue ball is placed even when the request gives no coordinates, unlike a shot read by
    // --shot.
    Play(gm, ShotOf(shot.Value(), true), false, played);
    // Starts as a copy of the state given. WriteTableState changes it only for a valid shot, while
    // the hash, the pocketed balls and the other members below describe the table as played in
    // both cases.
    GameSockets::PoolState state = *match.Value().state;
    const bool valid = !sim::EightOnOpeningShot(gm);
    if (valid) {
        sim::WriteTableState(gm, state);
    }
    answer["ok"] = true;
    answer["valid"] = valid;
    answer["state"] = pool::json::ToJson(state);
    answer["nowPlaying"] = gm.turnPlayer != nullptr ? Json(gm.turnPlayer->index) : Json();
    answer["winner"] = gm.winner ? Json(*gm.winner) : Json();
    answer["hash"] = Hex(sim::TableStateHash(gm));
    answer["steps"] = played.steps;
    answer["pocketed"] = played.pocketed;
    answer["firstHitBall"] = played.firstHit < 0 ? Json() : Json(played.firstHit);
    answer["railsTouched"] = played.rails;
    // False when the step limit ended the shot; such an answer still has "ok" true, so a caller
    // must look at this member as well.
    answer["rested"] = !gm.onShot;
    return answer;
}

int ServeLoop() {
    std::string line;
    while (std::getline(std::cin, line)) {
        // Blank lines get no answer, not even an error. The carriage return is in the set for
        // input with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        // dump() without an indent writes no line breaks and escapes those inside strings, so an
        // answer is always a single line.
        const std::string out = Serve(line).dump();
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fputc('\n', stdout);
        // Output to a pipe is held back in a buffer; without the flush, a caller that waits for
        // this answer before sending its next request would wait forever.
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    bool modeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last fails this test and falls through to the
        // error branch at the end.
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        // This and --serve act as soon as they are met: options before them are dropped and later
        // ones are not looked at.
        if (a == "--core") {
            return CoreDemo();
        }
        if (a == "--serve") {
            return ServeLoop();
        }
        if (a == "--hash-every-step") {
            o.hashEveryStep = true;
        } else if (a == "--state" && hasValue) {
            o.statePath = argv[++i];
        } else if (a == "--shot" && hasValue) {
            o.shot = argv[++i];
        } else if (a == "--mode" && hasValue) {
            o.mode = argv[++i];
            modeGiven = true;
            // Checked here, before any file is opened, so a misspelt mode is reported first.
            if (o.mode != "Online" && o.mode != "Offline" && o.mode != "Training" && o.mode != "Tutorial") {
                return Fail("unknown mode '" + o.mode + "' (Online, Offline, Training or Tutorial)");
            }
        } else {
            std::fprintf(stderr, "pooltool: unknown or incomplete argument '%s'\n", a.c_str());
            Usage(stderr);
            return kBadInput;
        }
    }
    // Can be decided only after the loop, since --state may follow --mode on the command line.
    if (modeGiven && o.statePath.empty()) {
        return Fail("--mode goes with --state: without a state the table is the standard rack");
    }
    return Run(o);
}
