#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Text::SetText(std::string text) {
    if (text != text_) {
        UiSystem::LayoutChanged(); // its preferred size may follow
        text_ = std::move(text);
    }
}

float Text::Scale(float lossyScaleX) {
    // Laid out at the size it is shown on screen, so glyphs stay sharp under the canvas scale.
    return lossyScaleX > 0.01f ? lossyScaleX : 1.f;
}

float Text::LayoutScale(float lossyScaleX) {
    const float scale = Scale(lossyScaleX);
    const float q = std::round(scale * 20.f) / 20.f;
    return q > 0 ? q : scale;
}

TextSettings Text::Settings(float scale, Vector2 size) const {
    TextSettings s;
    s.fontSize = fontSize * scale;
    s.horizontal = horizontalAlignment;
    s.vertical = verticalAlignment;
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.richText = richText;
    if (GetRectTransform()) {
        s.boxWidth = std::round(size.x * scale);
        s.boxHeight = std::round(size.y * scale);
    }
    return s;
}

const LaidOutText& Text::Layout() {
    const Transform* t = GetTransform();
    const RectTransform* rt = GetRectTransform();
    const TextSettings s = Settings(LayoutScale(t ? t->LossyScale().x : 1.f), rt ? rt->Size() : Vector2{});
    if (!valid_ || !(s == laidOutWith_) || laidOutText_ != text_) {
        layout_ = TextLayout::Layout(text_, s);
        laidOutWith_ = s;
        laidOutText_ = text_;
        valid_ = true;
        ++layouts_;
    }
    return layout_;
}

void Text::ForceMeshUpdate() {
    valid_ = false;
    Layout();
}

float Text::PreferredWidth() {
    const LaidOutText& l = Layout();
    return l.preferredWidth / (laidOutWith_.fontSize > 0 ? laidOutWith_.fontSize / fontSize : 1.f);
}

float Text::PreferredHeight() {
    const LaidOutText& l = Layout();
    return l.preferredHeight / (laidOutWith_.fontSize > 0 ? laidOutWith_.fontSize / fontSize : 1.f);
}

void Text::DrawUi(UiDrawContext& ctx) {
    if (text_.empty()) {
        return;
    }
    const Color c = DrawColor(ctx);
    if (c.a <= 0) {
        return;
    }
    const LaidOutText& l = Layout();
    const float laidScale = fontSize > 0 ? laidOutWith_.fontSize / fontSize : 1.f;
    // Box pixels (origin top-left, y down, at the laid-out scale) to renderer pixels through the rectangle.
    gfx::Vec2 q[4];
    RendererCorners(ctx, q);
    const RectTransform* rt = GetRectTransform();
    const float w = rt ? rt->Size().x * laidScale : 1.f, h = rt ? rt->Size().y * laidScale : 1.f;
    gfx::Affine m;
    m.a = w > 0 ? (q[1].x - q[0].x) / w : 0;
    m.c = w > 0 ? (q[1].y - q[0].y) / w : 0;
    m.b = h > 0 ? (q[3].x - q[0].x) / h : 0;
    m.d = h > 0 ? (q[3].y - q[0].y) / h : 0;
    m.tx = q[0].x;
    m.ty = q[0].y;
    // Whole pixels when the label is axis-aligned: glyph pictures stay crisp.
    if (m.b == 0 && m.c == 0 && std::fabs(m.a - 1) < 1e-3f && std::fabs(m.d - 1) < 1e-3f) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    TextLayout::Draw(*ctx.renderer, l, m, ToRgba(c));
}

std::optional<gfx::RectF> Text::DrawnArea(const UiPlacement& at) {
    if (text_.empty()) {
        return gfx::RectF{0, 0, 1, 1};
    }
    // The walk knows the size and scale: the layout kept is used when it was made for them.
    const TextSettings s = Settings(LayoutScale(at.lossyScale.x), at.size);
    const LaidOutText& l = valid_ && s == laidOutWith_ && laidOutText_ == text_ ? layout_ : Layout();
    // The box as the drawing maps it onto the rectangle.
    const float laidScale = fontSize > 0 ? laidOutWith_.fontSize / fontSize : 1.f;
    const float w = at.size.x * laidScale, h = at.size.y * laidScale;
    if (!GetRectTransform() || !(w > 0 && h > 0)) {
        return std::nullopt;
    }
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    for (const PlacedRun& run : l.runs) {
        x0 = std::min(x0, run.rect.x / w);
        y0 = std::min(y0, run.rect.y / h);
        x1 = std::max(x1, (run.rect.x + run.rect.w) / w);
        y1 = std::max(y1, (run.rect.y + run.rect.h) / h);
    }
    return gfx::RectF{x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
