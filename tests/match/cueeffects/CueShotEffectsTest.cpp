// Cue shot effects: the built-in table, charges and pack sizes from the local database, the merge of match counts,
// the trails spawned under the cue ball's view (the turn player's shown), the HUD counter and the depletion toast.
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TwoPeerHarness.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Text.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/balls/BallView.h"
#include "match/balls/BallViewManager.h"
#include "match/balls/BallViewTemplate.h"
#include "match/cueeffects/CueShotEffectChargeService.h"
#include "match/cueeffects/CueShotEffectConsumableSync.h"
#include "match/cueeffects/CueShotEffectController.h"
#include "match/cueeffects/CueShotEffectHudWidget.h"
#include "match/cueeffects/CueShotEffectRegistry.h"
#include "match/modes/Baseline.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace match::testing {
namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::RouteContext;
using Queries = foundation::LocalDB::Queries;
using Tavrin::Network::Api::UserConsumable;

// An amount of nullopt is a record whose count was never set, which the tests keep apart from a
// stored 0. The id stays empty unless a test checks that a merge preserves it.
UserConsumable Pack(const std::string& key, std::optional<int> amount, const std::string& id = "") {
    UserConsumable c;
    c.key = key;
    c.amount = amount;
    c.id = id;
    c.itemKey = "INVENTORY_CUE_EFFECT";
    return c;
}

// The amount in this settings row is the size of a full pack, not what the player owns; owned
// charges come from the consumables that Pack builds. With an amount of 30 the counter's
// right-hand number becomes 30, while 0 falls back to the built-in size.
void InventoryPack(const std::string& key, int amount) {
    Tavrin::Network::Api::Inventory inventory;
    Tavrin::Network::Api::InventoryItemAPI item;
    item.key = key;
    item.amount = amount;
    inventory.cueEffect.push_back(item);
    Queries::Settings::UpdateInventorySettings(inventory);
}

// A match of "p1" (index 1, a person) against "bot" (index 2, a computer player) with the given cues.
MatchRootPtr Match(const std::string& cue1, const std::string& effect1, const std::string& cue2,
                   const std::string& effect2, bool secondIsBot = true) {
    auto baseline = LoadBaseline("test");
    // This helper returns a value, so ASSERT_TRUE, which returns from a void function, cannot be
    // used here.
    EXPECT_TRUE(baseline);
    auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
    auto& players = *root->players;
    players[0].id = "p1";
    players[1].id = "bot";
    players[1].isBot = secondIsBot;
    for (int k = 0; k < 2; ++k) {
        // Keeps the baseline's profile if there is one and otherwise puts an empty one in place,
        // so that the two writes through the optional below have an object to write to.
        players[k].profile = players[k].profile.value_or(GameSockets::Profile{});
        players[k].profile->cue = k == 0 ? cue1 : cue2;
        players[k].profile->cueEffect = k == 0 ? effect1 : effect2;
    }
    // Player indices count from one while the vector counts from zero, so 1 gives the turn to
    // players[0].
    root->nowPlaying = 1;
    return root;
}

// ---- The table, the charges and the merge ------------------------------------------------------------------------

