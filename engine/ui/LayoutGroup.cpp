/*
 * Measures and places UI children for rows, columns and grids, and fits a rectangle to its
 * content. Measuring recurses: PreferredSizeOf asks a nested group for its PreferredSize, which
 * measures that group's own children in turn. Placing goes the other way: ApplyLayout reads the
 * group's current rectangle and writes its children's through Place, so a parent has to be laid
 * out before the groups inside it. Both start from LayoutChildren and so agree on who takes part.
 * No sizes are kept between calls.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform* LayoutGroup::Rect() const { return RectTransform::Of(GetTransform()); }

// Keeps the order of the object's children, which becomes the order of the cells. A disabled
// LayoutElement is treated as absent, so its ignoreLayout has no effect.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (const auto& child : GetGameObject()->Children()) {
        if (!child->ActiveSelf()) {
            continue;
        }
        auto* rt = RectTransform::Of(child->GetTransform());
        const LayoutElement* le = child->GetComponent<LayoutElement>();
        if (rt && !(le && le->Enabled() && le->ignoreLayout)) {
            out.push_back(rt);
        }
    }
    return out;
}

// The first enabled source wins, in the order group, text, image with a sprite; the current size
// is the fallback. An enabled LayoutElement then overrides each axis by itself.
Vector2 LayoutGroup::PreferredSizeOf(RectTransform* child) {
    GameObject* go = child->GetGameObject();
    Vector2 size = child->Size();
    if (auto* g = go->GetComponent<LayoutGroup>(); g && g->Enabled()) {
        size = g->PreferredSize();
    } else if (auto* t = go->GetComponent<Text>(); t && t->Enabled()) {
        size = {t->PreferredWidth(), t->PreferredHeight()};
    } else if (auto* i = go->GetComponent<Image>(); i && i->Enabled() && i->sprite) {
        size = {i->sprite->PixelSize().x, i->sprite->PixelSize().y};
    }
    if (const LayoutElement* le = go->GetComponent<LayoutElement>(); le && le->Enabled()) {
        // Negative means unset, so a preferred width of 0 is a real request.
        if (le->preferredWidth >= 0) {
            size.x = le->preferredWidth;
        }
        if (le->preferredHeight >= 0) {
            size.y = le->preferredHeight;
        }
        // The minimum comes last and beats the preferred size: preferred 80 with minimum 120 gives
        // 120. The default of -1 leaves sizes of zero or more alone.
        size.x = std::max(size.x, le->minWidth);
        size.y = std::max(size.y, le->minHeight);
    }
    return size;
}

// Writes one axis and keeps the other axis's anchors, so callers place a child with two calls.
void LayoutGroup::Place(RectTransform* child, int axis, float pos, float size) {
    // Anchored to the parent's top-left corner; `pos` runs right (axis 0) or down (axis 1) from it.
    Vector2 amin = child->AnchorMin(), amax = child->AnchorMax();
    amin = axis == 0 ? Vector2{0, amin.y} : Vector2{amin.x, 1};
    amax = axis == 0 ? Vector2{0, amax.y} : Vector2{amax.x, 1};
    child->SetAnchors(amin, amax);
    Vector2 sd = child->SizeDelta();
    Vector2 ap = child->AnchoredPosition();
    if (axis == 0) {
        // With both anchors at one point on this axis, the size delta is the size itself.
        sd.x = size;
        // The anchored position is that of the pivot, not of the edge: pos 10, size 40 and pivot
        // 0.5 give 30.
        ap.x = pos + size * child->Pivot().x;
    } else {
        sd.y = size;
        // Here y grows upwards and the pivot is measured from the bottom, hence the minus sign and
        // 1 - pivot: pos 10, size 40 and pivot 1 give -10.
        ap.y = -(pos + size * (1 - child->Pivot().y));
    }
    child->SetSizeDelta(sd);
    child->SetAnchoredPosition(ap);
}

// TextAnchor runs row by row, three to a row, so the remainder is the column and the quotient the
// row. MiddleRight is 5: 1 across, 0.5 down.
float LayoutGroup::AlignFraction(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

void LayoutGroup::ForceRebuild() {
    // Own children first: this may resize a nested group, which then divides up its new rectangle.
    // The descent stops at a child without an enabled group.
    ApplyLayout();
    for (auto* child : LayoutChildren()) {
        if (auto* g = child->GetGameObject()->GetComponent<LayoutGroup>(); g && g->Enabled()) {
            g->ForceRebuild();
        }
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    const int main = vertical_ ? 1 : 0;
    float along = 0, across = 0;
    const auto children = LayoutChildren();
    for (auto* c : children) {
        const Vector2 p = PreferredSizeOf(c);
        along += main == 0 ? p.x : p.y;
        across = std::max(across, main == 0 ? p.y : p.x);
    }
    // Gaps lie between children only; the max keeps an empty group from getting a negative gap.
    along += spacing * std::max(0, static_cast<int>(children.size()) - 1);
    const float padMain = main == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const float padCross = main == 0 ? padding.top + padding.bottom : padding.left + padding.right;
    return main == 0 ? Vector2{along + padMain, across + padCross} : Vector2{across + padCross, along + padMain};
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    RectTransform* rt = Rect();
    if (!rt) {
        return;
    }
    auto children = LayoutChildren();
    // Turns round the local list only; the order of the objects themselves stays.
    if (reverseArrangement) {
        std::reverse(children.begin(), children.end());
    }
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const Vector2 size = rt->Size();
    const float inner[2] = {size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    const float start[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    std::vector<float> sizes;
    float total = spacing * std::max(0, static_cast<int>(children.size()) - 1);
    for (auto* c : children) {
        const Vector2 s = control[main] ? PreferredSizeOf(c) : c->Size();
        sizes.push_back(main == 0 ? s.x : s.y);
        total += sizes.back();
    }
    // Children that need more than the inner size are not shrunk; they run past the end. With
    // inner 300, sizes 50 and 100 and spacing 10, extra is 140 and each share is 70.
    const float extra = std::max(0.f, inner[main] - total);
    const float share = expand[main] && !children.empty() ? extra / children.size() : 0;
    // Without expansion the row as a whole follows the alignment.
    float pos = start[main] + (expand[main] ? 0 : extra * AlignFraction(main));
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        float slot = sizes[i] + share;
        // A controlled child fills its slot. Otherwise it keeps its size and is aligned within the
        // slot: size 50 in a slot of 120, centred, starts 35 in.
        float childSize = control[main] ? slot : sizes[i];
        Place(c, main, pos + (slot - childSize) * AlignFraction(main), childSize);
        const Vector2 pref = control[cross] ? PreferredSizeOf(c) : c->Size();
        float crossSize = cross == 0 ? pref.x : pref.y;
        // Expanding across needs control of that axis too; without it the child keeps its own size
        // and is only aligned.
        if (control[cross] && expand[cross]) {
            crossSize = inner[cross];
        }
        Place(c, cross, start[cross] + (inner[cross] - crossSize) * AlignFraction(cross), crossSize);
        pos += slot + spacing;
    }
}

int GridLayoutGroup::Columns(int count) const {
    if (constraint == Constraint::FixedColumnCount) {
        return std::max(1, constraintCount);
    }
    if (constraint == Constraint::FixedRowCount) {
        const int rows = std::max(1, constraintCount);
        // Rounds up, so 7 cells in 3 rows take 3 columns.
        return std::max(1, (count + rows - 1) / rows);
    }
    const RectTransform* rt = Rect();
    const float width = rt ? rt->Size().x - padding.left - padding.right : 0;
    // n columns need only n - 1 gaps, so one spacing is added to the width: 320 with cells of 100
    // and spacing 10 gives 330 / 110 = 3. The small term keeps rounding from losing a column that
    // just fits.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

Vector2 GridLayoutGroup::PreferredSize() {
    const int n = static_cast<int>(LayoutChildren().size());
    // Fewer cells than columns ask only for the columns they fill. With the Flexible constraint
    // the count comes from the current width, so the preferred size depends on it.
    const int cols = std::min(Columns(n), std::max(1, n));
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    return {padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
}

void GridLayoutGroup::ApplyLayout() {
    RectTransform* rt = Rect();
    if (!rt) {
        return;
    }
    const auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    const int cols = Columns(n);
    // The used block is what gets aligned, so two cells in a grid with room for four are centred
    // as a pair.
    const int usedCols = std::min(cols, std::max(1, n));
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    const float usedW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    const float usedH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    const Vector2 size = rt->Size();
    const float x0 = padding.left + (size.x - padding.left - padding.right - usedW) * AlignFraction(0);
    const float y0 = padding.top + (size.y - padding.top - padding.bottom - usedH) * AlignFraction(1);
    const bool fromRight = startCorner == Corner::UpperRight;
    for (int i = 0; i < n; ++i) {
        // From the right with 3 columns, cells 0, 1, 2 take columns 2, 1, 0 and cell 3 starts the
        // next row at column 2.
        const int col = fromRight ? usedCols - 1 - i % cols : i % cols, row = i / cols;
        Place(children[i], 0, x0 + col * (cellSize.x + spacing.x), cellSize.x);
        Place(children[i], 1, y0 + row * (cellSize.y + spacing.y), cellSize.y);
    }
}

void ContentSizeFitter::Fit() {
    auto* rt = RectTransform::Of(GetTransform());
    if (!rt) {
        return;
    }
    // Measured once before either axis is set, by the same rules as a child in a group, so the
    // object's own LayoutElement counts.
    const Vector2 p = LayoutGroup::PreferredSizeOf(rt);
    if (horizontalFit) {
        rt->SetSizeWithCurrentAnchors(0, p.x);
    }
    if (verticalFit) {
        rt->SetSizeWithCurrentAnchors(1, p.y);
    }
}

} // namespace engine
