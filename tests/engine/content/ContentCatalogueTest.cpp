/*
 * Tests the content catalogue against a small real folder on disk: finding entries by key and
 * type, sharing and releasing handles, immediate and deferred loads, and refusing keys or files
 * that lead out of the folder. The fixture writes pictures, texts and a catalogue.json, starts
 * capturing the log and opens the folder in the shared ContentCatalogue; the tests then query that
 * one instance and check results or logged warnings. Because the instance is shared by the whole
 * process, TearDown closes it before the next test. The path rules are also tested by themselves,
 * without a folder.
 */
#include "ContentFolder.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Parent folders are created first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed when the statement ends, before the catalogue reads
// it.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A content folder of its own for each test.
class ContentTest : public ::testing::Test {
protected:
    // The files must exist before Open reads them, and the log capture must start before Open so
    // that warnings about skipped entries are caught. A failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(SdlSystem::InitVideo());
        folder_ = std::make_unique<enginetest::ContentFolder>("pool_content_");
        root_ = folder_->Root();
        fs::create_directories(root_ / "sprites");
        // The picture is 8 by 4 pixels, red all over, then blue from x 4 to the right edge, so the
        // regions "red" and "blue" each cover one half.
        OffscreenRenderer r(8, 4);
        r.BeginFrame({1, 0, 0, 1});
        r.FillRect({4, 0, 4, 4}, {0, 0, 1, 1});
        ASSERT_TRUE(r.SavePng((root_ / "sprites" / "icons.png").string()));
        // "outside" starts at x 6 and is 4 wide, so it would end at 10 in a picture only 8 wide.
        Write(
            root_ / "sprites" / "icons.json",
            R"({"sprites": {"red": {"x": 0, "y": 0, "w": 4, "h": 4}, "blue": {"x": 4, "y": 0, "w": 4, "h": 4, "pivot": [0, 1]},
                  "outside": {"x": 6, "y": 0, "w": 4, "h": 4}}})");
        // BotAimProfiles has no entry in the catalogue below, so it can only be found by its file
        // name.
        Write(root_ / "text" / "BotAimProfiles.json", R"({"profiles": []})");
        Write(root_ / "text" / "sample.json", R"({"match": 1})");
        Write(root_ / "data" / "network.json", R"({"baseUrl": "http://127.0.0.1/"})");
        Write(root_ / "pages" / "OkPopup.json",
              R"({"name": "OkPopup", "components": [{"type": "RectTransform"}], "children": [{"name": "Title"}]})");
        // Sits directly in the root, one level above the text folder, which is where "../outside"
        // leads when taken from text.
        Write(root_ / "outside.txt", "secret");
        // Three entries must fail, each for its own reason: "escape" has a good key but a file
        // outside the folder, "../up" has an existing file but a bad key, and "gone" is well
        // formed but its file does not exist. "splash" and "icons" share one picture, which the
        // test of shared decoding relies on.
        Write(root_ / "catalogue.json", R"({"entries": {
            "splash": {"type": "sprite", "file": "sprites/icons.png", "pivot": [0.5, 0], "pixelsPerUnit": 50},
            "icons": {"type": "atlas", "file": "sprites/icons.png", "regions": "sprites/icons.json"},
            "samplematchresponse": {"type": "text", "file": "text/sample.json"},
            "NetworkConfig": {"type": "data", "file": "data/network.json"},
            "OkPopup": {"type": "template", "file": "pages/OkPopup.json"},
            "Avatars/3": {"type": "sprite", "file": "sprites/icons.png"},
            "escape": {"type": "text", "file": "../outside.txt"},
            "../up": {"type": "text", "file": "text/sample.json"},
            "gone": {"type": "text", "file": "text/none.json"}
        }})");
        log_ = std::make_unique<LogCapture>();
        ASSERT_TRUE(cat().Open(root_));
    }
    // The catalogue is closed while its files still exist and the log is still captured; the
    // folder is deleted last.
    void TearDown() override {
        cat().Close();
        log_.reset();
        folder_.reset();
    }
    static ContentCatalogue& cat() { return ContentCatalogue::Shared(); }
    // Either level counts, so the tests fix the wording of a message but not its severity. Needs
    // log_, which exists only between SetUp and TearDown.
    bool Warned(const std::string& part) const {
        return log_->Contains(LogLevel::Warning, part) || log_->Contains(LogLevel::Error, part);
    }
    std::unique_ptr<enginetest::ContentFolder> folder_;
    fs::path root_;
    std::unique_ptr<LogCapture> log_;
};

} // namespace

