#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine::UiSystem {
namespace {

struct Clip {
    bool on = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0; // screen space, y up
};

struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    Clip clip;
};

Canvas* OwnCanvas(const GameObject* go) {
    Canvas* c = go->GetComponent<Canvas>();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

bool DrawsOnItsOwn(Canvas* c) { return c->IsRootCanvas() || c->overrideSorting; }

Clip Intersect(const Clip& a, const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    Clip r;
    r.on = true;
    r.minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    r.maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    r.minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    r.maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (a.on) {
        r.minX = std::max(r.minX, a.minX);
        r.minY = std::max(r.minY, a.minY);
        r.maxX = std::min(r.maxX, a.maxX);
        r.maxY = std::min(r.maxY, a.maxY);
    }
    return r;
}

// One object of a canvas's walk, with the components the walk reads, looked up once.
struct Node {
    int parent = -1;                    // index in the walk; -1 under the chain above the canvas
    const CanvasGroup* group = nullptr; // the object's first canvas group
    const RectMask2D* mask = nullptr;   // its first mask
    Transform* transform = nullptr;
    RectTransform* rect = nullptr;
    size_t firstDraw = 0, drawCount = 0; // its graphics and particle systems, in component order
};

struct Drawn {
    Graphic* graphic = nullptr;
    ParticleSystem* particles = nullptr;
};

WalkState Enter(const Node& n, WalkState s) {
    if (n.group && n.group->IsActiveAndEnabled()) {
        if (n.group->ignoreParentGroups) {
            s.alpha = 1;
            s.interactable = true;
            s.blocks = true;
        }
        s.alpha *= n.group->alpha;
        s.interactable = s.interactable && n.group->interactable;
        s.blocks = s.blocks && n.group->blocksRaycasts;
    }
    if (n.mask && n.mask->IsActiveAndEnabled() && n.rect) {
        s.clip = Intersect(s.clip, *n.rect);
    }
    return s;
}

// A canvas's walk: the objects above it (their groups and masks still count), then its own tree depth-first,
// skipping inactive objects and nested canvases drawn on their own. Built again only when the canvas's tree (up to
// the canvases below it) changed or a nested canvas it walks through did; what can change without that (alphas,
// clips, enabled graphics) is read again every frame.
struct Walk {
    uint64_t stamp = 0;
    std::vector<Node> nodes;
    std::vector<Drawn> drawn;
    std::vector<LayoutGroup*> groups;
    std::vector<ContentSizeFitter*> fitters;
    std::vector<LayoutElement*> elements;
    std::vector<Text*> texts;
    std::vector<Image*> images;
    // Nested canvases met on the walk, with whether they drew on their own and their tree's stamp then.
    struct Nested {
        Canvas* canvas;
        bool own;
        uint64_t stamp;
    };
    std::vector<Nested> nested;
};

struct CanvasCache {
    bool built = false;
    uint64_t generation = 0; // grows with each build
    Walk walk;
    std::vector<Node> chain; // root first, looked up on every use
    // What the last layout ran on.
    bool laidOut = false;
    uint64_t laidOutGeneration = 0, laidOutLayout = 0, settings = 0;
    int width = -1, height = -1;
};

std::unordered_map<const Canvas*, CanvasCache>& Caches() {
    static std::unordered_map<const Canvas*, CanvasCache> caches;
    return caches;
}

uint64_t& LayoutCounter() {
    static uint64_t version = 0;
    return version;
}

Node NodeOf(GameObject* go, int parent) {
    Node n;
    n.parent = parent;
    n.group = go->GetComponent<CanvasGroup>();
    n.mask = go->GetComponent<RectMask2D>();
    n.transform = go->GetTransform();
    n.rect = RectTransform::Of(n.transform);
    return n;
}

void Build(Walk& k, GameObject* go, int parent, bool isRoot) {
    if (!go->ActiveInHierarchy()) {
        return;
    }
    if (!isRoot) {
        if (Canvas* nested = OwnCanvas(go)) {
            const bool own = DrawsOnItsOwn(nested);
            k.nested.push_back({nested, own, go->SubtreeStamp()});
            if (own) {
                return; // drawn in its own pass
            }
        }
    }
    Node n = NodeOf(go, parent);
    n.firstDraw = k.drawn.size();
    for (const auto& c : go->Components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            k.drawn.push_back({g, nullptr});
            if (auto* t = dynamic_cast<Text*>(g)) {
                k.texts.push_back(t);
            } else if (auto* i = dynamic_cast<Image*>(g)) {
                k.images.push_back(i);
            }
        } else if (auto* p = dynamic_cast<ParticleSystem*>(comp)) {
            k.drawn.push_back({nullptr, p});
        } else if (auto* lg = dynamic_cast<LayoutGroup*>(comp)) {
            k.groups.push_back(lg);
        } else if (auto* f = dynamic_cast<ContentSizeFitter*>(comp)) {
            k.fitters.push_back(f);
        } else if (auto* e = dynamic_cast<LayoutElement*>(comp)) {
            k.elements.push_back(e);
        }
    }
    n.drawCount = k.drawn.size() - n.firstDraw;
    const int index = static_cast<int>(k.nodes.size());
    k.nodes.push_back(n);
    for (const auto& child : go->Children()) {
        Build(k, child.get(), index, false);
    }
}

