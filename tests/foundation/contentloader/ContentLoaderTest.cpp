/*
 * Runs the content loading popup from its opener to its report, over content that is local,
 * remote, absent from the server or broken. The fixture builds a served folder and an empty
 * download cache, adds the remote files to the catalogue and reopens it, then opens the popup and
 * steps frames while recording status changes and reported results. Game time and real time
 * advance together, because the content server answers in real time. Success closes the popup and
 * reports once, while a failure keeps it open with a retry button and is reported only when the
 * popup is closed.
 */
#include "../ui/PageFixture.h"
#include "GoldenImage.h"
#include "ContentServer.h"

#include "foundation/contentloader/ContentLoaderController.h"
#include "foundation/errors/UIHelper.h"

#include "engine/content/TemplateParts.h"
#include "engine/core/Md5.h"
#include "engine/platform/PlatformShell.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

using namespace pagetest;
using Zolt::UI::Controller::Example::ContentLoaderController;
using Zolt::UI::Controller::Example::RegisterContentLoaderComponents;
using Result = ContentLoaderController::Result;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that sizes and hashes match the bytes on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped popup over a content folder of the test's own: a local pack, a remote pack on a content server the
// test starts, a remote file the server lacks and a local pack whose picture is broken.
class ContentLoaderTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        RegisterContentLoaderComponents();
        served = std::make_unique<TempDir>("served");
        cache = std::make_unique<TempDir>("cache");
        fs::create_directories(served->path / "atlases");
        engine::OffscreenRenderer pic(32, 16);
        pic.BeginFrame({0.2f, 0.6f, 0.9f, 1});
        ASSERT_TRUE(pic.SavePng((served->path / "atlases/frame_pack_2.png").string()));
        // The temporary stream is closed at the end of the statement, so the complete file is on
        // disk when Bytes reads it back below.
        std::ofstream(served->path / "atlases/frame_pack_2.json")
            << R"({"sprites": {"INVENTORY_FRAME_005": {"x": 0, "y": 0, "w": 16, "h": 16}}})";
        // This filler is a dependency of frame_pack_2, so downloading that pack means fetching
        // three files: the picture, its regions and this one.
        std::string big(256 * 1024, 'p');
        std::ofstream(served->path / "atlases/big.json") << big;
        const std::string png = Bytes(served->path / "atlases/frame_pack_2.png");
        const std::string regions = Bytes(served->path / "atlases/frame_pack_2.json");

        const std::string shipped = Bytes(fs::path(POOL_SOURCE_DIR) / "content/pages/foundation/contentloader/ContentLoader.json");
        // The popup's template is the shipped one, copied in unchanged. The text in broken.png
        // makes a local file that exists but cannot be decoded, so broken_pack gets past the
        // download checks and fails only at the load.
        OpenFixtureContent("", {{"templates/ContentLoader.json", shipped}, {"broken.png", "not a picture"},
                                {"broken.json", R"({"sprites": {}})"}},
                           R"("ContentLoader": {"type": "template", "file": "templates/ContentLoader.json"},
            "frame_pack_2": {"type": "atlas", "file": "atlases/frame_pack_2.png", "regions": "atlases/frame_pack_2.json",
                             "dependencies": ["big"]},
            "big": {"type": "text", "file": "atlases/big.json"},
            "missing_pack": {"type": "atlas", "file": "atlases/missing.png", "regions": "atlases/frame_pack_2.json"},
            "broken_pack": {"type": "atlas", "file": "broken.png", "regions": "broken.json"})");
        // The remote files and their sizes, as a release of the game ships them in its catalogue.
        nlohmann::json catalogue = nlohmann::json::parse(Bytes(*fixtureRoot / "catalogue.json"));
        // Sizes come from the real bytes, so they agree with what the server sends. The file
        // missing.png is listed with a size although the served folder lacks it, which lets the
        // size check pass and moves the failure to the download step.
        catalogue["remoteFiles"] = {
            {"atlases/frame_pack_2.png", {{"size", png.size()}, {"md5", engine::Md5::HexUpper(png)}}},
            {"atlases/frame_pack_2.json", {{"size", regions.size()}}},
            {"atlases/big.json", {{"size", big.size()}}},
            {"atlases/missing.png", {{"size", 100}}},
        };
        std::ofstream(*fixtureRoot / "catalogue.json") << catalogue.dump(2);
        auto& cat = engine::ContentCatalogue::Shared();
        // The catalogue was opened before the remote entries were added, so it has to be closed
        // and opened again to read them.
        cat.Close();
        ASSERT_TRUE(cat.Open(*fixtureRoot));
        // The cache folder is new for each test, so a pack fetched by one test cannot spare
        // another its download.
        cat.SetCacheFolder(cache->path);
        engine::PlatformShell::Install(&platform);
        backdrop = cat.Instantiate("UIOverlay");
        Frame();
    }
    // The catalogue and the platform shell outlive the test, while the fake platform and the
    // temporary folders belong to the fixture. They are detached here, before those members are
    // destroyed.
    void TearDown() override {
        engine::ContentCatalogue::Shared().SetRemoteBaseUrl("");
        engine::ContentCatalogue::Shared().SetCacheFolder({});
        engine::PlatformShell::Install(nullptr);
        PageFixture::TearDown();
    }

    // A folder that lives as long as this object. The process id and test name in its path keep
    // parallel runs apart, and the constructor clears whatever an earlier process with the same id
    // left behind. It can be created only while a test is running, because the current test info
    // is null otherwise.
    struct TempDir {
        explicit TempDir(const std::string& what)
            : path(fs::temp_directory_path() / ("pool_loader_" + what + "_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
            fs::remove_all(path);
            fs::create_directories(path);
        }
        ~TempDir() { fs::remove_all(path); }
        fs::path path;
    };

    // Opens the popup through its opener and runs frames until it reports or `seconds` of game time have passed
    // (real time passes too, for the content server).
    void Open(std::optional<std::vector<std::string>> keys, double seconds = 30) {
        Sorvel::UI::UIHelper::ShowContentLoaderPopup("دریافت محتوا", "بسته‌ی تازه دریافت می‌شود.", std::move(keys),
                                                     [this](Result r) { results.push_back(r); });
        // The popup may need some frames to appear, so this waits for up to 60. The cast gives
        // null while some other window is current, which keeps the loop going.
        for (int i = 0; i < 60 && !page; ++i) {
            Frame();
            page = engine::Ref<ContentLoaderController>(dynamic_cast<ContentLoaderController*>(ui::UIController::CurrentWindow()));
        }
        // A fatal assertion in a helper returns only from the helper, so a caller that goes on to
        // use the page has to check it again.
        ASSERT_TRUE(page) << "the popup was not shown";
        RunFor(seconds);
    }
    void RunFor(double seconds) {
        // Stops once the routine has ended and at least one status has been seen, or when the time
        // is up. A null page also keeps it running to the limit. At 1/30 s a frame, 30 s is about
        // 900 frames, and the 1 ms sleeps add at least 0.9 s of real time for the server.
        for (double t = 0; t < seconds && (!page || page->Running() || statuses.empty()); t += 1.0 / 30) {
            Frame(1.0 / 30);
            // A status is stored only when it differs from the last one stored, so a step lasting
            // many frames appears once. One that is replaced within the same frame is never seen
            // here.
            if (page && (statuses.empty() || statuses.back() != page->Status()) && !page->Status().empty()) {
                statuses.push_back(page->Status());
                // Pictures are written only when this variable names a folder, so a normal run
                // leaves no files.
                if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
                    frame->DrawFrame();
                    renderer->SavePng(std::string(dir) + "/content_loader_" + std::to_string(statuses.size()) + ".png");
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Run(0.5); // the close animation, when it closed
    }
    bool RetryShown() {
        engine::Button* b = page ? page->retryButton.Get() : nullptr;
        // Being active is not enough: the scale must have come within 0.01 of full size or beyond,
        // so a button still growing into view does not count.
        return b && b->GetGameObject()->ActiveInHierarchy() && b->GetTransform()->LocalScale().x > 0.99f;
    }
    bool Closed() const { return !page || !ui::UIController::IsDialogShowing("ContentLoader"); }

    engine::FakePlatform platform;
    std::unique_ptr<TempDir> served, cache;
    engine::GameObject* backdrop = nullptr;
    engine::Ref<ContentLoaderController> page;
    // One entry is added for each call of the popup's callback, so the size shows how often it
    // reported.
    std::vector<Result> results;
    std::vector<std::string> statuses;
};

TEST_F(ContentLoaderTest, ContentOnTheDeviceLoadsWithoutNetworkChecksAndCloses) {
    // The pack is already on the device, so being offline must make no difference. The exact
    // status list below confirms that none of the network steps ran.
    platform.reachability = engine::NetworkReachability::NotReachable; // not looked at
    Open(std::vector<std::string>{"ui_skin"});
    EXPECT_EQ(statuses, (std::vector<std::string>{"Loading asset ui_skin", "Asset loaded successfully."}));
    EXPECT_EQ(results, (std::vector<Result>{Result::AssetLoadedSuccessfully}));
    EXPECT_TRUE(Closed());
}

TEST_F(ContentLoaderTest, ARemotePackDownloadsFromTheServerThenLoadsAndCloses) {
    pool::testing::ContentServer server(served->path, 5);
    engine::ContentCatalogue::Shared().SetRemoteBaseUrl(server.BaseUrl());
    Open(std::vector<std::string>{"frame_pack_2"}, 60);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Checking network connection", "Checking remote load path",
                                                  "Checking internet access to remote load path",
                                                  "Downloading assets dependencies", "Loading asset frame_pack_2",
                                                  "Asset loaded successfully."}));
    EXPECT_EQ(results, (std::vector<Result>{Result::AssetLoadedSuccessfully}));
    EXPECT_TRUE(Closed());
    // Waits for the expected number of requests before they are inspected.
    const auto requests = server.WaitForRequests(4);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), "HEAD /");
    // An exact count also rules out a file being fetched twice. The zero download size checked
    // next shows that the pack now counts as fully present.
    EXPECT_EQ(requests.size(), 4u); // HEAD and the three files
    EXPECT_EQ(engine::ContentCatalogue::Shared().DownloadSize("frame_pack_2"), 0);
    // This load takes one reference itself, so a count of 1 means the popup released its own.
    EXPECT_EQ(engine::ContentCatalogue::Shared().Load("frame_pack_2")->ReferenceCount(), 1) << "the dialog keeps nothing it loaded";
}

