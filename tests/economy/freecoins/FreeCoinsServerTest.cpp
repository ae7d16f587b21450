/*
 * Drives the free-coins page from button tap to server record and back: a tap starts a claim or a
 * video, the claim goes to the test server, and the checks read the server's totals, its request
 * log and what the page shows. Videos are scripted, so a test chooses whether a reward and a close
 * arrive and in which order. SignIn has to come before Open, because it creates the user and the
 * balance label that later checks read. Claims finish asynchronously, so Settle follows a tap
 * before results are compared.
 */
#include "tests/net/rest/RestFixture.h"

#include "economy/ads/AdNetwrokListener.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "economy/currency/ui/CurrencyDisplayUI.h"
#include "economy/freecoins/FreeCoinsDialog.h"
#include "economy/freecoins/FreeCoinsView.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/state/RouteContext.h"
#include "foundation/ui/UIController.h"
#include "tests/economy/ads/ScriptedAdSdk.h"
#include "tests/economy/currency/ui/BalanceLabel.h"

namespace {

using namespace pool::testing;
using economy::AdNetwrokListener;
using economy::FreeCoinsDialog;
using Ending = adtest::ScriptedAdSdk::Ending;
namespace ui = Zolt::UI::Controller;

constexpr const char* Zone = "rewarded-zone-1";

// Walks from the right, so an inserted comma doesn't shift the positions still to come: 1234567
// has 7 digits, i takes 4 and then 1, and the result is 1,234,567. The bound i > 0 keeps 200 from
// getting a leading comma. Expects n to be zero or more, as a minus sign would count as a digit.
std::string Grouped(int n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) {
        s.insert(static_cast<size_t>(i), ",");
    }
    return s;
}

