/*
 * Converts cell indexes to content positions and dragged distances to cell counts, once for each
 * axis. Initalize comes first, since the other calculations use the sizes and count it stores, and
 * the drag and snap methods also need the data from SetScrollingData. CalculateScrollingAmount
 * gives a count without sign and GetScrollDirection gives the sign, which the caller multiplies.
 * Later cells lie at lower x but higher y content positions, so the two axes use opposite signs.
 */
#include "foundation/widgets/scroll/ScrollSnapCalculator.h"

#include "engine/core/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "foundation/widgets/scroll/ScrollSnapItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Scroll {

// Keeps a copy of the count and cell size, so it has to run again when the items change.
void ScrollSnapCalculator::Initalize(engine::RectTransform* centerObject, engine::Vector2 cellSize,
                                     engine::RectTransform* content, engine::RectTransform* viewport,
                                     int elementsCount, float alienOffset) {
    _centerObject = centerObject;
    _cellSize = cellSize;
    _content = content;
    _viewport = viewport;
    _elementsCount = elementsCount;
    _alienOffset = alienOffset;
    _layout = content ? content->GetComponent<engine::HorizontalOrVerticalLayoutGroup>() : nullptr;
}

int ScrollSnapCalculator::Amount(float cells, float sensitivation) {
    // A cell without size (a template laid out at zero) makes the count infinite or not a number: no cell to move.
    if (!std::isfinite(cells)) {
        return 0;
    }
    // Capped before the cast, because converting a float beyond the range of int is undefined.
    cells = std::min(cells, 1.0e6f);
    const float whole = std::floor(cells);
    // With a sensitivation of 0.3, 1.4 cells count as 2, while 1.2 count as 1 and 0.2 as 0.
    return static_cast<int>(whole) + (cells - whole > sensitivation ? 1 : 0);
}

float ScrollSnapCalculator::Spacing() const { return _layout ? _layout->spacing : 0.f; }

// The max comes last so that an empty list, where the upper bound is -1, still gives 0.
int ScrollSnapCalculator::ClampedIndex(int index) const { return std::max(std::min(index, _elementsCount - 1), 0); }

// ---- horizontal

float HorizontalScrollSnapCalculator::CalculateDeltaPosition(const engine::PointerEventData& pointer) {
    return std::fabs(pointer.delta.x);
}

// Grows as the item nears the centre: with a cell width of 100 and a multiplier of 0.4, a distance
// of 80 gives 0.5 and 40 gives 1.
float HorizontalScrollSnapCalculator::CalculateLerpValue(ScrollSnapItem* item) {
    if (!item || !_centerObject) {
        return 0;
    }
    _itemDistanceFromCenterObject = std::fabs(_centerObject->Position().x - item->GetTransform()->Position().x);
    // Unbounded at the centre: the fades clamp it.
    return _itemDistanceFromCenterObject > 0 ? _cellSize.x * LerpValueMultiplier / _itemDistanceFromCenterObject
                                             : std::numeric_limits<float>::infinity();
}

int HorizontalScrollSnapCalculator::CalculateScrollingAmount(float sensitivation) {
    if (!_content || !_scrollingData) {
        return 0;
    }
    const float step = _cellSize.x + Spacing() * 0.5f;
    const float cells = std::fabs((_content->AnchoredPosition().x - _scrollingData->startDragPos.x) / step);
    return Amount(cells, sensitivation);
}

engine::Vector2 HorizontalScrollSnapCalculator::CalculateTargetPoisition(int index) {
    const float b = static_cast<float>(ClampedIndex(index));
    // With width 100, spacing 10 and _alienOffset 3.5, cell 2 lies at -(200 + 20 + 7) - 50 = -277.
    // The last half cell brings the cell's middle, not its edge, to the mark.
    const float x = -(_cellSize.x * b + Spacing() * b + _alienOffset * b) - 0.5f * _cellSize.x;
    return {x, _content ? _content->AnchoredPosition().y : 0.f};
}

// Dragging left, from x 300 to 100, gives 1, towards later cells. No movement gives -1, which has
// no effect when the count is 0.
int HorizontalScrollSnapCalculator::GetScrollDirection(const engine::PointerEventData& pointer) {
    return pointer.pressPosition.x - pointer.position.x > 0 ? 1 : -1;
}

int HorizontalScrollSnapCalculator::GetScrollDirection(engine::Vector2 start, engine::Vector2 end) {
    return start.x - end.x > 0 ? 1 : -1;
}