TEST_F(ContentLoaderTest, EachFailureHasItsResultAndLeavesThePopupOpenWithRetry) {
    // One way to fail. The status is what the player reads, while the log text can also name the
    // address, as it does for the last three cases.
    struct Case {
        const char* name;
        std::string key;
        std::function<void()> arrange;
        Result result;
        const char* status;
        const char* log;
    };
    std::unique_ptr<pool::testing::ContentServer> server;
    std::string downUrl;
    {
        // The server exists only inside this block. Its address was real, but nothing answers
        // there once the block ends, which is what the "server down" case needs.
        pool::testing::ContentServer gone(served->path);
        downUrl = gone.BaseUrl();
    }
    auto& cat = engine::ContentCatalogue::Shared();
    // The order matters because the server address carries over from one case to the next. The
    // first case needs none, as it stops at the reachability check. The last two fail before or
    // after the network steps and do not depend on it.
    const Case cases[] = {
        {"no network", "frame_pack_2",
         [&] { platform.reachability = engine::NetworkReachability::NotReachable; }, Result::NoNetworkConnection,
         "No network connection.", "No network connection."},
        {"no address", "frame_pack_2", [&] { cat.SetRemoteBaseUrl(""); }, Result::FailedToResolveRemoteLoadPath,
         "Failed to resolve remote load path.", "Failed to resolve remote load path."},
        {"server down", "frame_pack_2", [&] { cat.SetRemoteBaseUrl(downUrl); }, Result::NoInternetAccessToRemoteLoadPath,
         "No internet access to remote load path.", "No internet access to remote load path."},
        {"file missing on the server", "missing_pack",
         [&] {
             // The pointer is declared outside the lambda so that the server keeps running after
             // the arrangement returns, while the popup is downloading.
             server = std::make_unique<pool::testing::ContentServer>(served->path);
             cat.SetRemoteBaseUrl(server->BaseUrl());
         },
         Result::FailedToDownloadDependencies, "Failed to download dependencies.",
         "Failed to download dependencies for: missing_pack"},
        {"unknown address", "NoSuchPack", [] {}, Result::FailedToGetDownloadSize, "Failed to get download size.",
         "Failed to get download size for: NoSuchPack"},
        {"broken picture", "broken_pack", [] {}, Result::FailedToLoadAsset, "Failed to load asset.",
         "Failed to load asset: broken_pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reachability is restored before the case is arranged, otherwise the "no network" case
        // would make the following ones fail at the same check.
        platform.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        c.arrange();
        // Open waits only while this is null, so a reference left from the previous case would
        // make it return with the old popup.
        page = nullptr;
        statuses.clear();
        results.clear();
        log->Clear();
        Open(std::vector<std::string>{c.key}, 60);
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->Running()) << "the routine ended";
        EXPECT_EQ(statuses.back(), c.status);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.log));
        EXPECT_FALSE(Closed());
        EXPECT_TRUE(results.empty()) << "nothing reported while it stays open";
        EXPECT_EQ(page->resultData, c.result);
        EXPECT_TRUE(RetryShown());
        // Closed by the player: the failure is what the caller hears.
        ui::UIController::CloseCurrentDialog();
        // Runs the frames of the closing popup, after which the stored failure must have been
        // reported exactly once.
        Run(0.5);
        EXPECT_EQ(results, (std::vector<Result>{c.result}));
    }
}

