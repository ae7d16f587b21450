// Emotes through the real match socket and the stand-in server: the local player's scene with the HUD, the opponent
// a raw peer. A send spends one of the pack and the acknowledgement's amount reaches the button; the push comes back
// and plays at the local player's anchor; a dropped acknowledgement times out and clears the send.
#include "ConnectedClient.h"

#include "tests/match/support/SceneFixture.h"

#include "engine/core/Settings.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "hud/match/HUDManager.h"
#include "foundation/ui/UIController.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/emotes/EmotePlayers.h"
#include "hud/interactions/EmoteSelectPanel.h"
#include "hud/interactions/InteractionListeners.h"
#include "hud/interactions/InteractionPackButton.h"
#include "net/api/APIHandler.h"
#include "net/auth/EconomyStorage.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"
#include "net/socket/MorvixSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace match::testing {
namespace {

using pool::json::Json;
namespace Api = Tavrin::Network::Api;

// Runs the local player's client against a local server. SetUp connects the socket and a raw peer,
// starts a match, seeds the owned pack and opens its preview, so each test begins with two of
// INVENTORY_EMOTE_001 left and its emotes ready to tap.
class InteractOnlineTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        OpenCatalogue();
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        // A named string, because argv holds a pointer into it while the command line is parsed.
        const std::string option = "--server-url=" + server.Server().BaseUrl();
        const char* argv[] = {"test", option.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        // The REST facade against the stand-in, for the refills.
        engine::GameObject* host = engine::GameObject::Create("Network");
        engine::GameObject::DontDestroyOnLoad(host); // it lives across the match scene's load, as the app's does
        auto* initializer = host->AddComponent<Tavrin::Network::NetworkInitializer>();
        initializer->configSO = std::make_shared<Tavrin::Network::Config::NetworkConfigSO>();
        initializer->configSO->BASE_URL = server.Server().BaseUrl();
        ASSERT_TRUE(Api::APIHandler::Initialize(server.Server().BaseUrl(), "dev-1", "1.0.6", initializer));
        Kavo::Core::WebCore::rateLimitTime = 0.0f;
        // The account has to exist first: its id is what the session cookie below is made for.
        me = SignUp("Ali");
        Tavrin::Network::Auth::SessionCookies::Jar()->SetCookie(server.Server().BaseUrl(),
                                                               server.NewSession(me) + "; Path=/");
        SignIn(me);
        Kavo::Core::WebCore::SetCookieStore(Tavrin::Network::Auth::SessionCookieStore());
        // Any earlier shared socket is dropped before the clock is set, so the one fetched next
        // belongs to this test.
        MorvixSocket::ResetInstance();
        MorvixSocket::SetConnectionClock(&clock); // its acknowledgement time-out runs on the test's frames
        socket = MorvixSocket::Shared();
        socket->InitSocket();
        socket->Connect();
        // StartMatch emits on this socket, so the connection must be up before the set-up goes on.
        ASSERT_TRUE(PumpUntil([&] { return socket->IsConnected(); }));
        opponent = SignUp("Bahar");
        {
            const std::string cookie = server.NewSession(opponent);
            net::socketio::ManagerOptions options;
            // The cookie is captured by value, so the callback keeps its own copy after this block
            // ends.
            options.cookieHeader = [cookie](const std::string&) { return cookie; };
            peer = std::make_unique<net::socketio::SocketManager>(server.SocketUrl(), options);
            peer->Open();
            ASSERT_TRUE(PumpUntil([&] { return peer->Root().Connected(); }));
        }
        // Listening starts before the match does, so no interaction can be missed. Only the first
        // argument is kept, and a push without arguments is stored as a null Json.
        peer->Root().On("interact", [this](const Json& a) { peerInteracts.push_back(a.empty() ? Json() : a[0]); });
        StartMatch();
        // The catalogue the app downloaded and the pack the player owns, here and on the server.
        Api::Inventory inventory;
        Api::InventoryItemAPI row;
        row.key = "INVENTORY_EMOTE_001";
        row.currency = "COIN";
        row.price = 300;
        row.tags = {"CONSUMABLE", "EMOTE"};
        inventory.emote.push_back(row);
        // The row is reused with only its key changed, so this pack also costs 300 COIN, the price
        // the refill popup shows later.
        row.key = "INVENTORY_EMOTE_002"; // a second pack the server sells, not owned yet
        inventory.emote.push_back(row);
        foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inventory);
        Api::UserConsumable owned;
        owned.key = "INVENTORY_EMOTE_001";
        // The same amount is given to the server below. The button starts from this local copy
        // while the server spends from its own, so both must be 2 for a send to show 1.
        owned.amount = 2;
        foundation::LocalDB::Queries::User::UpdateConsumables(std::vector<Api::UserConsumable>{owned}, true);
        std::string out;
        ASSERT_EQ(server.Server().Http("POST", "/__test/match/consumables",
                                       Json{{"userId", me}, {"key", "INVENTORY_EMOTE_001"}, {"amount", 2}}.dump(), &out),
                  200);
        // The scene gets a socket whose match has already started, and gets it before loading, so
        // the provider is in place when the scene's objects come up.
        state->SetGameProvider(socket);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name));
        view = dynamic_cast<PoolGameView*>(GameplayModel::Registered()->gameView);
        Frames(3);
        ASSERT_NE(view->GameManager(), nullptr);
        emotes = engine::GameObject::FindObjectOfType<hud::EmoteSelectPanel>(true);
        ASSERT_NE(emotes, nullptr);
        emotes->Show();
        Frames(10);
        // The click's task is not awaited; its result is seen through the preview becoming
        // visible.
        emotes->OnPackClicked("INVENTORY_EMOTE_001").Forget();
        ASSERT_TRUE(PumpUntil([&] { return emotes->IsItemPreviewVisible(); }));
    }
    void TearDown() override {
        // The base takes the scene down first, while the socket and the network singletons it
        // worked with still exist.
        SceneFixture::TearDown();
        // The fixture's own reference goes before the reset, so it does not keep the old socket
        // alive.
        socket.reset();
        MorvixSocket::ResetInstance();
        // The clock belongs to this test and must not stay referenced by static state after it.
        MorvixSocket::SetConnectionClock(nullptr);
        Kavo::Core::WebCore::Reset();
        Api::APIHandler::Reset();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Tavrin::Network::Auth::SessionCookies::Forget();
        engine::Settings::Reset();
    }
    // Returns the id the server assigned. The same id owns the session cookies, marks the sender
    // in an interaction push and identifies the winner's entry.
    std::string SignUp(const std::string& name) {
        std::string body;
        EXPECT_EQ(server.Server().Http("POST", "/v1/api/app/auth/signup", Json{{"name", name}}.dump(), &body), 200);
        return pool::json::ParseJson(body).Value()["data"]["user"]["id"].get<std::string>();
    }
    // Both players queued and readied: the socket's match channel has the started match.
    void StartMatch() {
        // Emits one event and runs frames until it is acknowledged, so the steps below happen
        // strictly one after another.
        auto ask = [&](net::socketio::Socket& s, const std::string& event, const Json& payload) {
            bool done = false;
            s.Emit(event, Json::array({payload}), [&](const Json&) { done = true; });
            EXPECT_TRUE(PumpUntil([&] { return done; }));
        };
        const Json make = {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}};
        ask(socket->socketManager().Root(), "making", make);
        ask(peer->Root(), "making", make);
        // READY is sent only once the socket knows of a match, whether it is still pending or
        // already started.
        ASSERT_TRUE(PumpUntil([&] { return socket->match->LastStartedMatch || Pending(); }));
        const Json ready = {{"action", "READY"}, {"data", {{"signature", ""}}}};
        ask(socket->socketManager().Root(), "match", ready);
        ask(peer->Root(), "match", ready);
        ASSERT_TRUE(PumpUntil([&] {
            // The optional match is tested before its status is read, since it can still be empty
            // while frames run.
            return socket->match->LastStartedMatch && socket->match->LastStartedMatch->status == "STARTED";
        }));
    }
    bool Pending() const { return socket->match->LastPendingMatch.has_value(); }
    // Tests the condition before the first frame, so one that already holds returns at once. The
    // ten-second limit is real time, not the test's clock, and false means it ran out.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame();
            // The short sleep gives the server and the network real time to answer between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The index is also the item that is sent: tapping 1 sends item "1". An index past the last
    // player throws through at().
    void TapEmote(int i) { emotes->previewPanel->Players().at(i)->GetComponent<engine::Button>()->Press(); }
    std::string Amount(const std::string& pack = "INVENTORY_EMOTE_001") {
        auto* b = dynamic_cast<hud::InteractionPackButton*>(emotes->FindPackButton(pack));
        // A missing button gives "?", which equals no amount, so the comparison fails instead of
        // dereferencing null.
        return b != nullptr ? b->amountText->GetText() : "?";
    }

    // Declared before the socket and the peer, so it is destroyed after them and outlives their
    // connections.
    pooltest::SocketStandIn server;
    std::shared_ptr<MorvixSocket> socket;
    std::unique_ptr<net::socketio::SocketManager> peer;
    std::vector<Json> peerInteracts;
    std::string me, opponent;
    PoolGameView* view = nullptr;
    hud::EmoteSelectPanel* emotes = nullptr;
};

