#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "lobby/leaderboard/LeaderboardData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Sprite;
class SpriteAtlas;
class Text;
class Transform;
} // namespace engine

namespace lobby {

class LeaderboardEntryRow;
class LeaderboardEntryRowPoolSO;
class LeaderboardPodiumSlot;

// The leaderboard's widgets: loading, empty and error panels, the podium, the pooled list rows (one added per
// frame, two returned per frame) and the own section that sticks to the own row between two boundaries.
class LeaderboardView : public engine::Behaviour {
public:
    using Entry = LeaderboardData::Entry;
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> refreshButton;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> errorPanel;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::GameObject> emptyPanel;
    engine::Ref<LeaderboardPodiumSlot> firstPlaceSlot;
    engine::Ref<LeaderboardPodiumSlot> secondPlaceSlot;
    engine::Ref<LeaderboardPodiumSlot> thirdPlaceSlot;
    engine::Ref<engine::Transform> listContentContainer;
    std::shared_ptr<LeaderboardEntryRowPoolSO> entryRowPool;
    engine::Ref<engine::GameObject> meSection;
    engine::Ref<LeaderboardEntryRow> meRow;
    engine::Ref<engine::RectTransform> stickyBottomBoundary;
    engine::Ref<engine::RectTransform> stickyTopBoundary;
    engine::Ref<engine::ScrollRect> scrollRect;

    void ShowLoading();
    void ShowEmpty();
    void ShowError(const std::string& message);
    void ShowContent();

    // A new render stops the one still running; both work on the same model.
    engine::Task<void> Render(std::shared_ptr<LeaderboardData> data);
    engine::Task<void> RenderAllAsync(std::shared_ptr<LeaderboardData> data, engine::CancellationToken token);
    engine::Task<void> ReturnAllRowsToPool();
    // Stops a render that is still adding rows.
    void CancelRender();
    LeaderboardEntryRow* GetRowFromPool();
    void SetupStickyRow(const LeaderboardData& data);
    void OnScrollChanged(engine::Vector2 position);
    void RenderPodiumSlot(LeaderboardPodiumSlot* slot, const Entry* entry, int rank);
    static const Entry* GetByRank(const std::vector<Entry>& list, int rank);
    engine::Task<SpritePtr> LoadAvatarSpriteAsync(std::string avatarKey);
    engine::Task<SpritePtr> LoadFrameSpriteAsync(std::string frameKey);

    engine::Button* CloseButton() const { return closeButton.Get(); }
    engine::Button* RefreshButton() const { return refreshButton.Get(); }
    const std::shared_ptr<LeaderboardEntryRowPoolSO>& EntryRowPool() const { return entryRowPool; }
    const std::vector<engine::Ref<LeaderboardEntryRow>>& ActiveRows() const { return _activeRows; }
    bool StickyActive() const { return _stickyActive; }
    LeaderboardEntryRow* MeRowInList() const { return _meRowInList.Get(); }

protected:
    // The rows' layout settles after they are added: the own section follows its row every frame too.
    void LateUpdate() override;
    void OnDisable() override;

private:
    void SetPanels(bool loading, bool error, bool empty);
    void DetachScroll();
    engine::Task<SpritePtr> LoadPackSprite(std::string key, std::optional<std::string> address);

    engine::Ref<engine::RectTransform> _meRowRect;
    engine::Ref<engine::RectTransform> _meSectionRect;
    engine::Ref<LeaderboardEntryRow> _meRowInList;
    engine::Ref<engine::RectTransform> _meRowInListRect;
    float _rowHeight = 80.0f;
    bool _stickyActive = false;
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> _atlasCache;
    std::map<std::string, SpritePtr> _spriteCache;
    std::vector<engine::Ref<LeaderboardEntryRow>> _activeRows;
    engine::HandlerId scrollListener_ = 0;
    bool scrollAttached_ = false;
    std::unique_ptr<engine::CancellationTokenSource> renderCts_;
};

} // namespace lobby
