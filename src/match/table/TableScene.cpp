/*
 * Creates the table's object tree in one pass and stores references to its parts in the model,
 * through which the controllers later move, show and recolour them. Missing art does not stop the
 * build: the helpers pass null sprites on, so the objects and references exist without a picture.
 * Parts that depend on the state of play start hidden. Several positions and child orders here are
 * relied on by PowerIndicatorController, SpinController and TableVisualsController.
 */
#include "match/table/TableScene.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Spline.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/WorldRenderers.h"
#include "match/aim/LineShadower.h"
#include "match/balls/BallViewTemplate.h"
#include "match/balls/RackPath.h"
#include "match/table/RailColliders.h"
#include "match/table/TableSorting.h"
#include "match/table/TableView.h"
#include "match/view/GameplayModel.h"
#include "sim/game/PoolGameManager.h"

#include <string>

namespace match {

namespace {

using engine::GameObject;

// A missing atlas is logged once here and returned as null, which SpriteOf then turns into null
// sprites without further messages.
std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& key) {
    engine::ContentHandlePtr h = engine::ContentCatalogue::Shared().Load(key, engine::AssetType::Atlas);
    std::shared_ptr<engine::SpriteAtlas> atlas = h ? h->Result<engine::SpriteAtlas>() : nullptr;
    if (!atlas) {
        engine::Log::Warning("[TableScene] Atlas missing: " + key);
    }
    return atlas;
}

engine::SpritePtr SpriteOf(const std::shared_ptr<engine::SpriteAtlas>& atlas, const std::string& name) {
    return atlas ? atlas->GetSprite(name) : nullptr;
}

// `at` is local to the parent. The renderer is returned rather than the object, so callers can set
// colour or material and reach the object through it.
engine::SpriteRenderer* AddSprite(GameObject* parent, const std::string& name, engine::SpritePtr sprite, int order,
                                  engine::Vector3 at = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

// Lines start inactive, so nothing is drawn until other code turns them on.
engine::LineShape* AddLine(GameObject* parent, const std::string& name, float thickness, int order) {
    GameObject* go = GameObject::Create(name, parent);
    auto* line = go->AddComponent<engine::LineShape>();
    line->thickness = thickness;
    line->roundCaps = true;
    line->sortingOrder = order;
    go->SetActive(false);
    return line;
}

// A sprite's pixels as a texture of their own, so that the highlight can swap whole textures.
std::shared_ptr<engine::Texture> Cut(const engine::SpritePtr& sprite) {
    // Without a sprite or its texture the result is null, which callers must expect.
    if (!sprite || !sprite->GetTexture()) {
        return nullptr;
    }
    const engine::Texture& t = *sprite->GetTexture();
    const engine::gfx::RectF r = sprite->Region();
    const int w = static_cast<int>(r.w), h = static_cast<int>(r.h);
    // Widening before the multiplication keeps the pixel count from being computed in int.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Copies row by row, shifted by the region's corner. For a region at (64, 32) that is
            // 16 wide, pixel (3, 2) comes from (67, 34) and goes to index 35.
            px[static_cast<size_t>(y) * w + x] = t.PixelAt(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y);
        }
    }
    return engine::Texture::FromPixels(w, h, px.data(), sprite->Name());
}

} // namespace