TEST_F(ContentTest, LoadsEachTypeByKey) {
    auto sprite = cat().Load("splash", AssetType::Sprite);
    ASSERT_TRUE(sprite->Succeeded());
    ASSERT_TRUE(sprite->Result<Sprite>());
    // The entry names no region, so the sprite is the whole picture, 8 pixels wide.
    EXPECT_EQ(sprite->Result<Sprite>()->PixelSize().x, 8);
    EXPECT_FLOAT_EQ(sprite->Result<Sprite>()->Pivot().y, 0);
    EXPECT_FLOAT_EQ(sprite->Result<Sprite>()->PixelsPerUnit(), 50);
    // Reading a result as another type gives an empty pointer.
    EXPECT_FALSE(sprite->Result<SpriteAtlas>());

    auto atlas = cat().Load("icons");
    ASSERT_TRUE(atlas->Result<SpriteAtlas>());
    EXPECT_EQ(atlas->Result<SpriteAtlas>()->Count(), 2u); // "outside" leaves the picture and is dropped
    ASSERT_TRUE(atlas->Result<SpriteAtlas>()->GetSprite("blue"));
    EXPECT_FLOAT_EQ(atlas->Result<SpriteAtlas>()->GetSprite("blue")->Region().x, 4);

    EXPECT_EQ(cat().Load("samplematchresponse")->Result<TextAsset>()->text, R"({"match": 1})");
    EXPECT_EQ((*cat().Load("NetworkConfig")->Result<nlohmann::json>())["baseUrl"], "http://127.0.0.1/");
    auto page = cat().Load("OkPopup", AssetType::Template);
    ASSERT_TRUE(page->Result<Template>());
    EXPECT_EQ(page->Result<Template>()->Root().children.at(0).name, "Title");
    // The slash belongs to the key and is not a path: this entry's file is sprites/icons.png.
    EXPECT_TRUE(cat().Load("Avatars/3", AssetType::Sprite)->Succeeded());
    // A sprite's picture can be asked for as a texture.
    EXPECT_TRUE(cat().Load("splash", AssetType::Texture)->Result<Texture>());
}

// The skin is one file behind a sprite and a texture address: decoded once while either holds it, again after
// both let go.
TEST_F(ContentTest, OneFileBehindSeveralAddressesIsDecodedOnce) {
    auto sprite = cat().Load("splash", AssetType::Sprite);
    auto texture = cat().Load("splash", AssetType::Texture);
    auto atlas = cat().Load("icons");
    ASSERT_TRUE(sprite->Result<Sprite>() && texture->Result<Texture>() && atlas->Result<SpriteAtlas>());
    // A raw pointer adds no owner, so it cannot keep the texture alive and spoil the expiry check
    // below.
    const Texture* picture = texture->Result<Texture>().get();
    EXPECT_EQ(sprite->Result<Sprite>()->GetTexture().get(), picture);
    EXPECT_EQ(atlas->Result<SpriteAtlas>()->GetSprite("red")->GetTexture().get(), picture);

    // The weak pointer watches the texture without holding it. The results read above were
    // temporaries, so after three releases nothing in the test owns the picture, although the
    // handle variables still exist.
    std::weak_ptr<Texture> kept = texture->Result<Texture>();
    sprite->Release();
    texture->Release();
    atlas->Release();
    EXPECT_TRUE(kept.expired());
    EXPECT_TRUE(cat().Load("splash", AssetType::Texture)->Result<Texture>());
}

// The list follows the keys and keeps repeats: "splash" and "icons" both stand for icons.png, so
// it appears twice. The text, the template and the unknown key add nothing.
TEST_F(ContentTest, PictureFilesListThePicturesAmongTheKeys) {
    const std::string icons = (root_ / "sprites" / "icons.png").string();
    EXPECT_EQ(cat().PictureFiles({"splash", "samplematchresponse", "icons", "missing", "OkPopup"}),
              (std::vector<std::string>{icons, icons}));
}

