// The match HUD on the headless match scene (an offline match with a transport fake): names, turn highlight,
// stake, racks, waiting cover and leave; the emote and sentence pickers with their sends, time-outs and previews;
// received emotes and sentences; the objectives panel.
#include "tests/match/support/TableTestEnv.h"

#include "GoldenImage.h"

#include "economy/cells/ItemCells.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDB.h"
#include "foundation/util/StringExtensions.h"
#include "hud/emotes/EmotePlayers.h"
#include "hud/interactions/EmoteSelectPanel.h"
#include "hud/interactions/InteractionListeners.h"
#include "hud/interactions/InteractionPackButton.h"
#include "hud/interactions/SentenceOverlayView.h"
#include "hud/interactions/SentenceSelectPanel.h"
#include "hud/match/BallInUiView.h"
#include "hud/match/HUDManager.h"
#include "hud/match/MatchObjectivesHUDView.h"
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
    engine::HandlerId AddOnConnect(std::function<void()> h) override { return connect.Subscribe(std::move(h)); }
    void RemoveOnConnect(engine::HandlerId id) override { connect.Unsubscribe(id); }
    engine::HandlerId AddOnDisconnect(std::function<void()> h) override { return disconnect.Subscribe(std::move(h)); }
    void RemoveOnDisconnect(engine::HandlerId id) override { disconnect.Unsubscribe(id); }
    void SendLeaveRequest(AckCallback callback) override {
        ++leaves;
        leave = std::move(callback);
    }
    engine::Task<void> InteractWithTimeout(const std::string& pack, const std::string& item,
                                           std::function<void(const InteractAcknowledgement*)> callback) override {
        if (refuse) {
            throw std::runtime_error("not implemented");
        }
        sent.push_back(pack + "/" + item);
        acks.push_back(std::move(callback));
        co_return;
    }
    // Answers send i: accepted with that amount left of the pack, or refused.
    void Answer(size_t i, bool accepted, const std::string& pack, int left) {
        InteractAcknowledgement ack;
        ack.ack = true;
        ack.error = accepted ? "" : "err_game_consumableNotEnough";
        ack.data.emplace();
        ack.data->action = "INTERACT";
        Api::UserConsumable c;
        c.key = pack;
        c.amount = left;
        ack.data->consumables = std::vector<Api::UserConsumable>{c};
        acks.at(i)(&ack);
    }

    engine::Event<> connect, disconnect;
    int leaves = 0;
    AckCallback leave;
    bool refuse = false;
    std::vector<std::string> sent;
    std::vector<std::function<void(const InteractAcknowledgement*)>> acks;
};

Api::InventoryItemAPI Row(const std::string& key, const std::string& currency, int price, bool sentence) {
    Api::InventoryItemAPI r;
    r.key = key;
    r.currency = currency;
    r.price = price;
    r.amount = 10;
    r.categoryKey = sentence ? "INVENTORY_SENTENCE" : "INVENTORY_EMOTE";
    r.tags = {"CONSUMABLE", sentence ? "SENTENCE" : "EMOTE"};
    return r;
}