TEST_F(InteractOnlineTest, ASendSpendsOneAndItsEmotePlaysForBothPlayers) {
    int announced = 0;
    const auto id = hud::InteractionSelectPanelBase::OnInteractionSent.Subscribe(
        [&](bool, const std::string&, const std::string&) { ++announced; });
    EXPECT_EQ(Amount(), "2");
    TapEmote(1);
    // The tap only starts the send; the amount is checked after the acknowledgement has ended it.
    EXPECT_TRUE(emotes->IsSending());
    ASSERT_TRUE(PumpUntil([&] { return !emotes->IsSending(); }));
    // The pack held 2 and one emote was sent, so 1 is left.
    EXPECT_EQ(Amount(), "1");
    EXPECT_EQ(announced, 1);
    // Looks past the button at the local database, where the same amount must have been written.
    auto stored = foundation::LocalDB::Queries::User::GetConsumables();
    ASSERT_TRUE(stored && !stored->empty());
    EXPECT_EQ(stored->front().amount, 1) << "the socket stores the acknowledged amount";
    // The push comes back to the sender too and plays on the local player's side; the opponent receives it.
    auto* listener = engine::GameObject::FindObjectOfType<hud::EmoteInteractionListener>();
    // The push is a separate message from the acknowledgement, so it needs its own wait.
    ASSERT_TRUE(PumpUntil([&] { return listener->ActivePlayer() != nullptr; }));
    EXPECT_EQ(listener->ActivePlayer()->GetTransform()->Parent()->GetGameObject()->Name(), "Player1EmoteAnchor");
    ASSERT_TRUE(PumpUntil([&] { return !peerInteracts.empty(); }));
    // The item travels as a string, and the user id is the sender's, which tells the opponent
    // whose emote it is.
    EXPECT_EQ(peerInteracts[0], (Json{{"pack", "INVENTORY_EMOTE_001"}, {"item", "1"}, {"userId", me}}));
    // The handler holds a reference to the local counter, so it must be gone before the test
    // returns.
    hud::InteractionSelectPanelBase::OnInteractionSent.Unsubscribe(id);
}