void HorizontalScrollSnapCalculator::LerpToElement(float snappingSpeed) {
    if (!_content || !_scrollingData) {
        return;
    }
    const ScrollingData& d = *_scrollingData;
    // The speed is the inverse of the duration: at 2 the move takes half a second. Clamping keeps
    // a late frame from overshooting the target.
    const float t = engine::Mathf::Clamp01((engine::Time::GameTime() - d.lerpStartTime) * snappingSpeed);
    const float x = d.releasedPosition.x + (d.targetPosition.x - d.releasedPosition.x) * t;
    _content->SetAnchoredPosition({x, _content->AnchoredPosition().y});
}

void HorizontalScrollSnapCalculator::SetContentSize(int count) {
    if (!_content) {
        return;
    }
    const float view = _viewport ? _viewport->Size().x : 0.f;
    // Five cells of 100 with spacing 10 in a view of 300 need 500 + 50 + 300 = 850. The extra view
    // width is split into the paddings below, which let the first and last cells reach the middle.
    _content->SetSizeWithCurrentAnchors(0, _cellSize.x * count + Spacing() * count + view);
    if (_layout) {
        const int half = static_cast<int>(view / 2);
        _layout->padding.left = half;
        _layout->padding.right = half;
        // Rebuilt at once so that the items take their places with the new padding.
        _layout->ForceRebuild();
    }
}

// Missing content or data counts as arrived, so a snap that cannot move still ends. The tolerance
// absorbs float rounding.
bool HorizontalScrollSnapCalculator::ShouldStopLerping() {
    return !_content || !_scrollingData ||
           std::fabs(_content->AnchoredPosition().x - _scrollingData->targetPosition.x) < 0.1f;
}

// ---- vertical

float VerticalScrollSnapCalculator::CalculateDeltaPosition(const engine::PointerEventData& pointer) {
    return std::fabs(pointer.scrollDelta.y);
}

float VerticalScrollSnapCalculator::CalculateLerpValue(ScrollSnapItem* item) {
    if (!item || !_centerObject) {
        return 0;
    }
    _itemDistanceFromCenterObject = std::fabs(_centerObject->Position().y - item->GetTransform()->Position().y);
    // The factor is fixed here: a cell height of 100 gives 1 at a distance of 20.
    return _itemDistanceFromCenterObject > 0 ? _cellSize.y * 0.2f / _itemDistanceFromCenterObject
                                             : std::numeric_limits<float>::infinity();
}

int VerticalScrollSnapCalculator::CalculateScrollingAmount(float sensitivation) {
    if (!_content || !_scrollingData) {
        return 0;
    }
    // A cell height of zero gives infinity or not a number, which Amount turns into 0.
    const float cells = std::fabs((_content->AnchoredPosition().y - _scrollingData->startDragPos.y) / _cellSize.y);
    return Amount(cells, sensitivation);
}

engine::Vector2 VerticalScrollSnapCalculator::CalculateTargetPoisition(int index) {
    const float b = static_cast<float>(ClampedIndex(index));
    // The horizontal formula with the sign turned: the same sizes put cell 2 at +277.
    const float y = _cellSize.y * b + Spacing() * b + _alienOffset * b + 0.5f * _cellSize.y;
    return {_content ? _content->AnchoredPosition().x : 0.f, y};
}

int VerticalScrollSnapCalculator::GetScrollDirection(const engine::PointerEventData& pointer) {
    // Dragging up gives 1, because the content then rises and shows later cells.
    return pointer.pressPosition.y - pointer.position.y > 0 ? -1 : 1;
}

int VerticalScrollSnapCalculator::GetScrollDirection(engine::Vector2 start, engine::Vector2 end) {
    return start.y - end.y > 0 ? -1 : 1;
}

void VerticalScrollSnapCalculator::LerpToElement(float snappingSpeed) {
    if (!_content || !_scrollingData) {
        return;
    }
    const ScrollingData& d = *_scrollingData;
    const float t = engine::Mathf::Clamp01((engine::Time::GameTime() - d.lerpStartTime) * snappingSpeed);
    const float y = d.releasedPosition.y + (d.targetPosition.y - d.releasedPosition.y) * t;
    _content->SetAnchoredPosition({_content->AnchoredPosition().x, y});
}

void VerticalScrollSnapCalculator::SetContentSize(int count) {
    if (!_content) {
        return;
    }
    const float view = _viewport ? _viewport->Size().y : 0.f;
    // Axis 1 is the height, where the horizontal class passes 0 for the width.
    _content->SetSizeWithCurrentAnchors(1, _cellSize.y * count + Spacing() * count + view);
    if (_layout) {
        const int half = static_cast<int>(view / 2);
        _layout->padding.top = half;
        _layout->padding.bottom = half;
        _layout->ForceRebuild();
    }
}

bool VerticalScrollSnapCalculator::ShouldStopLerping() {
    return !_content || !_scrollingData ||
           std::fabs(_content->AnchoredPosition().y - _scrollingData->targetPosition.y) < 0.1f;
}

} // namespace Scroll
