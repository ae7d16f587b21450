/*
 * Builds one fixed interface tree under a canvas with a reference size of 800 by 600 and returns
 * its root; it draws nothing itself. Helpers place objects by plain coordinates, and one generated
 * white sprite, tinted per image, serves the card, timer, button, slider and swatches. Images and
 * controls take the left side, up to x = 350, and three text labels the right, from 360 to 780.
 * Changing a number, colour or text here changes what the scene looks like.
 */
#include "GoldenScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace enginetest {
namespace {

// The cast is unchecked, so pass only objects whose transform is a RectTransform, such as those
// made by CreateUiObject.
RectTransform* R(GameObject* go) { return static_cast<RectTransform*>(go->GetTransform()); }

// Places an object by its corner. Both anchors sit on the parent's (0, 0) point, so the size delta
// is the full size, and with the pivot at (0, 0) the position is that of the same corner.
GameObject* At(const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = CreateUiObject(name, parent);
    R(go)->SetAnchors({0, 0}, {0, 0});
    R(go)->SetPivot({0, 0});
    R(go)->SetSizeDelta({w, h});
    R(go)->SetAnchoredPosition({x, y});
    return go;
}

// A white rounded rectangle with soft edges, tinted by the images that use it.
SpritePtr RoundedSprite() {
    const int w = 64, h = 64;
    const float radius = 16;
    std::vector<uint32_t> px(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The nearest point of the inner square from 16 to 48 to this pixel's centre. Along
            // the straight sides it differs in one axis only, so rounding shows just in the
            // corners.
            const float cx = std::clamp(x + 0.5f, radius, w - radius), cy = std::clamp(y + 0.5f, radius, h - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Alpha falls from 1 to 0 across one pixel around the radius. Pixel (4, 4) has its
            // centre 16.26 from the corner's centre, giving 0.24 and a stored alpha of 60; pixel
            // (0, 0) is 21.9 away and clear.
            const float a = std::clamp(radius - d + 0.5f, 0.f, 1.f);
            // Colour stays white even where alpha is 0, so the tint alone decides the hue at the
            // soft edges.
            px[y * w + x] = (static_cast<uint32_t>(a * 255) << 24) | 0x00FFFFFFu;
        }
    }
    return Sprite::FromTexture(Texture::FromPixels(w, h, px.data(), "rounded"));
}

// Text is aligned to the right end of its box, where right-to-left lines begin.
Text* Label(GameObject* parent, const char* name, float x, float y, float w, float h, const std::string& text, float size,
            Color color) {
    GameObject* go = At(name, parent, x, y, w, h);
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = color;
    t->horizontalAlignment = HorizontalAlign::Right;
    return t;
}

} // namespace

GameObject* BuildGoldenScene() {
    const SpritePtr rounded = RoundedSprite();
    GameObject* root = CreateUiObject("Canvas", nullptr);
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};

    GameObject* bg = CreateUiObject("Background", root);
    // Anchors on opposite corners with a zero size delta make the background cover the canvas at
    // any size.
    R(bg)->SetAnchors({0, 0}, {1, 1});
    R(bg)->SetSizeDelta({0, 0});
    bg->AddComponent<Image>()->color = {0.10f, 0.13f, 0.22f, 1};

    // Two images: a tinted sprite and a radial fill.
    auto* card = At("Card", root, 30, 420, 150, 150)->AddComponent<Image>();
    card->sprite = rounded;
    card->color = {0.95f, 0.55f, 0.15f, 1};
    auto* timer = At("Timer", root, 210, 440, 110, 110)->AddComponent<Image>();
    timer->sprite = rounded;
    timer->color = {0.2f, 0.8f, 0.4f, 1};
    timer->type = Image::Type::Filled;
    timer->fillMethod = Image::FillMethod::Radial360;
    timer->fillOrigin = 2;
    // 0.7 of the full circle is 252 degrees.
    timer->fillAmount = 0.7f;

    // A button with its label.
    GameObject* button = At("Button", root, 30, 300, 260, 80);
    auto* face = button->AddComponent<Image>();
    face->sprite = rounded;
    face->color = {0.25f, 0.45f, 0.95f, 1};
    button->AddComponent<Button>();
    GameObject* caption = CreateUiObject("Text", button);
    R(caption)->SetAnchors({0, 0}, {1, 1});
    R(caption)->SetSizeDelta({0, 0});
    auto* ct = caption->AddComponent<Text>();
    ct->SetText("<b>شروع بازی</b>");
    ct->fontSize = 30;

    // A slider at 0.6.
    GameObject* slider = At("Slider", root, 30, 230, 300, 30);
    auto* track = slider->AddComponent<Image>();
    track->sprite = rounded;
    track->color = {0.3f, 0.3f, 0.35f, 1};
    GameObject* area = CreateUiObject("Fill Area", slider);
    R(area)->SetAnchors({0, 0}, {1, 1});
    R(area)->SetSizeDelta({0, 0});
    GameObject* fill = CreateUiObject("Fill", area);
    // The fill has no width of its own; its width comes from the slider's value.
    R(fill)->SetAnchors({0, 0}, {0, 1});
    R(fill)->SetSizeDelta({0, 0});
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->sprite = rounded;
    fillImage->color = {1, 0.8f, 0.1f, 1};
    GameObject* handle = CreateUiObject("Handle", area);
    R(handle)->SetSizeDelta({36, 36});
    auto* knob = handle->AddComponent<Image>();
    knob->sprite = rounded;
    auto* s = slider->AddComponent<Slider>();
    // Both parts are handed over before the value is set, so that SetValue has them to place.
    s->fillRect = R(fill);
    s->handleRect = R(handle);
    s->SetValue(0.6f);

    // A row of three swatches.
    GameObject* row = At("Row", root, 30, 120, 320, 80);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    // Padding and two gaps leave 320 - 20 - 40 = 260 units of width for the three swatches, and 80
    // - 20 = 60 of height. The swatches get no size here because the group controls it.
    h->padding = {10, 10, 10, 10};
    h->childControlWidth = true;
    h->childControlHeight = true;
    const Color swatches[3] = {{0.9f, 0.2f, 0.3f, 1}, {0.3f, 0.9f, 0.8f, 1}, {0.8f, 0.4f, 0.9f, 1}};
    for (const Color& c : swatches) {
        auto* img = CreateUiObject("Swatch", row)->AddComponent<Image>();
        img->sprite = rounded;
        img->color = c;
    }

    // Three labels on the right.
    Label(root, "Online", 360, 480, 420, 60, "بازی آنلاین ۱۲۳ سکه", 34, Color::White());
    Label(root, "Prize", 360, 380, 420, 60, std::string("جایزه شما ") + ReversedGroups() + " سکه است", 30,
          {1, 0.9f, 0.5f, 1});
    // Mixes both reading directions with nested tags, a hex and a named colour, and a relative
    // size: 1.5em of 28 is 42. The box is taller than the other two to leave room for that.
    Label(root, "Mixed", 360, 250, 420, 110,
          "<size=1.5em>سلام</size> به <color=#4CAF50><b>VIP</b></color> خوش آمدید، <color=yellow>Level 12</color>",
          28, Color::White());
    return root;
}

} // namespace enginetest
