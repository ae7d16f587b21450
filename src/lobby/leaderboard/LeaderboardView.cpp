/*
 * Draws a leaderboard over several frames. Render cancels the render before it, fills the podium
 * at once, gives the old rows back to the pool, then binds the own section and adds the list rows.
 * Binding passes the view along, and the avatar and frame loaders share caches that last until the
 * next render with entries. When the player's own row enters the list, SetupStickyRow may start
 * the following; from then on scroll events and LateUpdate both lead to OnScrollChanged, which
 * places the own section.
 */
#include "lobby/leaderboard/LeaderboardView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"
#include "lobby/leaderboard/LeaderboardEntryRow.h"
#include "lobby/leaderboard/LeaderboardEntryRowPoolSO.h"
#include "lobby/leaderboard/LeaderboardPodiumSlot.h"

namespace lobby {

namespace {

constexpr const char* kDefaultAvatar = "INVENTORY_AVATAR_001";
constexpr float kFallbackRowHeight = 80.0f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) {
        go->SetActive(on);
    }
}

float TopEdge(const engine::RectTransform& rect) {
    // Corner 1 is taken as a point on the top edge. World space lets rects under different parents
    // be compared.
    engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    return corners[1].y;
}

} // namespace

void LeaderboardView::SetPanels(bool loading, bool error, bool empty) {
    SetActive(loadingPanel, loading);
    SetActive(errorPanel, error);
    SetActive(emptyPanel, empty);
}

void LeaderboardView::ShowLoading() { SetPanels(true, false, false); }
void LeaderboardView::ShowEmpty() { SetPanels(false, false, true); }
void LeaderboardView::ShowContent() { SetPanels(false, false, false); }

void LeaderboardView::ShowError(const std::string& message) {
    SetPanels(false, true, false);
    if (engine::Text* t = errorText.Get()) {
        t->SetText(message);
    }
}

void LeaderboardView::CancelRender() {
    if (renderCts_) {
        renderCts_->Cancel();
        renderCts_.reset();
    }
}

engine::Task<void> LeaderboardView::Render(std::shared_ptr<LeaderboardData> data) {
    CancelRender();
    // Checked after the cancel, so an empty result also stops an older render from adding more
    // rows.
    if (!data || data->topPlayers.empty()) {
        ShowEmpty();
        co_return;
    }
    // Linked to the view's destroy token, so either a newer render or the end of the view stops
    // this one.
    renderCts_ = std::make_unique<engine::CancellationTokenSource>(
        engine::CancellationTokenSource::CreateLinkedTokenSource({GetCancellationTokenOnDestroy()}));
    // Kept as a local copy: CancelRender resets renderCts_, and this coroutine must still see its
    // own cancellation after that.
    const engine::CancellationToken token = renderCts_->Token();
    ShowContent();
    _atlasCache.clear();
    _spriteCache.clear();
    RenderPodiumSlot(firstPlaceSlot.Get(), GetByRank(data->topPlayers, 1), 1);
    RenderPodiumSlot(secondPlaceSlot.Get(), GetByRank(data->topPlayers, 2), 2);
    RenderPodiumSlot(thirdPlaceSlot.Get(), GetByRank(data->topPlayers, 3), 3);
    co_await ReturnAllRowsToPool();
    // ReturnAllRowsToPool takes no token, so a render cancelled during its waits stops here,
    // before it clears own-row references that a newer render may have set.
    token.ThrowIfCancellationRequested();
    _meRowInList = nullptr;
    _meRowInListRect = nullptr;
    SetActive(meSection, true);
    if (LeaderboardEntryRow* row = meRow.Get(); row && data->me) {
        row->Bind(&*data->me, true, this);
    }
    co_await RenderAllAsync(data, token);
}

