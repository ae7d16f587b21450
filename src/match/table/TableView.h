#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sim/state/InterfaceObjects.h"

#include <string>

namespace engine {
class SpriteRenderer;
}

namespace match {

// The table cloth's skin by table key: the started match's table, else the table the player chose, else
// "TABLE_OFFLINE_BOT". Loads are asynchronous and the last request wins.
class TableView final : public engine::Cloneable<TableView> {
public:
    static constexpr const char* FallbackTableKey = "TABLE_OFFLINE_BOT";

    TableView() = default;
    TableView(const TableView& other) : Cloneable(other), meshRenderer(other.meshRenderer) {}

    engine::Ref<engine::SpriteRenderer> meshRenderer;
    std::string pendingTableKey;

    // Follows the game start of a match view (`view` is the object that owns the event; the root view raises
    // it at the end of every set-up).
    void Follow(engine::Object* view, engine::Event<const GameSockets::MatchRoot&>& onGameStart);
    void OnGameStart(const GameSockets::MatchRoot& root);
    void SetIcon(std::string tableKey);

    // The started match's table key, or empty.
    static std::string MatchKey();
    // The chosen table's key when the stored table settings know it, else the fallback.
    static std::string LocalKey();

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(meshRenderer); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Object> followedOwner_;
    engine::Event<const GameSockets::MatchRoot&>* followed_ = nullptr;
    engine::HandlerId subscription_ = 0;
};

} // namespace match
