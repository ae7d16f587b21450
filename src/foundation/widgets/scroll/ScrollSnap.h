#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/widgets/scroll/ScrollSnapCalculator.h"
#include "foundation/widgets/scroll/ScrollSnapItemPoolSO.h"
#include "foundation/widgets/scroll/ScrollingData.h"

#include <memory>
#include <vector>

namespace engine {
class CanvasGroup;
class ScrollRect;
} // namespace engine

namespace Scroll {

// A scroll view whose content always comes to rest with one cell on the centre mark: dragged, swiped or moved by
// code, with every item restyled each frame by its distance from the centre. Sits on the scroll view's object.
class ScrollSnap : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    int startingIndex = 0;
    float _snappingSpeed = 2.0f;
    float sensitivation = 0.3f;
    bool _fastSwipe = false;
    float _swipeTime = 0.3f;
    float _swipeDelta = 10;
    std::shared_ptr<ScrollSnapCalculator> calculator;
    std::shared_ptr<ScrollSnapItemPoolSO> scrollingItemPool;
    engine::Ref<engine::RectTransform> _centerObject;
    float alienOffset = 3.5f;
    // The cell a snap settled on, when it differs from the last one reported.
    engine::Event<int> OnItemChanged;

    const std::vector<engine::Ref<ScrollSnapItem>>& ItemsList() const { return itemsList; }
    int CellIndex() const { return cellIndex; }
    bool IsLerping() const { return scrollLerpData && scrollLerpData->isLerping; }

    std::vector<engine::Ref<ScrollSnapItem>> InstantiateScrollingItems(int count);
    void InitializeCalculator();
    // A jump, when there are items.
    void GoToIndex(int index);
    // The snap animation, when there are items.
    void ScrollToIndex(int index);
    void MoveToIndex(int index);
    void SnapToIndex(int index);
    void ResetItems();

    void SetContentSize(int count);
    engine::Vector2 CalculateTargetPoisition(int index);
    int CalculateScrollingAmount();
    void LerpToElement();
    bool ShouldStopLerping();
    float CalculateLerpValue(int itemIndex);

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::RectTransform* Content() const;
    void StartSnap();
    void SnapByPointer(const engine::PointerEventData& e);
    void SnapByEndPosition();
    int Clamp(int index) const;

    float beginDragTime = 0;
    int cellIndex = 0;
    int prevCellIndex = -1;
    std::vector<engine::Ref<ScrollSnapItem>> itemsList;
    bool hasItems = false;
    float itemDistanceFromCenterObject = 0;
    engine::Vector2 cellSize{};
    std::shared_ptr<ScrollingData> scrollLerpData = std::make_shared<ScrollingData>();
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::CanvasGroup> canvasGroup;
};

} // namespace Scroll
