/*
 * Fills a scroll view with pooled items and ends each drag with a timed move to one cell, leaving
 * the axis maths to the calculator. OnBeginDrag records the start, OnEndDrag picks the cell,
 * StartSnap sets up the move and LateUpdate carries it out frame by frame. The ScrollingData
 * object is shared with the calculator, so it is handed over again before a drag or snap relies on
 * it. GoToIndex and ScrollToIndex do nothing until InstantiateScrollingItems has made items.
 */
#include "foundation/widgets/scroll/ScrollSnap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/widgets/scroll/Timer.h"

#include <algorithm>

namespace Scroll {

void ScrollSnap::Awake() {
    cellIndex = startingIndex;
    scrollRect = GetComponent<engine::ScrollRect>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

engine::RectTransform* ScrollSnap::Content() const { return scrollRect ? scrollRect->content.Get() : nullptr; }

// With five items, 7 becomes 4 and -2 becomes 0. The inner max keeps the upper bound at 0 for an
// empty list, since std::clamp needs a low bound no greater than the high one.
int ScrollSnap::Clamp(int index) const {
    return std::clamp(index, 0, std::max(0, static_cast<int>(itemsList.size()) - 1));
}

std::vector<engine::Ref<ScrollSnapItem>> ScrollSnap::InstantiateScrollingItems(int count) {
    if (!scrollingItemPool || !Content()) {
        engine::Log::Error("[ScrollSnap] No item pool or no scroll view content to make items in.");
        return {};
    }
    // The root is set before the first Request; each item is still put under the content
    // explicitly below.
    scrollingItemPool->OverridePoolRoot(Content());
    itemsList.clear();
    for (int i = 0; i < count; ++i) {
        engine::Ref<ScrollSnapItem> item = scrollingItemPool->Request();
        if (ScrollSnapItem* it = item.Get()) {
            it->GetTransform()->SetParent(Content(), false);
            it->GetTransform()->SetLocalScale({1, 1, 1});
            itemsList.push_back(item);
        }
    }
    hasItems = true;
    // Every item is a copy of the pool's template, so the first one has the template's size.
    cellSize = itemsList.empty() ? engine::Vector2{} : itemsList.front()->Size();
    // The order matters: the calculator needs the cell size and count before it can size the
    // content, and both before MoveToIndex can compute a position.
    InitializeCalculator();
    SetContentSize(static_cast<int>(itemsList.size()));
    MoveToIndex(startingIndex);
    return itemsList;
}

void ScrollSnap::InitializeCalculator() {
    if (calculator && scrollRect) {
        calculator->Initalize(_centerObject.Get(), cellSize, scrollRect->content.Get(), scrollRect->viewport.Get(),
                              static_cast<int>(itemsList.size()), alienOffset);
    }
}

void ScrollSnap::GoToIndex(int index) {
    if (hasItems && !itemsList.empty()) {
        MoveToIndex(index);
    }
}

void ScrollSnap::ScrollToIndex(int index) {
    if (hasItems && !itemsList.empty()) {
        SnapToIndex(index);
    }
}

// Places the content at once and raises no OnItemChanged; only a finished snap reports a cell.
void ScrollSnap::MoveToIndex(int index) {
    cellIndex = Clamp(index);
    if (engine::RectTransform* content = Content()) {
        content->SetAnchoredPosition(CalculateTargetPoisition(cellIndex));
    }
}

void ScrollSnap::SnapToIndex(int index) {
    cellIndex = Clamp(index);
    engine::Log::Info("newCellIndex : " + std::to_string(cellIndex));
    StartSnap();
}

// Gives the items back to the pool and clears the position state. startingIndex goes to 0 too, so
// the next set of items opens at its first cell unless the caller sets it again.
void ScrollSnap::ResetItems() {
    if (!hasItems) {
        return;
    }
    for (const engine::Ref<ScrollSnapItem>& item : itemsList) {
        if (scrollingItemPool && item) {
            scrollingItemPool->Return(item);
        }
    }
    itemsList.clear();
    hasItems = false;
    startingIndex = 0;
    itemDistanceFromCenterObject = 0;
    cellIndex = 0;
    // No cell has index -1, so the next snap that finishes is reported even when it ends on cell
    // 0.
    prevCellIndex = -1;
    scrollLerpData = std::make_shared<ScrollingData>();
}

void ScrollSnap::SetContentSize(int count) {
    if (calculator) {
        calculator->SetContentSize(count);
    }
}

engine::Vector2 ScrollSnap::CalculateTargetPoisition(int index) {
    return calculator ? calculator->CalculateTargetPoisition(index) : engine::Vector2{};
}

int ScrollSnap::CalculateScrollingAmount() { return calculator ? calculator->CalculateScrollingAmount(sensitivation) : 0; }

void ScrollSnap::LerpToElement() {
    if (calculator) {
        calculator->LerpToElement(_snappingSpeed);
    }
}

bool ScrollSnap::ShouldStopLerping() { return !calculator || calculator->ShouldStopLerping(); }

float ScrollSnap::CalculateLerpValue(int itemIndex) {
    if (!calculator || itemIndex < 0 || itemIndex >= static_cast<int>(itemsList.size())) {
        return 0;
    }
    return calculator->CalculateLerpValue(itemsList[static_cast<size_t>(itemIndex)].Get());
}

void ScrollSnap::OnBeginDrag(engine::PointerEventData&) {
    // A new object replaces the one of any running snap, so LateUpdate stops following that snap.
    // The calculator must get the same object, as it measures the drag from its startDragPos.
    scrollLerpData = std::make_shared<ScrollingData>(Content());
    if (calculator) {
        calculator->SetScrollingData(scrollLerpData);
    }
    beginDragTime = engine::Time::GameTime();
}

void ScrollSnap::OnEndDrag(engine::PointerEventData& e) {
    // A fast swipe is a drag shorter than _swipeTime whose last pointer movement exceeds
    // _swipeDelta. The calculator is tested before it is called.
    if (_fastSwipe && engine::Time::GameTime() - beginDragTime < _swipeTime && calculator &&
        calculator->CalculateDeltaPosition(e) > _swipeDelta) {
        // The scroll view's own inertia carries the content meanwhile; the cells count from where it got to.
        Timer::Schedule(*this, _swipeTime, [this] { SnapByEndPosition(); });
        return;
    }
    // Below one counted cell the content returns to the current cell; otherwise it moves on by the
    // count.
    if (CalculateScrollingAmount() >= 1) {
        SnapByPointer(e);
    } else {
        StartSnap();
    }
}

void ScrollSnap::SnapByPointer(const engine::PointerEventData& e) {
    if (!calculator) {
        return;
    }
    const int direction = calculator->GetScrollDirection(e);
    SnapToIndex(cellIndex + CalculateScrollingAmount() * direction);
}

// Runs after the swipe delay, when the pointer data is out of date, so the direction comes from
// the content's own travel. On the x axis, going from -50 to -180 gives direction 1, and the count
// is taken over the same 130 units.
void ScrollSnap::SnapByEndPosition() {
    engine::RectTransform* content = Content();
    if (!calculator || !scrollLerpData || !content) {
        return;
    }
    const int direction = calculator->GetScrollDirection(scrollLerpData->startDragPos, content->AnchoredPosition());
    SnapToIndex(cellIndex + CalculateScrollingAmount() * direction);
}

void ScrollSnap::StartSnap() {
    if (!scrollLerpData) {
        scrollLerpData = std::make_shared<ScrollingData>();
    }
    engine::RectTransform* content = Content();
    // The start position, target and time are all fixed here, because each frame's position is
    // computed from them and not from the previous frame.
    scrollLerpData->releasedPosition = content ? content->AnchoredPosition() : engine::Vector2{};
    scrollLerpData->targetPosition = CalculateTargetPoisition(cellIndex);
    scrollLerpData->lerpStartTime = engine::Time::GameTime();
    if (canvasGroup) {
        // Keeps pointer input off the items while the content moves; LateUpdate turns it back on
        // when the snap ends.
        canvasGroup->blocksRaycasts = false;
    }
    // The snap alone moves the content from here: the view's inertia would pull it off its path.
    if (scrollRect) {
        scrollRect->StopMovement();
    }
    scrollLerpData->isLerping = true;
    if (calculator) {
        calculator->SetScrollingData(scrollLerpData);
    }
}

void ScrollSnap::LateUpdate() {
    if (scrollLerpData && scrollLerpData->isLerping) {
        LerpToElement();
        if (ShouldStopLerping()) {
            scrollLerpData->isLerping = false;
            if (canvasGroup) {
                canvasGroup->blocksRaycasts = true;
            }
            if (scrollRect) {
                scrollRect->StopMovement();
            }
            // Snapping back to the cell reported last raises nothing.
            if (cellIndex != prevCellIndex) {
                OnItemChanged.Raise(cellIndex);
            }
            prevCellIndex = cellIndex;
        }
    }
    // Done after the snap step so that items are styled for this frame's position, and also
    // without a snap, so that they follow drags and inertia.
    if (calculator) {
        for (const engine::Ref<ScrollSnapItem>& item : itemsList) {
            if (ScrollSnapItem* it = item.Get()) {
                it->Adapt(calculator->CalculateLerpValue(it));
            }
        }
    }
}

} // namespace Scroll
