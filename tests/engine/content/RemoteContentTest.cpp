/*
 * Tests downloading catalogue content from a server into a cache folder. Three folders take part:
 * the shipped one with the catalogue, the served one with the remote files, and the cache, which
 * starts empty. A download brings the files that a key and its dependencies still lack into the
 * cache, where later loads find them. Downloads advance as frames run, because a subscription to
 * the application's input poll calls the catalogue's Update, so the tests step frames while they
 * wait for the server.
 */
#include "ContentFolder.h"
#include "ContentServer.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Md5.h"
#include "engine/core/Settings.h"
#include "engine/platform/PlatformShell.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that the size and MD5 sum match the bytes the server sends. A file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A shipped catalogue that lists a pack and a large file as remote, the same files on a content server, and an
// empty cache.
class RemoteContentTest : public ::testing::Test {
protected:
    // The served files are made first because the shipped catalogue records their sizes and MD5
    // sums.
    void SetUp() override {
        ASSERT_TRUE(SdlSystem::InitVideo());
        shipped_ = std::make_unique<enginetest::ContentFolder>("pool_remote_shipped_");
        served_ = std::make_unique<enginetest::ContentFolder>("pool_remote_served_");
        cache_ = std::make_unique<enginetest::ContentFolder>("pool_remote_cache_");
        // Needed before SavePng, since no Write has created this folder yet.
        fs::create_directories(served_->Root() / "atlases");
        OffscreenRenderer r(32, 16);
        r.BeginFrame({0.9f, 0.3f, 0.2f, 1});
        ASSERT_TRUE(r.SavePng((served_->Root() / "atlases" / "avatar_pack_2.png").string()));
        served_->Write("atlases/avatar_pack_2.json",
                       R"({"sprites": {"INVENTORY_AVATAR_017": {"x": 0, "y": 0, "w": 16, "h": 16}}})");
        // 300 * 1024 is 307200 bytes, enough to see a transfer partly done. The letters run from a
        // to z over and over: byte 25 is 'z' and byte 26 is 'a' again.
        std::string big(300 * 1024, 'x');
        for (size_t i = 0; i < big.size(); ++i) {
            big[i] = static_cast<char>('a' + i % 26);
        }
        served_->Write("text/big.txt", big);
        served_->Write("text/missing_on_server.txt", "");
        // The server must not have this file although the catalogue lists it with a size of 10, so
        // asking for it gives HTTP 404.
        fs::remove(served_->Root() / "text/missing_on_server.txt");
        // Ten bytes, exactly the size the catalogue states, but the sum there is that of
        // "9876543210", so only the MD5 check can tell the difference.
        served_->Write("text/tampered.txt", "0123456789");

        const std::string png = Bytes(served_->Root() / "atlases/avatar_pack_2.png");
        const std::string regions = Bytes(served_->Root() / "atlases/avatar_pack_2.json");
        shipped_->Write("pages/Shop.json", R"({"name": "Shop"})");
        shipped_->Write("text/local.txt", "here");
        // The files under "remoteFiles" are not in the shipped folder. Shop itself is shipped but
        // depends on two remote entries and on itself, which makes a loop. The regions file has a
        // size but no sum, and "../escape.txt" is there to be skipped.
        shipped_->Write("catalogue.json", R"({"entries": {
            "avatar_pack_2": {"type": "atlas", "file": "atlases/avatar_pack_2.png", "regions": "atlases/avatar_pack_2.json"},
            "big": {"type": "text", "file": "text/big.txt"},
            "Shop": {"type": "template", "file": "pages/Shop.json", "dependencies": ["avatar_pack_2", "big", "Shop"]},
            "local": {"type": "text", "file": "text/local.txt"},
            "gone": {"type": "text", "file": "text/missing_on_server.txt"},
            "tampered": {"type": "text", "file": "text/tampered.txt"}
        }, "remoteFiles": {
            "atlases/avatar_pack_2.png": {"size": )" + std::to_string(png.size()) + R"(, "md5": ")" +
                                                    Md5::HexUpper(png) + R"("},
            "atlases/avatar_pack_2.json": {"size": )" + std::to_string(regions.size()) + R"(},
            "text/big.txt": {"size": )" + std::to_string(big.size()) + R"(, "md5": ")" + Md5::HexUpper(big) + R"("},
            "text/missing_on_server.txt": {"size": 10},
            "text/tampered.txt": {"size": 10, "md5": ")" + Md5::HexUpper("9876543210") + R"("},
            "../escape.txt": {"size": 3}
        }})");
        log_ = std::make_unique<LogCapture>();
        PlatformShell::Install(&platform_);
        ASSERT_TRUE(cat().Open(shipped_->Root()));
        cat().SetCacheFolder(cache_->Root());
        updates_ = app_.InputPoll.Subscribe([] { cat().Update(); });
    }
    // The catalogue and the installed platform outlive the fixture, so what SetUp or a test
    // changed in them is undone here. The platform must be uninstalled because platform_ is
    // destroyed with the fixture.
    void TearDown() override {
        app_.InputPoll.Unsubscribe(updates_);
        cat().Close();
        cat().SetRemoteBaseUrl("");
        cat().SetCacheFolder({});
        PlatformShell::Install(nullptr);
        log_.reset();
    }
    static ContentCatalogue& cat() { return ContentCatalogue::Shared(); }
    // Runs frames until the download ends (real time passes too: the server is a real process).
    bool Finish(const DownloadHandlePtr& h, std::vector<float>* seen = nullptr) {
        // Gives up after 1500 frames, which is at least 3 seconds at 2 ms of sleep each, and
        // returns false instead of hanging.
        for (int i = 0; i < 1500 && !h->IsDone(); ++i) {
            app_.Step(1.0 / 60);
            // Records only changes, so frames in which no bytes arrived do not lengthen the list.
            if (seen && (seen->empty() || seen->back() != h->PercentComplete())) {
                seen->push_back(h->PercentComplete());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return h->IsDone();
    }
    // Sorted because the directory iterator gives no fixed order, and written with forward
    // slashes, so tests can compare with a plain list. It lists every regular file, so a partial
    // download left behind would show up too.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(cache_->Root())) {
            if (e.is_regular_file()) {
                out.push_back(fs::relative(e.path(), cache_->Root()).generic_string());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Must stay above app_, which takes its address: members are built in this order and destroyed
    // in reverse.
    ManualClock clock_;
    Application app_{&clock_};
    FakePlatform platform_;
    std::unique_ptr<enginetest::ContentFolder> shipped_, served_, cache_;
    std::unique_ptr<LogCapture> log_;
    HandlerId updates_ = 0;
};

} // namespace

TEST_F(RemoteContentTest, DownloadSizeCountsWhatTheKeyAndItsDependenciesStillLack) {
    EXPECT_EQ(cat().DownloadSize("local"), 0);
    EXPECT_EQ(cat().DownloadSize("big"), 300 * 1024);
    const int64_t pack = *cat().DownloadSize("avatar_pack_2");
    EXPECT_GT(pack, 0);
    // The total is the pack plus 307200 bytes, so each dependency is counted once.
    EXPECT_EQ(cat().DownloadSize("Shop"), pack + 300 * 1024); // its own file is shipped; a loop in the list is harmless
    // An unknown key gives no size at all, which differs from 0, the answer for content that is
    // already here.
    EXPECT_EQ(cat().DownloadSize("NoSuchKey"), std::nullopt);
    EXPECT_EQ(cat().DownloadSize("../up"), std::nullopt);
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[Content] Remote file skipped: ../escape.txt"));
    // Not downloaded yet: the entry exists, but loading it fails.
    EXPECT_TRUE(cat().KeyExists("avatar_pack_2"));
    auto h = cat().Load("avatar_pack_2");
    EXPECT_FALSE(h->Succeeded());
    EXPECT_EQ(h->Error(), "remote content not downloaded");
}

TEST_F(RemoteContentTest, DependenciesDownloadWithProgressIntoTheCacheAndThenLoadAsIfShipped) {
    pool::testing::ContentServer server(served_->Root(), 10);
    cat().SetRemoteBaseUrl(server.BaseUrl());
    auto h = cat().DownloadDependenciesAsync("Shop");
    EXPECT_FALSE(h->IsDone());
    // The total is known before any frame has run, as it comes from the sizes in the catalogue.
    EXPECT_EQ(h->TotalBytes(), *cat().DownloadSize("Shop"));
    std::vector<float> seen;
    ASSERT_TRUE(Finish(h, &seen));
    ASSERT_TRUE(h->Succeeded()) << h->Error();
    EXPECT_FLOAT_EQ(h->PercentComplete(), 1);
    EXPECT_EQ(h->DownloadedBytes(), h->TotalBytes());
    EXPECT_GE(seen.size(), 5u) << "progress in steps while the bytes arrive";
    // Finish records only changed values, so a failure here would mean that progress went
    // backwards.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]);
    }
    const auto requests = server.WaitForRequests(3);
    // Compared as sets, so the order of the requests does not matter. Shop.json is absent because
    // it is shipped.
    EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()),
              (std::set<std::string>{"GET /atlases/avatar_pack_2.png", "GET /atlases/avatar_pack_2.json", "GET /text/big.txt"}));
    EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"atlases/avatar_pack_2.json", "atlases/avatar_pack_2.png", "text/big.txt"}));

    EXPECT_EQ(cat().DownloadSize("Shop"), 0);
    auto atlas = cat().Load("avatar_pack_2");
    ASSERT_TRUE(atlas->Succeeded()) << atlas->Error();
    EXPECT_TRUE(atlas->Result<SpriteAtlas>()->GetSprite("INVENTORY_AVATAR_017"));
    EXPECT_EQ(cat().Load("big")->Result<TextAsset>()->text.size(), 300u * 1024);

    // Nothing left to fetch: a second download succeeds at once without a request.
    auto again = cat().DownloadDependenciesAsync("Shop");
    EXPECT_TRUE(again->Succeeded());
    // Compared with the earlier count, so that one further request would fail the test.
    EXPECT_EQ(server.Requests().size(), requests.size());
}

