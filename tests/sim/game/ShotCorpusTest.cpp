#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "ShotCorpus.h"

namespace {

const char* kGolden = POOL_SOURCE_DIR "/tests/sim/game/golden/shot_corpus.txt";

// Final-state hashes of the corpus must equal the golden file on every compiler and optimisation level.
// POOL_WRITE_GOLDEN=1 rewrites the file (only after a deliberate change of the physics).
TEST(ShotCorpus, FinalStateHashesMatchTheGoldenFile) {
    const auto shots = simtest::RunCorpus();
    ASSERT_GE(shots.size(), 200u);
    if (const char* w = std::getenv("POOL_WRITE_GOLDEN"); w != nullptr && std::string(w) == "1") {
        std::ofstream out(kGolden);
        out << "# shot  final-state-hash  steps\n";
        for (const auto& s : shots) {
            char line[128];
            std::snprintf(line, sizeof line, "%s %016llx %d\n", s.name.c_str(), static_cast<unsigned long long>(s.hash),
                          s.steps);
            out << line;
        }
        GTEST_SKIP() << "golden file written";
    }
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden;
    std::map<std::string, std::pair<std::string, int>> golden;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name, hash;
        int steps = 0;
        fields >> name >> hash >> steps;
        golden[name] = {hash, steps};
    }
    ASSERT_EQ(golden.size(), shots.size());
    int scratches = 0;
    for (const auto& s : shots) {
        char hash[32];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(s.hash));
        ASSERT_TRUE(golden.count(s.name)) << s.name;
        EXPECT_EQ(golden[s.name].first, hash) << s.name;
        EXPECT_EQ(golden[s.name].second, s.steps) << s.name;
        scratches += s.name.rfind("scratch", 0) == 0;
    }
    EXPECT_EQ(scratches, 20);
}

TEST(ShotCorpus, ReplayingAShotGivesTheSameTable) {
    auto a = simtest::RackedTable();
    auto b = simtest::RackedTable();
    simtest::Rng ra(77), rb(77);
    simtest::Play(*a, simtest::BreakStrike(*a, ra));
    simtest::Play(*b, simtest::BreakStrike(*b, rb));
    int steps = 0;
    while (a->onShot) {
        a->Update();
        b->Update();
        ASSERT_EQ(sim::TableStateHash(*a), sim::TableStateHash(*b)) << "step " << steps;
        ++steps;
    }
    ASSERT_FALSE(b->onShot);
}

} // namespace
