// The launch decodes named pictures ahead; a key renamed in the catalogue would quietly stop that.
#include "app/appmanager/AppRoot.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/render/PicturePrefetch.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(LaunchPictures, EveryPictureDecodedAheadIsAShippedFileAndTheTableLoadsFromThem) {
    engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
    // The catalogue is shared by the whole process, so content left open by an earlier test is
    // dropped before the shipped content is opened.
    catalogue.Close();
    ASSERT_TRUE(catalogue.Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
    const auto ahead = app::AppRoot::PicturesToDecodeAhead();
    // Stops the test here on a wrong count, because the lines below index batches 0 and 1
    // directly.
    ASSERT_EQ(ahead.size(), 2u);
    EXPECT_EQ(ahead[0].size(), 2u); // the splash's
    EXPECT_EQ(ahead[1].size(), 6u); // the table's
    EXPECT_EQ(app::AppRoot::LobbyPictures().size(), 3u);
    for (const auto& batch : ahead) {
        for (const std::string& file : batch) {
            EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        }
    }
    {
        engine::PicturePrefetch decoding(ahead);
        const auto table = app::AppRoot::LoadTablePictures();
        ASSERT_EQ(table.size(), 6u);
        for (const auto& handle : table) {
            EXPECT_TRUE(handle->Succeeded()) << handle->Key();
        }
        // Checked while the prefetch is still alive: a picture still ready after the table has
        // loaded was not taken by the loader, which must then have decoded the file itself.
        for (const std::string& file : ahead[1]) {
            EXPECT_FALSE(engine::PicturePrefetch::Ready(file)) << file << " was decoded twice";
        }
    }
    catalogue.Close();
}
