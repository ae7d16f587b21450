/*
 * Guards the simulation against any change in results. The first test plays the whole shot corpus
 * and compares each shot's final hash, step count and step chain with a stored text file, or
 * rewrites that file on request. The second steps two identically seeded tables side by side.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "ShotCorpus.h"

namespace {

const char* kGolden = POOL_SOURCE_DIR "/tests/sim/game/golden/shot_corpus.txt";

// Final-state hashes, step counts and the chains of every step's table hash of the corpus must equal the
// golden file on every compiler and optimisation level.
// POOL_WRITE_GOLDEN=1 rewrites the file (only after a deliberate change of the physics).
TEST(ShotCorpus, FinalStateHashesMatchTheGoldenFile) {
    const auto shots = simtest::RunCorpus();
    // The corpus has exactly 40 + 80 + 30 + 30 + 20 = 200 shots. Checking before the write branch
    // keeps a shrunken corpus from being recorded.
    ASSERT_GE(shots.size(), 200u);
    if (const char* w = std::getenv("POOL_WRITE_GOLDEN"); w != nullptr && std::string(w) == "1") {
        std::ofstream out(kGolden);
        out << "# shot  final-state-hash  steps  step-hash-chain\n";
        for (const auto& s : shots) {
            char line[128];
            std::snprintf(line, sizeof line, "%s %016llx %d %016llx\n", s.name.c_str(),
                          static_cast<unsigned long long>(s.hash), s.steps, static_cast<unsigned long long>(s.chain));
            out << line;
        }
        // Skipping also leaves the test here, so a rewriting run compares nothing.
        GTEST_SKIP() << "golden file written";
    }
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden;
    struct Golden {
        std::string hash;
        int steps = 0;
        std::string chain;
    };
    std::map<std::string, Golden> golden;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Golden g;
        std::string name;
        fields >> name >> g.hash >> g.steps >> g.chain;
        // A repeated name overwrites its earlier entry, which the size check below then exposes.
        golden[name] = g;
    }
    ASSERT_EQ(golden.size(), shots.size());
    int scratches = 0;
    for (const auto& s : shots) {
        char hash[32], chain[32];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(s.hash));
        std::snprintf(chain, sizeof chain, "%016llx", static_cast<unsigned long long>(s.chain));
        // Checked first because operator[] would insert an empty entry for a missing name.
        ASSERT_TRUE(golden.count(s.name)) << s.name;
        EXPECT_EQ(golden[s.name].hash, hash) << s.name;
        EXPECT_EQ(golden[s.name].steps, s.steps) << s.name;
        EXPECT_EQ(golden[s.name].chain, chain) << s.name;
        scratches += s.name.rfind("scratch", 0) == 0;
    }
    EXPECT_EQ(scratches, 20);
}

TEST(ShotCorpus, ReplayingAShotGivesTheSameTable) {
    auto a = simtest::RackedTable();
    auto b = simtest::RackedTable();
    // Two generators with one seed give both breaks the same draws; a shared one would not.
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
    // The loop watches only the first table, so this confirms that the second stopped on the same
    // step.
    ASSERT_FALSE(b->onShot);
}

} // namespace
