// The transition screen's download of what a scene needs, from a real content server on 127.0.0.1: the bar and
// its label follow the download, a reference the catalogue lacks is passed over, a download that fails ends it.
#include "tests/engine/content/ContentFolder.h"

#include "ContentServer.h"

#include "app/scenes/SceneTransitionScreenFade.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Md5.h"
#include "engine/platform/PlatformShell.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

TEST(TransitionDownloadTest, TheBarFollowsTheDownloadOfEachReferenceInTurn) {
    // Three separate folders: the one with the shipped catalogue, the one the server reads from
    // and the one downloads are written to.
    enginetest::ContentFolder shipped("pool_transition_shipped_"), served("pool_transition_served_"),
        cache("pool_transition_cache_");
    std::string pack(200 * 1024, 'p');
    served.Write("text/pack.txt", pack);
    // All three files are listed as remote, but only the pack exists in the served folder, with
    // its true size and checksum. The other two have a size, so they count as something to
    // download, and fetching them cannot succeed.
    shipped.Write("catalogue.json", R"({"entries": {
        "pack": {"type": "text", "file": "text/pack.txt", "guid": "pack-guid"},
        "gone": {"type": "text", "file": "text/gone.txt", "guid": "gone-guid"},
        "after": {"type": "text", "file": "text/after.txt", "guid": "after-guid"}
    }, "remoteFiles": {
        "text/pack.txt": {"size": )" + std::to_string(pack.size()) + R"(, "md5": ")" + Md5::HexUpper(pack) + R"("},
        "text/gone.txt": {"size": 10},
        "text/after.txt": {"size": 10}
    }})");
    pool::testing::ContentServer server(served.Root(), 2);
    FakePlatform platform;
    PlatformShell::Install(&platform);
    ManualClock clock;
    Application loop(&clock);
    LogCapture log;
    // The catalogue is shared by the whole process, so the folders and address set here have to be
    // taken back at the end of the test.
    ContentCatalogue& catalogue = ContentCatalogue::Shared();
    ASSERT_TRUE(catalogue.Open(shipped.Root()));
    catalogue.SetCacheFolder(cache.Root());
    catalogue.SetRemoteBaseUrl(server.BaseUrl());
    // Downloads are moved on by Update, here once in each step of the loop.
    const HandlerId updates = loop.InputPoll.Subscribe([&] { catalogue.Update(); });

    GameObject* screen = CreateUiObject("Transition", nullptr);
    auto* fade = screen->AddComponent<app::SceneTransitionScreenFade>();
    GameObject* bar = CreateUiObject("Progress", screen);
    fade->_progressBar = bar->AddComponent<Slider>();
    Text* label = CreateUiObject("Label", bar)->AddComponent<Text>();

    std::vector<std::string> labels;
    // The order matters: the unknown reference shows that the routine continues after a failed
    // size lookup, the pack is a full download, the third one fails, and the last must never be
    // reached.
    fade->StartRoutine(fade->CheckAndDownloadDependencies(
        {AssetReference("unknown-guid"), AssetReference("pack-guid"), AssetReference("gone-guid"),
         AssetReference("after-guid")}));
    // The error for the failed download ends the loop. Without it the loop gives up after 3000
    // steps, which with the sleep is at least three seconds of real time.
    for (int i = 0; i < 3000 && !log.Contains(LogLevel::Error, "Failed to download dependencies for: "); ++i) {
        loop.Step(1.0 / 60);
        // Only changes of the label are kept, so a text that stays for many frames is one entry.
        if (labels.empty() || labels.back() != label->GetText()) {
            labels.push_back(label->GetText());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server is a real process
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to get download size for: unknown-guid"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to download dependencies for: gone-guid"));
    EXPECT_FALSE(log.Contains("after-guid")) << "the routine ends at the failed download";
    ASSERT_GE(labels.size(), 2u);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "100%"), labels.end()) << "the pack arrived whole";
    // A size of 0 means that nothing is left to fetch for this key.
    EXPECT_EQ(catalogue.DownloadSize("pack"), 0) << "in the cache";

    loop.InputPoll.Unsubscribe(updates);
    Object::Destroy(screen);
    catalogue.Close();
    catalogue.SetRemoteBaseUrl("");
    catalogue.SetCacheFolder({});
    // The shell was given the address of a local, so it is cleared before that object goes out of
    // scope.
    PlatformShell::Install(nullptr);
}