// Instanced templates are looked up by key in the catalogue, through as many levels as there are; templates that
// instance each other fail to load and say so.
TEST_F(ContentTest, TemplatesInstanceOthersByKeyAndALoopIsRefused) {
    // Page holds Panel and Panel holds Badge, which makes two levels. Ping and Pong name each
    // other, so expanding either would never end.
    Write(root_ / "pages" / "Page.json", R"({"name": "Page", "children": [{"template": "Panel"}]})");
    Write(root_ / "pages" / "Panel.json", R"({"name": "Panel", "children": [{"template": "Badge"}]})");
    Write(root_ / "pages" / "Badge.json", R"({"name": "Badge", "components": [{"type": "Image"}]})");
    Write(root_ / "pages" / "Ping.json", R"({"name": "Ping", "children": [{"template": "Pong"}]})");
    Write(root_ / "pages" / "Pong.json", R"({"name": "Pong", "children": [{"template": "Ping"}]})");
    // This overwrites the catalogue from SetUp, so the folder must be opened again for the new
    // entries to count.
    Write(root_ / "catalogue.json", R"({"entries": {
        "Page": {"type": "template", "file": "pages/Page.json"},
        "Panel": {"type": "template", "file": "pages/Panel.json"},
        "Badge": {"type": "template", "file": "pages/Badge.json"},
        "Ping": {"type": "template", "file": "pages/Ping.json"},
        "Pong": {"type": "template", "file": "pages/Pong.json"}
    }})");
    ASSERT_TRUE(cat().Open(root_));
    auto page = cat().Load("Page", AssetType::Template);
    ASSERT_TRUE(page->Result<Template>());
    EXPECT_EQ(page->Result<Template>()->Root().children.at(0).children.at(0).name, "Badge");
    EXPECT_FALSE(cat().Load("Ping", AssetType::Template)->Succeeded());
    // The message gives the whole chain and ends with the file it began with, so the loop can be
    // read from the log.
    EXPECT_TRUE(Warned("templates instance each other: pages/Ping.json -> pages/Pong.json -> pages/Ping.json"));
}

TEST_F(ContentTest, AsynchronousLoadsCompleteOnALaterFrame) {
    // The load waits for Update, so the handle is still pending here even though the file is small
    // and local.
    auto h = cat().LoadAsync("samplematchresponse");
    EXPECT_FALSE(h->IsDone());
    EXPECT_FLOAT_EQ(h->PercentComplete(), 0);
    bool called = false;
    h->OnCompleted([&](ContentHandle& done) { called = done.Succeeded(); });
    cat().Update();
    EXPECT_TRUE(h->IsDone());
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(h->PercentComplete(), 1);
    // A listener added after completion is called inside OnCompleted itself and needs no further
    // Update.
    bool late = false;
    h->OnCompleted([&](ContentHandle&) { late = true; });
    EXPECT_TRUE(late);
}

// Both calls get the same handle and each adds a reference, so two loads need two releases. The
// first leaves the atlas in place; the second makes the handle invalid, empties its result and
// takes it out of the cache.
TEST_F(ContentTest, OneCachedHandlePerAddressUntilTheLastRelease) {
    auto a = cat().LoadAsync("icons");
    auto b = cat().LoadAsync("icons");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->ReferenceCount(), 2);
    cat().Update();
    // This copy keeps the atlas object alive past the last release, so the checks below show the
    // handle giving up its result, not the object being destroyed.
    auto atlas = a->Result<SpriteAtlas>();
    ASSERT_TRUE(atlas);
    a->Release();
    EXPECT_TRUE(b->IsValid());
    EXPECT_EQ(b->Result<SpriteAtlas>(), atlas);
    b->Release();
    EXPECT_FALSE(b->IsValid());
    EXPECT_FALSE(b->Result<SpriteAtlas>());
    EXPECT_EQ(cat().CachedHandles(), 0u);
    b->Release(); // one release too many changes nothing
    auto again = cat().Load("icons");
    // a and b still own the old handle object, so its address cannot have been reused and a
    // different pointer proves a new handle.
    EXPECT_NE(again.get(), a.get());
    EXPECT_TRUE(again->Succeeded());
}

TEST_F(ContentTest, MissingKeyIsAWarningAndNoResult) {
    EXPECT_FALSE(cat().KeyExists("NoSuchPage"));
    // A missing key is settled at once: even the asynchronous call returns a finished handle, with
    // no Update in between.
    auto h = cat().LoadAsync("NoSuchPage", AssetType::Template);
    EXPECT_TRUE(h->IsDone());
    EXPECT_FALSE(h->Succeeded());
    EXPECT_FALSE(h->Result<Template>());
    EXPECT_TRUE(Warned("[Content] Key not found: NoSuchPage"));
    // The entry's type decides: a text is not found as a sprite.
    EXPECT_FALSE(cat().KeyExists("samplematchresponse", AssetType::Sprite));
    EXPECT_FALSE(cat().Load("samplematchresponse", AssetType::Sprite)->Succeeded());
    // A listed file that is not there fails the load and does not stay cached.
    EXPECT_FALSE(cat().Load("gone")->Succeeded());
    // Covers all the failures above: the unknown key, the wrong type and the absent file leave no
    // handle behind.
    EXPECT_EQ(cat().CachedHandles(), 0u);
}

