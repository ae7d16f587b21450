#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class Camera;
class RectTransform;

// The root of a UI tree. A root canvas covers the screen: its rectangle is the screen divided by the scale factor
// of its CanvasScaler. Canvases draw in order of sorting layer and sorting order; screen-overlay canvases draw
// above everything else, camera canvases among the world's sprites.
class Canvas : public Cloneable<Canvas, Behaviour> {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    // A nested canvas with its own sorting order (otherwise it draws with its parent canvas).
    bool overrideSorting = false;

    std::string SortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    RectTransform* Rect() const;
    // Sizes a root canvas to the screen (pixels); nested canvases follow their parents.
    void FitScreen(int width, int height);

    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Scales a root canvas: a constant factor, or with the screen against a reference resolution, matching width (0),
// height (1) or between.
class CanvasScaler : public Cloneable<CanvasScaler, Behaviour> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float FactorFor(int screenWidth, int screenHeight) const;
};

// Fades and gates a subtree: alpha multiplies every graphic below, interactable and blocks-raycasts gate input.
class CanvasGroup : public Cloneable<CanvasGroup, Behaviour> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the drawing and the pointer hits of its subtree to its rectangle (scroll view viewports).
class RectMask2D : public Cloneable<RectMask2D, Behaviour> {};

} // namespace engine
