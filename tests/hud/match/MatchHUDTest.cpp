// The match HUD on the headless match scene (an offline match with a transport fake): names, turn highlight,
// stake, racks, waiting cover and leave; the emote and sentence pickers with their sends, time-outs and previews;
// received emotes and sentences; the objectives panel.
#include "tests/match/support/TableTestEnv.h"

#include "GoldenImage.h"

#include "economy/cells/ItemCells.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/emotes/EmotePlayers.h"
#include "hud/interactions/EmoteSelectPanel.h"
#include "hud/interactions/InteractionListeners.h"
#include "hud/interactions/InteractionPackButton.h"
#include "hud/interactions/SentenceOverlayView.h"
#include "hud/interactions/SentenceSelectPanel.h"
#include "hud/match/BallInUiView.h"
#include "hud/match/HUDManager.h"
#include "voice/hud/VoiceParticipantActivityVisualizer.h"
#include "voice/hud/VoicePTTView.h"
#include "hud/match/MatchObjectivesHUDView.h"
#include "hud/match/TutorialHUDManager.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"

#include <gtest/gtest.h>

namespace {

using namespace match;
using hud::BallInUiView;
namespace Api = Tavrin::Network::Api;

// The offline transport with the online parts a test drives: connection events, a leave that waits for the test,
// and interactions that wait for their acknowledgement.
class FakeProvider final : public OfflineGameProvider {
public:
    // Connect and disconnect are plain events held by the fake, so a test raises them by hand. The
    // id handed out here belongs to one of the two events and has to go back through the Remove
    // call of the same event.
    engine::HandlerId AddOnConnect(std::function<void()> h) override { return connect.Subscribe(std::move(h)); }
    void RemoveOnConnect(engine::HandlerId id) override { connect.Unsubscribe(id); }
    engine::HandlerId AddOnDisconnect(std::function<void()> h) override { return disconnect.Subscribe(std::move(h)); }
    void RemoveOnDisconnect(engine::HandlerId id) override { disconnect.Unsubscribe(id); }
    // Stays false unless a test sets it. Tests set it before Play, because the voice parts of the
    // HUD are expected to match the value in force when the match starts.
    bool IsOnline() const override { return online; }
    // Counts the request and parks its callback, so the leave stays unanswered until a test calls
    // it. A later request overwrites the parked callback, while the count keeps growing over the
    // whole test.
    void SendLeaveRequest(AckCallback callback) override {
        ++leaves;
        leave = std::move(callback);
    }
    // A finished task is not an answer. The request is recorded and its callback parked, so the
    // picker stays in its sending state until Answer runs or its own time-out ends the wait.
    engine::Task<void> InteractWithTimeout(const std::string& pack, const std::string& item,
                                           std::function<void(const InteractAcknowledgement*)> callback) override {
        // Being inside a coroutine, the throw reaches the caller through the task. It comes before
        // the two lists are touched, so a refused request leaves no entry behind.
        if (refuse) {
            throw std::runtime_error("not implemented");
        }
        // The two lists grow together, so sent[i] and acks[i] describe the same request. Answer
        // relies on this pairing.
        sent.push_back(pack + "/" + item);
        acks.push_back(std::move(callback));
        co_return;
    }
    // Answers send i: accepted with that amount left of the pack, or refused.
    void Answer(size_t i, bool accepted, const std::string& pack, int left) {
        // The acknowledgement is a local passed by pointer, so it lives just as long as the
        // callback call below.
        InteractAcknowledgement ack;
        ack.ack = true;
        // A refusal still has ack set to true; what tells it from an acceptance is the error text,
        // which is empty when the send was accepted.
        ack.error = accepted ? "" : "err_game_consumableNotEnough";
        ack.data.emplace();
        ack.data->action = "INTERACT";
        Api::UserConsumable c;
        c.key = pack;
        // This is the amount left after the send, not the amount used: a player who owned 3 and
        // sent one gets 2 here.
        c.amount = left;
        ack.data->consumables = std::vector<Api::UserConsumable>{c};
        // A wrong index throws instead of answering some other send. The callback is not removed,
        // so the indices of later sends do not shift.
        acks.at(i)(&ack);
    }