// A change inside a nested canvas stops at it; the walks that pass through it look at its stamp.
bool Current(const Walk& k, const GameObject* go) {
    if (k.stamp != go->SubtreeStamp()) {
        return false;
    }
    for (const Walk::Nested& n : k.nested) {
        const bool own = DrawsOnItsOwn(n.canvas);
        if (own != n.own || (!own && n.canvas->GetGameObject()->SubtreeStamp() != n.stamp)) {
            return false;
        }
    }
    return true;
}

CanvasCache& CacheOf(Canvas* canvas) {
    CanvasCache& k = Caches()[canvas];
    GameObject* go = canvas->GetGameObject();
    k.chain.clear();
    for (GameObject* q = go->Parent(); q; q = q->Parent()) {
        k.chain.push_back(NodeOf(q, -1));
    }
    std::reverse(k.chain.begin(), k.chain.end());
    if (k.built && Current(k.walk, go)) {
        return k;
    }
    k.walk = Walk{};
    k.walk.stamp = go->SubtreeStamp();
    Build(k.walk, go, -1, true);
    k.built = true;
    ++k.generation;
    return k;
}

// Visits every object of the canvas's walk with its state: visit(index, node, state).
template <class F>
void WalkCanvas(const CanvasCache& k, F&& visit) {
    WalkState start;
    for (const Node& n : k.chain) {
        start = Enter(n, start);
    }
    const std::vector<Node>& nodes = k.walk.nodes;
    std::vector<WalkState> states(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        states[i] = Enter(n, n.parent < 0 ? start : states[static_cast<size_t>(n.parent)]);
        visit(i, n, states[i]);
    }
}

// An object's place in world space, found from its parent's on the way down: world = origin + x * ax + y * ay +
// z * az for a local point, its rectangle (zero when it has none) and its scale as LossyScale gives it.
struct Placement {
    Vector3 origin, ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    UiRect rect;
    Vector3 lossyScale{1, 1, 1};
    Vector3 Apply(Vector3 p) const { return origin + ax * p.x + ay * p.y + az * p.z; }
};

Placement PlacementOf(const Transform* t) {
    Placement p;
    if (!t) {
        return p;
    }
    p.origin = t->TransformPoint({0, 0, 0});
    p.ax = t->TransformPoint({1, 0, 0}) - p.origin;
    p.ay = t->TransformPoint({0, 1, 0}) - p.origin;
    p.az = t->TransformPoint({0, 0, 1}) - p.origin;
    if (const RectTransform* rt = RectTransform::Of(const_cast<Transform*>(t))) {
        p.rect = rt->Rect();
    }
    p.lossyScale = t->LossyScale();
    return p;
}

Placement Below(const Placement& parent, const Node& n) {
    const Transform& t = *n.transform;
    const Quaternion q = t.LocalRotation();
    const Vector3 s = t.LocalScale();
    auto linear = [&parent](Vector3 v) { return parent.ax * v.x + parent.ay * v.y + parent.az * v.z; };
    Placement p;
    p.origin = parent.Apply(t.LocalPosition());
    p.ax = linear(q * Vector3{s.x, 0, 0});
    p.ay = linear(q * Vector3{0, s.y, 0});
    p.az = linear(q * Vector3{0, 0, s.z});
    p.rect = n.rect ? n.rect->RectIn(parent.rect.Size()) : UiRect{};
    p.lossyScale = Vector3::Scale(parent.lossyScale, s);
    return p;
}

