/*
 * Checks how pictures decoded ahead on other threads reach the loads that want them. Each test
 * writes small PNGs into its own folder, hands their paths to a PicturePrefetch in batches, and
 * looks at the outcome through static calls keyed by path or through Texture::LoadFile. A decoded
 * picture can be taken once, and goes away with the PicturePrefetch object if nobody takes it, so
 * that object has to stay in scope while its pictures are wanted.
 */
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PicturePrefetch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PicturePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pool_prefetch_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring old pictures into the
        // test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A 4 x 2 picture of one colour.
    std::string Picture(const std::string& name, gfx::Rgba colour) const {
        OffscreenRenderer r(4, 2);
        r.BeginFrame(colour);
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(r.SavePng(path));
        return path;
    }
    static void WaitUntilReady(const std::string& path) {
        // There is no time limit, so call this only for a file that exists and was handed to a
        // living prefetch.
        while (!PicturePrefetch::Ready(path)) {
            std::this_thread::yield();
        }
    }

    fs::path dir_;
};

} // namespace

TEST_F(PicturePrefetchTest, LoadFileTakesThePictureDecodedAheadOnceThenDecodesTheFileAgain) {
    const std::string path = Picture("a.png", {1, 0, 0, 1});
    PicturePrefetch ahead({{path}});
    // Without this wait the decoding thread could read the file after it is rewritten below, and
    // the first load would be blue.
    WaitUntilReady(path);
    // The file changes after it was decoded ahead: the first load is the earlier picture, the next the new one.
    Picture("a.png", {0, 0, 1, 1});
    const TexturePtr first = Texture::LoadFile(path);
    const TexturePtr second = Texture::LoadFile(path);
    ASSERT_TRUE(first && second);
    // Red is the low byte and alpha the high one: the first value is opaque red, the second opaque
    // blue.
    EXPECT_EQ(first->PixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(second->PixelAt(0, 0), 0xFFFF0000u);
    EXPECT_FALSE(PicturePrefetch::Ready(path));
}

TEST_F(PicturePrefetchTest, MissingFilesAndFilesNeverAskedForGiveNothingToTake) {
    const std::string asked = (dir_ / "none.png").string();
    const std::string other = Picture("other.png", {0, 1, 0, 1});
    PicturePrefetch ahead({{asked}});
    // Nothing waits here, so the answer must be null whether or not a thread has reached the file
    // yet.
    EXPECT_EQ(PicturePrefetch::Take(asked), nullptr);
    EXPECT_EQ(Texture::LoadFile(asked), nullptr);
    // The file exists, but only a prefetched path has something to take; LoadFile still reads it
    // from disk.
    EXPECT_EQ(PicturePrefetch::Take(other), nullptr);
    ASSERT_NE(Texture::LoadFile(other), nullptr);
}

TEST_F(PicturePrefetchTest, WhatNobodyTookIsDroppedWithThePrefetch) {
    const std::string path = Picture("a.png", {1, 0, 0, 1});
    {
        // The inner block ends this object's life before the checks below.
        PicturePrefetch ahead({{path}});
        WaitUntilReady(path);
    }
    EXPECT_FALSE(PicturePrefetch::Ready(path));
    EXPECT_EQ(PicturePrefetch::Take(path), nullptr);
}

// Loads racing the decoding threads each get a whole picture, whether taken, waited for or decoded again.
TEST_F(PicturePrefetchTest, LoadsWhileBatchesDecodeGetWholePictures) {
    std::vector<std::vector<std::string>> batches(3);
    std::vector<std::string> all;
    for (int i = 0; i < 12; ++i) {
        // Blue rises by a sixteenth a file, so a picture handed out under the wrong path shows as
        // a wrong colour.
        all.push_back(Picture("p" + std::to_string(i) + ".png", {0, 0, static_cast<float>(i) / 16.f, 1}));
        // Twelve files over three batches make four each: batch 0 gets p0, p3, p6 and p9.
        batches[static_cast<size_t>(i) % batches.size()].push_back(all.back());
    }
    PicturePrefetch ahead(batches);
    ASSERT_NE(Texture::Decode(all[0])->PixelAt(3, 1), Texture::Decode(all[1])->PixelAt(3, 1));
    // Goes from 11 down to 0, starting at the ends of the batches; testing before the decrement
    // keeps the unsigned index from wrapping.
    for (size_t i = all.size(); i-- > 0;) {
        const TexturePtr t = Texture::LoadFile(all[i]);
        ASSERT_NE(t, nullptr) << all[i];
        EXPECT_EQ(t->Width(), 4);
        EXPECT_EQ(t->PixelAt(3, 1), Texture::Decode(all[i])->PixelAt(3, 1)) << all[i];
    }
}

// Waiting out the decoding ends for a picture decoded, one that cannot be, and one taken; never for one not asked.
TEST_F(PicturePrefetchTest, DecodingEndsForEveryFileAskedForWhetherItDecodedOrNot) {
    const std::string good = Picture("good.png", {1, 0, 0, 1});
    const std::string missing = (dir_ / "missing.png").string();
    EXPECT_FALSE(PicturePrefetch::Decoding(good));
    PicturePrefetch ahead({{missing, good}});
    // The missing file is waited for as well: if a failed decode did not end its decoding state,
    // this loop would hang.
    for (const std::string& path : {missing, good}) {
        while (PicturePrefetch::Decoding(path)) {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(PicturePrefetch::Ready(good));
    ASSERT_NE(PicturePrefetch::Take(good), nullptr);
    EXPECT_FALSE(PicturePrefetch::Decoding(good));
    EXPECT_EQ(PicturePrefetch::Take(missing), nullptr);
}