TEST(CueShotEffectRegistryTest, TwelveCuesEachWithItsPackAndEffectBothWays) {
    const auto& all = CueShotEffectRegistry::GetAllDefinitions();
    ASSERT_EQ(all.size(), 12u);
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& d = all[i];
        // Pads to three digits for numbers up to 99: 9 becomes "009" and 10 becomes "010". The
        // first entry thus pairs cue 009 with pack 001, and the twelfth pairs cue 020 with pack
        // 012.
        const auto three = [](size_t n) { return std::string(n < 10 ? "00" : "0") + std::to_string(n); };
        const std::string cue = "INVENTORY_CUE_" + three(i + 9);
        const std::string pack = "INVENTORY_CUE_EFFECT_" + three(i + 1);
        EXPECT_EQ(d.cueKey, cue);
        EXPECT_EQ(d.effectPackKey, pack);
        EXPECT_EQ(d.effectId, "CueShotEffect_" + d.effectName);
        EXPECT_EQ(d.defaultPackSize, 20);
        // Compares addresses, not contents: both lookups have to return the table's own entry, so
        // a lookup that handed out a copy would fail here.
        EXPECT_EQ(CueShotEffectRegistry::GetByCueKey(cue), &d);
        EXPECT_EQ(CueShotEffectRegistry::GetByEffectPackKey(pack), &d);
        EXPECT_TRUE(CueShotEffectRegistry::IsEffectPack(pack));
    }
    // Entry 5 belongs to cue 014 and pack 006, entry 8 to cue 017 and pack 009. The later tests
    // use these two pairs and rely on their names in log lines, object names and the toast.
    EXPECT_EQ(all[5].effectName, "IceFloor");
    EXPECT_EQ(all[8].effectNameFa, "ستاره");
    // Cues 008 and 021 lie just outside the table's range of 009 to 020, and the lower-case key
    // shows that case matters. A miss gives a null definition and an empty pack key, not an error.
    for (const char* none : {"", "INVENTORY_CUE_001", "INVENTORY_CUE_008", "inventory_cue_009", "INVENTORY_CUE_021"}) {
        EXPECT_EQ(CueShotEffectRegistry::GetByCueKey(none), nullptr) << none;
        EXPECT_EQ(CueShotEffectRegistry::GetEffectPackKey(none), "") << none;
    }
    // A cue key is in the table too, but as a cue; it must not pass for a pack.
    EXPECT_FALSE(CueShotEffectRegistry::IsEffectPack("INVENTORY_CUE_009"));
}

// Adds nothing to the environment; it gives the tests that need the local database a suite of
// their own.
class CueShotEffectDataTest : public MatchTestEnv {};

TEST_F(CueShotEffectDataTest, ChargesComeFromTheStoredPackAndSizesFromTheSettings) {
    Queries::User::UpdateConsumables(
        std::vector<UserConsumable>{
            Pack("INVENTORY_CUE_EFFECT_009", 7), Pack("INVENTORY_CUE_EFFECT_009", 3), // the first of a key counts
            Pack("INVENTORY_CUE_EFFECT_006", std::nullopt), Pack("inventory_cue_effect_001", 5)},
        true);
    // Only pack 006 gets a settings row, so cue 014 reads its size from there while cue 017 shows
    // the fallback.
    InventoryPack("INVENTORY_CUE_EFFECT_006", 30);
    struct Case {
        const char* cue;
        int charges, size;
    };
    // Cue 017 leads to pack 009, stored twice with 7 and 3: the answer is 7, neither the last
    // value nor the sum of 10. Cue 009 leads to pack 001, which is stored under a lower-case key
    // alone and so counts as 0.
    const Case cases[] = {
        {"INVENTORY_CUE_017", 7, 20}, // no settings row: the built-in size
        {"INVENTORY_CUE_014", 0, 30}, // an unset amount is none; the settings' size
        {"INVENTORY_CUE_009", 0, 20}, // keys compare exactly
        {"INVENTORY_CUE_001", 0, 0},  // no effect
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CueShotEffectChargeService::GetCharges(c.cue), c.charges) << c.cue;
        EXPECT_EQ(CueShotEffectChargeService::HasCharges(c.cue), c.charges > 0) << c.cue;
        EXPECT_EQ(CueShotEffectChargeService::GetPackSize(c.cue), c.size) << c.cue;
    }
    // Nothing stored at all.
    Queries::User::UpdateConsumables(std::nullopt, true);
    // With no list stored at all the count is 0, the same answer as for a pack that is missing
    // from the list.
    EXPECT_EQ(CueShotEffectChargeService::GetCharges("INVENTORY_CUE_017"), 0);
}