TEST_F(InteractOnlineTest, ADroppedAcknowledgementTimesOutAndChangesNothing) {
    std::string out;
    // The rule covers a single "match" event: the first tap gets no answer, and the second is
    // handled normally.
    ASSERT_EQ(server.Server().Http("POST", "/__test/socket/rule",
                                   Json{{"event", "match"}, {"mode", "drop"}, {"count", 1}}.dump(), &out),
              200);
    TapEmote(0);
    EXPECT_TRUE(emotes->IsSending());
    // Nothing will answer this send, so the wait ends through the socket's time-out, which
    // advances with the frames being pumped.
    ASSERT_TRUE(PumpUntil([&] { return !emotes->IsSending(); }));
    // The last number is the tapped item, here 0.
    EXPECT_TRUE(log.Contains("Sending INTERACT failed (INVENTORY_EMOTE_001 - 0)"));
    EXPECT_EQ(Amount(), "2");
    // The next send goes through.
    TapEmote(0);
    ASSERT_TRUE(PumpUntil([&] { return !emotes->IsSending(); }));
    // It is 1 and not 0, so the dropped send took nothing from the pack on the server either.
    EXPECT_EQ(Amount(), "1") << "what the server answers";
}

// The waiting cover while the socket is cut, gone once it is back.
TEST_F(InteractOnlineTest, TheWaitingCoverShowsWhileTheSocketIsCut) {
    GameplayModel* model = GameplayModel::Registered();
    // The cover must start hidden, or seeing it later would prove nothing about the cut.
    ASSERT_FALSE(model->waitingForConnection->ActiveSelf());
    std::string out;
    ASSERT_EQ(server.Server().Http("POST", "/__test/socket/close", Json{{"user", me}, {"how", "transport"}}.dump(), &out),
              200);
    // The cover is awaited before the connection: right after the cut, IsConnected could still be
    // true from before and the next wait would pass too early.
    ASSERT_TRUE(PumpUntil([&] { return model->waitingForConnection->ActiveSelf(); }));
    ASSERT_TRUE(PumpUntil([&] { return socket->IsConnected(); }));
    ASSERT_TRUE(PumpUntil([&] { return !model->waitingForConnection->ActiveSelf(); }));
}