    engine::Event<> connect, disconnect;
    bool online = false;
    int leaves = 0;
    AckCallback leave;
    bool refuse = false;
    std::vector<std::string> sent;
    std::vector<std::function<void(const InteractAcknowledgement*)>> acks;
};

// Builds one catalogue row. Its amount of 10 differs on purpose from the owned amounts of 3 and 1
// that SetUp stores, so a button showing 10 would reveal that it reads the catalogue and not the
// player's consumables.
Api::InventoryItemAPI Row(const std::string& key, const std::string& currency, int price, bool sentence) {
    Api::InventoryItemAPI r;
    r.key = key;
    r.currency = currency;
    r.price = price;
    r.amount = 10;
    // Category and tags follow the same flag and have to agree, since both say whether the row is
    // a sentence or an emote.
    r.categoryKey = sentence ? "INVENTORY_SENTENCE" : "INVENTORY_EMOTE";
    r.tags = {"CONSUMABLE", sentence ? "SENTENCE" : "EMOTE"};
    return r;
}

// Opens the match scene with a small inventory, swaps in the fake transport and starts a decided
// match. The derived fixtures below build on this state and call its SetUp and TearDown around
// their own.
class MatchHUDTest : public ::testing::Test, public match::testing::TableSceneHost {
protected:
    bool Training() const override { return false; }
    // The order matters: the data path is set before the first database write, and the inventory
    // and consumables are stored before the scene opens, so that the pickers find them when they
    // first run.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        Api::Inventory inventory;
        inventory.emote.push_back(Row("INVENTORY_EMOTE_001", "COIN", 300, false));
        inventory.emote.push_back(Row("INVENTORY_EMOTE_002", "CASH", 5, false));
        inventory.sentence.push_back(Row("INVENTORY_SENTENCE_001", "COIN", 200, true));
        inventory.sentence.push_back(Row("INVENTORY_SENTENCE_002", "COIN", 200, true));
        foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inventory);
        std::vector<Api::UserConsumable> owned;
        // Just the first pack of each kind is owned, 3 emotes and 1 sentence. The second packs
        // have no consumable record at all, which the picker must show as 0.
        for (auto [key, amount] : {std::pair{"INVENTORY_EMOTE_001", 3}, {"INVENTORY_SENTENCE_001", 1}}) {
            Api::UserConsumable c;
            c.key = key;
            c.amount = amount;
            owned.push_back(c);
        }
        foundation::LocalDB::Queries::User::UpdateConsumables(owned, true);
        // Open gives back an error text, and an empty one means that the scene is up.
        ASSERT_EQ(Open(), "");
        // Content loads are pushed forward by the input poll, so they advance while frames run. A
        // test that starts a load has to call RunFor before it looks at the result.
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
        provider = std::make_shared<FakeProvider>();
        // The fake goes in before Play, so the match started below already runs on it.
        state->SetGameProvider(provider);
        auto channel = std::make_shared<GameSockets::Match>();
        provider->SetMatch(channel);
        Play(Decided());
        // No server announces a start here, so the channel is told by hand. Without a last started
        // match the sentence listener ignores what it receives, as a later test shows.
        channel->LastStartedMatch = *view->onlineBaselineRoot;
        hudManager = model->hudManager.Get();
        ASSERT_NE(hudManager, nullptr);
        // The argument makes the search include inactive objects, since a picker may be closed at
        // this point.
        emotes = engine::GameObject::FindObjectOfType<hud::EmoteSelectPanel>(true);
        sentences = engine::GameObject::FindObjectOfType<hud::SentenceSelectPanel>(true);
        ASSERT_TRUE(emotes && sentences);
        RunFor(0.5);
    }
    void TearDown() override {
        // Unsubscribed first, while the app that holds the event is still open.
        app.InputPoll.Unsubscribe(loads);
        Close();
    }
    // Runs whole frames counted as 1/60 s each. The small tolerance stops rounding in the running
    // sum from adding a frame: 0.2 s gives 12 frames, even when twelve additions of 1/60 end just
    // below 0.2.
    void RunFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            TableFrame();
        }
    }
    // A decided table: the local player on the solids with 1, 2 and 3 down, the opponent on the stripes.
    MatchRootPtr Decided() {
        // Ball 0 stands alone on the left. The ids in the loop leave out 1, 2 and 3, which must
        // match the pocketed list set further down.
        std::vector<std::pair<int, std::pair<float, float>>> balls{{0, {-0.6f, 0.0f}}};
        for (int id : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
            // Spreads the balls 0.08 apart along x over three rows. Ball 4 lands at x -0.08 in the
            // middle row, as 4 % 3 is 1 and 1 * 0.2 - 0.2 is 0; ball 15 lands at x 0.8 in the row
            // at -0.2. Neighbours in one row are 0.24 apart, so no two balls share a place.
            balls.push_back({id, {-0.4f + 0.08f * id, (id % 3) * 0.2f - 0.2f}});
        }
        MatchRootPtr root = Layout(balls);
        root->state->tableType = "Decided";
        root->state->p1Color = sim::ColorType::Solids;
        root->state->p2Color = sim::ColorType::Stripes;
        // These three are the solids missing from the layout. That leaves 4 to 7 for the first
        // rack and 9 to 15 for the second; ball 8 is on the table but belongs to neither rack.
        root->state->pocketedBalls = std::vector<int>{1, 2, 3};
        root->amount = 5000;
        return root;
    }
    static std::vector<int> Ids(const std::vector<engine::Ref<BallInUiView>>& rack) {
        std::vector<int> ids;
        for (const auto& v : rack) {
            // -99 marks a slot whose reference is null, which keeps it apart from -1, the id of a
            // slot that exists but shows no ball.
            ids.push_back(v ? v->id : -99);
        }
        return ids;
    }
    // Puts a ball down without simulating a shot. The table's pocketed list is filled before the
    // HUD is told, so whatever the HUD reads from the table already counts this ball as down.
    void Pocket(int id) {
        for (sim::PoolBall* b : Table().allBalls) {
            if (b->Id == id) {
                Table().allPocketedBalls.push_back(b);
            }
        }
        hudManager->UpdateBallInUI(id);
    }
    // Opens the picker if needed, then clicks the pack and gives its preview time to load. The
    // pack must not be the open one already, because a second click on an open pack closes it.
    void OpenPack(hud::InteractionSelectPanelBase& picker, const std::string& pack) {
        if (!picker.GetGameObject()->ActiveSelf()) {
            picker.Show();
            RunFor(0.2); // the pack buttons are made when the picker first runs
        }
        picker.OnPackClicked(pack).Forget();
        RunFor(0.3);
    }

    // Counts info lines that contain the fragment. A line counts once however often the fragment
    // occurs in it, and lines of other levels are left out.
    int Count(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : log.Texts(engine::LogLevel::Info)) {
            n += line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // Shared with the match state, so a test can change its flags and answer its requests while
    // the match runs on it.
    std::shared_ptr<FakeProvider> provider;
    // This pointer and the two pickers below belong to the open scene and are of no use after
    // Close.
    hud::HUDManager* hudManager = nullptr;
    hud::EmoteSelectPanel* emotes = nullptr;
    hud::SentenceSelectPanel* sentences = nullptr;
    engine::HandlerId loads = 0;
};

// ---- HUD --------------------------------------------------------------------------------------------------------

TEST_F(MatchHUDTest, TheStakeIsGroupedForRightToLeftText) {
    struct Case {
        // The cases cover no separator, one separator, two separators and zero, which must show as
        // "0" and not as an empty text. 1234567 is below 2 to the 24th, so a float holds it
        // exactly.
        float amount;
        const char* grouped;
    } cases[] = {{500, "500"}, {5000, "5,000"}, {1234567, "1,234,567"}, {0, "0"}};
    for (const Case& c : cases) {
        // The expected text is written with its separators and then reversed by the shared helper,
        // so the test checks the grouping without spelling out the reversed order.
        EXPECT_EQ(hud::HUDManager::StakeText(c.amount), foundation::StringExtensions::ReverseNumberWithSeparator(c.grouped))
            << c.amount;
    }
    EXPECT_EQ(model->gameAmount->GetText(), hud::HUDManager::StakeText(5000));
    // Makes sure that the label went through the grouping; the bare number would mean that it was
    // set directly.
    EXPECT_NE(model->gameAmount->GetText(), "5000");
}

TEST_F(MatchHUDTest, NamesAndTheTurnHighlightFollowTheSides) {
    const auto& players = *view->onlineBaselineRoot->players;
    EXPECT_EQ(model->player1Icon->playerNameText->GetText(), players[0].profile->name);
    EXPECT_EQ(model->player2Icon->playerNameText->GetText(), players[1].profile->name);
    EXPECT_FLOAT_EQ(model->player1Icon->rootCanvasGroup->alpha, 1.0f) << "the local player's turn";
    // The side that is not on turn is dimmed, not hidden, so its name can still be read.
    EXPECT_FLOAT_EQ(model->player2Icon->rootCanvasGroup->alpha, 0.35f);
}

