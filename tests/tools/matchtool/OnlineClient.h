#pragma once

// One `matchtool --online` client as a child process, for the tests that play online matches through the
// stand-in server.
#include "StandInServer.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace matchtool_test {

using Json = nlohmann::json;

// Its lines go to a file so neither client can stall the other on a full pipe; matchtool writes each line whole
// and at once, so the file can be read while the client runs.
class OnlineClient {
public:
    OnlineClient(const std::string& name, const std::vector<std::string>& args)
        : out_(TempPath(name + ".out")), err_(TempPath(name + ".err")), log_(TempPath(name + ".log")) {
        // A client that never ends fails its test instead of holding it up.
        std::string command = "timeout 300 " + Quote(MATCHTOOL_PATH);
        for (const std::string& a : args) {
            command += " " + Quote(a);
        }
        command += " --log " + Quote(log_) + " >" + Quote(out_) + " 2>" + Quote(err_);
        pipe_ = popen(command.c_str(), "r");
    }
    ~OnlineClient() {
        Wait();
        if (testing::Test::HasFailure()) {
            // Kept for a look: the whole log and lines of a failed run.
            std::fprintf(stderr, "kept %s and %s\n", out_.c_str(), log_.c_str());
            return;
        }
        std::remove(out_.c_str());
        std::remove(err_.c_str());
        std::remove(log_.c_str());
    }
    OnlineClient(const OnlineClient&) = delete;
    OnlineClient& operator=(const OnlineClient&) = delete;

    // Waits for the client to end (it always does: its stall limit ends a run that hears nothing) and returns its
    // exit status.
    int Wait() {
        if (pipe_ != nullptr) {
            const int status = pclose(pipe_);
            pipe_ = nullptr;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            lines_ = Parse(ReadAll(out_));
        }
        return status_;
    }
    // The lines written so far; a line being written is left out.
    std::vector<Json> LinesSoFar() const {
        std::string text = ReadAll(out_);
        text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
        return Parse(text);
    }
    const std::vector<Json>& Lines() const { return lines_; }
    std::vector<Json> Events(const std::string& event) const {
        std::vector<Json> out;
        for (const Json& l : lines_) {
            if (l.is_object() && l.value("event", "") == event) {
                out.push_back(l);
            }
        }
        return out;
    }
    // The client's engine log, whole (complete once the client ended).
    std::string Log() const { return ReadAll(log_); }
    // What to show when the run went wrong: its error output and the end of the client's log.
    std::string Diagnosis() const {
        const std::string log = ReadAll(log_);
        return "stderr: " + ReadAll(err_) + "\nlast lines: " + (lines_.empty() ? "" : lines_.back().dump()) +
               "\nlog tail:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    }

private:
    static std::vector<Json> Parse(const std::string& text) {
        std::vector<Json> out;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            out.push_back(Json::parse(line, nullptr, false));
        }
        return out;
    }

    std::string out_, err_, log_;
    FILE* pipe_ = nullptr;
    int status_ = -1;
    std::vector<Json> lines_;
};

// Both clients' last lines: the server ended the match with `winner` after `shots` shots, and one of them won.
// The server's record of one match: the applied shots by number, every number once and in order, the last one
// ending the match. `matchId` empty: the match of the first applied shot, written back. With `refusalsAllowed` a
// refused move (a late or repeated one, under faults) is passed over; without it any refusal fails.
inline void ReadServedShots(const pool::testing::StandInServer& server, std::string* matchId, bool refusalsAllowed,
                            std::map<int, Json>* served) {
    std::string body;
    ASSERT_EQ(server.Http("GET", "/__test/match/log", "", &body), 200);
    for (const Json& e : Json::parse(body)) {
        if (refusalsAllowed && e["result"] != "applied") {
            continue;
        }
        ASSERT_EQ(e["result"], "applied") << e.dump();
        if (matchId->empty()) {
            *matchId = e["matchId"];
        }
        ASSERT_EQ(e["matchId"], *matchId);
        ASSERT_EQ(e["shotNumber"], static_cast<int>(served->size()) + 1) << e.dump();
        (*served)[e["shotNumber"].get<int>()] = e;
    }
    ASSERT_GE(served->size(), 2u);
    ASSERT_FALSE(served->rbegin()->second["winner"].is_null()) << "the match did not end on a shot";
}

inline void ExpectBothSawTheEnd(const OnlineClient& a, const OnlineClient& b, const Json& winner, int shots) {
    ASSERT_FALSE(a.Lines().empty());
    ASSERT_FALSE(b.Lines().empty());
    const Json& endA = a.Lines().back();
    const Json& endB = b.Lines().back();
    for (const Json* end : {&endA, &endB}) {
        EXPECT_EQ((*end)["event"], "end");
        EXPECT_EQ((*end)["ended"], true);
        EXPECT_EQ((*end)["endCause"], "WINNER");
        EXPECT_EQ((*end)["winner"], winner);
        EXPECT_EQ((*end)["shots"], shots);
    }
    EXPECT_NE(endA["won"], endB["won"]);
}

// Sign-in and matchmaking at real time; the match at 50 times real time.
inline std::vector<std::string> OnlineArgs(const std::string& baseUrl, const std::string& name, int seed) {
    return {"--online", "--server-url=" + baseUrl, "--name", name, "--seed", std::to_string(seed),
            "--speed", "50", "--stall-seconds", "30", "--max-shots", "200"};
}

} // namespace matchtool_test