class MatchHUDTest : public ::testing::Test, public match::testing::TableSceneHost {
protected:
    bool Training() const override { return false; }
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        Api::Inventory inventory;
        inventory.emote.push_back(Row("INVENTORY_EMOTE_001", "COIN", 300, false));
        inventory.emote.push_back(Row("INVENTORY_EMOTE_002", "CASH", 5, false));
        inventory.sentence.push_back(Row("INVENTORY_SENTENCE_001", "COIN", 200, true));
        inventory.sentence.push_back(Row("INVENTORY_SENTENCE_002", "COIN", 200, true));
        foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inventory);
        std::vector<Api::UserConsumable> owned;
        for (auto [key, amount] : {std::pair{"INVENTORY_EMOTE_001", 3}, {"INVENTORY_SENTENCE_001", 1}}) {
            Api::UserConsumable c;
            c.key = key;
            c.amount = amount;
            owned.push_back(c);
        }
        foundation::LocalDB::Queries::User::UpdateConsumables(owned, true);
        ASSERT_EQ(Open(), "");
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
        provider = std::make_shared<FakeProvider>();
        state->SetGameProvider(provider);
        auto channel = std::make_shared<GameSockets::Match>();
        provider->SetMatch(channel);
        Play(Decided());
        channel->LastStartedMatch = *view->onlineBaselineRoot;
        hudManager = model->hudManager.Get();
        ASSERT_NE(hudManager, nullptr);
        emotes = engine::GameObject::FindObjectOfType<hud::EmoteSelectPanel>(true);
        sentences = engine::GameObject::FindObjectOfType<hud::SentenceSelectPanel>(true);
        ASSERT_TRUE(emotes && sentences);
        RunFor(0.5);
    }
    void TearDown() override {
        app.InputPoll.Unsubscribe(loads);
        Close();
    }
    void RunFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            TableFrame();
        }
    }
    // A decided table: the local player on the solids with 1, 2 and 3 down, the opponent on the stripes.
    MatchRootPtr Decided() {
        std::vector<std::pair<int, std::pair<float, float>>> balls{{0, {-0.6f, 0.0f}}};
        for (int id : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
            balls.push_back({id, {-0.4f + 0.08f * id, (id % 3) * 0.2f - 0.2f}});
        }
        MatchRootPtr root = Layout(balls);
        root->state->tableType = "Decided";
        root->state->p1Color = sim::ColorType::Solids;
        root->state->p2Color = sim::ColorType::Stripes;
        root->state->pocketedBalls = std::vector<int>{1, 2, 3};
        root->amount = 5000;
        return root;
    }
    static std::vector<int> Ids(const std::vector<engine::Ref<BallInUiView>>& rack) {
        std::vector<int> ids;
        for (const auto& v : rack) {
            ids.push_back(v ? v->id : -99);
        }
        return ids;
    }
    void Pocket(int id) {
        for (sim::PoolBall* b : Table().allBalls) {
            if (b->Id == id) {
                Table().allPocketedBalls.push_back(b);
            }
        }
        hudManager->UpdateBallInUI(id);
    }
    void OpenPack(hud::InteractionSelectPanelBase& picker, const std::string& pack) {
        if (!picker.GetGameObject()->ActiveSelf()) {
            picker.Show();
            RunFor(0.2); // the pack buttons are made when the picker first runs
        }
        picker.OnPackClicked(pack).Forget();
        RunFor(0.3);
    }

    int Count(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : log.Texts(engine::LogLevel::Info)) {
            n += line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<FakeProvider> provider;
    hud::HUDManager* hudManager = nullptr;
    hud::EmoteSelectPanel* emotes = nullptr;
    hud::SentenceSelectPanel* sentences = nullptr;
    engine::HandlerId loads = 0;
};

// ---- HUD --------------------------------------------------------------------------------------------------------