// Leaving with the confirmation: "ادامه بازی" keeps the match, "خروج از بازی" ends it for both.
TEST_F(InteractOnlineTest, LeavingWithTheConfirmationEndsTheMatchForBoth) {
    using Zolt::UI::Controller::Example::YesNoPopup;
    using Zolt::UI::Controller::Example::UIExtension;
    std::vector<Json> peerMatches;
    peer->Root().On("match", [&](const Json& a) { peerMatches.push_back(a.empty() ? Json() : a[0]); });
    hud::HUDManager* hud = GameplayModel::Registered()->hudManager.Get();
    ASSERT_NE(hud, nullptr);
    // Looks up the current window on every call, and gives null while there is none or it is of
    // another type.
    auto popup = [] { return dynamic_cast<YesNoPopup*>(Zolt::UI::Controller::UIController::CurrentWindow()); };
    hud->OnLeaveClicked();
    ASSERT_TRUE(PumpUntil([&] { return popup() != nullptr; }));
    EXPECT_EQ(UIExtension::GetText(popup()->titleText.Get()), "خروج از بازی");
    EXPECT_EQ(UIExtension::GetText(popup()->messageText.Get()),
              "در صورت ترک بازی ، سکه های شما از بین رفته و از xp شما کم میشود.");
    EXPECT_EQ(UIExtension::GetText(popup()->yesButton.Get()), "ادامه بازی");
    EXPECT_EQ(UIExtension::GetText(popup()->noButton.Get()), "خروج از بازی");
    // The labels are the reverse of a usual question: the No button carries the leaving text, so
    // this click is the one that ends the match.
    popup()->NoButtonClicked();
    // Searches the whole list, since pushes with other statuses can arrive as well. Without a
    // finished match it returns a null Json, which is why the wait below tests is_object().
    auto finished = [&] {
        for (const Json& m : peerMatches) {
            if (m.value("status", "") == "FINISHED") {
                return m;
            }
        }
        return Json();
    };
    ASSERT_TRUE(PumpUntil([&] { return finished().is_object(); }));
    EXPECT_EQ(finished()["endCause"], "LEAVED");
    ASSERT_TRUE(socket->match->LastFinishedMatch.has_value());
    const auto& players = *socket->match->LastFinishedMatch->players;
    // The winner is stored as a player index, not a user id, so the opponent's entry is looked up
    // by id first and its index compared.
    const auto other = std::find_if(players.begin(), players.end(), [&](const auto& p) { return p.id == opponent; });
    ASSERT_NE(other, players.end());
    EXPECT_EQ(socket->match->LastFinishedMatch->winner, other->index);
    EXPECT_TRUE(log.Contains("---> Back to Menu [Leave Button Clicked!]"));
}

