/*
 * Turns the printed lines of two clients in one match, together with the server's shot log, into
 * one row of clock readings for each applied shot. Each client's text is first sorted into a Run
 * by event and shot number. The pairing then checks the runs against each other and against the
 * log, and after that walks the applied shots in order. The first disagreement ends the work with
 * an error. Times of both clients are compared directly, so they must come from one machine's
 * clock. SpreadOf works on its own and condenses a list of values into percentiles.
 */
#include "tools/matchtool/ShotTimings.h"

#include "json/Json.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace tools {

namespace {

using pool::json::Json;

// A missing key and a value that is no integer both give nullopt, so callers can compare two
// results directly.
std::optional<int> IntAt(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<int>();
}

// A missing key and a value that is no string both give an empty string. A caller that needs the
// field has to test for that.
std::string TextAt(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One run's lines, by event and shot number, in the order printed. A shot the server refused is struck again
// with the same number, so one number can have several strikes and rests on the shooter's side.
struct Run {
    std::string name;
    // Null until its line has been read, which is how Read notices a second "begin" or a missing
    // one.
    Json begin;
    Json end;
    std::map<int, std::vector<double>> strike;
    std::map<int, std::vector<Json>> rest;
    std::map<int, double> theirsPlayed; // the first push of each of the other side's shots
    std::map<int, std::vector<Json>> synced;
};

// Fills the run and returns an empty string, or stops at the first bad line and returns the
// reason. The run's name must be set before, as each message starts with it.
std::string Read(std::string_view text, Run& run) {
    int number = 0;
    for (size_t from = 0; from < text.size();) {
        size_t to = text.find('\n', from);
        // The last line may lack its newline. In "a\nb" the second search finds nothing, so the
        // line ends at 3, `from` becomes 4 and the loop stops.
        to = to == std::string_view::npos ? text.size() : to;
        const std::string_view raw = text.substr(from, to - from);
        from = to + 1;
        // Counted before blank lines are skipped, so the number in a message is the line's place
        // in the output.
        ++number;
        if (raw.empty()) {
            continue;
        }
        const std::string where = run.name + " line " + std::to_string(number);
        auto parsed = pool::json::ParseJson(raw);
        if (!parsed.Ok() || !parsed.Value().is_object()) {
            return where + " is not a JSON object";
        }
        const Json& line = parsed.Value();
        const auto t = line.find("monotonicMs");
        if (t == line.end() || !t->is_number()) {
            return where + " has no \"monotonicMs\" (not run with --timestamps?)";
        }
        const double ms = t->get<double>();
        const std::string event = TextAt(line, "event");
        const std::optional<int> shot = IntAt(line, "shotNumber");
        if (event == "begin") {
            if (!run.begin.is_null()) {
                return where + ": a second \"begin\"";
            }
            run.begin = line;
        } else if (event == "end") {
            run.end = line;
        } else if (!shot) {
            // Other events may come without a shot number and are passed over; these three are
            // needed for the pairing.
            if (event == "strike" || event == "shot" || event == "synced") {
                return where + ": \"" + event + "\" without a shot number";
            }
        } else if (event == "strike") {
            run.strike[*shot].push_back(ms);
        } else if (event == "shot") {
            // The whole line is kept, as the pairing needs both its time and its hash.
            run.rest[*shot].push_back(line);
        } else if (event == "played") {
            const auto mine = line.find("mine");
            if (mine != line.end() && mine->is_boolean() && !mine->get<bool>()) {
                // emplace leaves an entry that is already there: pushes of one shot at 100 and 140
                // ms keep 100.
                run.theirsPlayed.emplace(*shot, ms);
            }
        } else if (event == "synced") {
            run.synced[*shot].push_back(line);
        }
    }
    if (run.begin.is_null()) {
        return run.name + " never entered a match";
    }
    if (run.end.is_null()) {
        return run.name + " has no \"end\" line";
    }
    // Tested before "ended", so that a run that broke off is reported with its own error and not
    // just as unfinished.
    if (run.end.find("error") != run.end.end()) {
        return run.name + " failed: " + run.end["error"].dump();
    }
    if (run.end.value("ended", false) != true) {
        return run.name + " did not see the server end the match" +
               (run.end.value("stalled", false) ? std::string(" (stalled)") : std::string());
    }
    return {};
}

// Only for lines that came through Read, which has checked that the time is there and is a number.
double Ms(const Json& line) { return line["monotonicMs"].get<double>(); }

// The first line of that shot number printed at or after `from`, or null.
const Json* FirstFrom(const std::map<int, std::vector<Json>>& lines, int n, double from) {
    const auto it = lines.find(n);
    if (it != lines.end()) {
        // The lines are in printed order, so the first one that is late enough is also the
        // nearest.
        for (const Json& l : it->second) {
            if (Ms(l) >= from) {
                return &l;
            }
        }
    }
    return nullptr;
}

size_t CountOf(const std::map<int, std::vector<Json>>& lines, int n) {
    const auto it = lines.find(n);
    return it == lines.end() ? 0 : it->second.size();
}

} // namespace

MatchTimings PairShotTimings(std::string_view first, std::string_view second, std::string_view serverLog) {
    MatchTimings out;
    // Drops the rows already gathered: a failure at shot 5 does not hand out the first four.
    auto fail = [&out](std::string error) {
        out.shots.clear();
        out.error = std::move(error);
        return out;
    };
    Run runs[2];
    runs[0].name = "the first client";
    runs[1].name = "the second client";
    for (int i = 0; i < 2; ++i) {
        if (std::string error = Read(i == 0 ? first : second, runs[i]); !error.empty()) {
            return fail(error);
        }
    }
    const std::string matchId = TextAt(runs[0].begin, "matchId");
    // Two runs that both lack the id would compare equal, hence the test for an empty one.
    if (matchId.empty() || TextAt(runs[1].begin, "matchId") != matchId) {
        return fail("the clients were not in one match");
    }
    const std::string users[2] = {TextAt(runs[0].begin, "userId"), TextAt(runs[1].begin, "userId")};
    if (users[0].empty() || users[0] == users[1]) {
        return fail("the clients did not play as two users");
    }
    const std::optional<int> winner = IntAt(runs[0].end, "winner");
    if (!winner || IntAt(runs[1].end, "winner") != winner) {
        return fail("the clients end with different winners: " + runs[0].end["winner"].dump() + " and " +
                    runs[1].end["winner"].dump());
    }
    const std::optional<int> shots = IntAt(runs[0].end, "shots");
    if (!shots || IntAt(runs[1].end, "shots") != shots) {
        return fail("the clients end after different shot counts");
    }

    auto log = pool::json::ParseJson(serverLog);
    if (!log.Ok() || !log.Value().is_array()) {
        return fail("the server's shot log is not a JSON array");
    }
    std::vector<Json> applied;
    // Only the keys matter, the value is not read. A refusal without a shot number goes under -1,
    // which no applied shot can have, as those count from 1.
    std::map<int, bool> refused;
    for (const Json& e : log.Value()) {
        if (!e.is_object() || TextAt(e, "matchId") != matchId) {
            return fail("the server's shot log holds another match: " + e.dump());
        }
        if (TextAt(e, "result") != "applied") {
            // The shooter's table is brought back and the shot struck again.
            refused[IntAt(e, "shotNumber").value_or(-1)] = true;
            continue;
        }
        // The number must be the next in line: with two shots applied only 3 is accepted, while
        // another 2 or a 4 fails. Refused entries do not move the count.
        if (IntAt(e, "shotNumber") != static_cast<int>(applied.size()) + 1) {
            return fail("the server applied shots out of order or twice: " + e.dump());
        }
        applied.push_back(e);
    }
    if (static_cast<int>(applied.size()) != *shots) {
        return fail("the server applied " + std::to_string(applied.size()) + " shots, the clients saw " +
                    std::to_string(*shots));
    }
    if (applied.empty() || IntAt(applied.back(), "winner") != winner) {
        return fail("the server's last shot does not end the match with the clients' winner");
    }

    for (const Json& e : applied) {
        // The loop above kept only entries whose number equals their place, so there is a value to
        // take.
        const int n = *IntAt(e, "shotNumber");
        const std::string shotName = "shot " + std::to_string(n);
        const std::string user = TextAt(e, "user");
        if (user != users[0] && user != users[1]) {
            return fail(shotName + " was played by neither client");
        }
        // 1 - s picks the other run: with s = 1 the watcher is runs[0].
        const int s = user == users[0] ? 0 : 1;
        const Run& shooter = runs[s];
        const Run& watcher = runs[1 - s];
        if (shooter.strike.count(n) == 0 || watcher.strike.count(n) != 0) {
            return fail(shotName + " was not struck by its shooter alone");
        }
        for (const Run* r : {&shooter, &watcher}) {
            // Two rests are accepted only on the shooter's side and only for a number the log
            // shows as refused. On the watcher's side they fail in any case.
            if (CountOf(r->rest, n) > 1 && (r == &watcher || !refused.count(n))) {
                return fail(shotName + " came to rest twice on " + r->name + "'s table");
            }
        }
        // The strike the server kept is the one after which the shooter's table rests as the server's does: the
        // last one after a refusal, the first one when an older state put the table back before it was counted
        // and the shot struck again was refused.
        double strike = 0;
        const Json* rest = nullptr;
        // Tells two failures apart: no rest after any strike, and rests whose hashes all differ
        // from the server's.
        bool rested = false;
        // Say strikes at 100 and 500 rest at 300 with hash A and at 700 with hash B. If the server
        // holds B, the first strike finds A and is passed over, and the second gives 500 and 700.
        // If it holds A, the first strike is taken.
        for (const double t : shooter.strike.at(n)) {
            const Json* r = FirstFrom(shooter.rest, n, t);
            rested = rested || r != nullptr;
            if (r != nullptr && TextAt(*r, "hash") == TextAt(e, "hash")) {
                strike = t;
                rest = r;
                break;
            }
        }
        if (!rested) {
            return fail(shotName + " never came to rest on its shooter's table");
        }
        if (rest == nullptr) {
            return fail(shotName + ": the shooter's table and the server's differ");
        }
        if (watcher.theirsPlayed.count(n) == 0) {
            return fail(shotName + " never reached the other client");
        }
        const double received = watcher.theirsPlayed.at(n);
        // The search starts at the rest for the shooter and at the push for the watcher, so an
        // earlier "synced" line under the same number is not taken.
        const Json* shooterSynced = FirstFrom(shooter.synced, n, Ms(*rest));
        const Json* shown = FirstFrom(watcher.synced, n, received);
        if (shooterSynced == nullptr || shown == nullptr) {
            return fail(shotName + " was not reconciled with the server on both clients");
        }
        if (TextAt(*shown, "stateHash") != TextAt(*shooterSynced, "stateHash")) {
            return fail(shotName + ": the two tables differ after it");
        }
        // A missing field reads as null here, so a turn that neither side names counts as
        // agreement.
        if (shown->value("nowPlaying", Json()) != e.value("nowPlaying", Json())) {
            return fail(shotName + ": the other client and the server disagree on whose turn is next");
        }
        ShotTiming t;
        t.shotNumber = n;
        t.shooter = s;
        t.strikeMs = strike;
        t.shooterRestMs = Ms(*rest);
        t.receivedMs = received;
        t.shownMs = Ms(*shown);
        // The shooter's rest is not compared with the push, which may arrive while the balls still
        // roll: strike 100, received 150, rest 900, shown 1000 passes. A push at 90 would fail.
        if (!(t.strikeMs <= t.receivedMs && t.receivedMs <= t.shownMs && t.strikeMs <= t.shooterRestMs)) {
            return fail(shotName + ": its times are out of order (not one clock?)");
        }
        out.shots.push_back(t);
    }
    // Set only after the last shot has passed, so a failed result keeps -1.
    out.winner = *winner;
    return out;
}

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    // The rank counts from 1. With 10 values the median is ceil(5) = 5, the fifth smallest, and
    // the 99th percentile is ceil(9.9) = 10, the largest. The clamp keeps the index inside the
    // list.
    auto rank = [&values](double p) {
        const size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
        return values[std::clamp<size_t>(k, 1, values.size()) - 1];
    };
    return {rank(0.50), rank(0.99), values.back()};
}

} // namespace tools