TEST_F(CueShotEffectDataTest, AMatchsCountsMergeIntoTheStoreAndTheLoadout) {
    // The merge is not handed a state, so the context holding this one has to be registered before
    // the call for the loadout to be reachable.
    auto state = std::make_shared<app::AppState>();
    Registry::SingletonRegister<RouteContext>::instance() =
        std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    Queries::User::UpdateConsumables(
        std::vector<UserConsumable>{Pack("INVENTORY_CUE_EFFECT_009", 7, "c-9"), Pack("INVENTORY_CUE_EFFECT_006", 2)},
        true);
    MatchRootPtr root = Match("INVENTORY_CUE_017", "", "INVENTORY_CUE_014", "");
    // The user id is "p1" on all records, including the one filed under the second player below.
    // That record is still left out of the first merge, which shows that the choice goes by the
    // player holding the updates and not by the id in the record.
    auto update = [](const std::string& key, std::optional<int> amount) {
        GameSockets::ConsumableUpdate u;
        u.key = key;
        u.amount = amount;
        u.userId = "p1";
        return u;
    };
    (*root->players)[0].updates.emplace();
    (*root->players)[0].updates->consumables = std::vector<GameSockets::ConsumableUpdate>{
        update("INVENTORY_CUE_EFFECT_009", std::nullopt), update("INVENTORY_CUE_EFFECT_006", 1), update("", 4),
        update("INVENTORY_CUE_EFFECT_012", 20)};
    (*root->players)[1].updates.emplace();
    (*root->players)[1].updates->consumables =
        std::vector<GameSockets::ConsumableUpdate>{update("INVENTORY_CUE_EFFECT_001", 9)};

    // Records are matched by key: packs 009 and 006 are updated where they stand and pack 012 is
    // appended, which gives three and keeps the stored order.
    CueShotEffectConsumableSync::MergeFromUpdates(root.get(), "p1");

    const auto stored = Queries::User::GetConsumables();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 3u); // the other player's and the keyless one are not taken
    EXPECT_EQ((*stored)[0].key, "INVENTORY_CUE_EFFECT_009");
    EXPECT_EQ((*stored)[0].amount, 7); // an unset amount keeps the stored one
    EXPECT_EQ((*stored)[0].id, "c-9");
    EXPECT_EQ((*stored)[0].userId, "p1"); // what is set is written
    // The incoming count replaces the stored one: 2 becomes 1, not 3.
    EXPECT_EQ((*stored)[1].amount, 1);
    EXPECT_EQ((*stored)[2].key, "INVENTORY_CUE_EFFECT_012");
    EXPECT_EQ((*stored)[2].amount, 20);
    // The loadout takes the incoming records as they came.
    const auto& loadout = state->Loadout()->consumables;
    // Four records came in for this player and three arrive here, so the one without a key is
    // dropped from the loadout as well as from the store.
    ASSERT_EQ(loadout.size(), 3u);
    EXPECT_EQ(loadout[1].amount, 1);

    // Without a user id every player's counts are taken.
    CueShotEffectConsumableSync::MergeFromUpdates(root.get(), "");
    // The fourth record is the second player's pack 001. The first player's packs are merged a
    // second time without adding duplicates.
    EXPECT_EQ(Queries::User::GetConsumables()->size(), 4u);
    // The context is registered process-wide and would otherwise still be there for the next test.
    Registry::SingletonRegister<RouteContext>::instance().reset();
}