TEST_F(RemoteContentTest, FailuresEndTheDownloadAndLeaveNothingHalfWritten) {
    pool::testing::ContentServer server(served_->Root());
    struct Case {
        const char* key;
        const char* error;
    };
    // The first failure is reported by the server; the second shows only once the file has
    // arrived, with the right size but the wrong sum.
    for (const Case c : {Case{"gone", "text/missing_on_server.txt: HTTP 404"},
                         Case{"tampered", "text/tampered.txt: the downloaded file does not match the catalogue"}}) {
        cat().SetRemoteBaseUrl(server.BaseUrl());
        auto h = cat().DownloadDependenciesAsync(c.key);
        ASSERT_TRUE(Finish(h)) << c.key;
        EXPECT_FALSE(h->Succeeded()) << c.key;
        // rfind with position 0 matches only at the start, so the error must begin with this text
        // but may go on after it.
        EXPECT_EQ(h->Error().rfind(c.error, 0), 0u) << c.key << ": " << h->Error();
        // A failed file still counts as lacking, so the key is not taken for downloaded.
        EXPECT_GT(*cat().DownloadSize(c.key), 0) << c.key;
    }
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_EQ(cat().RunningDownloads(), 0u);
}

TEST_F(RemoteContentTest, NoServerNoNetworkNoAddress) {
    // A server that is down.
    std::string url;
    {
        pool::testing::ContentServer server(served_->Root());
        url = server.BaseUrl();
    }
    cat().SetRemoteBaseUrl(url);
    auto down = cat().DownloadDependenciesAsync("big");
    ASSERT_TRUE(Finish(down));
    EXPECT_FALSE(down->Succeeded());
    // Only the file name is checked, as the rest of the message describes the connection failure.
    EXPECT_NE(down->Error().find("text/big.txt: "), std::string::npos) << down->Error();

    // Reachability off: no request is made at all.
    pool::testing::ContentServer server(served_->Root());
    cat().SetRemoteBaseUrl(server.BaseUrl());
    platform_.reachability = NetworkReachability::NotReachable;
    auto offline = cat().DownloadDependenciesAsync("big");
    // Finished on return, before any frame: the network state is checked when the download is
    // asked for.
    EXPECT_TRUE(offline->IsDone());
    EXPECT_EQ(offline->Error(), "no network");
    platform_.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    cat().SetRemoteBaseUrl("");
    auto nowhere = cat().DownloadDependenciesAsync("big");
    EXPECT_EQ(nowhere->Error(), "no content server address is set");
    auto unknown = cat().DownloadDependenciesAsync("NoSuchKey");
    EXPECT_EQ(unknown->Error(), "key not found");
    // This server started after the first case, so its empty list covers the offline, no address
    // and unknown key cases.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(RemoteContentTest, ADownloadGivenBackStopsAndCompletesOnce) {
    pool::testing::ContentServer server(served_->Root(), 20);
    cat().SetRemoteBaseUrl(server.BaseUrl());
    auto h = cat().DownloadDependenciesAsync("big");
    int completions = 0;
    h->OnCompleted([&](DownloadHandle&) { ++completions; });
    // Steps until the first bytes are in, for at most 200 frames, so that the release falls in the
    // middle of the transfer.
    for (int i = 0; i < 200 && h->DownloadedBytes() == 0; ++i) {
        app_.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(h->DownloadedBytes(), 0);
    h->Release();
    EXPECT_TRUE(h->IsDone());
    EXPECT_EQ(h->Error(), "cancelled");
    // Release has already completed the handle as cancelled. These frames give a late answer the
    // chance to complete it again, and the count must stay at 1.
    for (int i = 0; i < 30; ++i) {
        app_.Step(1.0 / 60);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cat().RunningDownloads(), 0u);
    EXPECT_TRUE(CacheFiles().empty());
}

// Each source is added while the earlier ones are still set, so every check shows the newer one
// winning.
TEST_F(RemoteContentTest, TheContentServerAddressIsADeploymentSetting) {
    pool::testing::ContentServer server(served_->Root());
    Settings::Reset();
    Settings::SetConfigFile(cache_->Root() / "settings.json");
    // The address is looked up at each call: the file written next is seen without opening the
    // catalogue again.
    EXPECT_EQ(cat().RemoteBaseUrl(), "");
    // The settings file, overridden by the environment, overridden by the command line.
    cache_->Write("settings.json", R"({"contentServerUrl": "http://127.0.0.1:1/from-file/"})");
    EXPECT_EQ(cat().RemoteBaseUrl(), "http://127.0.0.1:1/from-file/");
    // This one is the running server's address, so the download below also shows that the setting
    // is what requests really use.
    setenv("POOL_CONTENT_SERVER_URL", server.BaseUrl().c_str(), 1);
    EXPECT_EQ(cat().RemoteBaseUrl(), server.BaseUrl());
    auto h = cat().DownloadDependenciesAsync("big");
    ASSERT_TRUE(Finish(h));
    EXPECT_TRUE(h->Succeeded()) << h->Error();
    const char* argv[] = {"pool", "--content-server-url=http://127.0.0.1:2/cli/"};
    Settings::ParseCommandLine(2, argv);
    EXPECT_EQ(cat().RemoteBaseUrl(), "http://127.0.0.1:2/cli/");
    // The environment and the settings belong to the process, not to the fixture, so they are
    // undone here; otherwise later tests would start with these addresses.
    unsetenv("POOL_CONTENT_SERVER_URL");
    Settings::Reset();
    fs::remove(cache_->Root() / "settings.json");
}
