// The cue on the table shows the turn player's equipped cue from the cue atlas: at the start, on turn changes,
// with the atlas still loading (the last request wins) and with no atlas to load.
#include "tests/match/support/SceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "match/cue/CueView.h"
#include "match/modes/Baseline.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

namespace match::testing {
namespace {

class CueViewTest : public SceneFixture {
protected:
    // The running match of "p1" (index 1, on turn) and "p2" with these cues.
    MatchRootPtr Running(const std::string& cue1, const std::string& cue2) {
        auto baseline = LoadBaseline("test");
        EXPECT_TRUE(baseline);
        auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
        root->matchId = "m-3";
        auto& players = *root->players;
        players[0].id = "p1";
        players[1].id = "p2";
        players[1].isBot = false;
        players[0].profile = players[0].profile.value_or(GameSockets::Profile{});
        players[1].profile = players[1].profile.value_or(GameSockets::Profile{});
        players[0].profile->cue = cue1;
        players[1].profile->cue = cue2;
        root->nowPlaying = 1;
        return root;
    }
    void Start(const MatchRootPtr& root) {
        view = Open("p1", link, root);
        GameplayModel* model = view->GetGameplayModel();
        engine::GameObject* sprite = model->cue->GetTransform()->GetChild(0)->GetGameObject();
        cueView = sprite->GetComponent<CueView>();
        renderer = sprite->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(cueView, nullptr);
        ASSERT_NE(renderer, nullptr);
    }
    std::string Shown() const { return renderer->sprite ? renderer->sprite->Name() : std::string("(none)"); }
    void TurnTo(int index) {
        sim::PoolGameManager& table = *view->GameManager();
        for (sim::PoolPlayer& p : table.players) {
            if (p.index == index) {
                table.turnPlayer = &p;
            }
        }
        view->OnChangeTurn.Raise(index == 1);
    }

