#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {

void Text::SetText(std::string text) {
    if (text != text_) {
        UiSystem::LayoutChanged(); // its preferred size may follow
        text_ = std::move(text);
    }
}

float Text::Scale() const {
    // Laid out at the size it is shown on screen, so glyphs stay sharp under the canvas scale.
    const Transform* t = GetTransform();
    const float s = t ? t->LossyScale().x : 1.f;
    return s > 0.01f ? s : 1.f;
}

TextSettings Text::Settings(float scale) const {
    TextSettings s;
    s.fontSize = fontSize * scale;
    s.horizontal = horizontalAlignment;
    s.vertical = verticalAlignment;
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.direction = direction;
    s.richText = richText;
    if (const RectTransform* rt = GetRectTransform()) {
        s.boxWidth = std::round(rt->Size().x * scale);
        s.boxHeight = std::round(rt->Size().y * scale);
    }
    return s;
}

const LaidOutText& Text::Layout() {
    const float scale = Scale();
    // Quantise the scale so that an animation that pulses the size does not lay the text out every frame.
    const float q = std::round(scale * 20.f) / 20.f;
    const TextSettings s = Settings(q > 0 ? q : scale);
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

} // namespace engine
