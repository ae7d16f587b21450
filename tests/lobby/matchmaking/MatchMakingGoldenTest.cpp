// The versus page from its template at 1280 x 720: waiting with a tip, and paired with the pot rolled.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/foundation/TempFolder.h"

#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "json/Json.h"
#include "lobby/matchmaking/MatchMaking.h"
#include "lobby/matchmaking/MatchMakingView.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixSocket.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "tests/engine/render/support/GoldenImage.h"

namespace {

using namespace pagetest;
using Morvix::UI::MatchMaking::MatchMaking;
using Morvix::UI::MatchMaking::MatchMakingState;
using Registry = Kavo::EventManager::Simulation;
namespace Routing = Kavo::Navigation::Routing;

// Shows the versus page for a signed-in user "me" at table01, and lets a test feed it a match as
// if the server had sent one.
class MatchMakingGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        Morvix::UI::MatchMaking::RegisterMatchMakingPage();
        engine::Paths::SetPersistentDataPath(data.Path());
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "me";
        user->DisplayName = "آرش";
        Tavrin::Network::Auth::Authenticator::SetUser(user);
        auto state = std::make_shared<app::AppState>();
        // The same id is the key of the table stored below and the table of the paired match,
        // which is how the page gets at the fee of 100 and the prize of 1800.
        state->SetSelectedGameTableId("table01");
        Registry::SingletonRegister<Routing::RouteContext>::instance() =
            std::make_shared<Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        Tavrin::Network::Api::TableItem t;
        t.key = "table01";
        t.isOnline = true;
        t.entryFee = 100;
        t.winnerPrize = 1800;
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::vector<Tavrin::Network::Api::TableItem>{t});
        // Seeded before the page loads, so whatever the page draws from this generator is the same
        // on each run and the image can be compared.
        engine::Random::InitState(7);
        // An unconnected socket: the page binds its channels, nothing leaves.
        MorvixSocket::Instance();
        page = Load<MatchMaking>("MatchMaking");
        // Checked before the assert on page, so content errors are reported even when the load
        // gives null.
        for (const auto& line : log->Texts(engine::LogLevel::Error)) {
            EXPECT_EQ(line.find("[Content]"), std::string::npos) << line;
        }
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(1.0);
    }
    void TearDown() override {
        // The page is null when loading failed in SetUp. Otherwise it goes before the socket,
        // whose channels it is bound to.
        if (page) {
            engine::Object::Destroy(page->GetGameObject());
            Frame();
        }
        MorvixSocket::ResetInstance();
        Tavrin::Network::Auth::Authenticator::Reset();
        Registry::SingletonRegister<Routing::RouteContext>::instance().reset();
        Registry::Clear();
        engine::Paths::Reset();
        PageFixture::TearDown();
    }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer,
                                        std::string(POOL_SOURCE_DIR "/tests/lobby/matchmaking/golden/") + name, 8, 60);
    }
    // "در جستجوی حریف" over the page, as a player sees it or not.
    bool SearchingTitleShows() {
        // Compares each text as a whole, so a longer text that contains the title doesn't count.
        for (const engine::Text* text : page->GetGameObject()->GetComponentsInChildren<engine::Text>()) {
            if (text->GetText() == "در جستجوی حریف") {
                return true;
            }
        }
        return false;
    }
    foundation::testing::TempFolder data;
    MatchMaking* page = nullptr;
};

TEST_F(MatchMakingGoldenTest, WaitingShowsBothSidesATipAndTheCancelButton) {
    EXPECT_FALSE(page->view->tipsText->GetText().empty());
    EXPECT_EQ(page->view->usernameText->GetText(), "آرش");
    EXPECT_TRUE(SearchingTitleShows());
    Expect("versus_waiting.png");
}

// Follows one pairing from the message to the final image: the state changes within a frame, the
// pot is read after 4.5 seconds, and the picture is taken three seconds later, when the movement
// has to be over.
TEST_F(MatchMakingGoldenTest, APairedMatchShowsTheOpponentAndRollsThePotToThePrize) {
    GameSockets::MatchRoot m;
    m.matchId = "m1";
    m.status = "PENDING";
    m.gameTypeTable = "table01";
    GameSockets::Player me;
    // Equal to the signed-in user's id, which marks this entry as the player's own and leaves the
    // other as the opponent.
    me.id = "me";
    me.index = 1;
    GameSockets::Player bot;
    bot.id = "bot-1";
    bot.index = 2;
    bot.isBot = true;
    bot.isReady = true;
    bot.profile = GameSockets::Profile{"سارا", "INVENTORY_AVATAR_002", "", "", 4, true, ""};
    m.players = std::vector<GameSockets::Player>{me, bot};
    // The match is written to JSON and handed to the channel's own handler, so the parsing is part
    // of the test although the socket has no connection.
    MorvixSocket::Instance().match->HandleResponse(pool::json::Write(m));
    Frame();
    EXPECT_EQ(page->CurrentState(), MatchMakingState::STARTED);
    EXPECT_FALSE(SearchingTitleShows()) << "still searching once the opponent is there";
    Run(4.5);
    // This is the winnerPrize of 1800 stored in SetUp, not a value from the match message, which
    // carries no amount.
    EXPECT_EQ(page->view->totalBet->GetText(), "800,1"); // the digit groups reordered for right-to-left text
    EXPECT_EQ(page->view->opponentNameText->GetText(), "سارا");
    Run(3.0);
    Expect("versus_paired.png");
}

} // namespace