// The free-coins page from the catalogue against the stand-in server, its videos played by the scripted ad SDK.
class FreeCoinsServerTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        // Input and event state is static and outlives a test, so each test starts by resetting
        // it.
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        economy::RegisterFreeCoinsPage();
        ui::Example::RegisterDialogComponents();
        // Static as well: a click time left by an earlier test would otherwise still stand when
        // this test's first tap comes.
        ui::Example::MyButton::_lastClickTime = -1;
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        auto state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
        // Only the app state is supplied; the other four constructor arguments stay null.
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
        // Installed before the ad component is added below, so that component has the scripted SDK
        // from its start.
        sdk = std::make_shared<adtest::ScriptedAdSdk>();
        economy::RewardedAdSdk::Install(sdk);
        ads = engine::Ref<engine::GameObject>(engine::GameObject::Create("Ads"));
        ads->AddComponent<economy::TapsellAdNetwork>();
        // Each event is kept as source:coins:cash, for example daily:200:0, so one vector
        // comparison checks the order, the number and the amounts of the events.
        FreeCoinsDialog::OnFreeCoinReceived.Subscribe([this](const std::string& source, int coins, int cash) {
            received.push_back(source + ":" + std::to_string(coins) + ":" + std::to_string(cash));
        });
    }
    // Order matters here: the objects are destroyed first, then one step runs so they can go while
    // the frame and the catalogue still exist, and only then are those two taken down.
    void TearDown() override {
        for (auto* p : ui::UIController::Dialogs()) {
            if (auto* page = dynamic_cast<ui::UserInterface*>(p)) {
                engine::Object::Destroy(page->GetGameObject());
            }
        }
        if (ads) {
            engine::Object::Destroy(ads.Get());
        }
        if (coinLabel) {
            engine::Object::Destroy(coinLabel->GetGameObject());
        }
        app.Step();
        engine::Tweens::KillAll();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }
    // Returns the new user's id on the server, or an empty string if the reply has no user. Both
    // callbacks write to locals by reference, so the function waits for each before moving on. The
    // economy storage is replaced before the profile is requested, and the label is made last,
    // once the profile reply is in.
    std::string SignIn() {
        std::string id;
        bool done = false;
        Api::APIHandler::SignupAsGuest("Ali", [&](const Api::Response<Api::UserDataModel>& r) {
            id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        coinLabel = economytest::MakeBalanceLabel("COIN");
        return id;
    }
    // Comes back only once an ad is loaded for the zone, so a test can tap a video button straight
    // away. A failed ASSERT in here leaves this function but not the test that called it.
    void Open() {
        auto task = ui::UIController::GetDialogAsync("FreeCoins");
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        page = dynamic_cast<FreeCoinsDialog*>(task.Result().Get());
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        ASSERT_TRUE(RunUntil([&] { return economy::TapsellAdNetwork::IsLoaded(Zone); }));
    }
    economy::FreeCoinsView& View() { return *page->view; }
    // Fires the click event directly, with no pointer position or hit test involved.
    void Tap(engine::Button* b) { b->onClick.Invoke(); }
    // A video's claim starts only after its reward, so the first 0.2 seconds give it time to
    // begin; without them the wait could find no claim yet and end at once.
    void Settle() {
        RunFor(0.2);
        ASSERT_TRUE(RunUntil([&] { return !page->ClaimInProgress(); }));
        RunFor(0.05);
    }
    // Asks the server rather than the app, so a credit that exists only on the client doesn't
    // count. An unknown id ends in a JSON null, on which get<int> throws.
    int Coins(const std::string& id) {
        std::string body;
        Server().Http("GET", "/__test/users", "", &body);
        return nlohmann::json::parse(body)["users"][id]["stats"]["coin"].get<int>();
    }
    // Counts over the server's request log by full path, each true comparison adding 1. Earlier
    // requests stay in the count, so a test that repeats a request compares with a number taken
    // beforehand.
    int Requests(const std::string& path) {
        int n = 0;
        for (auto& r : Server().Requests()) {
            n += r["path"] == "/v1/api" + path;
        }
        return n;
    }
    // Running tweens are ended before the label is read, so an amount still counting up isn't
    // caught midway.
    std::string Shown() {
        engine::Tweens::KillAll(true);
        return coinLabel->amountText->GetText();
    }
    bool PopupShown() { return ui::UIController::IsDialogShowing("OkPopup"); }
    // The wait lets the closing popup go, so that the next case doesn't take it for its own.
    void ClosePopup() {
        ui::UIController::CloseDialog("OkPopup");
        RunFor(0.6);
    }

    std::shared_ptr<adtest::ScriptedAdSdk> sdk;
    engine::Ref<engine::GameObject> ads;
    FreeCoinsDialog* page = nullptr;
    Qarn::Economy::UI::CurrencyDisplayUI* coinLabel = nullptr;
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    // Declared after the renderer it is built on: members are destroyed in reverse order, so the
    // frame goes first.
    std::unique_ptr<engine::MediaFrame> frame;
    std::vector<std::string> received;
};

TEST_F(FreeCoinsServerTest, TheDailyClaimCreditsTwoHundredCoinsAndShowsItsCooldown) {
    const std::string id = SignIn();
    Open();
    const int before = Coins(id);
    EXPECT_EQ(View().DailyTimerText()->GetText(), "دریافت");
    EXPECT_EQ(View().DailyButtonText()->GetText(), "سکه روزانه\n+200 سکه");
    Tap(View().DailyButton());
    // Checked before any frame runs: the tap itself has to mark the claim as running.
    EXPECT_TRUE(page->ClaimInProgress());
    Settle();
    EXPECT_EQ(Coins(id), before + 200);
    EXPECT_EQ(Shown(), Grouped(before + 200));
    EXPECT_EQ(received, (std::vector<std::string>{"daily:200:0"}));
    EXPECT_FALSE(page->data->DailyCanClaim);
    // Just under a day is left moments after the claim, hence 23 hours and 59 minutes.
    EXPECT_EQ(View().DailyTimerText()->GetText(), "23 ساعت<br>59 دقیقه");
    EXPECT_FALSE(View().DailyButtonCanvasGroup()->interactable);
    EXPECT_TRUE(View().CoinParticle()->IsPlaying());

    // Claimed again anyway (say from a second device): the server's cooldown error, shown, and nothing credited.
    page->RequestFreeCoins("daily");
    Settle();
    EXPECT_EQ(Coins(id), before + 200);
    EXPECT_TRUE(RunUntil([&] { return PopupShown(); }));
    EXPECT_FALSE(page->ClaimInProgress()) << "the player may try again";
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(FreeCoinsServerTest, HowAVideoEndsDecidesWhetherItsSlotIsCredited) {
    struct Case {
        const char* name;
        Ending ending;
        bool credited;
        bool popup;
    } cases[] = {
        {"completed", Ending::RewardThenClose, true, false},
        {"completed, late reward", Ending::CloseThenReward, true, false},
        {"skipped", Ending::Skip, false, true},
        {"skipped, stray reward", Ending::SkipThenReward, false, true},
        {"show failed", Ending::ShowFailed, false, true},
    };
    const std::string id = SignIn();
    Open();
    int coins = Coins(id);
    // Moves on only after a credited case: the first two cases use up slots 1 and 2, and the three
    // uncredited ones all try slot 3, which therefore has to be claimable still at the end.
    int slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int videoRequests = Requests("/app/game/video-ads-coin");
        received.clear();
        // One ending for the one show this case makes. The ad of the previous case is spent, so
        // the next line waits for a fresh one to load.
        sdk->shows = {c.ending};
        ASSERT_TRUE(RunUntil([&] { return economy::TapsellAdNetwork::IsLoaded(Zone); }));
        Tap(View().VideoButton(slot));
        // The pending source is spelled video1, while the event received later says video_1.
        EXPECT_EQ(page->PendingVideoSource(), "video" + std::to_string(slot));
        Settle();
        // Extra time for a reward that comes after a skip, so that a wrong credit would show in
        // the checks below.
        RunFor(0.2);
        EXPECT_EQ(Coins(id), coins + (c.credited ? 100 : 0));
        EXPECT_EQ(Requests("/app/game/video-ads-coin"), videoRequests + (c.credited ? 1 : 0));
        EXPECT_EQ(Requests("/app/game/free-coin"), 0) << "a video never books the daily coins";
        EXPECT_EQ(PopupShown(), c.popup);
        EXPECT_TRUE(page->PendingVideoSource().empty());
        EXPECT_EQ(received, c.credited ? std::vector<std::string>{"video_" + std::to_string(slot) + ":100:0"}
                                       : std::vector<std::string>{});
        if (c.popup) {
            ClosePopup();
        }
        if (c.credited) {
            coins += 100;
            ++slot;
        }
    }
    EXPECT_FALSE(page->data->VideoCanClaim1);
    EXPECT_FALSE(page->data->VideoCanClaim2);
    EXPECT_TRUE(page->data->VideoCanClaim3);
}

TEST_F(FreeCoinsServerTest, TapsBeforeTheRewardAskForOneVideoAndARewardDuringADailyClaimIsBookedAfterIt) {
    const std::string id = SignIn();
    Open();
    const int before = Coins(id);
    // With this ending the test itself fires the reward and the close, through lastShow, at the
    // moment it chooses.
    sdk->shows = {Ending::Hang};
    Tap(View().VideoButton(1));
    Tap(View().VideoButton(1));
    Tap(View().VideoButton(2));
    RunFor(0.1);
    EXPECT_EQ(sdk->shownIds.size(), 1u) << "one ad for the taps before its reward";
    // The daily claim goes out while the video plays; the video's reward arrives before the daily reply.
    Tap(View().DailyButton());
    ASSERT_TRUE(page->ClaimInProgress());
    sdk->lastShow.rewarded();
    sdk->lastShow.closed(economy::AdCompletionStatus::Completed);
    Settle();
    // Settle may return in the gap between the two claims, so this also waits for the video
    // request to be sent and finished. The total is then 200 for the day plus 100 for the video.
    ASSERT_TRUE(RunUntil([&] { return Requests("/app/game/video-ads-coin") == 1 && !page->ClaimInProgress(); }));
    RunFor(0.2);
    EXPECT_EQ(Coins(id), before + 300);
    EXPECT_EQ(received, (std::vector<std::string>{"daily:200:0", "video_1:100:0"}));
}

TEST_F(FreeCoinsServerTest, ARewardWithNoVideoStartedFromThePageBooksNothing) {
    const std::string id = SignIn();
    Open();
    const int before = Coins(id);
    // Raises the reward event for the right zone without a tap, so the page has no pending slot to
    // book it to.
    AdNetwrokListener::OnRewarded.Raise(Zone);
    RunFor(0.3);
    EXPECT_FALSE(page->ClaimInProgress());
    EXPECT_EQ(Requests("/app/game/free-coin"), 0);
    EXPECT_EQ(Requests("/app/game/video-ads-coin"), 0);
    EXPECT_EQ(Coins(id), before);
}

} // namespace
