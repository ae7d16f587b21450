// The table skin by table key: the started match's table, the chosen one, the fallback; the last request wins.

#include "tests/match/support/MatchTestEnv.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "match/table/TableView.h"

#include <fstream>

using namespace match;
using Kavo::Navigation::Routing::RouteContext;

namespace {

// Owns a game start event as the match view does.
struct FakeMatchView final : engine::Cloneable<FakeMatchView> {
    // Passed to Follow together with its owner; raising it by hand plays the part of a game start.
    engine::Event<const GameSockets::MatchRoot&> OnGameStart;
};

// Sets up an opened catalogue on disk, a route context with the app state and one object that
// carries both the cloth and the view. SetUp runs no frame, so a test can still store tables and a
// started match before the view's first request.
class TableViewTest : public match::testing::MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        content = data.Path() / "content";
        // Three skins of one colour each; a skin is a sprite entry that also loads as a texture.
        std::string entries;
        // The same three keys stand in Shown; a skin added here has to be added there too.
        for (const char* key : {"TABLE_OFFLINE_BOT", "TABLE_A", "TABLE_B"}) {
            Picture(std::string("sprites/") + key + ".png");
            entries += std::string(entries.empty() ? "" : ",") + "\"" + key + "\": {\"type\": \"sprite\", \"file\": \"sprites/" +
                       key + ".png\"}";
        }
        // The stream does not create directories: Picture has made the content folder by now. The
        // temporary stream closes at the end of the statement, so the file is whole before Open
        // reads it.
        std::ofstream(content / "catalogue.json") << "{\"entries\": {" << entries << "}}";
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(content));
        // Loads move on with each input poll, which is why the tests run a few frames before they
        // look at the cloth.
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
        state = std::make_shared<app::AppState>();
        // Of the context's parts the app state alone is filled; it carries the chosen table and
        // the last started match.
        Context() = std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        engine::GameObject* go = engine::GameObject::Create("Table");
        cloth = go->AddComponent<engine::SpriteRenderer>();
        view = go->AddComponent<TableView>();
    }
    void TearDown() override {
        // The context lives in a register that outlasts the fixture, so it is emptied here and the
        // next test starts without it.
        Context() = nullptr;
        // Unsubscribed before Close, so that no poll updates a closed catalogue.
        app.InputPoll.Unsubscribe(loads);
        engine::ContentCatalogue::Shared().Close();
        MatchTestEnv::TearDown();
    }
    // Gives the register's own slot by reference, so a test can both fill it and set it to null.
    static std::shared_ptr<RouteContext>& Context() {
        return Kavo::EventManager::Simulation::SingletonRegister<RouteContext>::instance();
    }
    void Picture(const std::string& relative) {
        std::filesystem::create_directories((content / relative).parent_path());
        // One flat colour is enough, since Shown tells the skins apart by texture name and not by
        // pixels.
        engine::OffscreenRenderer r(4, 4);
        r.BeginFrame({0.2f, 0.5f, 0.3f, 1});
        ASSERT_TRUE(r.SavePng((content / relative).string()));
    }
    void StoreTables(std::vector<std::string> keys) {
        std::vector<Tavrin::Network::Api::TableItem> tables;
        for (auto& k : keys) {
            // Each item gets its key and nothing else; the other fields keep their defaults.
            Tavrin::Network::Api::TableItem t;
            t.key = k;
            tables.push_back(t);
        }
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(tables);
    }
    // Finds the key inside the texture's name, so a name that holds "TABLE_A" gives TABLE_A
    // whatever path stands around it. Without a material or texture the result is empty, and an
    // unknown name comes back whole so that a failed test prints it.
    std::string Shown() {
        if (!cloth->material || !cloth->material->mainTexture) {
            return "";
        }
        const std::string& name = cloth->material->mainTexture->Name();
        for (const char* key : {"TABLE_OFFLINE_BOT", "TABLE_A", "TABLE_B"}) {
            if (name.find(key) != std::string::npos) {
                return key;
            }
        }
        return name;
    }

    std::filesystem::path content;
    engine::HandlerId loads = 0;
    std::shared_ptr<app::AppState> state;
    engine::SpriteRenderer* cloth = nullptr;
    TableView* view = nullptr;
};

} // namespace

// Each step takes away one reason for the fallback, so the order matters: chosen but not stored,
// stored without the chosen one, then both.
TEST_F(TableViewTest, TheLocalKeyNeedsTheChosenTableInTheStoredSettings) {
    EXPECT_EQ(TableView::LocalKey(), "TABLE_OFFLINE_BOT"); // nothing chosen
    state->SetSelectedGameTableId("TABLE_B");
    EXPECT_EQ(TableView::LocalKey(), "TABLE_OFFLINE_BOT"); // no stored tables
    StoreTables({"TABLE_A"});
    EXPECT_EQ(TableView::LocalKey(), "TABLE_OFFLINE_BOT"); // not among them
    StoreTables({"TABLE_A", "TABLE_B"});
    EXPECT_EQ(TableView::LocalKey(), "TABLE_B");
    state->SetSelectedGameTableId("table_b");
    EXPECT_EQ(TableView::LocalKey(), "TABLE_OFFLINE_BOT"); // compared exactly
    Context() = nullptr;
    EXPECT_EQ(TableView::LocalKey(), "TABLE_OFFLINE_BOT"); // no app state
    // The match key has no fallback of its own: without a context it is empty, while the local key
    // still names the offline table.
    EXPECT_EQ(TableView::MatchKey(), "");
}

// The two keys differ on purpose: TABLE_A can come from the started match alone and TABLE_B from
// the local choice alone.
TEST_F(TableViewTest, AtStartTheStartedMatchsTableThenAnEmptyGameStartTakesTheLocalKey) {
    StoreTables({"TABLE_A", "TABLE_B"});
    state->SetSelectedGameTableId("TABLE_B");
    GameSockets::MatchRoot started;
    started.gameTypeTable = "TABLE_A";
    state->SetLastStartedMatch(started);
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(Shown(), "TABLE_A");
    auto* matchView = engine::GameObject::Create("Match View")->AddComponent<FakeMatchView>();
    // Followed after the first skin is up, so the change to TABLE_B can come from the event alone.
    // The last started match still says TABLE_A at that point and must not be used again.
    view->Follow(matchView, matchView->OnGameStart);
    matchView->OnGameStart.Raise(GameSockets::MatchRoot{}); // a match without a table key
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(Shown(), "TABLE_B");
}

TEST_F(TableViewTest, OfTwoRequestsInARowTheLastOneStays) {
    for (int i = 0; i < 4; ++i) {
        Frame(); // the start's own request is done
    }
    EXPECT_EQ(Shown(), "TABLE_OFFLINE_BOT");
    // No frame runs between these four requests, so no input poll updates the catalogue until all
    // are made. A late answer for TABLE_B or for the empty key must not replace TABLE_A.
    view->SetIcon("TABLE_B");
    view->SetIcon("TABLE_A");
    view->SetIcon("");
    view->SetIcon("TABLE_A");
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(Shown(), "TABLE_A");
    EXPECT_EQ(view->pendingTableKey, "TABLE_A");
}