TEST_F(MatchHUDTest, RacksShowTheBallsLeftAndEmptyAsBallsDrop) {
    // A rack has seven slots. The balls left come first in ascending order, and the slots behind
    // them hold -1.
    EXPECT_EQ(Ids(model->player1Balls), (std::vector<int>{4, 5, 6, 7, -1, -1, -1}));
    EXPECT_EQ(Ids(model->player2Balls), (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
    // The sprite list is indexed by ball id, not by slot: slot 0 shows ball 4, so it takes entry
    // 4.
    EXPECT_EQ(model->player1Balls[0]->view->sprite, model->ballSprites[4]);
    EXPECT_EQ(model->player1Balls[4]->view->sprite, model->player1Balls[4]->emptySprite);

    Pocket(5);
    RunFor(0.3); // mid-fade: the icon shrinks and fades where it is
    EXPECT_EQ(model->player1Balls[1]->id, 5);
    EXPECT_LT(model->player1Balls[1]->view->color.a, 1.0f);
    RunFor(0.6);
    // The rack closes the gap instead of leaving a hole: 6 and 7 move one slot to the left, and a
    // further -1 appears at the end.
    EXPECT_EQ(Ids(model->player1Balls), (std::vector<int>{4, 6, 7, -1, -1, -1, -1}));
    // Slot 1 was the one that faded, and it now shows ball 6. Its alpha has to be back at 1, or
    // the ball that moved in would stay invisible.
    EXPECT_FLOAT_EQ(model->player1Balls[1]->view->color.a, 1.0f);
    Pocket(12);
    RunFor(0.9);
    EXPECT_EQ(Ids(model->player2Balls), (std::vector<int>{9, 10, 11, 13, 14, 15, -1}));
}

TEST_F(MatchHUDTest, BeforeTheGroupsAreDecidedNoRackIconChanges) {
    // Starts from the decided layout and changes just the table type and both colours. Balls 1 to
    // 3 are still listed as pocketed, so the empty racks follow from the open groups and not from
    // a full table.
    MatchRootPtr open = Decided();
    open->state->tableType = "OpenTable";
    open->state->p1Color = sim::ColorType::Open;
    open->state->p2Color = sim::ColorType::Open;
    Play(open);
    RunFor(0.5);
    // Round brackets give seven copies of -1; curly brackets would give the two elements 7 and -1.
    const std::vector<int> empty(7, -1);
    EXPECT_EQ(Ids(model->player1Balls), empty);
    Pocket(4);
    // Longer than the 0.9 s the rack test allows for a fade and the move after it, so a late
    // change would be caught.
    RunFor(1.0);
    EXPECT_EQ(Ids(model->player1Balls), empty);
    EXPECT_EQ(Ids(model->player2Balls), empty);
}

TEST_F(MatchHUDTest, TheWaitingCoverShowsWhileTheSocketIsAwayAndTheRacksComeBack) {
    provider->disconnect.Raise();
    EXPECT_TRUE(model->waitingForConnection->ActiveSelf());
    // The slots are emptied by hand, so balls seen later can have come from nowhere but the redraw
    // after the reconnect.
    for (auto& slot : model->player1Balls) {
        slot->Remove();
    }
    provider->connect.Raise();
    EXPECT_FALSE(model->waitingForConnection->ActiveSelf());
    RunFor(0.1);
    EXPECT_EQ(model->player1Balls[0]->id, -1) << "redrawn only after 0.2 s";
    // Together with the 0.1 s above this makes 0.3 s, past the 0.2 s delay.
    RunFor(0.2);
    EXPECT_EQ(Ids(model->player1Balls), (std::vector<int>{4, 5, 6, 7, -1, -1, -1}));
}

TEST_F(MatchHUDTest, LeavingRecordsTheOpponentAsWinnerOnTheAnswerOrAfterTheTimeOut) {
    struct Case {
        const char* name;
        bool answered;
        // Time to run after the first second. For the unanswered case this alone is longer than
        // the time-out, so the wait ends whether or not that first second is counted.
        double wait;
    } cases[] = {{"answered", true, 0.1}, {"never answered", false, hud::HUDManager::LeaveAckTimeoutSeconds + 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(Decided());
        GameSockets::Match* channel = provider->GetMatch();
        channel->LastStartedMatch = *view->onlineBaselineRoot;
        // Cleared for each case, since the result of the first would otherwise satisfy the check
        // in the second.
        channel->LastFinishedMatch.reset();
        log.Clear();
        // The fake counts leaves over both cases, so the check compares with the count before this
        // one.
        const int before = provider->leaves;
        hudManager->Leave();
        hudManager->Leave(); // a second confirmation sends nothing more
        EXPECT_EQ(provider->leaves, before + 1);
        RunFor(1.0);
        if (c.answered) {
            // An empty object is enough of an answer: its arrival ends the wait.
            provider->leave(pool::json::Json::object());
        }
        RunFor(c.wait);
        ASSERT_TRUE(channel->LastFinishedMatch.has_value());
        // The winner is the opponent's index as the server gave it, which need not be the position
        // in the player list.
        EXPECT_EQ(channel->LastFinishedMatch->winner, (*view->onlineBaselineRoot->players)[1].index);
        // Exactly one line shows that leaving was carried out once, although it was asked for
        // twice.
        EXPECT_EQ(Count("---> Back to Menu [Leave Button Clicked!]"), 1);
        EXPECT_EQ(log.Contains("Leave not acknowledged"), !c.answered);
        // A late answer changes nothing.
        if (!c.answered) {
            provider->leave(pool::json::Json::object());
            EXPECT_EQ(Count("---> Back to Menu [Leave Button Clicked!]"), 1);
        }
    }
}

// What the voice controls put on the opponent's speaking indicator.
class IdentityProbe final : public engine::Behaviour, public hud::IVoiceParticipantIdentityTarget {
public:
    // Keeps each identity in order instead of the last one, so a test can tell one binding from a
    // repeated one.
    void SetParticipantIdentity(const std::string& identity) override { identities.push_back(identity); }
    std::vector<std::string> identities;
};

TEST_F(MatchHUDTest, TheOpponentsSpeakingIndicatorFollowsTheirUserId) {
    auto* probe = engine::GameObject::Create("OpponentVoice")->AddComponent<IdentityProbe>();
    // Put in place before Play, because the HUD binds the opponent's identity while the match
    // starts.
    model->opponentVoiceVisualizer = probe->GetGameObject();
    Play(Decided());
    const auto& players = *view->onlineBaselineRoot->players;
    // One entry, and it is the opponent's: the indicator was bound once and never to the local
    // player.
    EXPECT_EQ(probe->identities, (std::vector<std::string>{players[1].id}));
    EXPECT_TRUE(log.Contains("[Voice] [HUDManager] Bound opponent voice visualizer identity: " + players[1].id + "."));
    // No player has index 7, so the lookup has to answer with nothing instead of falling back to
    // somebody else.
    EXPECT_EQ(hud::HUDManager::ResolvePlayerIdentityByIndex(*view->onlineBaselineRoot, 7), std::nullopt);
}

TEST_F(MatchHUDTest, OnlyAnOnlineMatchShowsTheVoiceStripAndTheOpponentsGlow) {
    namespace Voice = Morvix::MorvixApp::Network::Voice;
    int marks = 0;
    // The hook is static and holds a reference to the local counter, so it has to be cleared
    // before the counter goes out of scope.
    hud::HUDManager::SocialActionUsed = [&] { ++marks; };
    // Taken as a copy, so it does not depend on the match data that the later Play calls put in
    // place.
    const std::string opponent = (*view->onlineBaselineRoot->players)[1].id;
    // The second offline round is there to show that the strip of the online match goes away again
    // and is not merely missing at the start.
    for (bool online : {false, true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        provider->online = online;
        Play(Decided());
        RunFor(0.2);
        auto* strip = model->voicePTTView.Get();
        auto* shown = engine::GameObject::FindObjectOfType<Voice::VoicePTTView>();
        // Prints the logged errors just when the check below is about to fail, so that the failure
        // carries its likely cause.
        if ((strip != nullptr) != online) {
            for (const auto& line : log.Texts(engine::LogLevel::Error)) {
                ADD_FAILURE() << line;
            }
        }
        ASSERT_EQ(strip != nullptr, online);
        EXPECT_EQ(shown != nullptr, online);
        EXPECT_EQ(log.Contains("VoicePTTView located on the gameplay HUD."), online);
        if (!online) {
            continue;
        }
        EXPECT_EQ(strip->GetComponentInChildren<Voice::VoicePTTView>(), shown);
        // The strip and its toast cover nothing of the objectives panel.
        ASSERT_NE(model->matchObjectivesHUDView.Get(), nullptr);
        engine::Vector3 a[4], b[4];
        // Corners 0 and 2 are opposite ones, the lower left and the upper right, so two points
        // describe the whole rectangle.
        engine::RectTransform::Of(strip->GetTransform())->GetWorldCorners(a);
        engine::RectTransform::Of(model->matchObjectivesHUDView->GetGameObject()->GetTransform())->GetWorldCorners(b);
        // Two rectangles are apart when one ends before the other begins on at least one axis.
        // Touching edges count as apart: a strip ending at x 100 and a panel starting at x 100
        // pass.
        const bool apart = a[2].x <= b[0].x || b[2].x <= a[0].x || a[2].y <= b[0].y || b[2].y <= a[0].y;
        EXPECT_TRUE(apart) << "strip " << a[0].x << "," << a[0].y << " .. " << a[2].x << "," << a[2].y << "; objectives "
                           << b[0].x << "," << b[0].y << " .. " << b[2].x << "," << b[2].y;
        auto* glow = model->player2Icon->playerProfileImage->GetGameObject()
                         ->GetComponent<Voice::VoiceParticipantActivityVisualizer>();
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->ParticipantIdentity(), opponent);
        // The glow sits on the opponent's profile picture and must be the same object the model
        // names as voice visualizer, or the identity would be bound to something not on show.
        EXPECT_EQ(model->opponentVoiceVisualizer.Get(), glow->GetGameObject());
        // Without a voice manager a tap explains itself and still counts for the guest prompt.
        shown->HandleMicToggleClicked();
        EXPECT_EQ(marks, 1);
        // Removes the "located" line of the online round; without this the last offline round
        // would still find it.
        log.Clear();
    }
    hud::HUDManager::SocialActionUsed = nullptr;
}

TEST_F(MatchHUDTest, AWatcherCannotLeave) {
    // -1 stands for someone with no seat at the table. The click is answered with a log line, and
    // no leave request goes out.
    model->myServerIndex = -1;
    hudManager->OnLeaveClicked();
    EXPECT_TRUE(log.Contains("Not Implemented"));
    EXPECT_EQ(provider->leaves, 0);
}

} // namespace

namespace {

// ---- Goldens ----------------------------------------------------------------------------------------------------

class MatchHUDGoldenTest : public MatchHUDTest {
protected:
    void Check(const char* name) {
        // Draws once more before comparing, so the picture holds the state after the last frame
        // that was run.
        frame->DrawFrame();
        enginetest::ExpectMatchesGolden(
            *screen, std::string(POOL_SOURCE_DIR "/tests/hud/match/golden/") + name + ".png", 10, 300);
    }
};

TEST_F(MatchHUDGoldenTest, TheHUDOverTheTable) { Check("hud"); }

TEST_F(MatchHUDGoldenTest, TheHUDOfAnOnlineMatchWithTheVoiceStrip) {
    provider->online = true;
    Play(Decided());
    RunFor(0.5);
    // Checked before the picture, so a missing strip fails here with a clear cause and not as an
    // image difference.
    ASSERT_TRUE(model->voicePTTView);
    Check("hud_online_voice");
}

TEST_F(MatchHUDGoldenTest, TheEmotePickerWithItsPreview) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    // Makes sure the preview has opened before the picture is compared.
    ASSERT_TRUE(emotes->IsItemPreviewVisible());
    Check("emote_picker");
}

TEST_F(MatchHUDGoldenTest, AnEmoteOverTheOpponentsCorner) {
    // The fields are pack, item and sender. The local player owns none of this pack, which must
    // not matter for an emote that somebody else sent.
    MorvixSocket::InteractEvent e{"INVENTORY_EMOTE_002", "0", (*view->onlineBaselineRoot->players)[1].id};
    MorvixSocket::OnInteract.Raise(e);
    // Catches the emote in mid-run; two runs and the pause after them take 1.3 s.
    RunFor(0.25);
    Check("emote_received");
}

TEST_F(MatchHUDGoldenTest, ASentenceInTheOpponentsBubble) {
    MorvixSocket::InteractEvent e{"INVENTORY_SENTENCE_002", "3", (*view->onlineBaselineRoot->players)[1].id};
    MorvixSocket::OnInteract.Raise(e);
    RunFor(1.0);
    Check("sentence_bubble");
}

} // namespace

namespace {

// ---- Pickers ----------------------------------------------------------------------------------------------------

class PickerTest : public MatchHUDTest {
protected:
    // The event is static and its handler holds this fixture, so the subscription made here has to
    // be undone in TearDown, or it would be called after the fixture is gone.
    void SetUp() override {
        MatchHUDTest::SetUp();
        sent = hud::InteractionSelectPanelBase::OnInteractionSent.Subscribe(
            [this](bool sentence, const std::string& pack, const std::string& currency) {
                // Joins kind, pack and currency into one text, for example "emote
                // INVENTORY_EMOTE_001 COIN", so a single comparison checks all three.
                events.push_back(std::string(sentence ? "sentence " : "emote ") + pack + " " + currency);
            });
    }
    void TearDown() override {
        hud::InteractionSelectPanelBase::OnInteractionSent.Unsubscribe(sent);
        MatchHUDTest::TearDown();
    }
    // Presses the button of preview i directly, without a hit test. Being a void helper, its
    // assertion leaves just the helper and not the test that called it.
    void TapEmote(int i) {
        auto& players = emotes->previewPanel->Players();
        ASSERT_LT(static_cast<size_t>(i), players.size());
        players[i]->GetComponent<engine::Button>()->Press();
    }
    static std::string AmountText(hud::InteractionSelectPanelBase& picker, const std::string& pack) {
        auto* b = dynamic_cast<hud::InteractionPackButton*>(picker.FindPackButton(pack));
        // A pack without a button, or with a button of another type, gives "?", which can never
        // equal an expected amount.
        return b != nullptr ? b->amountText->GetText() : "?";
    }
    std::vector<std::string> events;
    engine::HandlerId sent = 0;
};

TEST_F(PickerTest, PackButtonsFollowTheCatalogueWithTheAmountsOwned) {
    emotes->Show();
    // The buttons do not exist right after Show; they are made in the first frames that follow.
    RunFor(0.2);
    EXPECT_EQ(emotes->PackIds(), (std::vector<std::string>{"INVENTORY_EMOTE_001", "INVENTORY_EMOTE_002"}));
    EXPECT_EQ(AmountText(*emotes, "INVENTORY_EMOTE_001"), "3");
    // The player has no consumable record for this pack, and the button shows 0 instead of an
    // empty label or the catalogue's 10.
    EXPECT_EQ(AmountText(*emotes, "INVENTORY_EMOTE_002"), "0");
    auto* b = dynamic_cast<hud::InteractionPackButton*>(emotes->FindPackButton("INVENTORY_EMOTE_002"));
    EXPECT_EQ(b->GetGameObject()->Name(), "EmoteButton_INVENTORY_EMOTE_002");
    EXPECT_FLOAT_EQ(b->amountText->fontSize, 18);
    // A VIP player sees the unlimited word on every pack.
    Api::UserDataModel account;
    account.user.emplace();
    account.user->id = "local-player";
    auto user = std::make_shared<Tavrin::Network::Models::User>(&account);
    // The flag is set on the user after it is built from the account, and before the user is
    // handed to the authenticator.
    user->IsVIP = true;
    Tavrin::Network::Auth::Authenticator::SetUser(user);
    // Setting the amount again makes the label take the VIP state into account; changing the user
    // alone is not relied on here. The word is longer than a number, so it gets the smaller size
    // of 12.
    b->SetAmount(0);
    EXPECT_EQ(b->amountText->GetText(), "نامحدود");
    EXPECT_FLOAT_EQ(b->amountText->fontSize, 12);
    // And opens a pack at 0.
    emotes->OnPackClicked("INVENTORY_EMOTE_002").Forget();
    RunFor(0.3);
    EXPECT_TRUE(emotes->IsItemPreviewVisible());
    EXPECT_EQ(emotes->ActivePackId(), "INVENTORY_EMOTE_002");
}

TEST_F(PickerTest, AnEmoteIsSentOnceAndAnnouncedOnlyWhenTheServerAcceptsIt) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    ASSERT_EQ(emotes->previewPanel->Players().size(), 4u);
    TapEmote(2);
    // The item travels as its position in the preview, so a tap on the third emote sends "2".
    EXPECT_EQ(provider->sent, (std::vector<std::string>{"INVENTORY_EMOTE_001/2"}));
    EXPECT_TRUE(emotes->IsSending());
    EXPECT_TRUE(emotes->loadingSpinner->ActiveSelf());
    EXPECT_TRUE(events.empty()) << "nothing announced before the answer";
    TapEmote(1);
    emotes->OnItemClicked("INVENTORY_EMOTE_001", "1"); // the buttons are off; a tap that gets through is ignored
    EXPECT_EQ(provider->sent.size(), 1u);

    provider->Answer(0, true, "INVENTORY_EMOTE_001", 2);
    EXPECT_FALSE(emotes->IsSending());
    EXPECT_FALSE(emotes->loadingSpinner->ActiveSelf());
    // The number comes from the answer, not from subtracting one at the tap.
    EXPECT_EQ(AmountText(*emotes, "INVENTORY_EMOTE_001"), "2");
    // The currency is that of the pack's catalogue row; pack 002 would have given CASH.
    EXPECT_EQ(events, (std::vector<std::string>{"emote INVENTORY_EMOTE_001 COIN"}));

    TapEmote(0);
    // The refused send again reports 2 left, and the announcement from the first send remains the
    // one entry in the list.
    provider->Answer(1, false, "INVENTORY_EMOTE_001", 2);
    EXPECT_EQ(events.size(), 1u) << "a refused send is not announced";
    EXPECT_FALSE(emotes->IsSending());
}

// A player's tap goes through the event system's hit test, not straight to the button.
TEST_F(PickerTest, APreviewEmoteIsWhatATapAtItsCentreHits) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    auto& players = emotes->previewPanel->Players();
    ASSERT_EQ(players.size(), 4u);
    for (auto& player : players) {
        engine::Vector3 c[4];
        player->GetGameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // The mean of two opposite corners is the centre, the point where a player would aim.
        const engine::Graphic* hit = engine::EventSystem::RaycastTopmost({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        ASSERT_NE(hit, nullptr);
        // The topmost graphic must sit on the emote's own object. A label, frame or panel drawn
        // over it would take the tap instead.
        EXPECT_EQ(hit->GetGameObject(), player->GetGameObject());
    }
}

TEST_F(PickerTest, ATimeOutClearsOnlyItsOwnSend) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    // The times are: first send at 0 s, its answer at 1.0, second send at 1.5, first check at 3.5.
    // By then the first send's limit has passed, while the second has waited just 2 s.
    TapEmote(0);
    RunFor(1.0);
    provider->Answer(0, true, "INVENTORY_EMOTE_001", 2);
    RunFor(0.5);
    TapEmote(1); // sent 1.5 s after the first
    RunFor(2.0); // the first send's 3 s are over
    EXPECT_TRUE(emotes->IsSending()) << "the second send is still waiting for its own answer";
    EXPECT_FALSE(log.Contains("Interaction send ack timed out"));
    // Brings the second send to 3.2 s without an answer, past its own limit of 3 s.
    RunFor(1.2);
    EXPECT_FALSE(emotes->IsSending());
    EXPECT_TRUE(log.Contains("[EmoteSelectPanel] Interaction send ack timed out after 3s."));
    // A late answer still brings its amount.
    provider->Answer(1, true, "INVENTORY_EMOTE_001", 1);
    // The time-out ended the sending state but not the interest in the answer: the callback still
    // updates the amount.
    EXPECT_EQ(AmountText(*emotes, "INVENTORY_EMOTE_001"), "1");
}

TEST_F(PickerTest, WithoutATimeOutTheSpinnerWaitsForTheAnswer) {
    // Zero turns the time-out off instead of making it expire at once. It is set before the send
    // that it applies to.
    emotes->sendTimeoutSeconds = 0;
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    TapEmote(0);
    // Longer than the usual 3 s, so a time-out still in force would have cleared the state.
    RunFor(5.0);
    EXPECT_TRUE(emotes->IsSending());
    provider->Answer(0, true, "INVENTORY_EMOTE_001", 2);
    EXPECT_FALSE(emotes->IsSending());
}

TEST_F(PickerTest, TheLastItemOfTheOpenPackClosesItsPreview) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    TapEmote(0);
    // The answer leaves 0 of the pack that is open, so its preview closes and no pack is active
    // any more, while the pack button stays and shows 0.
    provider->Answer(0, true, "INVENTORY_EMOTE_001", 0);
    EXPECT_FALSE(emotes->IsItemPreviewVisible());
    EXPECT_FALSE(emotes->ActivePackId().has_value());
    EXPECT_EQ(AmountText(*emotes, "INVENTORY_EMOTE_001"), "0");
}

