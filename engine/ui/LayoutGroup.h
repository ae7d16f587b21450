#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Sizes a layout group gives a child in place of what the child's graphics would ask for.
class LayoutElement : public Cloneable<LayoutElement, Behaviour> {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Arranges its children inside its rectangle; the canvas runs every group before drawing, parents first.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    virtual void ApplyLayout() = 0;
    // What the group needs to hold its children.
    virtual Vector2 PreferredSize() = 0;
    // Lays out this group and the groups below it now.
    void ForceRebuild();
    // A child's preferred size: its LayoutElement, else its text, image or group, else its current size.
    static Vector2 PreferredSizeOf(RectTransform* child);

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    RectTransform* Rect() const;
    // Children that take part: active, with a rectangle, not ignoring layout.
    std::vector<RectTransform*> LayoutChildren() const;
    static void Place(RectTransform* child, int axis, float pos, float size);
    float AlignFraction(int axis) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;
    void ApplyLayout() override;
    Vector2 PreferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() : Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>(false) {}
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() : Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>(true) {}
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    // The corner the first cell takes; right-to-left pages fill their rows from the right.
    enum class Corner { UpperLeft, UpperRight };
    Corner startCorner = Corner::UpperLeft;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void ApplyLayout() override;
    Vector2 PreferredSize() override;

private:
    int Columns(int count) const;
};

// Sets its own rectangle to the preferred size of what it holds (scroll contents).
class ContentSizeFitter : public Cloneable<ContentSizeFitter, Behaviour> {
public:
    bool horizontalFit = false, verticalFit = true;
    void Fit();
};

} // namespace engine