TEST_F(ContentTest, KeysAndFilesThatLeaveTheFolderAreRejected) {
    // Parent steps, a leading slash, a backslash, an empty key, and an empty part in the middle or
    // at the end. "../up" is listed in the catalogue, so being listed does not make a key usable.
    for (const char* key : {"../up", "../outside", "a/../b", "/etc/passwd", "a\\b", "", "a//b", "x/"}) {
        EXPECT_FALSE(cat().KeyExists(key)) << key;
        EXPECT_FALSE(cat().Load(key)->Succeeded()) << key;
    }
    EXPECT_TRUE(Warned("[Content] Rejected key: ../up"));
    EXPECT_FALSE(cat().KeyExists("escape")); // its file was "../outside.txt": skipped when read
    EXPECT_TRUE(Warned("[Content] Catalogue entry skipped: escape"));
    // LoadText can also find a file by name, without an entry, so that way is checked separately.
    // A refusal comes back as an empty string.
    EXPECT_EQ(cat().LoadText("../outside"), "");
    EXPECT_EQ(cat().LoadText("text/../../outside"), "");
}

// The link's own path looks ordinary, so checking its spelling is not enough; where it leads has
// to be checked too. sample.json in the same folder still resolves, so it is the link that is
// refused and not the folder.
TEST_F(ContentTest, SymbolicLinkOutOfTheFolderIsNotFollowed) {
    // The suffix is added to the root's own name, which makes this a neighbour of the root and not
    // a file in it. The fixture does not delete it, hence the remove at the end.
    const fs::path outside = root_.string() + "_outside.txt";
    Write(outside, "secret");
    fs::create_symlink(outside, root_ / "text" / "linked.json");
    EXPECT_EQ(cat().LoadText("linked"), "");
    EXPECT_FALSE(ContentPaths::Resolve(root_, "text/linked.json"));
    EXPECT_TRUE(ContentPaths::Resolve(root_, "text/sample.json"));
    fs::remove(outside);
}

TEST_F(ContentTest, TextResourcesByCatalogueKeyOrByName) {
    // This key differs from its file name, sample.json, so it is found through the catalogue;
    // BotAimProfiles is found as a file, named without its extension.
    EXPECT_EQ(cat().LoadText("samplematchresponse"), R"({"match": 1})");
    EXPECT_EQ(cat().LoadText("BotAimProfiles"), R"({"profiles": []})");
    EXPECT_EQ(cat().LoadText("NoSuchPack"), "");
    EXPECT_TRUE(Warned("[Content] Text resource not found: NoSuchPack"));
}

TEST(ContentPathsTest, SafeNamesKeysAndPaths) {
    EXPECT_TRUE(ContentPaths::IsSafeName("INVENTORY_CUE_009"));
    EXPECT_TRUE(ContentPaths::IsSafeName("sentences.pack-1"));
    // A name is a single path part, so a slash is refused here though keys may have one. Two dots
    // are refused even inside a name, as in "a..b", and so is a letter outside ASCII.
    for (const char* bad : {"", ".", "..", "a..b", "a/b", "a b", "ä", "a\\b", "a:b"}) {
        EXPECT_FALSE(ContentPaths::IsSafeName(bad)) << bad;
    }
    EXPECT_TRUE(ContentPaths::IsSafeKey("Avatars/12"));
    EXPECT_FALSE(ContentPaths::IsSafeKey("Avatars/../12"));
    EXPECT_TRUE(ContentPaths::IsSafeRelativePath("pages/OkPopup.json"));
    EXPECT_FALSE(ContentPaths::IsSafeRelativePath("/pages/OkPopup.json"));
}

// Opens a second catalogue in place of the fixture's. The text files it lists are not created,
// since only keys and guids are asked for and nothing is loaded.
TEST_F(ContentTest, IdentitiesNameOneEntryEach) {
    Write(root_ / "ids" / "catalogue.json", R"({"entries": {
        "a": {"type": "text", "file": "a.txt", "guid": "0f1e2d3c"},
        "b": {"type": "text", "file": "b.txt", "guid": "0f1e2d3c"},
        "c": {"type": "text", "file": "c.txt", "guid": "../c"}
    }})");
    ASSERT_TRUE(cat().Open(root_ / "ids"));
    ASSERT_TRUE(cat().KeyForGuid("0f1e2d3c"));
    // "a" and "b" carry the same guid; the earlier entry keeps it.
    EXPECT_EQ(*cat().KeyForGuid("0f1e2d3c"), "a");
    EXPECT_FALSE(cat().KeyExists("b")); // a repeated identity is refused
    // The guid of "c" is unique but malformed, and that drops the whole entry, so neither its key
    // nor its guid finds it.
    EXPECT_FALSE(cat().KeyExists("c"));
    EXPECT_FALSE(cat().KeyForGuid("../c"));
    EXPECT_TRUE(Warned("(bad or repeated guid): b"));
}