TEST_F(CueShotEffectDataTest, APlayerHasChargesOnlyWithAPositiveAmountOfThatPack) {
    GameSockets::Player p;
    // A player without any updates has no charges; the check must cope with the missing optional.
    EXPECT_FALSE(CueShotEffectController::PlayerHasEffectCharges(p, "INVENTORY_CUE_EFFECT_009"));
    p.updates.emplace();
    // All three start with an empty key and no amount. The third stays that way, so the search
    // also has to get past a blank record.
    p.updates->consumables = std::vector<GameSockets::ConsumableUpdate>(3);
    (*p.updates->consumables)[0].key = "INVENTORY_CUE_EFFECT_009"; // unset
    (*p.updates->consumables)[1].key = "INVENTORY_CUE_EFFECT_006";
    (*p.updates->consumables)[1].amount = 2;
    EXPECT_FALSE(CueShotEffectController::PlayerHasEffectCharges(p, "INVENTORY_CUE_EFFECT_009"));
    EXPECT_TRUE(CueShotEffectController::PlayerHasEffectCharges(p, "INVENTORY_CUE_EFFECT_006"));
}

// ---- Trails, counter and toast -----------------------------------------------------------------------------------

class CueShotEffectSceneTest : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        // The last argument of 0 keeps a driver already set in the environment. Without one, the
        // dummy driver lets the test run on a machine with no sound device, provided it is set
        // before SDL opens audio.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        RedesignScripts::EffectManager::RegisterEffectContentTypes();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        // Content loads advance when the catalogue is updated, so its Update is tied to the app's
        // input poll. The handler id is kept because TearDown has to remove the subscription.
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
        effects = engine::ContentCatalogue::Shared().Instantiate("EffectManager");
        ASSERT_NE(effects, nullptr);
        state = std::make_shared<app::AppState>();
        // The controller is later reached through this link's match channel, so the link must be
        // the state's provider before the controller starts.
        state->SetGameProvider(link);
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        // The HUD counter, as the scene has it.
        engine::GameObject* widgetObject = engine::GameObject::Create("CueEffectCharges");
        widget = widgetObject->AddComponent<CueShotEffectHudWidget>();
        widget->chargeText = engine::GameObject::Create("ChargeText", widgetObject)->AddComponent<engine::Text>();
        model->cueShotEffectHudWidget = widget;
        templ = BallViewTemplate::Create(nullptr);
    }
    void TearDown() override {
        // TearDown also runs when SetUp or a test stopped before Start, and then there is no
        // controller to destroy.
        if (controller != nullptr) {
            engine::Object::Destroy(controller->GetGameObject());
        }
        // Runs a frame after the destroy request while the ball views and the table still exist.
        // The ball views go next and the view last, because they hold a raw pointer to the view's
        // game manager.
        Frame();
        balls.reset();
        view.reset();
        // Has to come before Close, so that no later poll updates a closed catalogue.
        app.InputPoll.Unsubscribe(loads);
        Registry::SingletonRegister<RouteContext>::instance().reset();
        engine::ContentCatalogue::Shared().Close();
        MatchTestEnv::TearDown();
    }
    // The match on a view with ball views and the controller, started as the root view starts it.
    void Start(MatchRootPtr root) {
        // The HUD counter takes its cue from the last started match, not from the view, so this is
        // set before anything refreshes the counter.
        state->SetLastStartedMatch(*root);
        view = std::make_unique<CoreView>(GameMode::Online, model, link.get(), "p1");
        view->InitializeGame(root);
        balls = std::make_unique<BallViewManager>(view->gameManager.get(), templ, nullptr);
        balls->Initialize();
        view->ballViews = balls.get();
        controller = engine::GameObject::Create("CueShotEffectController")->AddComponent<CueShotEffectController>();
        Frame(); // it starts
        controller->OnMatchStart(*root);
        // OnMatchStart does its work over later frames. A line with this prefix is logged whether
        // player 2 gets a trail or is skipped, so the wait ends in both cases.
        RunUntil([this] { return log.Contains("[CueShotEffect] Player 2"); }, 10);
        RunFor(0.2); // the effect manager spawns the trails
    }
    // Takes the one-based player index. A player without an entry gives null, which the tests read
    // as having no trail.
    engine::GameObject* Trail(int index) {
        const auto& trails = controller->PlayerTrails();
        const auto it = trails.find(index);
        return it != trails.end() ? it->second.Get() : nullptr;
    }
    engine::Transform* CueBallView() { return balls->Find(0)->GetTransform(); }
    std::string Shown() const { return widget->chargeText->GetText(); }

    engine::HandlerId loads = 0;
    engine::GameObject* effects = nullptr;
    std::shared_ptr<app::AppState> state;
    // The view is given a raw pointer to this link, so the link has to outlive it; being declared
    // earlier, it is also destroyed later.
    std::shared_ptr<PeerLink> link = std::make_shared<PeerLink>();
    std::unique_ptr<CoreView> view;
    std::unique_ptr<BallViewManager> balls;
    engine::GameObject* templ = nullptr;
    CueShotEffectController* controller = nullptr;
    CueShotEffectHudWidget* widget = nullptr;
};

