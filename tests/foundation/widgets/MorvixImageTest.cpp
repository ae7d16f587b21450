/*
 * Drives MorvixImage, which puts the picture at a URL on an Image, through real downloads from a
 * local ImageServer. The tests chain a request, start it and run frames until its callbacks have
 * fired. They then compare the order of events, the target's sprite, the server's request count
 * and the cache file. Static state such as underProcessMorvixImagees and the signed-in user
 * outlives a test, so the fixture clears it. The last test covers requests refused at the start
 * and the built-in pictures.
 */
#include "../ui/PageFixture.h"
#include "ImageServer.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "foundation/widgets/WidgetComponents.h"
#include "foundation/widgets/image/MorvixImage.h"
#include "net/auth/Authenticator.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace pagetest;
using RedesignScripts::MorvixImageCache::ImageExtentsion;
using RedesignScripts::MorvixImageCache::MorvixImage;
namespace fs = std::filesystem;

namespace {

class MorvixImageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // The process id keeps test processes that run side by side out of each other's cache. The
        // folder is removed first, because a leftover file would count as a cache hit and spoil
        // the request counts.
        data = fs::temp_directory_path() / ("pool_morvix_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        // A real picture from the project's content, so decoding is tested as well; it is 128
        // pixels wide, which the first test relies on.
        picture = *engine::FileUtil::ReadFile(fs::path(POOL_SOURCE_DIR) / "content/sprites/Avatars/3.png");
        server.Serve("/pic.png", picture);
        canvas = engine::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // Stopped first, which joins its thread, so no answer is under way while the shared state
        // and the cache folder are cleared.
        server.Stop();
        MorvixImage::underProcessMorvixImagees.clear();
        engine::Paths::Reset();
        fs::remove_all(data);
        Tavrin::Network::Auth::Authenticator::Reset();
        PageFixture::TearDown();
    }
    engine::Image* NewImage() {
        engine::GameObject* go = engine::CreateUiObject("Picture", canvas);
        return go->AddComponent<engine::Image>();
    }
    // Runs frames (with the server answering in real time) until `done` holds, at most five seconds.
    void Until(const std::function<bool()>& done) {
        // Each turn moves the game by a sixtieth of a second and then sleeps, which gives the
        // server thread real time to answer. A timeout is not reported here: the loop just ends,
        // and the caller's own checks have to notice.
        for (int i = 0; i < 500 && !done(); ++i) {
            Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // One request and what it reported.
    struct Outcome {
        // Names of the callbacks in the order they fired; the tests compare the whole list, so a
        // repeated or missing one fails.
        std::vector<std::string> events;
        std::string error;
        bool ended = false;
    };
    // The callbacks hold o by reference, so it must live until the request has ended. The request
    // is returned unstarted, which lets a test add options before start().
    MorvixImage* Request(engine::Image* image, const std::string& url, Outcome& o) {
        return MorvixImage::get()
            ->load(url)
            ->into(image)
            ->withStartAction([&o] { o.events.push_back("start"); })
            ->withDownloadedAction([&o] { o.events.push_back("downloaded"); })
            ->withLoadedAction([&o] { o.events.push_back("loaded"); })
            ->withErrorAction([&o](const std::string& e) {
                o.events.push_back("error");
                o.error = e;
            })
            ->withEndAction([&o] {
                o.events.push_back("end");
                o.ended = true;
            });
    }
    // The file name comes from the absolute form of the address and not from the text as given, so
    // the tests have to take the same two steps to find it.
    fs::path CacheFile(const std::string& url) const {
        return MorvixImage::filePath() / MorvixImage::CacheName(MorvixImage::AbsoluteForm(url));
    }

    widgettest::ImageServer server;
    fs::path data;
    std::string picture;
    engine::GameObject* canvas = nullptr;
};

} // namespace

TEST_F(MorvixImageTest, TheFirstLoadDownloadsAndCachesAndTheSecondReadsTheCacheWithoutARequest) {
    const std::string url = server.Url("/pic.png");
    Outcome first;
    engine::Image* image = NewImage();
    // Kept in a Ref, which turns false once the object is destroyed; that is checked further down.
    engine::Ref<MorvixImage> request(Request(image, url, first));
    request->start();
    Until([&] { return first.ended; });
    EXPECT_EQ(first.events, (std::vector<std::string>{"start", "downloaded", "loaded", "end"}));
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->GetTexture()->Width(), 128);
    EXPECT_EQ(server.Requests("/pic.png"), 1);
    EXPECT_EQ(engine::FileUtil::ReadFile(CacheFile(url)), picture) << "the bytes as received, named by the MD5";
    EXPECT_EQ(MorvixImage::CacheName(MorvixImage::AbsoluteForm(url)).size(), 32u);
    // The request may outlive its end event for a moment, so some frames have to pass before the
    // check.
    Run(0.6);
    EXPECT_FALSE(request) << "the request object removes itself";

