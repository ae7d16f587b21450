/*
 * Builds the object tree of the finger hints: a root, one inactive finger per gesture with its
 * stroke and pictures, and the coordinator that drives them. One table supplies each finger's
 * name, path and mouse picture. Missing art or settings do not stop the build; the fingers are
 * then bare objects, or the sequences are empty. The caller still has to call Initialize on the
 * returned coordinator, which keeps the hint hidden until then.
 */
#include "hud/tutorialhints/FingerHintsView.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/assets/AssetLoader.h"
#include "hud/tutorialhints/FingerHintCoordinator.h"

#include <string>

namespace hud {

namespace {

using engine::Vector2;

// Where each gesture is shown, on the 1280x720 reference canvas from its centre, and the stroke the finger makes.
struct Placement {
    const char* name;
    Vector2 from, to;
    const char* mouse; // the desktop's control beside the finger; none for a plain tap
};

// Row i fills hintObjects[i], which starts at TableDragUp (value 1), so a row's index is its
// gesture's value minus one: SpinSet, 5, is row 4. Reordering the rows would show the wrong
// finger. SpinSelect starts and ends at one point, so its finger stays in place.
constexpr Placement Places[] = {
    {"TableDragUp", {120, -120}, {120, 60}, "mouse_drag_up"},
    {"TableDragDown", {120, 60}, {120, -120}, "mouse_drag"},
    {"FineTuneWheel", {-520, 40}, {-520, -60}, "mouse_wheel"},
    {"SpinSelect", {560, -250}, {560, -250}, nullptr},
    {"SpinSet", {540, -230}, {580, -270}, "mouse_drag"},
    {"PowerSet", {-590, 160}, {-590, -160}, "mouse_drag"},
};

engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent, Vector2 size) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    auto* rect = engine::RectTransform::Of(go->GetTransform());
    // Both anchors sit at the parent's middle, the point the placements are measured from.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    return go;
}

} // namespace

FingerHintCoordinator* CreateFingerHints(engine::GameObject* hudRoot) {
    FingerGestureHintSettings::RegisterContentType();
    engine::GameObject* root = UiObject("FingerHints", hudRoot, {1280, 720});
    auto* hint = root->AddComponent<FingerGestureHint>();
    engine::ContentHandlePtr atlasHandle;
    if (engine::ContentCatalogue::Shared().KeyExists("tutorial_fingers", engine::AssetType::Atlas)) {
        atlasHandle = engine::ContentCatalogue::Shared().Load("tutorial_fingers", engine::AssetType::Atlas);
    }
    const auto atlas = atlasHandle ? atlasHandle->Result<engine::SpriteAtlas>() : nullptr;
    if (!atlas) {
        engine::Log::Warning("[FingerHints] the finger art is missing: the hints show nothing");
    }
    for (size_t i = 0; i < std::size(Places); ++i) {
        const Placement& p = Places[i];
        engine::GameObject* finger = UiObject(std::string("Finger") + p.name, root, {72, 96});
        finger->SetActive(false);
        auto* stroke = finger->AddComponent<FingerStrokeAnimation>();
        stroke->from = p.from;
        stroke->to = p.to;
        if (atlas) {
            finger->AddComponent<engine::Image>()->sprite = atlas->GetSprite("finger");
            // The ring and the mouse are children of the finger, so they travel along the stroke
            // and are hidden with it.
            engine::GameObject* ring = UiObject("PressRing", finger, {64, 64});
            static_cast<engine::RectTransform*>(ring->GetTransform())->SetAnchoredPosition({-6, 44});
            ring->AddComponent<engine::Image>()->sprite = atlas->GetSprite("press_ring");
            if (p.mouse) {
                engine::GameObject* mouse = UiObject("Mouse", finger, {48, 72});
                static_cast<engine::RectTransform*>(mouse->GetTransform())->SetAnchoredPosition({70, 10});
                mouse->AddComponent<engine::Image>()->sprite = atlas->GetSprite(p.mouse);
            }
        }
        hint->hintObjects[i] = finger;
    }
    auto* coordinator = root->AddComponent<FingerHintCoordinator>();
    coordinator->fingerHint = hint;
    // Assigned before the caller's Initialize, which subscribes to the asset's changes. Without
    // the asset, settings stays null and each step gets an empty sequence.
    if (AssetLoader::KeyExists<FingerGestureHintSettings>("FingerGestureHintSettings")) {
        coordinator->settings = AssetLoader::LoadAsset<FingerGestureHintSettings>("FingerGestureHintSettings");
    }
    return coordinator;
}

} // namespace hud