GameObject* TableScene::Build(GameplayModel& model, GameObject* root, engine::Camera* camera) {
    GameObject* table = GameObject::Create("Table", root);
    model.mainCamera = camera;
    model.vc = camera;
    const auto marks = Atlas("table_marks");
    const auto spinArt = Atlas("spin_control");
    const auto cues = Atlas("cue_pack");

    // The skin, by table key.
    engine::ContentHandlePtr skin = engine::ContentCatalogue::Shared().Load("TABLE_OFFLINE_BOT", engine::AssetType::Sprite);
    engine::SpriteRenderer* cloth =
        AddSprite(table, "Table Skin", skin ? skin->Result<engine::Sprite>() : nullptr, TableSorting::Table);
    // The renderer is handed over here, so TableView::Start need not look for it. The sprite
    // loaded above uses the same key as TableView's fallback and shows until a texture for the
    // table in play arrives.
    auto* tableView = cloth->GetGameObject()->AddComponent<TableView>();
    tableView->meshRenderer = cloth;

    // Geometry from the table itself: cushions for the casts and pockets for the circles.
    const sim::PoolGameManager geometry("Tutorial");
    // The segment order is kept in the colliders' names, so RailColliders::SegmentIndex gives an
    // index into this same list.
    RailColliders::Create(geometry.railCapsules, table);

    GameObject* rail = GameObject::Create("Ball Rail", table);
    rail->GetTransform()->SetPosition(RackPath::RailCentre);
    AddSprite(rail, "Rail Picture", SpriteOf(marks, "ball_rail"), TableSorting::BallRail);
    auto* path = rail->AddComponent<engine::SplineContainer>();
    path->SetSpline(RackPath::Build());
    model.spline = path;

    GameObject* circles = GameObject::Create("Pocket Circles", table);
    // Cleared first so that building again with the same model does not append to old entries. The
    // position in this list must equal the pocket number, because UpdatePocketUI indexes it with
    // the declared pocket.
    model.targetCircles.clear();
    for (size_t k = 0; k < geometry.pocketPositions.size(); ++k) {
        const sim::F64Vec3& p = geometry.pocketPositions[k];
        const engine::Vector3 at{p.X().Float(), p.Y().Float(), 0};
        // Pockets from index 4 on get markers at 80% size; the first four keep full size.
        const float scale = k >= 4 ? 0.8f : 1.0f;
        engine::SpriteRenderer* marker = AddSprite(circles, "Pocket " + std::to_string(k),
                                                   SpriteOf(marks, "pocket_marker"), TableSorting::PocketCircles, at);
        marker->color = {1.0f, 0.72f, 0.2f, 1.0f};
        marker->GetTransform()->SetLocalScale({scale, scale, 1});
        // The called marker hangs under the table, not under the circles, so it can stay visible
        // when the group of circles is hidden. Its order of one more draws it over the plain
        // marker at the same spot.
        engine::SpriteRenderer* called = AddSprite(table, "Called Pocket " + std::to_string(k),
                                                   SpriteOf(marks, "pocket_target"), TableSorting::PocketCircles + 1, at);
        called->color = {0.35f, 1.0f, 0.45f, 1.0f};
        called->GetTransform()->SetLocalScale({scale, scale, 1});
        called->GetGameObject()->SetActive(false);
        model.targetCircles.emplace_back(called->GetGameObject());
    }
    // The markers are shown and hidden as a group through this parent, which UpdatePocketUI
    // switches while a pocket has to be declared.
    circles->SetActive(false);
    model.allDecelerationCircles = circles;

    GameObject* cursor = GameObject::Create("Ball In Hand", table);
    // Circle and hand stay active themselves and are hidden by their parent below.
    // UpdateBallInHandCursor moves the parent and switches the two separately.
    model.ballInHandCircle =
        AddSprite(cursor, "Circle", SpriteOf(marks, "ball_in_hand_circle"), TableSorting::BallInHand)->GetGameObject();
    model.ballInHandHand =
        AddSprite(cursor, "Hand", SpriteOf(marks, "ball_in_hand_hand"), TableSorting::BallInHand + 1)->GetGameObject();
    cursor->SetActive(false);
    model.ballInHandCursor = cursor;

    model.highlightSprites.clear();
    for (int i = 0; i < 4; ++i) {
        // A missing picture still adds a null entry, so the number in the sprite name stays equal
        // to the list index.
        model.highlightSprites.push_back(Cut(SpriteOf(marks, "highlight_" + std::to_string(i))));
    }
    // Entry 0 exists because the loop above added four, but it may be null, and then the highlight
    // starts without a sprite.
    engine::SpritePtr ghost = model.highlightSprites[0]
                                  ? engine::Sprite::FromTexture(model.highlightSprites[0], {0.5f, 0.5f}, 800.0f)
                                  : nullptr;
    engine::SpriteRenderer* highlight = AddSprite(table, "Highlight", ghost, TableSorting::Highlight);
    highlight->material = std::make_shared<engine::Material>();
    highlight->GetGameObject()->SetActive(false);
    model.highlight = highlight->GetGameObject();
    model.highLightRenderer = highlight;

    GameObject* lines = GameObject::Create("Aim Lines", table);
    model.lineOfSight = AddLine(lines, "Line Of Sight", 0.006f, TableSorting::AimLine);
    model.aimLine = AddLine(lines, "Aim Line", 0.006f, TableSorting::AimLine);
    model.cueBallTrajectory = AddLine(lines, "Cue Ball Trajectory", 0.006f, TableSorting::AimLine);
    // Shadows are twice as thick as their lines and sorted just beneath them, so 0.003 units show
    // on either side.
    model.s_lineOfSight = AddLine(lines, "Line Of Sight Shadow", 0.012f, TableSorting::AimLineShadow);
    model.s_aimLine = AddLine(lines, "Aim Line Shadow", 0.012f, TableSorting::AimLineShadow);
    model.s_cueBallTrajectory = AddLine(lines, "Cue Ball Trajectory Shadow", 0.012f, TableSorting::AimLineShadow);
    const std::pair<engine::LineShape*, engine::LineShape*> pairs[] = {
        {model.lineOfSight.Get(), model.s_lineOfSight.Get()},
        {model.aimLine.Get(), model.s_aimLine.Get()},
        {model.cueBallTrajectory.Get(), model.s_cueBallTrajectory.Get()}};
    for (const auto& [line, shadow] : pairs) {
        // One shadower per pair, placed on the shared parent, which stays active, and not on the
        // lines, which AddLine has hidden.
        auto* shadower = lines->AddComponent<LineShadower>();
        shadower->line = line;
        shadower->line2 = shadow;
        // A line has a start and an end colour; setting both makes the shadow black along its
        // whole length.
        shadow->color = shadow->endColor = engine::Color::Black();
    }

    GameObject* cue = GameObject::Create("Cue", table);
    // The sprite must stay the cue's first child, because PowerIndicatorController::UpdatePower
    // moves child 0. The offset of -0.49 equals the position it sets for no power.
    engine::SpriteRenderer* stick =
        AddSprite(cue, "Cue Sprite", SpriteOf(cues, "INVENTORY_CUE_001"), TableSorting::Cue, {0, -0.49f, 0});
    cue->SetActive(false);
    model.cue = cue;
    model.cueSpriteRenderer = stick;

    // The spin control rests small beside the table and opens large over its middle.
    GameObject* controls = GameObject::Create("Controls", root);
    // The start and end objects draw nothing; they only hold the poses that SpinController::Update
    // eases between. Their scales are radii as well, since SelectSpin reads the control's scale as
    // the size of its disc.
    GameObject* spinStart = GameObject::Create("Spin Start", controls);
    spinStart->GetTransform()->SetPosition({SpinSmallX, SpinSmallY, 0});
    spinStart->GetTransform()->SetLocalScale({SpinSmallRadius, SpinSmallRadius, 1});
    GameObject* spinEnd = GameObject::Create("Spin End", controls);
    spinEnd->GetTransform()->SetPosition({0, 0, 0});
    spinEnd->GetTransform()->SetLocalScale({SpinLargeRadius, SpinLargeRadius, 1});
    GameObject* spin = GameObject::Create("Spin", controls);
    // Starting in the small pose leaves nothing to ease until the picker is opened.
    spin->GetTransform()->SetPosition(spinStart->GetTransform()->Position());
    spin->GetTransform()->SetLocalScale(spinStart->GetTransform()->LocalScale());
    AddSprite(spin, "Spin Ball", SpriteOf(spinArt, "spin_ball"), TableSorting::Controls);
    engine::SpriteRenderer* dot = AddSprite(spin, "Spin Dot", SpriteOf(spinArt, "spin_dot"), TableSorting::Controls + 1);
    model.spinParent = spin;
    model.spinStart = spinStart;
    model.spinEnd = spinEnd;
    model.spinIndicator = dot->GetGameObject();

    GameObject* bar = GameObject::Create("Power Bar", controls);
    // The same place as PowerIndicatorController's inPos. If the two differ, the bar visibly
    // slides when it is first updated.
    bar->GetTransform()->SetPosition({-1.67f, 0.06f, 0.536213f});
    engine::SpriteRenderer* glow =
        AddSprite(bar, "Glow", SpriteOf(marks, "power_bar_glow"), TableSorting::Controls - 1, {0, -0.4f, 0});
    glow->material = std::make_shared<engine::Material>();
    AddSprite(bar, "Frame", SpriteOf(marks, "power_bar_frame"), TableSorting::Controls);
    engine::SpriteRenderer* handle =
        AddSprite(bar, "Slider", SpriteOf(marks, "power_bar_slider"), TableSorting::Controls + 1, {0, 0, 0.08f});
    model.powerIndicatorParent = bar;
    model.powerIndicator = handle->GetGameObject();
    model.powerIndicatorShadow = glow;

    GameObject* wheel = GameObject::Create("Fine Wheel", controls);
    wheel->GetTransform()->SetPosition({WheelX, WheelY, 0});
    engine::SpriteRenderer* face = AddSprite(wheel, "Face", SpriteOf(marks, "fine_wheel"), TableSorting::Controls);
    face->material = std::make_shared<engine::Material>();
    AddSprite(wheel, "Frame", SpriteOf(marks, "fine_wheel_frame"), TableSorting::Controls + 1);
    model.percieseRenderer = face;

    model.ballTemplate = BallViewTemplate::Create(root);
    return table;
}

} // namespace match