// An empty pack offers a purchase at its price in the game's coins; "بله" buys it and the amount follows.
TEST_F(InteractOnlineTest, AnEmptyPackOffersARefillAndYesBuysIt) {
    using Zolt::UI::Controller::Example::YesNoPopup;
    using Zolt::UI::Controller::Example::UIExtension;
    // The catalogue row names its currency by the key "COIN"; the popup shows the display name
    // "Coin" given here.
    std::vector<Qarn::Economy::CurrencyDefinition> currencies{{"COIN", "Coin", 20000000, 0, false},
                                                              {"CASH", "Cash", 200000, 0, false}};
    Qarn::Economy::Configuration::Load().UpdateCurrencies(&currencies);
    // Enough for the purchase, which costs 300.
    Tavrin::Network::Auth::Authenticator::User()->Coin = 5000;
    // Replaces the economy's storage for this test only; the Reset at the end undoes it.
    Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Tavrin::Network::Auth::EconomyStorage>());
    auto popup = [] { return dynamic_cast<YesNoPopup*>(Zolt::UI::Controller::UIController::CurrentWindow()); };
    // This pack was never given to the player, so the click leads to the question and not to a
    // preview.
    emotes->OnPackClicked("INVENTORY_EMOTE_002").Forget();
    ASSERT_TRUE(PumpUntil([&] { return popup() != nullptr; }));
    EXPECT_EQ(UIExtension::GetText(popup()->titleText.Get()), "خرید پک");
    EXPECT_EQ(UIExtension::GetText(popup()->messageText.Get()),
              "موجودی این پک تمام شده است.\nآیا می\u200cخواهید آن را با 300 Coin خریداری کنید؟");
    EXPECT_EQ(UIExtension::GetText(popup()->yesButton.Get()), "بله (300 Coin)");
    popup()->YesButtonClicked();
    // One purchase takes the pack from 0 to 10.
    ASSERT_TRUE(PumpUntil([&] { return Amount("INVENTORY_EMOTE_002") == "10"; }));
    ASSERT_TRUE(PumpUntil([&] { return emotes->IsItemPreviewVisible(); }));
    // SetUp already opened a preview for the first pack, so visibility alone is not enough; the
    // active id shows that the bought pack took its place.
    EXPECT_EQ(emotes->ActivePackId(), "INVENTORY_EMOTE_002");
    Qarn::Economy::Economy::Reset();
}

// A refill bought with the game's coins opens the pack at once; a refused purchase shows the server's error.
TEST_F(InteractOnlineTest, ARefillUpdatesTheAmountAndAFailedOneShowsTheError) {
    // A pack that is in the catalogue but not owned still has a button, showing "0" and not the
    // "?" of a missing one.
    EXPECT_EQ(Amount("INVENTORY_EMOTE_002"), "0");
    // Called directly, so the purchase runs without the confirmation popup.
    emotes->BuyPackAsync("INVENTORY_EMOTE_002");
    ASSERT_TRUE(PumpUntil([&] { return Amount("INVENTORY_EMOTE_002") == "10"; }));
    ASSERT_TRUE(PumpUntil([&] { return emotes->IsItemPreviewVisible(); }));
    EXPECT_EQ(emotes->ActivePackId(), "INVENTORY_EMOTE_002");
    EXPECT_EQ(emotes->previewPanel->Players().size(), 4u);

    // This key is in neither catalogue row, so the purchase fails.
    emotes->BuyPackAsync("INVENTORY_EMOTE_404");
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<Zolt::UI::Controller::Example::OkPopup*>(
                                           Zolt::UI::Controller::UIController::CurrentWindow()) != nullptr; }));
    // Only the fixed start of the message is compared; the reason comes after the colon.
    EXPECT_TRUE(log.Contains("[EmoteSelectPanel] Buy pack 'INVENTORY_EMOTE_404' failed: "));
}

} // namespace
} // namespace match::testing
