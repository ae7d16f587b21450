#include "match/view/PoolGameplayScene.h"
#include "match/view/CancellationTokenGameObject.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"
#include "match/aim/TutorialTrajectoryHint.h"
#include "match/cue/CueView.h"
#include "match/cueeffects/CueShotEffectController.h"
#include "match/cueeffects/CueShotEffectHudWidget.h"
#include "match/effects/BilliardsEffectScheduler.h"
#include "match/pocket/PocketSelectionVisualController.h"
#include "match/pocket/PocketSelectionVisualSettings.h"
#include "match/table/TableScene.h"
#include "match/view/GameplayModel.h"
#include "match/view/IMatchHUD.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "match/view/PoolGameView.h"

#include <string>

namespace match {

namespace {

using engine::GameObject;
using engine::RectTransform;

GameObject* Ui(const std::string& name, GameObject* parent) { return GameObject::CreateWith<RectTransform>(name, parent); }

engine::Image* Bar(const std::string& name, GameObject* parent, engine::Color color) {
    auto* image = Ui(name, parent)->AddComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    image->color = color;
    return image;
}

// Places a UI object at `anchor` of its parent (normalised), its pivot there, moved by `offset` pixels.
template <class T>
T* Place(T* component, engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size) {
    RectTransform* rect = RectTransform::Of(component->GetGameObject()->GetTransform());
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetAnchoredPosition(offset);
    rect->SetSizeDelta(size);
    return component;
}

// A player's icon in the band above the table: the local player's at the top left, the opponent's at the top
// right, mirrored; the avatar square, then the name and the turn and extra-time bars beside it.
PlayerIconVisualizerUI* Icon(const std::string& name, GameObject* canvas, bool isClient) {
    GameObject* root = Ui(name, canvas);
    root->SetActive(false); // fields first, then Awake
    const float side = isClient ? 0.0f : 1.0f;
    const float out = isClient ? 1.0f : -1.0f; // towards the screen's middle
    Place(root->GetTransform(), {side, 1.0f}, {out * 24.0f, -14.0f}, {300.0f, 72.0f});
    auto* icon = root->AddComponent<PlayerIconVisualizerUI>();
    icon->isClient = isClient;
    icon->rootCanvasGroup = root->AddComponent<engine::CanvasGroup>();
    icon->greenTimerFill = Place(Bar("GreenTimer", root, {0.2f, 0.8f, 0.3f, 1.0f}), {side, 0.0f},
                                 {out * 84.0f, 10.0f}, {210.0f, 8.0f});
    icon->redTimerFill = Place(Bar("RedTimer", root, {0.9f, 0.2f, 0.2f, 1.0f}), {side, 0.0f}, {out * 84.0f, 0.0f},
                               {210.0f, 6.0f});
    icon->turnImageIndicator =
        Place(Ui("TurnIndicator", root)->AddComponent<engine::Image>(), {side, 0.5f}, {0.0f, 0.0f}, {4.0f, 72.0f});
    icon->playerProfileImage =
        Place(Ui("Avatar", root)->AddComponent<engine::Image>(), {side, 0.5f}, {out * 10.0f, 0.0f}, {64.0f, 64.0f});
    icon->playerProfileImage->color = {0.22f, 0.25f, 0.3f, 1.0f}; // until the HUD gives the avatar picture
    icon->playerNameText =
        Place(Ui("Name", root)->AddComponent<engine::Text>(), {side, 1.0f}, {out * 84.0f, -4.0f}, {210.0f, 30.0f});
    icon->scoreText =
        Place(Ui("Score", root)->AddComponent<engine::Text>(), {side, 1.0f}, {out * 84.0f, -30.0f}, {210.0f, 24.0f});
    root->SetActive(true);
    return icon;
}

GameObject* Hidden(const std::string& name, GameObject* parent) {
    GameObject* go = Ui(name, parent);
    go->SetActive(false);
    return go;
}

// The toast: a wide dark panel over the upper middle of the table on a canvas of its own drawn above the rest of
// the match's screen, its text large enough to read at a glance. Hidden until a toast shows.
GameObject* ToastPanel(GameObject* matchCanvas, engine::Ref<engine::Text>& text) {
    GameObject* layer = Ui("ToastCanvas", matchCanvas);
    RectTransform* whole = RectTransform::Of(layer->GetTransform());
    whole->SetAnchors({0, 0}, {1, 1});
    whole->SetSizeDelta({0, 0});
    auto* canvas = layer->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = PoolGameplayScene::ToastSortingOrder;
    GameObject* toast = Hidden("Toast", layer);
    auto* panel = Place(toast->AddComponent<engine::Image>(), {0.5f, 0.5f}, {0.0f, PoolGameplayScene::ToastOffsetY},
                        PoolGameplayScene::ToastSize);
    panel->color = {0.04f, 0.05f, 0.07f, 0.86f};
    panel->raycastTarget = false; // the table under it stays playable
    GameObject* label = Ui("ToastText", toast);
    RectTransform* rect = RectTransform::Of(label->GetTransform());
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({-32.0f, -12.0f});
    auto* t = label->AddComponent<engine::Text>();
    t->fontSize = 30;
    t->color = {1.0f, 0.93f, 0.6f, 1.0f};
    text = t;
    return toast;
}

} // namespace

void SceneCamera::Awake() {
    if (engine::Camera::Main() == nullptr) {
        engine::Camera::SetMain(&camera);
    }
}

void SceneCamera::OnDestroy() {
    if (engine::Camera::Main() == &camera) {
        engine::Camera::SetMain(nullptr);
    }
}

void PoolGameplayScene::Register() {
    if (IMatchHUD* hud = IMatchHUD::Filled()) {
        hud->RegisterComponents();
    }
    RedesignScripts::EffectManager::RegisterEffectContentTypes();
    PocketSelectionVisualSettings::RegisterContentType();
    engine::SceneManager::RegisterScene(Name, &PoolGameplayScene::Build);
}

void PoolGameplayScene::Build(engine::Scene&) {
    GameObject* modelObject = GameObject::Create("GameplayModel");
    GameplayModel* model = modelObject->AddComponent<GameplayModel>();

    auto* camera = GameObject::Create("Main Camera")->AddComponent<SceneCamera>();
    model->mainCamera = &camera->camera;
    model->vc = &camera->camera;

    // The table's world objects from the generated art, and the announcements of the match.
    TableScene::Build(*model, nullptr, &camera->camera);
    GameObject::Create("BilliardsEffectScheduler")->AddComponent<Morvix::Events::Billiards::BilliardsEffectScheduler>();
    // The cue sprite shows the turn player's cue.
    if (engine::SpriteRenderer* stick = model->cueSpriteRenderer.Get()) {
        stick->GetGameObject()->AddComponent<CueView>();
    }

    GameObject* canvasObject = Ui("MatchCanvas", nullptr);
    canvasObject->AddComponent<engine::Canvas>();
    model->uiCanvas = canvasObject;
    model->player1Icon = Icon("Player1Icon", canvasObject, true);
    model->player2Icon = Icon("Player2Icon", canvasObject, false);
    model->toastObject = ToastPanel(canvasObject, model->toastText);
    GameObject* viewerEnd = Hidden("MatchEndPopupForViewer", canvasObject);
    Ui("Text", viewerEnd)->AddComponent<engine::Text>()->SetText("بازی تمام شد");
    model->matchEndPopupForViewer = viewerEnd;
    model->shareGameButton = Ui("ShareGameButton", canvasObject);
    IMatchHUD* hud = IMatchHUD::Filled();
    GameObject* hudObject = Ui("HUD", canvasObject);
    if (hud != nullptr) {
        hud->Build(*model, canvasObject, hudObject);
    }
    // The local cue's effect charges, top right; hidden until a cue with an effect is known.
    GameObject* charges = Ui("CueEffectCharges", canvasObject);
    auto* chargesRect = static_cast<RectTransform*>(charges->GetTransform());
    chargesRect->SetAnchors({1, 1}, {1, 1});
    chargesRect->SetPivot({1, 1});
    chargesRect->SetSizeDelta({160, 48});
    chargesRect->SetAnchoredPosition({-24, -24});
    charges->SetActive(false);
    auto* chargesWidget = charges->AddComponent<CueShotEffectHudWidget>();
    GameObject* chargesLabel = Ui("ChargeText", charges);
    auto* labelRect = static_cast<RectTransform*>(chargesLabel->GetTransform());
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetSizeDelta({0, 0});
    chargesWidget->chargeText = chargesLabel->AddComponent<engine::Text>();
    model->cueShotEffectHudWidget = chargesWidget;

    // The tutorial HUD is a template: the tutorial set-up copies it. The shipped one when the content has it.
    GameObject* tutorialTemplate = nullptr;
    if (engine::ContentCatalogue::Shared().KeyExists("TutorialHUD", engine::AssetType::Template)) {
        tutorialTemplate = engine::ContentCatalogue::Shared().Instantiate("TutorialHUD");
    }
    if (tutorialTemplate == nullptr) {
        tutorialTemplate = GameObject::Create("TutorialHUD");
        if (hud != nullptr) {
            hud->AddTutorialHUD(*tutorialTemplate);
        }
    }
    tutorialTemplate->SetActive(false);
    model->tutorialHUDManager = tutorialTemplate;
    // The aiming aid draws the tutorial's ideal shot; a test's own hint maker stays.
    if (!TutorialTrajectoryHint::Factory() && hud != nullptr) {
        hud->InstallTutorialTrajectoryHint();
    }

    model->cancellatonTokenGO = GameObject::Create("CancellationTokenGameObject");
    model->cancellatonTokenGO->AddComponent<CancellationTokenGameObject>();

    // The effects of the scene; an effect manager alive from elsewhere keeps the place (a second one leaves).
    if (engine::ContentCatalogue::Shared().KeyExists("EffectManager", engine::AssetType::Template)) {
        if (GameObject* effects = engine::ContentCatalogue::Shared().Instantiate("EffectManager")) {
            if (auto* manager = effects->GetComponent<RedesignScripts::EffectManager::EffectManager>()) {
                manager->uiAnnouncerParent = Ui("EffectAnnouncer", canvasObject)->GetTransform();
            }
        }
    }
    // Cue shot trails and pocket call visuals; before the root view, so that they hear its first match start.
    model->cueShotEffectController =
        GameObject::Create("CueShotEffectController")->AddComponent<CueShotEffectController>();
    GameObject* pocketVisuals = GameObject::Create("PocketSelectionVisualController");
    pocketVisuals->SetActive(false); // settings first, then enabled
    auto* pocketController = pocketVisuals->AddComponent<PocketSelectionVisualController>();
    pocketController->settings =
        AssetLoader::KeyExists<PocketSelectionVisualSettings>("PocketSelectionVisualSettings")
            ? AssetLoader::LoadAsset<PocketSelectionVisualSettings>("PocketSelectionVisualSettings")
            : nullptr;
    if (!pocketController->settings) {
        pocketController->settings = std::make_shared<PocketSelectionVisualSettings>();
    }
    pocketController->gameplayModel = model;
    pocketVisuals->SetActive(true);

    // The root view comes last: the model is registered when the view is enabled.
    PoolGameView* view = GameObject::Create("PoolGameView")->AddComponent<PoolGameView>();
    model->gameView = view;
}

} // namespace match
