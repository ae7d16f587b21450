/*
 * Tests a store that keeps one file per key in a data folder, plus read-only resources looked up
 * by name. Saves go through a temporary file that is renamed over the old one, and the tests probe
 * that with leftovers, a killed writer and a hook called before each commit. On top of the raw
 * text lie typed JSON reads and writes, where a file that does not parse is moved aside so that
 * its key reads as absent. Logged lines are checked closely, since they separate an ordinary
 * absence from a real problem.
 */
#include "foundation/io/IO.h"

#include "foundation/io/DBExtensions.h"
#include "foundation/io/IOExtensions.h"

#include "engine/core/FileUtil.h"

#include "../StorageTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace com::kavo::io {
namespace {

namespace fs = std::filesystem;
using Level = engine::LogLevel;

class IOTest : public foundation::testing::StorageTest {
protected:
    // The temporary files of crash-safe writes to a key.
    std::vector<fs::path> TemporaryFiles(const std::string& key) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(IO::DataFolder())) {
            // Matches by prefix, because the temporary name continues after ".tmp", as in
            // "appstate.tmp-1-0".
            if (entry.path().filename().string().rfind(key + ".tmp", 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

TEST_F(IOTest, SaveCreatesReplacesAndDeletes) {
    EXPECT_FALSE(IO::IsDBCreated("appstate"));
    IO::SaveText("{\n  \"a\": 1\n}", "appstate");
    EXPECT_TRUE(IO::IsDBCreated("appstate"));
    // Shorter than the text it replaces: reading back exactly "null" shows that nothing of the old
    // content remains behind it.
    IO::SaveText("null", "appstate");
    std::string text;
    IO::Load(text, "appstate");
    EXPECT_EQ(text, "null");
    EXPECT_EQ(IO::ReadInternal("appstate"), "null");
    IO::Delete("appstate");
    EXPECT_FALSE(IO::IsDBCreated("appstate"));
    // A second Delete finds no file and must neither throw nor log.
    IO::Delete("appstate");
    EXPECT_TRUE(Lines().empty());
    // Only the file itself is left in the folder: no temporary file stays behind.
    IO::SaveText("1", "user_stats");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(IO::DataFolder())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"user_stats"});
}

TEST_F(IOTest, MissingFileOrResourceLoadsEmptyWithOneErrorLine) {
    // Starts non-empty to show that a failed Load clears the target instead of leaving old text in
    // it.
    std::string text = "stale";
    IO::Load(text, "user_profile");
    EXPECT_EQ(text, "");
    IO::LoadFromResources(text, "nosuchpack");
    EXPECT_EQ(text, "");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], std::make_pair(Level::Error, std::string("No stored data with dbname user_profile")));
    EXPECT_EQ(Lines()[1], std::make_pair(Level::Error, std::string("No stored data with dbname nosuchpack")));
    // ReadInternal reports a missing file by throwing, whereas Load logs an error and yields empty
    // text.
    EXPECT_THROW(IO::ReadInternal("user_profile"), fs::filesystem_error);
}

TEST_F(IOTest, ResourcesAreReadByNameFromTheirFolder) {
    ShipResource("samplematchresponse", "{\"id\": 1}");
    EXPECT_TRUE(IO::HasResourcesDB("samplematchresponse"));
    EXPECT_FALSE(IO::IsDBCreated("samplematchresponse")) << "resources are not data files";
    std::string text;
    IO::LoadFromResources(text, "samplematchresponse");
    EXPECT_EQ(text, "{\"id\": 1}");
}

