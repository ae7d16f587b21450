#pragma once

#include "tests/foundation/TempFolder.h"
#include "tests/foundation/ui/PageFixture.h"

#include "economy/offers/OfferContext.h"
#include "economy/offers/OfferFrequencyStore.h"
#include "economy/offers/OfferPresenter.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/view/PoolGameView.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"

#include <algorithm>
#include <string>
#include <vector>

namespace offertest {

namespace Api = Tavrin::Network::Api;
namespace ui = Zolt::UI::Controller;
using namespace Tavrin::OfferEngine;
using Engine = OfferTriggerEngine;
using Store = OfferFrequencyStore;
using Users = foundation::LocalDB::Queries::User;
using Settings = foundation::LocalDB::Queries::Settings;

constexpr double Minute = 60, Hour = 3600, Day = 86400;

// The engine over a fresh data folder, on the test clock, with the lobby scene active and the offer pages of our
// own (the OK popup under the names "SpecialOffer" and "FreeCoins"; no "VIPOffer", so that page fails to load).
// The trigger events that belong to pages not built here are the fixture's own, connected like the app connects
// the real ones.
class OfferEngineTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        engine::Paths::SetPersistentDataPath(data.Path());
        OpenFixtureContent("", {},
                           R"("SpecialOffer": {"type": "template", "file": "templates/OkPopup.json"},
                              "FreeCoins": {"type": "template", "file": "templates/OkPopup.json"})");
        engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("MainMenu");
        clock.SetUtcUnixMs(1798502400000 + 12 * 3600 * 1000); // 2026-12-29T12:00:00Z
        engine::Random::InitState(7);
        Engine::ResetForTests();
        OfferContext::Clear();
        RecordEvents();
        ui::UIController::uiFactory();
        subs.emplace_back(ui::UIController::onDialogOpen, ui::UIController::onDialogOpen.Subscribe([this](auto*) {
                              shownKeys.push_back(OfferContext::OfferKey);
                          }));
        Tables();
        Interactions(5, 5);
    }
    // Emote and sentence uses the player holds.
    void Interactions(int emotes, int sentences) {
        Api::Inventory inventory;
        Api::InventoryItemAPI emote, sentence;
        emote.key = "INVENTORY_EMOTE_1";
        emote.tags = {"CONSUMABLE", "EMOTE"};
        sentence.key = "INVENTORY_SENTENCE_1";
        sentence.tags = {"CONSUMABLE", "SENTENCE"};
        inventory.emote = {emote};
        inventory.sentence = {sentence};
        Settings::UpdateInventorySettings(inventory);
        Api::UserConsumable e, t;
        e.key = emote.key;
        e.amount = emotes;
        t.key = sentence.key;
        t.amount = sentences;
        Users::UpdateConsumables(std::vector<Api::UserConsumable>{e, t}, true);
    }
    void TearDown() override {
        Engine::ResetForTests();
        engine::SceneManager::ClearRegistrations();
        engine::Paths::Reset();
        PageFixture::TearDown();
    }

    void Start() {
        Engine::ConnectTriggerSources({&matchResultShown, &shopOpened, &inventoryPreview, &shopPreview, &entryFailed,
                                       &skyRewardsClosed, &specialClosed, &vipClosed, &lobbyReady, &bootComplete});
        Engine::Initialize();
    }
    // A new process over the same data folder.
    void Restart() {
        Engine::ResetForTests();
        Start();
    }

    // Records as the REST replies store them.
    void Stats(int level, int coin, int matches = 10, int wins = 3, int purchases = 0) {
        Api::UserStats s;
        s.level = level;
        s.coin = coin;
        s.matchTotalCount = matches;
        s.matchWinCount = wins;
        s.totalPurchases = purchases;
        Users::UpdateStats(s);
    }
    // Last claims `freeAgo` and `videoAgo` seconds ago (negative: never), with a 6 h free and a 1 h video interval.
    void Rewards(double freeAgo, double videoAgo) {
        auto at = [this](double ago) {
            return ago < 0 ? std::string() : engine::DateTime::FromUnixMs(clock.UtcUnixMs() - std::int64_t(ago * 1000)).ToRoundTrip();
        };
        Api::UserRewards r;
        r.lastFreeCoinsDate = at(freeAgo);
        r.lastVideoAdsDate = r.lastVideoAdsSecondDate = r.lastVideoAdsThirdDate = at(videoAgo);
        Users::UpdateRewards(r);
        Api::UserStatus status;
        status.freeCoinInterval = 6 * 3600 * 1000;
        status.videoAdCoinInterval = 3600 * 1000;
        Users::UpdateStatus(status);
    }
    void NothingFree() { Rewards(Minute, Minute); }
    void Tables() {
        std::vector<Api::TableItem> tables;
        const int fees[] = {100, 500, 2500, 10000};
        const int levels[] = {1, 3, 6, 10};
        for (int i = 0; i < 4; ++i) {
            Api::TableItem t;
            t.key = "table0" + std::to_string(i + 1);
            t.entryFee = fees[i];
            t.requiredLevel = levels[i];
            tables.push_back(t);
        }
        std::swap(tables[0], tables[3]); // stored out of order: tiers follow the entry fee
        Settings::UpdateTableSettings(tables);
    }

    void Defeat(const std::string& table = "table01") {
        match::PoolGameView::OnMatchFinished.Raise(false, "Normal", table, "Player");
        matchResultShown.Raise();
    }
    void Lobby() { Api::APIListener::OnUserProfileRecived.Raise(nullptr); }

    std::vector<std::string> PendingKeys() const {
        std::vector<std::string> keys;
        for (const auto& p : Engine::PendingOffers()) {
            keys.push_back(p.OfferKey + (p.IsShown ? "*" : ""));
        }
        return keys;
    }
    std::vector<std::string> Asked() const {
        std::vector<std::string> pages;
        for (const std::string& e : events) {
            if (e.rfind("load:", 0) == 0 && e != "load:UIOverlay" && e != "load:LoadingOverlay") {
                pages.push_back(e.substr(5));
            }
        }
        return pages;
    }
    // The lobby asks for the pending offer and the page gets its frames to open.
    bool ShowPending() {
        const bool shown = Engine::ShowPendingOffer();
        Run(0.5);
        return shown;
    }
    // The player closes the offer page; it reports the key it was opened with.
    void CloseOfferPage(engine::Event<const std::string&>& closed) {
        const std::string key = shownKeys.empty() ? std::string() : shownKeys.back();
        ui::UIController::CloseCurrentDialog();
        Run(0.5);
        OfferContext::Clear();
        closed.Raise(key);
    }
    int Dismisses(const std::string& key) {
        const auto& offers = Store::Data().Offers;
        auto it = offers.find(key);
        return it == offers.end() ? 0 : it->second.DismissCount;
    }

    foundation::testing::TempFolder data;
    engine::Event<> matchResultShown, shopOpened, skyRewardsClosed, lobbyReady, bootComplete;
    engine::Event<const std::string&> inventoryPreview, shopPreview, specialClosed, vipClosed;
    engine::Event<int> entryFailed;
    std::vector<std::string> shownKeys; // OfferContext.OfferKey as each page opened
};

} // namespace offertest