TEST_F(ContentLoaderTest, SuccessIsReportedOnlyWhenEveryAddressLoadedAndOnlyOnce) {
    // The first address fails, the next ones load: no success, no close on the later successes.
    Open(std::vector<std::string>{"NoSuchPack", "ui_skin", "broken_pack", "ui_skin"}, 30);
    EXPECT_FALSE(Closed());
    // The fourth address loads after this failure, so a later success must not overwrite the
    // stored result, even though the last status shown is the success text.
    EXPECT_EQ(page->resultData, Result::FailedToLoadAsset); // the broken pack, the last failure
    // As the player sees it, frame by frame (a status replaced within its frame is never drawn).
    EXPECT_EQ(statuses, (std::vector<std::string>{"Loading asset ui_skin", "Loading asset broken_pack",
                                                  "Loading asset ui_skin", "Asset loaded successfully."}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Failed to get download size for: NoSuchPack"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Failed to load asset: broken_pack"));
    EXPECT_TRUE(RetryShown());
    EXPECT_TRUE(results.empty());

    // Two that load: one report, after the last.
    ui::UIController::CloseCurrentDialog();
    Run(0.5);
    // Closing the first popup reported its failure, and that entry must not be counted against the
    // second one.
    results.clear();
    page = nullptr;
    statuses.clear();
    Open(std::vector<std::string>{"ui_skin", "ui_skin"});
    EXPECT_EQ(results, (std::vector<Result>{Result::AssetLoadedSuccessfully}));
}