TEST_F(CueShotEffectSceneTest, ABotOpponentShowsTheTrailOfItsCueOnItsTurnOnly) {
    // Both players have the same cue and no named effect, so being a bot is the one difference
    // that can explain the trail: cue 014 leads to pack 006 and from there to IceFloor.
    Start(Match("INVENTORY_CUE_014", "", "INVENTORY_CUE_014", ""));
    // The person has an effect cue but no effect named: no trail. The bot's cue gives it one.
    EXPECT_EQ(Trail(1), nullptr);
    EXPECT_TRUE(log.Contains("[CueShotEffect] Player 1 has no cueEffect, skipping trail."));
    EXPECT_TRUE(log.Contains("[CueShotEffect] Player 2 cueEffect='INVENTORY_CUE_EFFECT_006', "
                             "effectId='CueShotEffect_IceFloor'"));
    engine::GameObject* ice = Trail(2);
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->Name(), "fx_CueShotEffect_IceFloor_Trail");
    // As a child of the cue ball's view at local position zero, the trail follows the ball without
    // being moved itself.
    EXPECT_EQ(ice->GetTransform()->Parent(), CueBallView());
    EXPECT_EQ(ice->GetTransform()->LocalPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_FALSE(ice->ActiveSelf()); // the person has the turn
    // The bot's turn.
    sim::PoolGameManager& table = *view->gameManager;
    // The table's turn player is changed before the call so that it agrees with the flag passed,
    // which is false when the turn is not the local player's.
    table.turnPlayer = &table.players[1];
    controller->OnTurnChanged(false);
    EXPECT_TRUE(ice->ActiveSelf());
    table.turnPlayer = &table.players[0];
    controller->OnTurnChanged(true);
    EXPECT_FALSE(ice->ActiveSelf());
}

TEST_F(CueShotEffectSceneTest, APersonsTrailComesFromTheEffectItsProfileNames) {
    // Pack 099 has the form of a real key but lies beyond the table's last, 012. The second player
    // is a person here, so its cue is not used as a substitute.
    Start(
        Match("INVENTORY_CUE_017", "INVENTORY_CUE_EFFECT_009", "INVENTORY_CUE_001", "INVENTORY_CUE_EFFECT_099", false));
    engine::GameObject* star = Trail(1);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Name(), "fx_CueShotEffect_Star_Trail");
    EXPECT_TRUE(star->ActiveSelf()); // the turn player's
    EXPECT_EQ(Trail(2), nullptr);
    EXPECT_TRUE(log.Contains("[CueShotEffect] Player 2 cueEffect 'INVENTORY_CUE_EFFECT_099' not in registry, "
                             "skipping trail."));
    // A new match start makes them anew.
    engine::Ref<engine::GameObject> first = star;
    controller->OnMatchStart(*view->baselineRoot);
    // The old entry is gone at once, while the new trail is spawned some frames later; in between
    // there is none.
    EXPECT_EQ(Trail(1), nullptr);
    RunFor(0.2);
    // The reference turns false once its object is destroyed. The raw pointer it was made from
    // must not be used after this point.
    EXPECT_FALSE(first); // destroyed
    ASSERT_NE(Trail(1), nullptr);
    int stars = 0;
    // Counts the children by name, because a trail dropped from the controller's map but left
    // under the ball would still be visible.
    for (int i = 0; i < CueBallView()->ChildCount(); ++i) {
        stars += CueBallView()->GetChild(i)->GetGameObject()->Name() == "fx_CueShotEffect_Star_Trail" ? 1 : 0;
    }
    EXPECT_EQ(stars, 1);
}