TEST_F(IOTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // A file outside the data folder that an unchecked name would reach.
    std::ofstream(data.Path() / "outside") << "secret";
    std::ofstream(content.Path() / "outside.json") << "secret";
    // Covers separators of both kinds, dot names, a leading dot, the empty name and ".." inside a
    // word.
    for (const char* name : {"/samplematchresponse", "../outside", "a/b", "..", ".", ".hidden", "", "a\\b", "x..y"}) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_FALSE(IO::IsSafeName(name));
        EXPECT_FALSE(IO::IsDBCreated(name));
        EXPECT_FALSE(IO::HasResourcesDB(name));
        std::string text;
        IO::Load(text, name);
        EXPECT_EQ(text, "");
        // Saving is the one call here that throws for a refused name; the others answer false,
        // give empty text or just log.
        EXPECT_THROW(IO::SaveText("x", name), std::invalid_argument);
        IO::Delete(name);
        EXPECT_FALSE(Lines().empty());
    }
    // The explicit length keeps the zero byte and the x after it. Built from the literal alone,
    // the string would end at "ok", an acceptable name.
    std::string name("ok\0x", 4);
    EXPECT_FALSE(IO::IsSafeName(name));
    // None of the saves and deletes above may have touched the file one level up.
    EXPECT_EQ(ReadFile(data.Path() / "outside"), "secret");
    for (const char* good : {"appstate", "user_last_played_table", "pack-01.fa", "BotAimProfiles"}) {
        EXPECT_TRUE(IO::IsSafeName(good)) << good;
    }
}

TEST_F(IOTest, MoveAsideKeepsTheBadFileAndTheKeyReadsAsAbsent) {
    IO::SaveText("{ torn", "appstate");
    IO::MoveAside("appstate", "unexpected end");
    EXPECT_FALSE(IO::IsDBCreated("appstate"));
    // The bad text is kept under a dot name, the kind that is refused as a key, so it does not
    // show up as stored data.
    EXPECT_EQ(ReadFile(IO::DataFolder() / ".appstate.corrupt"), "{ torn");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].first, Level::Warning);
    EXPECT_NE(Lines()[0].second.find("'appstate'"), std::string::npos);
}

TEST_F(IOTest, AStaleTemporaryFileFromACrashDoesNotChangeWhatIsRead) {
    IO::SaveText("old", "appstate");
    // What a crash in the middle of the next write leaves: part of the new text in the temporary file.
    std::ofstream(IO::DataFolder() / "appstate.tmp-1-0") << "{\"half";
    EXPECT_EQ(IO::ReadInternal("appstate"), "old");
    // The leftover must not get in the way of the next save either.
    IO::SaveText("new", "appstate");
    EXPECT_EQ(IO::ReadInternal("appstate"), "new");
}

TEST_F(IOTest, AWriterKilledMidWriteLeavesThePreviousFileWhole) {
    const std::string oldText = "{\n  \"value\": \"previous\"\n}";
    IO::SaveText(oldText, "user_profile");
    // 64 << 20 is 67108864 bytes, large enough that the write takes a while and the parent has a
    // chance to interrupt it.
    const std::string newText(64 << 20, 'x');

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IO::SaveText(newText, "user_profile");
        // _exit ends the child without running exit handlers or flushing the test framework's
        // buffers a second time.
        _exit(0);
    }
    // Kill the writer as soon as its temporary file has some of the new text.
    std::error_code ec;
    // Gives up after 20000 waits of at least 100 microseconds, about two seconds or more, so a
    // stuck child cannot hang the test.
    for (int i = 0; i < 20000; ++i) {
        const auto temps = TemporaryFiles("user_profile");
        // The file can be renamed away between listing and measuring. With ec, file_size then does
        // not throw but returns the largest value, which ends the loop too.
        if (!temps.empty() && fs::file_size(temps[0], ec) > 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child before the file is read, so nobody is writing any more. If it had already
    // finished, the kill has no effect.
    waitpid(child, &status, 0);

    const std::string after = IO::ReadInternal("user_profile");
    // Timing decides which text is found, so both are accepted; a mixture or a partial text is
    // not.
    EXPECT_TRUE(after == oldText || after == newText) << "a torn file of " << after.size() << " bytes";
    // A temporary file still in the folder means the rename did not happen.
    const bool killedMidWrite = !TemporaryFiles("user_profile").empty();
    RecordProperty("killedMidWrite", killedMidWrite ? "yes" : "no");
    if (killedMidWrite) {
        EXPECT_EQ(after, oldText) << "killed before the rename, so the old file stays";
    }
    IO::SaveText("{}", "user_profile");
    EXPECT_EQ(IO::ReadInternal("user_profile"), "{}");
}

struct Stored {
    std::string name;
    int level = 0;
    std::optional<std::vector<std::string>> tags;
    // The fields are written in the order given here, which the exact text comparison below
    // depends on.
    POOL_JSON_FIELDS(name, level, tags)
};

TEST_F(IOTest, AnUnchangedRecordIsNotWrittenAgain) {
    int writes = 0;
    // The hook counts real writes. It refers to the local counter, so it is removed again before
    // the test ends.
    engine::FileUtil::SetBeforeCommitHookForTest([&writes](const fs::path&) { ++writes; });
    IO::SaveText("{\"v\":1}", "version_settings");
    IO::SaveText("{\"v\":1}", "version_settings");
    EXPECT_EQ(writes, 1);
    // Same length, other bytes; then longer; then the same again.
    IO::SaveText("{\"v\":2}", "version_settings");
    IO::SaveText("{\"v\":20}", "version_settings");
    IO::SaveText("{\"v\":20}", "version_settings");
    engine::FileUtil::SetBeforeCommitHookForTest(nullptr);
    // The first save, the change to 2 and the change to 20 make three; both repeats are skipped.
    // The change to 2 keeps the length at 7 bytes, so comparing sizes alone would miss it.
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(IO::ReadInternal("version_settings"), "{\"v\":20}");
}

TEST_F(IOTest, SavesIndentedJsonAndReadsItBackAsItsType) {
    IO::Save(Stored{"علی", 3, std::vector<std::string>{"a"}}, "user_profile");
    EXPECT_EQ(IO::ReadInternal("user_profile"),
              "{\n  \"name\": \"علی\",\n  \"level\": 3,\n  \"tags\": [\n    \"a\"\n  ]\n}");
    const auto back = IO::ReadStored<Stored>("user_profile");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, "علی");
    EXPECT_EQ(back->level, 3);
    EXPECT_EQ(back->tags, std::vector<std::string>{"a"});

    IO::Save(std::optional<Stored>{}, "user_profile");
    EXPECT_EQ(IO::ReadInternal("user_profile"), "null");
    EXPECT_FALSE(IO::ReadStored<Stored>("user_profile").has_value());
    IO::SaveText("", "user_profile");
    EXPECT_FALSE(IO::ReadStored<Stored>("user_profile").has_value());
    EXPECT_FALSE(IO::ReadStored<Stored>("user_stats").has_value());
    EXPECT_TRUE(Lines().empty()) << "missing, null and empty files are nothing stored, not errors";
}