TEST_F(PickerTest, TheOfflineTransportRefusesAndTheSendingStateClears) {
    provider->refuse = true;
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    TapEmote(0);
    // No frame runs between the tap and this check, so the failure has to clear the sending state
    // at once and not through the time-out.
    EXPECT_FALSE(emotes->IsSending());
    EXPECT_TRUE(log.Contains("[EmoteSelectPanel] SendInteraction failed: not implemented"));
    EXPECT_TRUE(events.empty());
}

TEST_F(PickerTest, TwoPacksOpenedQuicklyShowOnlyTheLast) {
    emotes->Show();
    RunFor(0.2);
    // Both calls come before any frame, so the second overtakes the first while that is still
    // loading. Calling the preview panel directly also avoids the picker's check of the amount, as
    // the player owns none of pack 002.
    emotes->previewPanel->ShowAsync("INVENTORY_EMOTE_001").Forget();
    emotes->previewPanel->ShowAsync("INVENTORY_EMOTE_002").Forget();
    RunFor(0.5);
    ASSERT_EQ(emotes->previewPanel->Players().size(), 4u);
    for (const auto& p : emotes->previewPanel->Players()) {
        EXPECT_EQ(p->LoadedEmoteId(), "INVENTORY_EMOTE_002");
    }
    // The overtaken request must give up its hold on the atlas of its pack, or that atlas would
    // stay loaded with nothing showing it.
    EXPECT_EQ(hud::EmoteAtlasHolders::Holders("INVENTORY_EMOTE_001"), 0);
    // A second tap on the open pack closes it.
    emotes->OnPackClicked("INVENTORY_EMOTE_001").Forget();
    RunFor(0.3);
    emotes->OnPackClicked("INVENTORY_EMOTE_001").Forget();
    EXPECT_FALSE(emotes->IsItemPreviewVisible());
}

