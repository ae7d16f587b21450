/*
 * Tests the golden comparison itself by judging frames against a golden drawn and saved moments
 * before. The fixture saves its own frame as square.png, and a table then judges that frame, one
 * with a larger square, one of another size and a golden that does not exist. Failures are
 * intercepted into an array, so the expected ones can be inspected instead of failing the run.
 */
#include "GoldenImage.h"

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A 32 x 16 frame, black with a white square; its golden is written beside the test's temporary folder.
class GoldenImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        dir = fs::temp_directory_path() / ("pool_golden_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Draw(frame, 8);
        ASSERT_TRUE(frame.SavePng((dir / "square.png").string()));
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The comparison writes a mismatching frame into the temporary folder itself, not into
        // dir, so it is removed separately.
        fs::remove(fs::temp_directory_path() / "square.actual.png");
    }

    static void Draw(engine::OffscreenRenderer& r, float side) {
        r.BeginFrame({0, 0, 0, 1});
        r.FillRect({4, 4, side, side}, {1, 1, 1, 1});
    }
    // The failures one judged comparison reports, into `results`.
    void Judge(engine::Renderer& r, const std::string& golden, long long allowed,
               ::testing::TestPartResultArray& results) {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The tolerance of 8 a channel plays no part in the counts: white against black differs by
        // 255, so each changed pixel counts.
        enginetest::ExpectMatchesGolden(r, (dir / golden).string(), 8, allowed);
    }

    fs::path dir;
    engine::OffscreenRenderer frame{32, 16};
};

} // namespace

TEST_F(GoldenImageTest, AMismatchFailsAsTheComparisonSaysAndLeavesTheFrameForALook) {
    engine::OffscreenRenderer bigger(32, 16);
    // 10 x 10 less 8 x 8 is 36, so an allowance of 36 passes and 35 fails.
    Draw(bigger, 10); // 36 pixels more than the golden's square
    engine::OffscreenRenderer wider(40, 16);
    Draw(wider, 8);
    struct Case {
        const char* name;
        engine::Renderer* frame;
        const char* golden;
        long long allowed;
        int failures;
        bool fatal;
        const char* message;
    } cases[] = {
        {"the same frame", &frame, "square.png", 0, 0, false, ""},
        {"differences within the allowance", &bigger, "square.png", 36, 0, false, ""},
        {"more differences than allowed", &bigger, "square.png", 35, 1, false, "max delta 255"},
        {"another size", &wider, "square.png", 1000, 1, true, "size differs from golden"},
        {"no golden", &frame, "missing.png", 0, 1, true, "golden missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame left by an earlier case would otherwise satisfy the exists check below.
        fs::remove(fs::temp_directory_path() / "square.actual.png");
        ::testing::TestPartResultArray results;
        Judge(*c.frame, c.golden, c.allowed, results);
        // Fatal, because the lines below read result 0, which must exist.
        ASSERT_EQ(results.size(), c.failures);
        if (c.failures == 0) {
            continue;
        }
        const ::testing::TestPartResult& failure = results.GetTestPartResult(0);
        EXPECT_EQ(failure.fatally_failed(), c.fatal);
        EXPECT_NE(std::string(failure.message()).find(c.message), std::string::npos) << failure.message();
        // With no golden the comparison returns before it saves the frame, so only the square.png
        // cases leave one.
        if (std::string(c.golden) == "square.png") {
            EXPECT_NE(std::string(failure.message()).find("frame written to"), std::string::npos);
            EXPECT_TRUE(fs::exists(fs::temp_directory_path() / "square.actual.png"));
        }
    }
}
