/*
 * Assembles the inactive object that ball views are copied from. The root carries the BallView,
 * and four child objects hold the guide ring, the shadow, the turning ball and its shading; each
 * part is handed to the view through its fields, so the view need not search for them. When an
 * atlas is missing the parts are still built, with null sprites, so the structure is the same
 * either way.
 */
#include "match/balls/BallViewTemplate.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/WorldRenderers.h"
#include "match/balls/BallGuideAnimation.h"
#include "match/balls/BallSurfaceRenderer.h"
#include "match/balls/BallView.h"
#include "match/table/TableSorting.h"

#include <string>

namespace match {

namespace {

// Gives null when the catalogue has no handle for the key; Create tests both atlases before each
// sprite lookup.
std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& key) {
    engine::ContentHandlePtr handle = engine::ContentCatalogue::Shared().Load(key, engine::AssetType::Atlas);
    return handle ? handle->Result<engine::SpriteAtlas>() : nullptr;
}

} // namespace

engine::GameObject* BallViewTemplate::Create(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("Ball Template", parent);
    root->SetActive(false);
    auto* view = root->AddComponent<BallView>();
    const auto balls = Atlas("balls");
    const auto surfaces = Atlas("ball_surfaces");
    if (!balls || !surfaces) {
        engine::Log::Warning("[BallViewTemplate] The ball atlases are missing: balls are not drawn");
    }

    engine::GameObject* guide = engine::GameObject::Create("Guide", root);
    auto* disc = guide->AddComponent<engine::DiscShape>();
    disc->thickness = 0.09f;
    // The alpha starts at 0, so the ring would not show even if its object were switched on before
    // something raises the alpha.
    disc->color = {1.0f, 0.93f, 0.55f, 0.0f};
    disc->sortingOrder = TableSorting::BallGuide;
    auto* pulse = guide->AddComponent<BallGuideAnimation>();
    pulse->_disc = disc;
    pulse->_maxSize = 1.25f;
    pulse->_endValue = 0.58f;
    pulse->_fadePower = 1.5f;
    guide->SetActive(false);
    view->guideCircle = disc;

    engine::GameObject* shadow = engine::GameObject::Create("Shadow", root);
    auto* shadowRenderer = shadow->AddComponent<engine::SpriteRenderer>();
    shadowRenderer->sprite = balls ? balls->GetSprite("ball_shadow") : nullptr;
    shadowRenderer->sortingOrder = TableSorting::BallShadow;
    view->shadow = shadowRenderer;

    engine::GameObject* graphic = engine::GameObject::Create("Graphic", root);
    auto* sphere = graphic->AddComponent<BallSurfaceRenderer>();
    sphere->sortingOrder = TableSorting::Ball;
    view->renderer = sphere;
    view->ballTransform = graphic->GetTransform();
    // The position in the list is the ball id, 0 to 15. A missing atlas still pushes a null per
    // id, which keeps the list at 16 entries.
    for (int id = 0; id < 16; ++id) {
        view->ballTextures.push_back(surfaces ? surfaces->GetSprite("ball_surface_" + std::to_string(id)) : nullptr);
    }

    // The shading hangs from the root and not from the Graphic object, so turning the ball's
    // surface does not turn the light with it.
    engine::GameObject* light = engine::GameObject::Create("Shading", root);
    auto* shading = light->AddComponent<engine::SpriteRenderer>();
    shading->sprite = balls ? balls->GetSprite("ball_shading") : nullptr;
    shading->sortingOrder = TableSorting::BallShading;
    view->shading = shading;
    return root;
}

} // namespace match
