#include "UiFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::UiFixture;

namespace {

template <class T>
class Counting final : public T {
public:
    void DrawUi(UiDrawContext& ctx) override {
        ++draws;
        T::DrawUi(ctx);
    }
    int draws = 0;
};

// A masked viewport at (100, 100)-(300, 300) on an 800 x 600 screen.
class MaskTest : public UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        viewport = Box("Viewport", canvasObject, 100, 100, 200, 200);
        viewport->AddComponent<RectMask2D>();
    }
    // Draws of the graphic in one frame after the one that laid it out.
    int DrawsInAFrame(Graphic* g) {
        Frame();
        const int before = Draws(g);
        Frame();
        return Draws(g) - before;
    }
    static int Draws(Graphic* g) {
        if (auto* i = dynamic_cast<Counting<Image>*>(g)) {
            return i->draws;
        }
        return dynamic_cast<Counting<Text>*>(g)->draws;
    }
    GameObject* viewport = nullptr;
};

// A graphic wholly outside its mask is not drawn at all; one the clip reaches is, however its parents place it.
TEST_F(MaskTest, GraphicsWhollyOutsideTheMaskAreSkipped) {
    struct Case {
        const char* name;
        float x, y, w, h;     // in the viewport's parent (viewport at 0, 0)
        float scale, turn;    // of a parent at (0, 0) inside the viewport
        bool text;            // a line of text overflowing its box to the right instead of an image
        bool drawn;
    };
    const Case cases[] = {
        {"inside", 50, 50, 50, 50, 1, 0, false, true},
        {"across the right edge", 180, 50, 50, 50, 1, 0, false, true},
        {"below", 50, -80, 50, 50, 1, 0, false, false},
        {"beyond the right edge", 230, 50, 50, 50, 1, 0, false, false},
        {"beyond the edge but scaled down into it", 300, 300, 100, 100, 0.5f, 0, false, true},
        {"inside but turned half around out of it", 50, 50, 50, 50, 1, 180, false, false},
        {"a text box left of the mask whose line runs into it", -90, 50, 60, 30, 1, 0, true, true},
        {"a text box left of the mask", -90, 50, 60, 30, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        GameObject* holder = Box("Holder", viewport, 0, 0, 200, 200);
        Rect(holder)->SetLocalScale({c.scale, c.scale, 1});
        Rect(holder)->SetLocalEulerAngles({0, 0, c.turn});
        GameObject* go = Box(c.name, holder, c.x, c.y, c.w, c.h);
        Graphic* g = nullptr;
        if (c.text) {
            auto* t = go->AddComponent<Counting<Text>>();
            t->wordWrap = false;
            t->horizontalAlignment = HorizontalAlign::Left;
            t->SetText("a line far longer than its box");
            g = t;
        } else {
            g = go->AddComponent<Counting<Image>>();
        }
        EXPECT_EQ(DrawsInAFrame(g), c.drawn ? 1 : 0) << c.name;
        Object::Destroy(holder);
        Frame();
    }
}

} // namespace