    std::shared_ptr<PeerLink> link = std::make_shared<PeerLink>();
    PoolGameView* view = nullptr;
    CueView* cueView = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
};

TEST_F(CueViewTest, RequestsWhileTheAtlasLoadsShowOnlyTheLastCue) {
    OpenCatalogue();
    // A cue of its own, before any table has loaded the atlas.
    engine::GameObject* go = engine::GameObject::Create("Cue Sprite");
    renderer = go->AddComponent<engine::SpriteRenderer>();
    cueView = go->AddComponent<CueView>();
    for (int i = 0; i < 5 && cueView->PendingCueKey().empty(); ++i) {
        Frame(); // it starts; a frame later it asks for the local player's cue and the atlas starts loading
    }
    ASSERT_EQ(cueView->PendingCueKey(), "INVENTORY_CUE_001");
    cueView->SetIcon("INVENTORY_CUE_010");
    cueView->SetIcon("INVENTORY_CUE_012");
    ASSERT_EQ(Shown(), "(none)"); // all three wait for the one load
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        Frame();
        if (Shown() != "(none)" && (seen.empty() || seen.back() != Shown())) {
            seen.push_back(Shown());
        }
    }
    // Once the atlas is there: the last cue asked for, and no other ever.
    EXPECT_EQ(seen, (std::vector<std::string>{"INVENTORY_CUE_012"}));
}

TEST_F(CueViewTest, EachTurnShowsTheTurnPlayersCue) {
    OpenCatalogue();
    Start(Running("INVENTORY_CUE_010", "INVENTORY_CUE_012"));
    Frames(5);
    EXPECT_EQ(Shown(), "INVENTORY_CUE_010");
    TurnTo(2);
    Frame();
    EXPECT_EQ(Shown(), "INVENTORY_CUE_012");
    TurnTo(1);
    Frame();
    EXPECT_EQ(Shown(), "INVENTORY_CUE_010");
}

TEST_F(CueViewTest, AnEmptyCueIsTheLocalLoadoutsAtTheStartAndTheDefaultOnATurnChange) {
    OpenCatalogue();
    Tavrin::Network::Api::UserEquippable avatar, cue;
    avatar.itemKey = "INVENTORY_AVATAR";
    avatar.key = "INVENTORY_AVATAR_003";
    cue.itemKey = "INVENTORY_CUE";
    cue.key = "INVENTORY_CUE_016";
    economy::PlayerLoadout loadout;
    loadout.loadout = {avatar, cue};
    state->SetLoadout(loadout);
    Start(Running("", ""));
    Frames(10);
    EXPECT_EQ(Shown(), "INVENTORY_CUE_016");
    TurnTo(2);
    Frame();
    EXPECT_EQ(Shown(), "INVENTORY_CUE_001");
}

TEST_F(CueViewTest, TheLoadoutsCueFallsBackToTheDefault) {
    struct Case {
        std::optional<std::vector<std::pair<std::string, std::string>>> items;
        const char* cue;
    };
    const Case cases[] = {
        {std::nullopt, "INVENTORY_CUE_001"},                                       // no loadout
        {std::vector<std::pair<std::string, std::string>>{}, "INVENTORY_CUE_001"}, // nothing equipped
        {std::vector<std::pair<std::string, std::string>>{{"INVENTORY_CUE", ""},
                                                          {"INVENTORY_CUE", "INVENTORY_CUE_005"}},
         "INVENTORY_CUE_001"}, // the first cue counts, even without a key
        {std::vector<std::pair<std::string, std::string>>{{"inventory_cue", "INVENTORY_CUE_004"},
                                                          {"INVENTORY_CUE", "INVENTORY_CUE_005"}},
         "INVENTORY_CUE_005"},
    };
    for (const Case& c : cases) {
        if (c.items) {
            economy::PlayerLoadout loadout;
            for (const auto& [kind, key] : *c.items) {
                Tavrin::Network::Api::UserEquippable e;
                e.itemKey = kind;
                e.key = key;
                loadout.loadout.push_back(e);
            }
            state->SetLoadout(loadout);
        } else {
            state->SetLoadout(std::nullopt);
        }
        EXPECT_EQ(CueView::GetLocalLoadoutCueKey(), c.cue);
    }
}

TEST_F(CueViewTest, WithoutAnAtlasTheCueStaysAndTheNextRequestLoadsAgain) {
    Start(Running("INVENTORY_CUE_010", "INVENTORY_CUE_012")); // no catalogue open: "cue_pack" cannot load
    auto placeholder = std::make_shared<engine::Sprite>(nullptr, engine::gfx::RectF{0, 0, 1, 1},
                                                        engine::gfx::Vec2{0.5f, 0.5f}, 100.0f, "placeholder");
    renderer->sprite = placeholder;
    Frames(5);
    EXPECT_EQ(renderer->sprite, placeholder);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[AssetLoader] Key not found: cue_pack"));
    OpenCatalogue();
    cueView->SetIcon("INVENTORY_CUE_003");
    Frames(5);
    EXPECT_EQ(Shown(), "INVENTORY_CUE_003");
    // A key the atlas has no sprite for leaves the cue without one; an empty key is the default cue.
    cueView->SetIcon("INVENTORY_CUE_999");
    Frame();
    EXPECT_EQ(Shown(), "(none)");
    cueView->SetIcon("");
    Frame();
    EXPECT_EQ(Shown(), "INVENTORY_CUE_001");
}


// The cue is hidden between shots; a turn that changes meanwhile still brings the turn player's cue.
TEST_F(CueViewTest, ATurnChangeWhileTheCueIsHiddenShowsTheNewCue) {
    OpenCatalogue();
    Start(Running("INVENTORY_CUE_010", "INVENTORY_CUE_012"));
    Frames(5);
    ASSERT_EQ(Shown(), "INVENTORY_CUE_010");
    engine::GameObject* sprite = cueView->GetGameObject();
    sprite->SetActive(false);
    TurnTo(2);
    Frames(3);
    EXPECT_FALSE(log.Contains("Routine couldn't be started"));
    sprite->SetActive(true);
    EXPECT_EQ(Shown(), "INVENTORY_CUE_012");
}

} // namespace
} // namespace match::testing