TEST_F(ContentLoaderTest, RetryRunsTheChecksAgainAndSucceedsOnceTheNetworkIsBack) {
    pool::testing::ContentServer server(served->path);
    engine::ContentCatalogue::Shared().SetRemoteBaseUrl(server.BaseUrl());
    platform.reachability = engine::NetworkReachability::NotReachable;
    Open(std::vector<std::string>{"frame_pack_2"});
    ASSERT_TRUE(RetryShown());
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
        frame->DrawFrame();
        renderer->SavePng(std::string(dir) + "/content_loader_retry.png");
    }
    EXPECT_EQ(page->resultData, Result::NoNetworkConnection);
    platform.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    // Pressing the button starts the routine again in the same popup, so the page reference stays
    // in use.
    page->retryButton->Press();
    Frame();
    // This has to hold before RunFor is called: statuses is not empty by now, so with the routine
    // idle RunFor would leave its loop at once.
    EXPECT_TRUE(page->Running());
    RunFor(60);
    // A single entry shows that the failed first attempt was not reported, because the popup
    // stayed open.
    EXPECT_EQ(results, (std::vector<Result>{Result::AssetLoadedSuccessfully}));
    EXPECT_TRUE(Closed());
}

TEST_F(ContentLoaderTest, TheBarFillsGraduallyEvenForAnInstantStep) {
    // Opens the popup directly, not through Open, because the bar has to be sampled on every frame
    // while the routine runs.
    Sorvel::UI::UIHelper::ShowContentLoaderPopup("", "", std::vector<std::string>{"ui_skin"},
                                                 [this](Result r) { results.push_back(r); });
    std::vector<float> bar;
    std::string percent;
    // The limit of 400 frames is about 13.3 s of game time, so a popup that never reports ends in
    // a failed check and not in an endless loop.
    for (int i = 0; i < 400 && results.empty(); ++i) {
        Frame(1.0 / 30);
        if (!page) {
            page = engine::Ref<ContentLoaderController>(
                dynamic_cast<ContentLoaderController*>(ui::UIController::CurrentWindow()));
        }
        if (page && page->progressBar) {
            bar.push_back(page->progressBar->Value());
            percent = engine::FindPart<engine::Text>(page->GetGameObject(), "Panel/Percent")->GetText();
        }
    }
    ASSERT_EQ(results, (std::vector<Result>{Result::AssetLoadedSuccessfully}));
    // The load completes in a frame, yet the bar approaches it by a frame's share of the way each frame.
    const auto between = std::count_if(bar.begin(), bar.end(), [](float v) { return v > 0.05f && v < 0.95f; });
    // Forty frames at 1/30 s are about 1.3 s of visible movement. A bar that jumped straight to
    // full would give no samples between the two bounds.
    EXPECT_GE(between, 40);
    // The bar must never move backwards, though it may stand still between frames.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GE(bar.back(), 0.99f);
    EXPECT_EQ(percent, "100%");
}

// The popup at the reference size, for its golden.
class ContentLoaderGoldenTest : public ContentLoaderTest {
protected:
    // The size is set before the base SetUp runs, so that it is already in place when the base
    // fixtures prepare the renderer.
    void SetUp() override {
        width = 1280;
        height = 720;
        ContentLoaderTest::SetUp();
    }
};

TEST_F(ContentLoaderGoldenTest, AFailureWithItsStatusAndRetryMatchesTheGolden) {
    platform.reachability = engine::NetworkReachability::NotReachable;
    Open(std::vector<std::string>{"frame_pack_2"});
    // Waiting for the button at full size also means its appearing animation is over, so the
    // picture compared below does not depend on the frame it was taken in.
    ASSERT_TRUE(RetryShown());
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/contentloader/golden/no_network.png",
                                    8, 40);
}

} // namespace