TEST_F(PickerTest, ASentenceTravelsAsItsIndexAndTheOtherPickerCloses) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    // This send is deliberately left unanswered, to show that opening the other picker ends the
    // emote picker's sending state as well.
    TapEmote(0);
    OpenPack(*sentences, "INVENTORY_SENTENCE_001");
    EXPECT_FALSE(emotes->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(emotes->IsSending());
    EXPECT_FALSE(emotes->IsItemPreviewVisible());
    const auto& rows = sentences->previewPanel->Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2]->text->GetText(), "دمت گرم");
    EXPECT_EQ(rows[2]->GetGameObject()->Name(), "Sentence_INVENTORY_SENTENCE_001_2");
    rows[2]->button->Press();
    // The index of the row is sent, not its text; the receiving side looks the text up by pack and
    // index.
    EXPECT_EQ(provider->sent.back(), "INVENTORY_SENTENCE_001/2");
    // The emote's callback still waits at position 0, so the sentence's is the last one. Answering
    // with a fixed 0 would answer the wrong send.
    provider->Answer(provider->acks.size() - 1, true, "INVENTORY_SENTENCE_001", 0);
    // The emote is missing from the list because it never got an answer.
    EXPECT_EQ(events, (std::vector<std::string>{"sentence INVENTORY_SENTENCE_001 COIN"}));
    // Opening one pack and at once another shows only the second's rows.
    sentences->previewPanel->ShowAsync("INVENTORY_SENTENCE_001").Forget();
    sentences->previewPanel->ShowAsync("INVENTORY_SENTENCE_002").Forget();
    RunFor(0.2);
    // The rows are read afresh, since the two calls above have replaced what the panel shows.
    ASSERT_EQ(sentences->previewPanel->Rows().size(), 4u);
    EXPECT_EQ(sentences->previewPanel->Rows()[0]->text->GetText(), "سلام!");
}

