/*
 * Tests the key-value store Prefs, the file helper beneath it and the lookup of data and content
 * folders. Prefs is static: UseFile points it at a file and reads that file again, dropping values
 * that weren't saved, which the tests use to imitate a restart. The fixture gives each Prefs test
 * a folder of its own and removes it afterwards.
 */
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs from sharing a folder; leftovers under
        // the same name are deleted before use.
        dir_ = fs::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
        Prefs::UseFile(file_);
    }
    void TearDown() override {
        // The hook is static and would otherwise stay in place for later tests.
        FileUtil::SetBeforeCommitHookForTest(nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path file_;
};

} // namespace

TEST_F(PrefsTest, TypedValuesWithDefaults) {
    EXPECT_EQ(Prefs::GetInt("settings_sound_enabled", 1), 1);
    Prefs::SetInt("count", 3);
    Prefs::SetFloat("settings_music_volume", 0.35f);
    Prefs::SetString("View_MatchId", "m-1");
    EXPECT_TRUE(Prefs::HasKey("count"));
    EXPECT_EQ(Prefs::GetInt("count"), 3);
    EXPECT_EQ(Prefs::GetFloat("settings_music_volume", 1.0f), 0.35f);
    EXPECT_EQ(Prefs::GetString("View_MatchId"), "m-1");
    // Another type reads as the default.
    EXPECT_EQ(Prefs::GetFloat("count", 9.0f), 9.0f);
    EXPECT_EQ(Prefs::GetString("count", "x"), "x");
    Prefs::DeleteKey("count");
    EXPECT_FALSE(Prefs::HasKey("count"));
}

TEST_F(PrefsTest, SavedValuesSurviveAReload) {
    Prefs::SetInt("RATING_COMPLETED_MATCHES", 12);
    Prefs::SetFloat("f", 0.1f);
    Prefs::SetString("ticks", "638400000000000000");
    Prefs::SetString("persian", "سلام");
    ASSERT_TRUE(Prefs::Save());
    Prefs::UseFile(file_);
    EXPECT_EQ(Prefs::GetInt("RATING_COMPLETED_MATCHES"), 12);
    // Compared exactly: the text form in the file has to hold enough digits to give back the same
    // float.
    EXPECT_EQ(Prefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(Prefs::GetString("ticks"), "638400000000000000");
    EXPECT_EQ(Prefs::GetString("persian"), "سلام");
    Prefs::SetInt("unsaved", 1);
    Prefs::UseFile(file_);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndReadAsEmpty) {
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file_, "{ \"a\": 1, broken"));
    LogCapture log;
    Prefs::UseFile(file_);
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved aside"));
    EXPECT_TRUE(fs::exists(dir_ / "prefs.json.corrupt"));
    // The broken file is out of the way, so saving can create a fresh one at the old path.
    Prefs::SetInt("b", 2);
    EXPECT_TRUE(Prefs::Save());
    Prefs::UseFile(file_);
    EXPECT_EQ(Prefs::GetInt("b"), 2);
}

TEST_F(PrefsTest, CrashDuringSaveKeepsTheLastSavedFile) {
    Prefs::SetInt("settings_sound_volume_step", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("settings_sound_volume_step", 2);
    // Pending output is flushed so that the child doesn't inherit a copy of it.
    fflush(nullptr);
    // The child gets its own copy of the unsaved value 2 and sets the hook in its own memory, so
    // the parent's FileUtil stays unhooked.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process dies after the new bytes are written, before they are committed.
        FileUtil::SetBeforeCommitHookForTest([](const fs::path&) { ::_exit(3); });
        Prefs::Save();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 3 comes from the hook and shows that the save got as far as the commit; 0 would mean it ran
    // through.
    ASSERT_EQ(WEXITSTATUS(status), 3);
    // The parent still holds 2 in memory, so it must reload to see the 1 on disk.
    Prefs::UseFile(file_);
    EXPECT_EQ(Prefs::GetInt("settings_sound_volume_step"), 1);
    // The half-done temporary file is ignored and a later save works.
    Prefs::SetInt("settings_sound_volume_step", 3);
    EXPECT_TRUE(Prefs::Save());
    Prefs::UseFile(file_);
    EXPECT_EQ(Prefs::GetInt("settings_sound_volume_step"), 3);
}

TEST_F(PrefsTest, FailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(FileUtil::WriteFileAtomic(file_, "old"));
    fs::path blocker = dir_ / "blocker";
    ASSERT_TRUE(FileUtil::WriteFileAtomic(blocker, "a file, not a folder"));
    // blocker is a regular file, so a path beneath it can't be created, whatever rights the test
    // runs with.
    auto written = FileUtil::WriteFileAtomic(blocker / "child.json", "new");
    ASSERT_FALSE(written.Ok());
    EXPECT_FALSE(written.GetError().Text().empty());
    EXPECT_EQ(FileUtil::ReadFile(file_), "old");
}

TEST(PathsTest, CommandLineOverridesAndDefaults) {
    Paths::Reset();
    fs::path base = fs::temp_directory_path() / ("paths-test-" + std::to_string(::getpid()));
    std::string contentArg = "--content-dir=" + (base / "c").string();
    std::string dataDir = (base / "data").string();
    // Covers both spellings, a separate value and one after an equals sign, followed by an unknown
    // option.
    const char* args[] = {"app", "--data-dir", dataDir.c_str(), contentArg.c_str(), "--other"};
    Paths::ParseCommandLine(5, args);
    EXPECT_EQ(Paths::PersistentDataPath(), base / "data");
    EXPECT_TRUE(fs::is_directory(base / "data"));
    EXPECT_EQ(Paths::ContentPath(), base / "c");
    Paths::Reset();
    ::setenv("POOL_DATA_DIR", (base / "env").c_str(), 1);
    EXPECT_EQ(Paths::PersistentDataPath(), base / "env");
    ::unsetenv("POOL_DATA_DIR");
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    // No Reset comes between the two environment checks, so the folder must be worked out again at
    // each call. pool-client is appended below XDG_DATA_HOME, but not to POOL_DATA_DIR.
    EXPECT_EQ(Paths::PersistentDataPath(), base / "xdg" / "pool-client");
    EXPECT_EQ(Paths::ContentPath().filename(), "content");
    Paths::Reset();
    fs::remove_all(base);
}
