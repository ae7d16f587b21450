// A whole frame of the match scene with its HUD at 1280 x 720: the racks, stake and icons, an emote playing at the
// opponent's anchor and a sentence in the opponent's bubble, the frame's update and the offscreen draw.
#include "tests/match/support/TableTestEnv.h"

#include "hud/interactions/InteractionListeners.h"
#include "net/socket/Match.h"
#include "net/socket/MorvixSocket.h"
#include "foundation/storage/LocalDBSettings.h"

#include <benchmark/benchmark.h>

namespace {

namespace Api = Tavrin::Network::Api;

class Host : public match::testing::TableSceneHost {
public:
    bool Training() const override { return false; }
};

// The opponent's emote and sentence, as the socket pushes them.
void Push(Host& host, const char* pack, const char* item) {
    MorvixSocket::OnInteract.Raise(
        MorvixSocket::InteractEvent{pack, item, (*host.view->onlineBaselineRoot->players)[1].id});
}

void BM_MatchFrameWithHUDEmoteAndBubble(benchmark::State& state) {
    Host host;
    engine::Paths::SetPersistentDataPath(host.data.Path() / "data");
    Api::Inventory inventory;
    for (const char* key : {"INVENTORY_EMOTE_001", "INVENTORY_SENTENCE_001"}) {
        Api::InventoryItemAPI row;
        row.key = key;
        (std::string(key).find("SENTENCE") != std::string::npos ? inventory.sentence : inventory.emote).push_back(row);
    }
    foundation::LocalDB::Queries::Settings::UpdateInventorySettings(inventory);
    if (const std::string error = host.Open(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const engine::HandlerId loads =
        host.app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    host.state->GameProvider()->GetMatch()->LastStartedMatch = *host.view->onlineBaselineRoot;
    auto* listener = engine::GameObject::FindObjectOfType<hud::EmoteInteractionListener>();
    int frame = 0;
    double emoting = 0;
    for (auto _ : state) {
        if (frame % 180 == 0) {
            // Fresh each three seconds: the emote lives 1.3 s, the bubble 4.2 s.
            Push(host, "INVENTORY_EMOTE_001", "1");
            Push(host, "INVENTORY_SENTENCE_001", "2");
        }
        host.TableFrame();
        emoting += listener != nullptr && listener->ActivePlayer() != nullptr ? 1 : 0;
        ++frame;
    }
    state.counters["emote_on_show"] = benchmark::Counter(emoting, benchmark::Counter::kAvgIterations);
    host.app.InputPoll.Unsubscribe(loads);
    host.Close();
}
BENCHMARK(BM_MatchFrameWithHUDEmoteAndBubble)->Unit(benchmark::kMillisecond);

} // namespace