// The clip in renderer pixels (whole pixels, y down).
gfx::RectI ClipRect(const Clip& clip, float screenHeight) {
    const int x0 = static_cast<int>(std::floor(clip.minX)), x1 = static_cast<int>(std::ceil(clip.maxX));
    const int yTop = static_cast<int>(std::floor(screenHeight - clip.maxY));
    const int yBottom = static_cast<int>(std::ceil(screenHeight - clip.minY));
    return {x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
}

// Whether a graphic's drawing lies wholly outside the clip (renderer pixels), with a pixel to spare for rounding.
bool Misses(Graphic& g, const Node& n, const Placement& at, const gfx::RectI& clip, float screenHeight) {
    if (!n.rect) {
        return false;
    }
    const std::optional<gfx::RectF> area = g.DrawnArea({at.rect.Size(), at.lossyScale});
    if (!area) {
        return false;
    }
    const UiRect& r = at.rect;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const float u = area->x + (i & 1 ? area->w : 0), v = area->y + (i & 2 ? area->h : 0);
        const Vector3 w = at.Apply({r.x + u * r.width, r.y + (1 - v) * r.height, 0});
        const float x = w.x, y = screenHeight - w.y;
        x0 = i ? std::min(x0, x) : x;
        x1 = i ? std::max(x1, x) : x;
        y0 = i ? std::min(y0, y) : y;
        y1 = i ? std::max(y1, y) : y;
    }
    return x1 < clip.x - 1 || x0 > clip.x + clip.w + 1 || y1 < clip.y - 1 || y0 > clip.y + clip.h + 1;
}

void DrawCanvas(Canvas* canvas, Renderer& r) {
    const CanvasCache& k = CacheOf(canvas);
    UiDrawContext ctx;
    ctx.renderer = &r;
    ctx.screenHeight = static_cast<float>(r.Height());
    Clip current;
    gfx::RectI clipRect;
    const GameObject* parent = canvas->GetGameObject()->Parent();
    const Placement start = PlacementOf(parent ? parent->GetTransform() : nullptr);
    std::vector<Placement> placements(k.walk.nodes.size());
    WalkCanvas(k, [&](size_t i, const Node& n, const WalkState& s) {
        placements[i] = Below(n.parent < 0 ? start : placements[static_cast<size_t>(n.parent)], n);
        for (size_t d = n.firstDraw; d < n.firstDraw + n.drawCount; ++d) {
            Graphic* g = k.walk.drawn[d].graphic;
            ParticleSystem* p = k.walk.drawn[d].particles;
            if ((!g || !g->Enabled()) && (!p || !p->Enabled())) {
                continue;
            }
            if (s.clip.on != current.on || s.clip.minX != current.minX || s.clip.maxX != current.maxX ||
                s.clip.minY != current.minY || s.clip.maxY != current.maxY) {
                current = s.clip;
                clipRect = ClipRect(current, ctx.screenHeight);
                r.SetClip(current.on ? &clipRect : nullptr);
            }
            ctx.alpha = s.alpha;
            if (g) {
                // A row scrolled out of a list's viewport costs no drawing.
                if (!current.on || !Misses(*g, n, placements[i], clipRect, ctx.screenHeight)) {
                    g->DrawUi(ctx);
                }
            } else {
                p->DrawUi(ctx);
            }
        }
    });
    r.SetClip(nullptr);
}

// The public fields that layout reads, folded into one number: a change to any of them lays the canvas out again.
class Settings {
public:
    template <class... T>
    void Add(const T&... values) {
        (Mix(values), ...);
    }
    uint64_t Value() const { return h_; }

private:
    template <class T>
    void Mix(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) {
            h_ = (h_ ^ b) * 0x100000001B3ULL;
        }
    }
    uint64_t h_ = 0xCBF29CE484222325ULL;
};

uint64_t SettingsOf(const Walk& k) {
    Settings s;
    for (const LayoutGroup* g : k.groups) {
        s.Add(g->padding.left, g->padding.right, g->padding.top, g->padding.bottom, g->childAlignment);
        if (const auto* hv = dynamic_cast<const HorizontalOrVerticalLayoutGroup*>(g)) {
            s.Add(hv->spacing, hv->childControlWidth, hv->childControlHeight, hv->childForceExpandWidth,
                  hv->childForceExpandHeight, hv->reverseArrangement);
        } else if (const auto* grid = dynamic_cast<const GridLayoutGroup*>(g)) {
            s.Add(grid->cellSize.x, grid->cellSize.y, grid->spacing.x, grid->spacing.y, grid->constraint,
                  grid->constraintCount);
        }
    }
    for (const ContentSizeFitter* f : k.fitters) {
        s.Add(f->horizontalFit, f->verticalFit);
    }
    for (const LayoutElement* e : k.elements) {
        s.Add(e->ignoreLayout, e->minWidth, e->minHeight, e->preferredWidth, e->preferredHeight, e->flexibleWidth,
              e->flexibleHeight);
    }
    for (const Text* t : k.texts) {
        s.Add(t->fontSize, t->horizontalAlignment, t->verticalAlignment, t->richText, t->wordWrap, t->lineSpacing,
              t->direction);
    }
    for (const Image* i : k.images) {
        s.Add(i->sprite.get(), i->type, i->preserveAspect);
    }
    // The walks of nested canvases drawing on their own are their own, but their preferred sizes may be what this
    // canvas's groups read.
    for (const Walk::Nested& n : k.nested) {
        if (n.own) {
            s.Add(n.canvas->GetGameObject()->SubtreeStamp());
        }
    }
    return s.Value();
}