// ---- Received interactions --------------------------------------------------------------------------------------

class ReceivedTest : public MatchHUDTest {
protected:
    // Raises the event as if the server had pushed it, then runs 0.2 s. Tests that check durations
    // have to count this time in.
    void Push(const std::string& pack, const std::string& item, const std::string& user) {
        MorvixSocket::OnInteract.Raise(MorvixSocket::InteractEvent{pack, item, user});
        RunFor(0.2);
    }
    hud::EmoteInteractionListener* Emotes() {
        return engine::GameObject::FindObjectOfType<hud::EmoteInteractionListener>();
    }
    // A reference into the current match data, so it should not be kept across another Play.
    const std::string& Local() const { return (*view->onlineBaselineRoot->players)[0].id; }
    const std::string& Opponent() const { return (*view->onlineBaselineRoot->players)[1].id; }
};

TEST_F(ReceivedTest, AnEmotePlaysAtTheSendersSideAndGoesAfterTwoRuns) {
    struct Case {
        bool local;
        const char* anchor;
    } cases[] = {{false, "Player2EmoteAnchor"}, {true, "Player1EmoteAnchor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        Push("INVENTORY_EMOTE_002", "1", c.local ? Local() : Opponent());
        hud::EmoteSpritePlayer* player = Emotes()->ActivePlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetTransform()->Parent()->GetGameObject()->Name(), c.anchor);
        EXPECT_TRUE(player->IsPlaying());
        // Searching backwards from position 0 tests whether the name starts with this text. The
        // name carries pack and item, so it also proves that item 1 was chosen and not the first.
        EXPECT_EQ(player->targetRenderer->sprite->Name().rfind("INVENTORY_EMOTE_002_1_", 0), 0u);
        // Four frames at ten a second, twice, and half a second.
        RunFor(1.0);
        EXPECT_NE(Emotes()->ActivePlayer(), nullptr);
        // Two runs of 0.4 s and half a second make 1.3 s. At the check above 1.2 s had passed,
        // counting the 0.2 s in Push; now it is 1.4 s.
        RunFor(0.2);
        EXPECT_EQ(Emotes()->ActivePlayer(), nullptr);
        // The player object outlives the run, so its renderer can still be read; it has to be off,
        // or the last frame would stay on screen.
        EXPECT_FALSE(player->targetRenderer->Enabled());
    }
}