    Outcome second;
    engine::Image* other = NewImage();
    Request(other, url, second)->start();
    Until([&] { return second.ended; });
    // A cache hit reports the same four events, "downloaded" included, so the request count is
    // what shows that nothing was fetched.
    EXPECT_EQ(second.events, (std::vector<std::string>{"start", "downloaded", "loaded", "end"}));
    EXPECT_TRUE(other->sprite);
    EXPECT_EQ(server.Requests("/pic.png"), 1) << "read from the cache";
}

TEST_F(MorvixImageTest, TwoRequestsForOneAddressShareOneDownload) {
    const std::string url = server.Url("/pic.png");
    Outcome a, b;
    engine::Image* one = NewImage();
    engine::Image* two = NewImage();
    Request(one, url, a)->start();
    // No frame has run since the first start, so the first download is still under way and this
    // request has to join it.
    Request(two, url, b)->start();
    Until([&] { return a.ended && b.ended; });
    EXPECT_EQ(server.Requests("/pic.png"), 1);
    EXPECT_TRUE(one->sprite);
    EXPECT_TRUE(two->sprite);
    EXPECT_EQ(b.events, (std::vector<std::string>{"start", "downloaded", "loaded", "end"}));
}

TEST_F(MorvixImageTest, TheDownloadReportsItsPercentageEveryFrameAndEndsAt100) {
    server.SetDelay(300); // the answer takes a while: frames pass with nothing received
    Outcome o;
    std::vector<int> reports;
    Request(NewImage(), server.Url("/pic.png"), o)
        ->withDownloadProgressChangedAction([&](int pct) { reports.push_back(pct); })
        ->start();
    Until([&] { return o.ended; });
    ASSERT_TRUE(o.ended);
    // Three is the least the checks below can work with: two reports of 0 and the closing 100.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), 0);
    EXPECT_GE(std::count(reports.begin(), reports.end(), 0), 2) << "reported each frame, not only on a change";
    EXPECT_EQ(reports.back(), 100);
    // Sorted means that the percentage does not fall back at any point.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

TEST_F(MorvixImageTest, AFailedDownloadFailsEveryRequestWaitingOnIt) {
    struct Case {
        const char* what;
        std::string url;
        std::string error;
    };
    // A server that is started and stopped at once gives an address with a real port that nobody
    // listens on any more.
    const std::string down = [] {
        widgettest::ImageServer gone;
        const std::string url = gone.Url("/pic.png");
        gone.Stop();
        return url;
    }();
    const Case cases[] = {
        {"404", server.Url("/missing.png"), "Error while downloading the image : HTTP/1.1 404 Not Found"},
        {"server down", down, "Error while downloading the image : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome a, b;
        engine::Image* one = NewImage();
        engine::Image* two = NewImage();
        // A texture made here, so that comparing pointers below proves the sprite uses this very
        // one.
        auto placeholder = engine::Texture::FromPixels(1, 1, std::vector<uint32_t>{0xFF0000FFu}.data());
        Request(one, c.url, a)->setErrorPlaceholder(placeholder)->start();
        Request(two, c.url, b)->start();
        Until([&] { return a.ended && b.ended; });
        EXPECT_TRUE(a.ended && b.ended) << "nobody waits for ever";
        // rfind with position 0 matches at the start only, so c.error is a prefix. For the server
        // that is down, the wording after the colon is left open.
        EXPECT_EQ(a.error.rfind(c.error, 0), 0u) << a.error;
        EXPECT_EQ(b.error, a.error);
        // The request that merely waited gets the error as well, and its end event still follows.
        EXPECT_EQ(b.events, (std::vector<std::string>{"start", "error", "end"}));
        ASSERT_TRUE(one->sprite) << "the error placeholder";
        EXPECT_EQ(one->sprite->GetTexture(), placeholder);
        // A stored 404 body would be found as a cache file by the next request for this address.
        EXPECT_FALSE(fs::exists(CacheFile(c.url)));
        Run(0.6);
        // An entry left here would stand for a download that no longer runs.
        EXPECT_TRUE(MorvixImage::underProcessMorvixImagees.empty());
    }
}

TEST_F(MorvixImageTest, ACacheFileThatIsNoPictureIsReplacedAndAnUncachedOneIsGoneAfterUse) {
    const std::string url = server.Url("/pic.png");
    // Nothing has been downloaded in this test yet, so the cache folder is made by hand before the
    // bad file is put in it.
    fs::create_directories(MorvixImage::filePath());
    ASSERT_TRUE(engine::FileUtil::WriteFileAtomic(CacheFile(url), "<html>captive portal</html>"));
    Outcome o;
    engine::Image* image = NewImage();
    Request(image, url, o)->start();
    Until([&] { return o.ended; });
    EXPECT_TRUE(image->sprite);
    EXPECT_EQ(server.Requests("/pic.png"), 1) << "downloaded afresh";
    // The good bytes have taken the place of the bad file under the same name.
    EXPECT_EQ(engine::FileUtil::ReadFile(CacheFile(url)), picture);

    Outcome once;
    Request(NewImage(), url, once)->setCached(false)->start();
    Until([&] { return once.ended; });
    // The file was there from the request before, so switching the cache off also removes what an
    // earlier request stored.
    EXPECT_FALSE(fs::exists(CacheFile(url)));
}

TEST_F(MorvixImageTest, ThePictureFadesInToTheAlphaTheTargetHad) {
    engine::Image* image = NewImage();
    image->color.a = 0.8f;
    Outcome o;
    bool loaded = false;
    // Waits for "loaded" and not for the end, so that the fade is seen near its beginning.
    Request(image, server.Url("/pic.png"), o)->setFadeTime(0.5f)->withLoadedAction([&] { loaded = true; })->start();
    Until([&] { return loaded; });
    EXPECT_LT(image->color.a, 0.3f);
    Frame(0.25);
    // The goal is the target's 0.8 and not 1, so half of the 0.5 second fade gives 0.4. The
    // tolerance allows for the part already played when the wait ended.
    EXPECT_NEAR(image->color.a, 0.4f, 0.1f);
    // 0.25 and 0.4 seconds together go past the 0.5 second fade, so alpha has to land on its goal.
    Run(0.4);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    EXPECT_TRUE(o.ended);
}

TEST_F(MorvixImageTest, BadRequestsFailWithTheirTextAndShortValuesShowTheBuiltInAvatars) {
    struct Case {
        std::string url;
        bool target;
        std::string error;
    };
    const Case cases[] = {
        {"", true, "Url has not been set. Use 'load' funtion to set image url."},
        {"not an address", true, "Url is not correct."},
        {"://x", true, "Url is not correct."},
        {server.Url("/pic.png"), false, "Target has not been set. Use 'into' function to set target component."},
    };
    for (const Case& c : cases) {
        Outcome o;
        MorvixImage* r = MorvixImage::get()->load(c.url)->withErrorAction([&](const std::string& e) { o.error = e; });
        // The row without a target has a good address, so it gets past the address checks and
        // fails on the target.
        if (c.target) {
            r->into(NewImage());
        }
        // No frame runs before the check, so the error has to be reported from within start().
        r->start();
        EXPECT_EQ(o.error, c.error);
    }
    // Scheme and host go to lower case and a missing path becomes "/", so different spellings of
    // one address lead to the same cache name.
    EXPECT_EQ(MorvixImage::AbsoluteForm("HTTP://Example.COM"), "http://example.com/");
    // The space becomes %20 and "ü" its two UTF-8 bytes, C3 and BC; the query stays as it is.
    EXPECT_EQ(MorvixImage::AbsoluteForm("https://x.org/a b/ü?q=1"), "https://x.org/a%20b/%C3%BC?q=1");

    engine::Image* seven = NewImage();
    ImageExtentsion::LoadImage(seven, "7");
    ASSERT_TRUE(seven->sprite);
    engine::Image* zero = NewImage();
    ImageExtentsion::LoadImage(zero, "");
    ASSERT_TRUE(zero->sprite) << "an empty value is avatar 0";
    auto user = std::make_shared<Tavrin::Network::Models::User>();
    user->AvatarId = 7;
    Tavrin::Network::Auth::Authenticator::SetUser(user);
    engine::Image* mine = NewImage();
    // "-1" stands for the signed-in user's avatar. With AvatarId 7 the picture has to be as wide
    // as the one "7" gave.
    ImageExtentsion::LoadImage(mine, "-1");
    ASSERT_TRUE(mine->sprite);
    EXPECT_EQ(mine->sprite->GetTexture()->Width(), seven->sprite->GetTexture()->Width());

    // Names from data pick built-in pictures only by a plain name.
    MorvixImage* r = MorvixImage::get()->setLoadingPlaceholder("../../secrets")->setErrorPlaceholder("3");
    // The refused name leaves the placeholder empty, while "3" passes as a plain name.
    EXPECT_FALSE(r->loadingPlaceholder);
    EXPECT_TRUE(r->errorPlaceholder);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[MorvixImage] Refused the picture name '../../secrets'"));
    // This request is not started, so the test destroys its object itself.
    engine::Object::Destroy(r->GetGameObject());
}