TEST_F(IOTest, AFileThatDoesNotReadAsItsTypeIsSetAsideAndReadsAsNothing) {
    // A field of the wrong type, a text cut short, an array instead of an object, and bytes that
    // are not valid UTF-8.
    for (const char* bad : {"{\"name\": 5}", "{ \"name\": \"cut", "[1, 2]", "\xff\xfe"}) {
        SCOPED_TRACE(bad);
        log.Clear();
        IO::SaveText(bad, "appstate");
        EXPECT_FALSE(IO::ReadStored<Stored>("appstate").has_value());
        EXPECT_FALSE(IO::IsDBCreated("appstate"));
        // Each round replaces the set-aside file of the previous one, so only the latest bad text
        // is kept.
        EXPECT_EQ(ReadFile(IO::DataFolder() / ".appstate.corrupt"), bad);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0].first, Level::Warning);
    }
}

TEST_F(IOTest, LoadsAStringKeyedMap) {
    IO::Save(std::map<std::string, int>{{"b", 2}, {"a", 1}}, "offer_frequency_store");
    std::optional<std::map<std::string, pool::json::Json>> map;
    IO::Load(map, "offer_frequency_store");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->size(), 2u);
    EXPECT_EQ(map->at("b"), 2);
    // The optional still holds the map from before; loading a missing key must reset it.
    IO::Load(map, "missing_key");
    EXPECT_FALSE(map.has_value());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].second, "No stored data with dbname missing_key");
}

TEST(IOExtensionsTest, CheckAndCorrectDBPathPrefixesASlash) {
    EXPECT_EQ(IOExtensions::CheckAndCorrectDBPath("appstate"), "/appstate");
    // A slash that is already there is not doubled.
    EXPECT_EQ(IOExtensions::CheckAndCorrectDBPath("/appstate"), "/appstate");
    EXPECT_EQ(foundation::DBExtensions::CheckAndCorrectDBPath("appstate"), "/appstate");
    EXPECT_EQ(IOExtensions::CheckAndCorrectDBPath(""), "/");
}

} // namespace
} // namespace com::kavo::io
