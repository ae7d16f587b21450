#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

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

WalkState Enter(const GameObject* go, WalkState s) {
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
        if (g->ignoreParentGroups) {
            s.alpha = 1;
            s.interactable = true;
            s.blocks = true;
        }
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocks = s.blocks && g->blocksRaycasts;
    }
    if (const RectMask2D* m = go->GetComponent<RectMask2D>(); m && m->IsActiveAndEnabled()) {
        if (auto* rt = dynamic_cast<RectTransform*>(go->GetTransform())) {
            s.clip = Intersect(s.clip, *rt);
        }
    }
    return s;
}

template <class F>
void Walk(GameObject* go, const WalkState& parent, bool isRoot, F& visit) {
    if (!go->ActiveInHierarchy()) {
        return;
    }
    if (!isRoot) {
        if (Canvas* nested = OwnCanvas(go); nested && DrawsOnItsOwn(nested)) {
            return; // drawn in its own pass
        }
    }
    const WalkState s = Enter(go, parent);
    visit(go, s);
    for (const auto& child : go->Children()) {
        Walk(child.get(), s, false, visit);
    }
}

template <class F>
void WalkCanvas(Canvas* canvas, F&& visit) {
    GameObject* go = canvas->GetGameObject();
    WalkState start;
    // A nested canvas drawn on its own still takes the groups and masks above it.
    std::vector<GameObject*> chain;
    for (GameObject* q = go->Parent(); q; q = q->Parent()) {
        chain.push_back(q);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        start = Enter(*it, start);
    }
    Walk(go, start, true, visit);
}

void ApplyClip(Renderer& r, const Clip& clip, float screenHeight) {
    if (!clip.on) {
        r.SetClip(nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip.minX)), x1 = static_cast<int>(std::ceil(clip.maxX));
    const int yTop = static_cast<int>(std::floor(screenHeight - clip.maxY));
    const int yBottom = static_cast<int>(std::ceil(screenHeight - clip.minY));
    const gfx::RectI rect{x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
    r.SetClip(&rect);
}

void DrawCanvas(Canvas* canvas, Renderer& r) {
    UiDrawContext ctx;
    ctx.renderer = &r;
    ctx.screenHeight = static_cast<float>(r.Height());
    Clip current;
    WalkCanvas(canvas, [&](GameObject* go, const WalkState& s) {
        for (const auto& c : go->Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            auto* p = g ? nullptr : dynamic_cast<ParticleSystem*>(c.get());
            if ((!g || !g->Enabled()) && (!p || !p->Enabled())) {
                continue;
            }
            if (s.clip.on != current.on || s.clip.minX != current.minX || s.clip.maxX != current.maxX ||
                s.clip.minY != current.minY || s.clip.maxY != current.maxY) {
                ApplyClip(r, s.clip, ctx.screenHeight);
                current = s.clip;
            }
            ctx.alpha = s.alpha;
            if (g) {
                g->DrawUi(ctx);
            } else {
                p->DrawUi(ctx);
            }
        }
    });
    r.SetClip(nullptr);
}

void LayOut(Canvas* canvas) {
    std::vector<LayoutGroup*> groups;
    std::vector<ContentSizeFitter*> fitters;
    WalkCanvas(canvas, [&](GameObject* go, const WalkState&) {
        for (const auto& c : go->Components()) {
            if (auto* lg = dynamic_cast<LayoutGroup*>(c.get()); lg && lg->Enabled()) {
                groups.push_back(lg);
            }
            if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->Enabled()) {
                fitters.push_back(f);
            }
        }
    });
    for (ContentSizeFitter* f : fitters) {
        f->Fit();
    }
    // Parents first: a group sizes its children before they arrange their own.
    for (LayoutGroup* g : groups) {
        g->ApplyLayout();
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
    for (Canvas* c : DrawOrder()) {
        c->FitScreen(w, h);
        LayOut(c);
    }
}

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
    WalkCanvas(canvas, [&](GameObject* go, const WalkState& s) {
        for (const auto& c : go->Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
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