TEST_F(CueShotEffectSceneTest, TheCounterShowsChargesOverPackSize) {
    Queries::User::UpdateConsumables(std::vector<UserConsumable>{Pack("INVENTORY_CUE_EFFECT_009", 7)}, true);
    InventoryPack("INVENTORY_CUE_EFFECT_009", 0); // listed without a size: the built-in 20
    Start(Match("INVENTORY_CUE_017", "INVENTORY_CUE_EFFECT_009", "INVENTORY_CUE_001", "", false));
    EXPECT_TRUE(widget->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Shown(), "7/20");
    EXPECT_EQ(widget->chargeText->color, (engine::Color{1, 1, 1, 1}));
    // Spent: grey, refreshed only because the count changed.
    Queries::User::UpdateConsumables(std::vector<UserConsumable>{Pack("INVENTORY_CUE_EFFECT_009", 0)}, true);
    // Marker text written straight to the label: going from 7 to 0 must overwrite it, whereas the
    // second marker below must survive because the count is still 0.
    widget->chargeText->SetText("unchanged");
    widget->RefreshIfChanged();
    EXPECT_EQ(Shown(), "0/20");
    EXPECT_EQ(widget->chargeText->color, (engine::Color{0.5f, 0.5f, 0.5f, 0.7f}));
    widget->chargeText->SetText("unchanged");
    widget->RefreshIfChanged();
    EXPECT_EQ(Shown(), "unchanged");
    // A cue without an effect hides it.
    auto plain = Match("INVENTORY_CUE_001", "", "INVENTORY_CUE_001", "", false);
    state->SetLastStartedMatch(*plain);
    // Refresh redraws unconditionally, and here it has to pick up the new cue although the running
    // view still holds the old match.
    widget->Refresh();
    EXPECT_FALSE(widget->GetGameObject()->ActiveSelf());
}

TEST_F(CueShotEffectSceneTest, TheDepletionToastShowsOncePerMatch) {
    auto start = Match("INVENTORY_CUE_017", "INVENTORY_CUE_EFFECT_009", "INVENTORY_CUE_001", "", false);
    Start(start);
    // A played state in which the local player's effect is still on: nothing.
    auto played = std::make_shared<GameSockets::MatchRoot>(*start);
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    EXPECT_TRUE(view->toasts.empty());
    // The server cleared it: the charges ran out.
    (*played->players)[0].profile->cueEffect.clear();
    // Raised twice in a row with the effect cleared; the second must add no toast, as the
    // controller remembers having shown it.
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    EXPECT_EQ(view->toasts, (std::vector<std::string>{"افکت ستاره غیرفعال شد — شارژ تمام شد"}));
    // The next match may tell it again.
    controller->OnMatchStart(*start);
    // Starting a match clears that memory, so the same played state now brings a second toast.
    EXPECT_FALSE(controller->DepletionToastShown());
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    EXPECT_EQ(view->toasts.size(), 2u);
    // The turn player's trail is shown again a frame after a played state.
    engine::GameObject* star = Trail(1);
    RunFor(0.2);
    // Fetched after the wait, since the match start above discarded the earlier trail and its
    // replacement takes some frames to appear.
    star = Trail(1);
    ASSERT_NE(star, nullptr);
    // Hidden by hand, so that finding it active afterwards can only be the work of the played
    // state. That work is delayed, hence the frames before the check.
    star->SetActive(false);
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    Frame();
    Frame();
    EXPECT_TRUE(star->ActiveSelf());
}

} // namespace
} // namespace match::testing