TEST_F(MatchHUDTest, TheStakeIsGroupedForRightToLeftText) {
    struct Case {
        float amount;
        const char* grouped;
    } cases[] = {{500, "500"}, {5000, "5,000"}, {1234567, "1,234,567"}, {0, "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(hud::HUDManager::StakeText(c.amount), foundation::StringExtensions::ReverseNumberWithSeparator(c.grouped))
            << c.amount;
    }
    EXPECT_EQ(model->gameAmount->GetText(), hud::HUDManager::StakeText(5000));
    EXPECT_NE(model->gameAmount->GetText(), "5000");
}

TEST_F(MatchHUDTest, NamesAndTheTurnHighlightFollowTheSides) {
    const auto& players = *view->onlineBaselineRoot->players;
    EXPECT_EQ(model->player1Icon->playerNameText->GetText(), players[0].profile->name);
    EXPECT_EQ(model->player2Icon->playerNameText->GetText(), players[1].profile->name);
    EXPECT_FLOAT_EQ(model->player1Icon->rootCanvasGroup->alpha, 1.0f) << "the local player's turn";
    EXPECT_FLOAT_EQ(model->player2Icon->rootCanvasGroup->alpha, 0.35f);
}

TEST_F(MatchHUDTest, RacksShowTheBallsLeftAndEmptyAsBallsDrop) {
    EXPECT_EQ(Ids(model->player1Balls), (std::vector<int>{4, 5, 6, 7, -1, -1, -1}));
    EXPECT_EQ(Ids(model->player2Balls), (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(model->player1Balls[0]->view->sprite, model->ballSprites[4]);
    EXPECT_EQ(model->player1Balls[4]->view->sprite, model->player1Balls[4]->emptySprite);

    Pocket(5);
    RunFor(0.3); // mid-fade: the icon shrinks and fades where it is
    EXPECT_EQ(model->player1Balls[1]->id, 5);
    EXPECT_LT(model->player1Balls[1]->view->color.a, 1.0f);
    RunFor(0.6);
    EXPECT_EQ(Ids(model->player1Balls), (std::vector<int>{4, 6, 7, -1, -1, -1, -1}));
    EXPECT_FLOAT_EQ(model->player1Balls[1]->view->color.a, 1.0f);
    Pocket(12);
    RunFor(0.9);
    EXPECT_EQ(Ids(model->player2Balls), (std::vector<int>{9, 10, 11, 13, 14, 15, -1}));
}

TEST_F(MatchHUDTest, BeforeTheGroupsAreDecidedNoRackIconChanges) {
    MatchRootPtr open = Decided();
    open->state->tableType = "OpenTable";
    open->state->p1Color = sim::ColorType::Open;
    open->state->p2Color = sim::ColorType::Open;
    Play(open);
    RunFor(0.5);
    const std::vector<int> empty(7, -1);
    EXPECT_EQ(Ids(model->player1Balls), empty);
    Pocket(4);
    RunFor(1.0);
    EXPECT_EQ(Ids(model->player1Balls), empty);
    EXPECT_EQ(Ids(model->player2Balls), empty);
}

TEST_F(MatchHUDTest, TheWaitingCoverShowsWhileTheSocketIsAwayAndTheRacksComeBack) {
    provider->disconnect.Raise();
    EXPECT_TRUE(model->waitingForConnection->ActiveSelf());
    for (auto& slot : model->player1Balls) {
        slot->Remove();
    }
    provider->connect.Raise();
    EXPECT_FALSE(model->waitingForConnection->ActiveSelf());
    RunFor(0.1);
    EXPECT_EQ(model->player1Balls[0]->id, -1) << "redrawn only after 0.2 s";
    RunFor(0.2);
    EXPECT_EQ(Ids(model->player1Balls), (std::vector<int>{4, 5, 6, 7, -1, -1, -1}));
}

TEST_F(MatchHUDTest, LeavingRecordsTheOpponentAsWinnerOnTheAnswerOrAfterTheTimeOut) {
    struct Case {
        const char* name;
        bool answered;
        double wait;
    } cases[] = {{"answered", true, 0.1}, {"never answered", false, hud::HUDManager::LeaveAckTimeoutSeconds + 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(Decided());
        GameSockets::Match* channel = provider->GetMatch();
        channel->LastStartedMatch = *view->onlineBaselineRoot;
        channel->LastFinishedMatch.reset();
        log.Clear();
        const int before = provider->leaves;
        hudManager->Leave();
        hudManager->Leave(); // a second confirmation sends nothing more
        EXPECT_EQ(provider->leaves, before + 1);
        RunFor(1.0);
        if (c.answered) {
            provider->leave(pool::json::Json::object());
        }
        RunFor(c.wait);
        ASSERT_TRUE(channel->LastFinishedMatch.has_value());
        EXPECT_EQ(channel->LastFinishedMatch->winner, (*view->onlineBaselineRoot->players)[1].index);
        EXPECT_EQ(Count("---> Back to Menu [Leave Button Clicked!]"), 1);
        EXPECT_EQ(log.Contains("Leave not acknowledged"), !c.answered);
        // A late answer changes nothing.
        if (!c.answered) {
            provider->leave(pool::json::Json::object());
            EXPECT_EQ(Count("---> Back to Menu [Leave Button Clicked!]"), 1);
        }
    }
}

TEST_F(MatchHUDTest, AWatcherCannotLeave) {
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
        frame->DrawFrame();
        const auto diff = enginetest::CompareWithGolden(
            *screen, std::string(POOL_SOURCE_DIR "/tests/hud/match/golden/") + name + ".png", 10, 300);
        ASSERT_TRUE(diff.sameSize) << diff.message;
        EXPECT_LE(diff.pixelsOver, 300) << diff.message << " max delta " << diff.maxChannelDelta;
    }
};

TEST_F(MatchHUDGoldenTest, TheHUDOverTheTable) { Check("hud"); }

TEST_F(MatchHUDGoldenTest, TheEmotePickerWithItsPreview) {
    OpenPack(*emotes, "INVENTORY_EMOTE_001");
    ASSERT_TRUE(emotes->IsItemPreviewVisible());
    Check("emote_picker");
}

TEST_F(MatchHUDGoldenTest, ASentenceInTheOpponentsBubble) {
    MorvixSocket::InteractEvent e{"INVENTORY_SENTENCE_002", "3", (*view->onlineBaselineRoot->players)[1].id};
    MorvixSocket::OnInteract.Raise(e);
    RunFor(1.0);
    Check("sentence_bubble");
}

} // namespace
