/*
 * Tests a cache that keeps each entry as compact JSON in a file named after its key, in a folder
 * given by the caller. One test follows an entry from saving to deletion; the other feeds in
 * broken JSON and a name that points out of the folder.
 */
#include "foundation/io/CacheRW.h"

#include "../StorageTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace foundation {
namespace {

using Scores = std::map<std::string, int>;

class CacheRWTest : public testing::StorageTest {
protected:
    std::string Folder() const { return (data.Path() / "cache").string() + "/"; }
};

TEST_F(CacheRWTest, SavesLoadsAndDeletesEntries) {
    EXPECT_FALSE(CacheRW::DirectoryExists(Folder()));
    CacheRW::CreateDirectory(Folder());
    EXPECT_TRUE(CacheRW::DirectoryExists(Folder()));
    EXPECT_EQ(CacheRW::LoadJson<Scores>("scores", Folder()), std::nullopt);

    CacheRW::SaveJson("scores", Scores{{"a", 1}}, Folder());
    EXPECT_TRUE(CacheRW::FileExist("scores", Folder()));
    EXPECT_EQ(ReadFile(data.Path() / "cache" / "scores.json"), "{\"a\":1}");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Save cache {\"a\":1}"});
    EXPECT_EQ(CacheRW::LoadJson<Scores>("scores", Folder()), (Scores{{"a", 1}}));

    CacheRW::DeleteFile("scores", Folder());
    EXPECT_FALSE(CacheRW::FileExist("scores", Folder()));
    // Deleting an entry that is already gone must pass quietly.
    CacheRW::DeleteFile("scores", Folder());
}

TEST_F(CacheRWTest, BadEntriesAndNamesAreHandled) {
    CacheRW::CreateDirectory(Folder());
    std::ofstream(data.Path() / "cache" / "broken.json") << "{\"a\": ";
    // A file cut off in mid-value reads as no entry and costs one warning, rather than an
    // exception.
    EXPECT_EQ(CacheRW::LoadJson<Scores>("broken", Folder()), std::nullopt);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].first, engine::LogLevel::Warning);

    log.Clear();
    // Folder() is the cache directory below data.Path(), so an unchecked "../escape" would end up
    // as escape.json next to it. Saving and FileExist each log one line.
    CacheRW::SaveJson("../escape", 1, Folder());
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "escape.json"));
    EXPECT_FALSE(CacheRW::FileExist("../escape", Folder()));
    EXPECT_EQ(Lines().size(), 2u);
}

} // namespace
} // namespace foundation