TEST_F(ReceivedTest, APushNamingAnUnknownPackOrABadItemIsIgnored) {
    struct Case {
        const char* pack;
        const char* item;
    } cases[] = {{"../pages/economy/inventory/INVENTORY_EMOTE_001", "0"}, {"INVENTORY_CUE_001", "0"},
                 {"INVENTORY_EMOTE_001", "99999"}, {"INVENTORY_EMOTE_001", "-1"}, {"INVENTORY_EMOTE_001", "1e2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " " + c.item);
        // The same message is expected in each case, so the log is emptied first; a line left from
        // the case before would hide a missing one.
        log.Clear();
        Push(c.pack, c.item, Opponent());
        EXPECT_EQ(Emotes()->ActivePlayer(), nullptr);
        EXPECT_TRUE(log.Contains("[EmoteListener] Interact ignored"));
    }
    Push("INVENTORY_SENTENCE_001", "x", Opponent());
    EXPECT_TRUE(log.Contains("[SentenceListener] Invalid sentence index 'x' for pack 'INVENTORY_SENTENCE_001'."));
    // 9 is a proper number but the pack has no such sentence, so it fails at a later step than "x"
    // and with a different message.
    Push("INVENTORY_SENTENCE_001", "9", Opponent());
    EXPECT_TRUE(log.Contains("[SentenceListener] No sentence text found for pack 'INVENTORY_SENTENCE_001' index 9."));
    EXPECT_FALSE(model->player2SentenceOverlay->ActiveSelf());
}

TEST_F(ReceivedTest, ASentenceShowsInTheSendersBubbleForFourSeconds) {
    Push("INVENTORY_SENTENCE_001", "0", Local());
    auto* mine = model->player1SentenceOverlay->GetComponent<hud::SentenceOverlayView>();
    EXPECT_TRUE(model->player1SentenceOverlay->ActiveSelf());
    EXPECT_FALSE(model->player2SentenceOverlay->ActiveSelf());
    EXPECT_EQ(mine->sentenceText->GetText(), "آفرین!");
    RunFor(3.8); // 4.2 s in all, 0.2 s of it already run
    EXPECT_TRUE(model->player1SentenceOverlay->ActiveSelf());
    // Now 4.3 s have passed, just beyond the 4.2 s the bubble stays.
    RunFor(0.3);
    EXPECT_FALSE(model->player1SentenceOverlay->ActiveSelf());
    // Outside a match nothing shows.
    provider->GetMatch()->LastStartedMatch.reset();
    Push("INVENTORY_SENTENCE_001", "1", Opponent());
    EXPECT_TRUE(log.Contains("[SentenceListener] Interact ignored — no active match."));
    EXPECT_FALSE(model->player2SentenceOverlay->ActiveSelf());
}

// ---- Objectives -------------------------------------------------------------------------------------------------

GameSockets::PlayerObjectiveProgress Objective(const std::string& id, float progress, std::optional<bool> passed,
                                               int xp = 30) {
    GameSockets::PlayerObjectiveProgress o;
    o.id = id;
    o.progress = progress;
    // Three states: true is passed, false is failed, and no value means still undecided. The panel
    // and the notifier treat each of them differently.
    o.isPassed = passed;
    o.xp = xp;
    return o;
}

class ObjectivesTest : public MatchHUDTest {
protected:
    void SetUp() override {
        MatchHUDTest::SetUp();
        panel = model->matchObjectivesHUDView.Get();
        ASSERT_NE(panel, nullptr);
        notifier = panel->popupNotifier.Get();
    }
    // Renders these objectives for the local player, as the view's refresh does.
    void Render(std::vector<GameSockets::PlayerObjectiveProgress> list) {
        // Works on a copy kept in the fixture, so the running match is untouched and a test can
        // change the same records and refresh again.
        root = *view->onlineBaselineRoot;
        (*root.players)[0].matchObjectives.emplace();
        (*root.players)[0].matchObjectives->matchObjectives = std::move(list);
        // The player is picked by the server's index, not by the position in the list.
        panel->Refresh(root, (*root.players)[0].index);
    }
    std::string Summary() const { return panel->minimizedSummaryText->GetText(); }
    GameSockets::MatchRoot root;
    hud::MatchObjectivesHUDView* panel = nullptr;
    hud::MatchObjectivePopupNotifier* notifier = nullptr;
};

TEST_F(ObjectivesTest, AMatchWithoutObjectivesHidesThePanel) {
    // The match from Decided carries no objectives, and a missing list must hide the panel instead
    // of showing "0/0".
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->panelRoot->ActiveSelf());
}

TEST_F(ObjectivesTest, SummaryBarsAndRowsFollowTheResults) {
    Render({Objective("a", 100, true), Objective("b", 20, false), Objective("c", 40, std::nullopt)});
    EXPECT_TRUE(panel->IsVisible());
    // The first number counts decided objectives, not passed ones: a is passed, b is failed and c
    // is open, which gives 2 of 3.
    EXPECT_EQ(Summary(), "2/3");
    ASSERT_EQ(panel->Bars().size(), 3u);
    struct Want {
        engine::Color colour;
        float fill;
        // A failed objective fills its bar completely although its progress is 20; just the open
        // one shows its real share, 40 of 100 as 0.4.
        const char* label;
    } want[] = {{{0.63f, 0.95f, 0.41f, 1}, 1.0f, "✓"}, {{1, 0.38f, 0.4f, 1}, 1.0f, "✗"}, {{0.34f, 0.5f, 1, 1}, 0.4f, "40"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel->Bars()[i]->progressFill->color, want[i].colour);
        EXPECT_FLOAT_EQ(panel->Bars()[i]->progressFill->fillAmount, want[i].fill);
        EXPECT_EQ(panel->Bars()[i]->percentLabel->GetText(), want[i].label);
    }
    // Rows: without a definition the id is the title; each row its own parts.
    EXPECT_EQ(panel->Rows()[2]->titleLabel->GetText(), "c");
    EXPECT_EQ(panel->Rows()[2]->progressLabel->GetText(), "40%");
    // Rows are made from one template, so each must point at its own labels; shared references
    // would make the last row's text show everywhere.
    EXPECT_NE(panel->Rows()[0]->titleLabel.Get(), panel->Rows()[1]->titleLabel.Get());
    EXPECT_TRUE(panel->Rows()[0]->completedCheckmark->ActiveSelf());
    EXPECT_TRUE(panel->Rows()[1]->failedIndicator->ActiveSelf());
}

TEST_F(ObjectivesTest, PercentagesRoundHalvesToEven) {
    // 62.5 goes down to 62 and 63.5 up to 64, where ordinary rounding would give 63 and 64. Both
    // halves are exact in a float. Values outside 0 to 100 are clamped: -5 gives 0 and 120 gives
    // 100.
    for (auto [progress, shown] : {std::pair{62.5f, 62}, {63.5f, 64}, {-5.0f, 0}, {120.0f, 100}}) {
        EXPECT_EQ(hud::RoundedPercent(progress), shown) << progress;
    }
}