void LayOut(Canvas* canvas, int width, int height) {
    CanvasCache& k = CacheOf(canvas);
    const uint64_t settings = SettingsOf(k.walk);
    if (k.laidOut && k.laidOutGeneration == k.generation && k.laidOutLayout == LayoutCounter() &&
        k.settings == settings && k.width == width && k.height == height) {
        return; // nothing that layout reads has changed
    }
    // Enabled now, as the walk that gathered them would have found them.
    for (ContentSizeFitter* f : k.walk.fitters) {
        if (f->Enabled()) {
            f->Fit();
        }
    }
    // Parents first: a group sizes its children before they arrange their own.
    for (LayoutGroup* g : k.walk.groups) {
        if (g->Enabled()) {
            g->ApplyLayout();
        }
    }
    // Layout code may have changed the tree (a listener of a size change): then the next frame looks again.
    CanvasCache& after = CacheOf(canvas);
    after.laidOut = true;
    after.laidOutGeneration = after.generation;
    after.laidOutLayout = LayoutCounter();
    after.settings = settings;
    after.width = width;
    after.height = height;
}

void Prune() {
    auto& caches = Caches();
    if (caches.size() <= Canvas::Active().size()) {
        return;
    }
    const auto& active = Canvas::Active();
    for (auto it = caches.begin(); it != caches.end();) {
        if (std::find(active.begin(), active.end(), it->first) == active.end()) {
            it = caches.erase(it);
        } else {
            ++it;
        }
    }
}

bool Above(Canvas* a, Canvas* b) {
    const bool ao = a->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
    const bool bo = b->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
    if (ao != bo) {
        return ao;
    }
    if (!ao) {
        const int ra = SortingLayers::Rank(a->sortingLayerID), rb = SortingLayers::Rank(b->sortingLayerID);
        if (ra != rb) {
            return ra > rb;
        }
    }
    return a->sortingOrder > b->sortingOrder;
}

} // namespace

std::vector<Canvas*> DrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::Active()) {
        if (c->IsActiveAndEnabled() && DrawsOnItsOwn(c)) {
            out.push_back(c);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return Above(b, a); });
    return out;
}

void Prepare(int w, int h) {
    Prune();
    for (Canvas* c : DrawOrder()) {
        c->FitScreen(w, h);
        LayOut(c, w, h);
    }
}

void Forget(const Canvas* canvas) { Caches().erase(canvas); }

uint64_t LayoutVersion() { return LayoutCounter(); }
void LayoutChanged() { ++LayoutCounter(); }

void Submit(RenderQueue& queue, Renderer& r) {
    Prepare(r.Width(), r.Height());
    for (Canvas* c : DrawOrder()) {
        Ref<Canvas> ref(c);
        auto draw = [ref](Renderer& rr) {
            if (Canvas* cc = ref.Get()) {
                DrawCanvas(cc, rr);
            }
        };
        if (c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) {
            queue.SubmitOverlay(c->sortingOrder, draw);
        } else {
            queue.Submit(c->sortingLayerID, c->sortingOrder, draw);
        }
    }
}

std::vector<Target> Targets(Canvas* canvas) {
    std::vector<Target> out;
    const CanvasCache& k = CacheOf(canvas);
    WalkCanvas(k, [&](size_t, const Node& n, const WalkState& s) {
        for (size_t d = n.firstDraw; d < n.firstDraw + n.drawCount; ++d) {
            Graphic* g = k.walk.drawn[d].graphic;
            if (g && g->Enabled() && g->raycastTarget) {
                out.push_back({g, !s.blocks, s.interactable, s.clip.on, s.clip.minX, s.clip.minY, s.clip.maxX,
                               s.clip.maxY});
            }
        }
    });
    return out;
}

float GroupAlpha(const GameObject* go) {
    float a = 1;
    for (; go; go = go->Parent()) {
        if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
            a *= g->alpha;
            if (g->ignoreParentGroups) {
                break;
            }
        }
    }
    return a;
}

bool GroupsInteractable(const GameObject* go) {
    for (; go; go = go->Parent()) {
        if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
            if (!g->interactable) {
                return false;
            }
            if (g->ignoreParentGroups) {
                break;
            }
        }
    }
    return true;
}

} // namespace engine::UiSystem
