#pragma once
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A label: plain or rich text, Persian right to left, laid out once and drawn from the cache until something
// that changes the layout changes.
class Text : public Cloneable<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    float fontSize = 24;
    HorizontalAlign horizontalAlignment = HorizontalAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    bool richText = true;
    bool wordWrap = true;
    float lineSpacing = 1;
    TextDirection direction = TextDirection::Auto;

    // Sizes in canvas units (the scale of the canvas taken out).
    float PreferredWidth();
    float PreferredHeight();
    // Lays out now instead of at the next draw.
    void ForceMeshUpdate();
    const LaidOutText& Layout();
    // How many times the text was laid out (tests of the cache).
    int LayoutCount() const { return layouts_; }

    void DrawUi(UiDrawContext& ctx) override;
    // Its box and every glyph run (which may overflow the box), from the layout it would draw.
    std::optional<gfx::RectF> DrawnArea(const UiPlacement& at) override;

private:
    TextSettings Settings(float scale, Vector2 size) const;
    static float Scale(float lossyScaleX);
    // The scale it is laid out at: quantised, so that an animation that pulses the size does not lay the text out
    // every frame.
    static float LayoutScale(float lossyScaleX);
    std::string text_;
    LaidOutText layout_;
    TextSettings laidOutWith_;
    std::string laidOutText_;
    bool valid_ = false;
    int layouts_ = 0;
};

} // namespace engine