TEST_F(ObjectivesTest, AnUndecidedObjectiveAtZeroIsAnnouncedAsZeroPercent) {
    Render({Objective("a", 0, std::nullopt, 50), Objective("b", 0, std::nullopt), Objective("c", 0, std::nullopt)});
    EXPECT_EQ(Summary(), "0/3");
    // Zero progress on first sight counts as news, so all three are announced.
    EXPECT_EQ(notifier->Shown(), 3);
    EXPECT_EQ(notifier->infoText->GetText(), "0%");
    // The result comes before the number: a passed objective shows its reward and a failed one the
    // word for failure, and neither shows its percentage.
    EXPECT_EQ(hud::MatchObjectivePopupNotifier::InfoText(Objective("x", 100, true, 50)), "+50 XP");
    EXPECT_EQ(hud::MatchObjectivePopupNotifier::InfoText(Objective("x", 30, false)), "ناموفق");
}

// Progress merged into the player's own records is compared with what was shown before, so it is announced.
TEST_F(ObjectivesTest, ProgressMergedInPlaceIsAnnounced) {
    Render({Objective("a", 0, std::nullopt), Objective("b", 0, std::nullopt)});
    const int before = notifier->Shown();
    GameSockets::Player& me = (*root.players)[0];
    // Merge changes just the player's records; the panel learns of it at the next Refresh. Only a
    // has moved, from 0 to 50, so exactly one more announcement follows. Had the panel kept
    // references to these records instead of earlier values, it would see no difference.
    hud::MatchObjectivesHUDView::Merge(me, {Objective("a", 50, std::nullopt), Objective("", 90, true)});
    panel->Refresh(root, me.index);
    EXPECT_EQ(notifier->Shown(), before + 1);
    EXPECT_EQ(notifier->infoText->GetText(), "50%");
    EXPECT_EQ(me.matchObjectives->matchObjectives->size(), 2u) << "a record without id is ignored";
    // An objective not yet in the list is appended with its row and bar.
    hud::MatchObjectivesHUDView::Merge(me, {Objective("c", 10, std::nullopt)});
    panel->Refresh(root, me.index);
    EXPECT_EQ(panel->Bars().size(), 3u);
    EXPECT_EQ(Summary(), "0/3");
}

TEST_F(ObjectivesTest, TheExpandedPanelMatchesTheGolden) {
    std::vector<Api::MatchObjective> defs(2);
    defs[0].id = "obj_pot3";
    defs[0].objective = "سه توپ پشت سر هم";
    defs[0].requirement = "سه توپ خودت را پشت سر هم بینداز";
    defs[1].id = "obj_bank";
    defs[1].objective = "یک توپ با باند";
    foundation::LocalDB::Queries::Settings::UpdateMatchObjectivesSettings(defs);
    // The panel was already running when the definitions were stored, so it has to be told to read
    // them again; otherwise the rows would show the ids as titles.
    panel->ReloadConfig();
    Render({Objective("obj_pot3", 66.7f, std::nullopt, 25), Objective("obj_bank", 100, true, 60)});
    panel->ToggleExpanded();
    RunFor(3.5); // the announcements are over
    frame->DrawFrame();
    enginetest::ExpectMatchesGolden(*screen, POOL_SOURCE_DIR "/tests/hud/match/golden/objectives_expanded.png", 10,
                                    300);
}

TEST_F(ObjectivesTest, ASpectatorsRefreshHidesThePanelAndExpandingCollapsesByItself) {
    Render({Objective("a", 10, std::nullopt)});
    const auto remembered = panel->CachedLocalPlayerIndex();
    panel->Refresh(root, -1);
    // An index of -1 means that no local player is at the table, so there is nothing to show.
    EXPECT_FALSE(panel->IsVisible());
    // The remembered index survives the refresh with -1.
    EXPECT_EQ(panel->CachedLocalPlayerIndex(), remembered);
    Render({Objective("a", 10, std::nullopt)});
    panel->ToggleExpanded();
    EXPECT_TRUE(panel->expandedRoot->ActiveSelf());
    RunFor(10);
    panel->ToggleExpanded();
    // Collapsing by hand after 10 s has to cancel the pending automatic collapse.
    EXPECT_FALSE(panel->AutoCollapseScheduled());
    panel->ToggleExpanded();
    // Had the first timer survived, it would have ended 5 s into this stretch. Still being open at
    // 14.5 s shows that the second opening started its own full 15 s, which run out in the next
    // step.
    RunFor(14.5);
    EXPECT_TRUE(panel->expandedRoot->ActiveSelf()) << "a fresh 15 s";
    RunFor(0.6);
    EXPECT_FALSE(panel->expandedRoot->ActiveSelf());
    EXPECT_EQ(panel->CurrentState(), hud::MatchObjectivesHUDState::Minimized);
}

} // namespace

namespace {

// ---- The tutorial on the match scene -----------------------------------------------------------------------------

class TutorialSceneTest : public ::testing::Test, public match::testing::TableSceneHost {
protected:
    bool Training() const override { return false; }
    // Goes without the fake transport and the inventory, since the tutorial needs neither. Open
    // brings up the shared scene host first; the tutorial itself comes with the second load below.
    void SetUp() override {
        ASSERT_EQ(Open(), "");
        // A new player's first launch: the match scene, loaded again, runs the tutorial.
        Api::UserDataModel account;
        account.user.emplace();
        account.user->id = "new-player";
        account.stats.emplace();
        // No experience marks the player as new. The user has to be set before the scene loads,
        // because the mode is chosen while it starts.
        account.stats->xp = 0;
        Tavrin::Network::Auth::Authenticator::SetUser(std::make_shared<Tavrin::Network::Models::User>(&account));
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name));
        // The second load replaced the scene, so the view and the model are looked up again; the
        // old pointers refer to the scene before it.
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
        ASSERT_NE(view, nullptr);
        model = view->GetGameplayModel();
        // The new scene brings a new camera, which needs its size set before the first frame.
        model->mainCamera->SetViewport(1280, 720);
        for (int i = 0; i < 30; ++i) {
            TableFrame();
        }
    }
    void TearDown() override { Close(); }
};

TEST_F(TutorialSceneTest, TheShippedTutorialHUDShowsOnTheTable) {
    ASSERT_EQ(view->CurrentMode(), GameMode::Tutorial);
    hud::TutorialHUDManager* tutorial = nullptr;
    // The scene may hold more than one of these managers, so the one that is active together with
    // all its parents is taken.
    for (auto* h : engine::GameObject::FindObjectsOfType<hud::TutorialHUDManager>()) {
        if (h->GetGameObject()->ActiveInHierarchy()) {
            tutorial = h;
        }
    }
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->shotsText);
    EXPECT_EQ(tutorial->shotsText->GetText(), "ضربه 1 از 5 (شوت اول)");
    frame->DrawFrame();
    enginetest::ExpectMatchesGolden(*screen, POOL_SOURCE_DIR "/tests/hud/match/golden/tutorial.png", 10, 300);
}

} // namespace