engine::Task<void> LeaderboardView::RenderAllAsync(std::shared_ptr<LeaderboardData> data,
                                                   engine::CancellationToken token) {
    if (!data) {
        co_return;
    }
    for (size_t i = 0; i < data->topPlayers.size(); ++i) {
        token.ThrowIfCancellationRequested();
        const Entry& entry = data->topPlayers[i];
        // Without a pool, a container or a row from the pool, the entry is skipped and no frame is
        // spent on it.
        LeaderboardEntryRow* row = entryRowPool && listContentContainer ? GetRowFromPool() : nullptr;
        if (!row) {
            continue;
        }
        const bool isMe = data->me && entry.id == data->me->id;
        row->Bind(&entry, isMe, this);
        // The references are set before the setup call, because SetupStickyRow turns sticking off
        // when either of them is null.
        if (isMe) {
            _meRowInList = row;
            _meRowInListRect = engine::RectTransform::Of(row->GetTransform());
            SetupStickyRow(*data);
        }
        co_await engine::NextFrame(token);
    }
}

engine::Task<void> LeaderboardView::ReturnAllRowsToPool() {
    if (!entryRowPool || _activeRows.empty()) {
        co_return;
    }
    // Taken out at once, so a render that starts meanwhile neither returns them twice nor sees them as its own.
    std::vector<engine::Ref<LeaderboardEntryRow>> rows = std::move(_activeRows);
    _activeRows.clear();
    // A share of the pool held here keeps it alive across the waits, even if the member is changed
    // meanwhile.
    std::shared_ptr<LeaderboardEntryRowPoolSO> pool = entryRowPool;
    for (size_t i = 0; i < rows.size(); ++i) {
        pool->Return(rows[i]);
        // Waits after every second row unless it was the last: five rows wait after the second and
        // the fourth, four rows only after the second.
        if (i % 2 == 1 && i + 1 < rows.size()) {
            co_await engine::NextFrame();
        }
    }
}

LeaderboardEntryRow* LeaderboardView::GetRowFromPool() {
    if (!entryRowPool) {
        return nullptr;
    }
    engine::Ref<LeaderboardEntryRow> row = entryRowPool->Request();
    LeaderboardEntryRow* r = row.Get();
    if (!r) {
        return nullptr;
    }
    r->GetTransform()->SetParent(listContentContainer.Get(), false);
    // Moved to the end so that the rows stand in the order of topPlayers, whatever place a reused
    // row had before.
    r->GetTransform()->SetAsLastSibling();
    r->GetTransform()->SetLocalScale({1, 1, 1});
    // Recorded so that the next render can give the row back.
    _activeRows.push_back(row);
    return r;
}

void LeaderboardView::SetupStickyRow(const LeaderboardData& data) {
    if (!meSection || !meRow) {
        _stickyActive = false;
        return;
    }
    _meSectionRect = engine::RectTransform::Of(meSection->GetTransform());
    _meRowRect = engine::RectTransform::Of(meRow->GetTransform());
    if (data.isMeInTopList && data.me && _meRowInList && _meRowInListRect && stickyBottomBoundary &&
        stickyTopBoundary) {
        _stickyActive = true;
        const float height = _meRowInListRect->Size().y;
        // A height of zero, as before layout, would put the section's offset at zero too, so 80 is
        // used instead.
        _rowHeight = height > 0 ? height : kFallbackRowHeight;
        // Detaching first leaves one listener, however often the setup runs.
        DetachScroll();
        if (engine::ScrollRect* scroll = scrollRect.Get()) {
            scrollListener_ = scroll->onValueChanged.AddListener([this](engine::Vector2 p) { OnScrollChanged(p); });
            scrollAttached_ = true;
        }
        // Places the section at once instead of at the first scroll; the argument is ignored.
        OnScrollChanged({0, 0});
    } else {
        _stickyActive = false;
        DetachScroll();
    }
}

void LeaderboardView::DetachScroll() {
    if (scrollAttached_) {
        // The scroll rect may be gone by now; the attached flag is cleared either way.
        if (engine::ScrollRect* scroll = scrollRect.Get()) {
            scroll->onValueChanged.RemoveListener(scrollListener_);
        }
        scrollAttached_ = false;
    }
}

