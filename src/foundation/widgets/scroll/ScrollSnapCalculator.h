/*
 * Declares the axis maths behind a snapping scroll view: an interface, a base holding the shared
 * state and one class for each axis. The owner calls Initalize, then SetContentSize, and passes a
 * ScrollingData object before drags are measured or snaps run. An instance serves one view at a
 * time, because each Initalize or SetScrollingData call overwrites what the last one stored.
 */
#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/widgets/scroll/ScrollingData.h"

#include <memory>

namespace engine {
class HorizontalOrVerticalLayoutGroup;
}

namespace Scroll {

class ScrollSnapItem;

// What a scroll view needs to know about its axis, so that the same drag and snap code can serve
// both directions.
class IScrollSnapCalculator {
public:
    virtual ~IScrollSnapCalculator() = default;
    virtual void Initalize(engine::RectTransform* centerObject, engine::Vector2 cellSize, engine::RectTransform* content,
                           engine::RectTransform* viewport, int elementsCount, float alienOffset) = 0;
    virtual float CalculateDeltaPosition(const engine::PointerEventData& pointer) = 0;
    // Higher means closer to the centre mark; 0 when the item or the mark is missing.
    virtual float CalculateLerpValue(ScrollSnapItem* item) = 0;
    // Without sign; multiply by GetScrollDirection to get a change of index.
    virtual int CalculateScrollingAmount(float sensitivation) = 0;
    // An index out of range is clamped to the nearest cell, and the other axis keeps the content's
    // current value.
    virtual engine::Vector2 CalculateTargetPoisition(int index) = 0;
    virtual int GetScrollDirection(const engine::PointerEventData& pointer) = 0;
    // Takes content positions, where the overload above takes the pointer's press and current
    // positions. Both return 1 towards later cells and -1 otherwise.
    virtual int GetScrollDirection(engine::Vector2 start, engine::Vector2 end) = 0;
    // One frame's step: call it every frame until ShouldStopLerping is true.
    virtual void LerpToElement(float snappingSpeed) = 0;
    virtual void SetContentSize(int count) = 0;
    virtual void SetScrollingData(std::shared_ptr<ScrollingData> data) = 0;
    virtual bool ShouldStopLerping() = 0;
};

// The geometry of one scroll axis (a data asset): target positions of cells, the drag's length in cells, the
// snap motion and each item's closeness to the centre mark.
class ScrollSnapCalculator : public engine::DataAsset, public IScrollSnapCalculator {
public:
    void Initalize(engine::RectTransform* centerObject, engine::Vector2 cellSize, engine::RectTransform* content,
                   engine::RectTransform* viewport, int elementsCount, float alienOffset) override;
    // Ownership is shared, so later changes the owner makes to the same object are seen here
    // without another call.
    void SetScrollingData(std::shared_ptr<ScrollingData> data) override { _scrollingData = std::move(data); }
    // Refers to the item measured last by CalculateLerpValue.
    float ItemDistanceFromCenterObject() const { return _itemDistanceFromCenterObject; }

protected:
    // Whole cells dragged plus one when the rest of a cell is more than `sensitivation`.
    static int Amount(float cells, float sensitivation);
    // 0 when the content has no layout group.
    float Spacing() const;
    int ClampedIndex(int index) const;

    engine::Ref<engine::RectTransform> _centerObject;
    float _itemDistanceFromCenterObject = 0;
    engine::Vector2 _cellSize{};
    engine::Ref<engine::RectTransform> _content;
    engine::Ref<engine::RectTransform> _viewport;
    engine::Ref<engine::HorizontalOrVerticalLayoutGroup> _layout;
    int _elementsCount = 0;
    // Added once for each cell before the target, so it grows with the index.
    float _alienOffset = 0;
    std::shared_ptr<ScrollingData> _scrollingData;
};

// The x axis.
class HorizontalScrollSnapCalculator : public ScrollSnapCalculator {
public:
    // The share of a cell's width at which the closeness value is exactly 1.
    float LerpValueMultiplier = 0.4f;

    float CalculateDeltaPosition(const engine::PointerEventData& pointer) override;
    float CalculateLerpValue(ScrollSnapItem* item) override;
    int CalculateScrollingAmount(float sensitivation) override;
    engine::Vector2 CalculateTargetPoisition(int index) override;
    int GetScrollDirection(const engine::PointerEventData& pointer) override;
    int GetScrollDirection(engine::Vector2 start, engine::Vector2 end) override;
    void LerpToElement(float snappingSpeed) override;
    void SetContentSize(int count) override;
    bool ShouldStopLerping() override;
};

// The y axis.
class VerticalScrollSnapCalculator : public ScrollSnapCalculator {
public:
    float CalculateDeltaPosition(const engine::PointerEventData& pointer) override;
    float CalculateLerpValue(ScrollSnapItem* item) override;
    int CalculateScrollingAmount(float sensitivation) override;
    engine::Vector2 CalculateTargetPoisition(int index) override;
    int GetScrollDirection(const engine::PointerEventData& pointer) override;
    int GetScrollDirection(engine::Vector2 start, engine::Vector2 end) override;
    void LerpToElement(float snappingSpeed) override;
    void SetContentSize(int count) override;
    bool ShouldStopLerping() override;
};

} // namespace Scroll