void LeaderboardView::OnScrollChanged(engine::Vector2) {
    if (!_stickyActive || !_meRowInListRect || !_meSectionRect || !stickyBottomBoundary || !stickyTopBoundary) {
        return;
    }
    const float a = TopEdge(*_meRowInListRect);
    const float b = TopEdge(*stickyBottomBoundary);
    const float c = TopEdge(*stickyTopBoundary);
    // Clamps the row's top edge between the boundaries. With the bottom one at 100 and the top one
    // at 700, a row at 50 gives 100, one at 800 gives 700 and one at 400 stays at 400.
    const float target = a < b ? b : a > c ? c : a;
    engine::Vector3 position = _meSectionRect->Position();
    // Turns the wanted top edge into a pivot position. With a height of 80, a pivot of 0.5 and a
    // target of 400, y becomes 360.
    position.y = target - _rowHeight * (1.0f - _meSectionRect->Pivot().y);
    _meSectionRect->SetPosition(position);
}

void LeaderboardView::RenderPodiumSlot(LeaderboardPodiumSlot* slot, const Entry* entry, int rank) {
    if (!slot) {
        return;
    }
    slot->GetGameObject()->SetActive(entry != nullptr);
    if (entry) {
        slot->Bind(entry, rank, this);
    }
}

// The result points into the list, so it holds only while the list lives unchanged. With equal
// ranks the first entry wins.
const LeaderboardView::Entry* LeaderboardView::GetByRank(const std::vector<Entry>& list, int rank) {
    for (const Entry& e : list) {
        if (e.rank == rank) {
            return &e;
        }
    }
    return nullptr;
}

engine::Task<LeaderboardView::SpritePtr> LeaderboardView::LoadPackSprite(std::string key,
                                                                        std::optional<std::string> address) {
    if (auto it = _spriteCache.find(key); it != _spriteCache.end()) {
        co_return it->second;
    }
    if (!address) {
        co_return nullptr;
    }
    std::shared_ptr<engine::SpriteAtlas> atlas;
    // Keys with the same address share one loaded atlas.
    if (auto it = _atlasCache.find(*address); it != _atlasCache.end()) {
        atlas = it->second;
    } else {
        // The view can be destroyed during the load, so self is tested before the caches are
        // touched again.
        engine::Ref<LeaderboardView> self(this);
        atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(*address);
        if (!self || !atlas) {
            co_return nullptr;
        }
        _atlasCache[*address] = atlas;
    }
    SpritePtr sprite = atlas->GetSprite(key);
    // A missing sprite is not cached, so its key is looked up again next time.
    if (sprite) {
        _spriteCache[key] = sprite;
    }
    co_return sprite;
}

engine::Task<LeaderboardView::SpritePtr> LeaderboardView::LoadAvatarSpriteAsync(std::string avatarKey) {
    if (avatarKey.empty()) {
        avatarKey = kDefaultAvatar;
    }
    // The address is worked out first, because the next line moves the key away.
    std::optional<std::string> address = PackAddressResolver::GetAvatarPackAddress(avatarKey);
    co_return co_await LoadPackSprite(std::move(avatarKey), std::move(address));
}

engine::Task<LeaderboardView::SpritePtr> LeaderboardView::LoadFrameSpriteAsync(std::string frameKey) {
    // An empty key means no frame at all, while an empty avatar key falls back to the default
    // avatar.
    if (frameKey.empty()) {
        co_return nullptr;
    }
    std::optional<std::string> address = PackAddressResolver::GetFramePackAddress(frameKey);
    co_return co_await LoadPackSprite(std::move(frameKey), std::move(address));
}

void LeaderboardView::LateUpdate() {
    if (_stickyActive) {
        OnScrollChanged({0, 0});
    }
}

void LeaderboardView::OnDisable() { DetachScroll(); }

} // namespace lobby
