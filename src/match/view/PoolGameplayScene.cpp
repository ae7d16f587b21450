#include "match/view/PoolGameplayScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/match/HUDManager.h"
#include "hud/match/MatchObjectivesHUDView.h"
#include "hud/match/TutorialHUDManager.h"
#include "match/effects/BilliardsEffectScheduler.h"
#include "match/table/TableScene.h"
#include "match/view/GameplayModel.h"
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

PlayerIconVisualizerUI* Icon(const std::string& name, GameObject* canvas, bool isClient) {
    GameObject* root = Ui(name, canvas);
    root->SetActive(false); // fields first, then Awake
    auto* icon = root->AddComponent<PlayerIconVisualizerUI>();
    icon->isClient = isClient;
    icon->rootCanvasGroup = root->AddComponent<engine::CanvasGroup>();
    icon->greenTimerFill = Bar("GreenTimer", root, {0.2f, 0.8f, 0.3f, 1.0f});
    icon->redTimerFill = Bar("RedTimer", root, {0.9f, 0.2f, 0.2f, 1.0f});
    icon->turnImageIndicator = Ui("TurnIndicator", root)->AddComponent<engine::Image>();
    icon->playerProfileImage = Ui("Avatar", root)->AddComponent<engine::Image>();
    icon->playerNameText = Ui("Name", root)->AddComponent<engine::Text>();
    icon->scoreText = Ui("Score", root)->AddComponent<engine::Text>();
    root->SetActive(true);
    return icon;
}

GameObject* Hidden(const std::string& name, GameObject* parent) {
    GameObject* go = Ui(name, parent);
    go->SetActive(false);
    return go;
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

void PoolGameplayScene::Register() { engine::SceneManager::RegisterScene(Name, &PoolGameplayScene::Build); }

void PoolGameplayScene::Build(engine::Scene&) {
    GameObject* modelObject = GameObject::Create("GameplayModel");
    GameplayModel* model = modelObject->AddComponent<GameplayModel>();

    auto* camera = GameObject::Create("Main Camera")->AddComponent<SceneCamera>();
    model->mainCamera = &camera->camera;
    model->vc = &camera->camera;

    // The table's world objects from the generated art, and the announcements of the match.
    TableScene::Build(*model, nullptr, &camera->camera);
    GameObject::Create("BilliardsEffectScheduler")->AddComponent<Morvix::Events::Billiards::BilliardsEffectScheduler>();

    GameObject* canvasObject = Ui("MatchCanvas", nullptr);
    canvasObject->AddComponent<engine::Canvas>();
    model->uiCanvas = canvasObject;
    model->player1Icon = Icon("Player1Icon", canvasObject, true);
    model->player2Icon = Icon("Player2Icon", canvasObject, false);
    GameObject* toast = Hidden("Toast", canvasObject);
    model->toastObject = toast;
    model->toastText = Ui("ToastText", toast)->AddComponent<engine::Text>();
    GameObject* viewerEnd = Hidden("MatchEndPopupForViewer", canvasObject);
    Ui("Text", viewerEnd)->AddComponent<engine::Text>()->SetText("بازی تمام شد");
    model->matchEndPopupForViewer = viewerEnd;
    model->shareGameButton = Ui("ShareGameButton", canvasObject);
    model->waitingForConnection = Hidden("WaitingForConnection", canvasObject);
    model->hudManager = Ui("HUD", canvasObject)->AddComponent<hud::HUDManager>();
    model->matchObjectivesHUDView = Ui("MatchObjectives", canvasObject)->AddComponent<hud::MatchObjectivesHUDView>();

    // The tutorial HUD is a template: the tutorial set-up copies it.
    GameObject* tutorialTemplate = GameObject::Create("TutorialHUD");
    tutorialTemplate->SetActive(false);
    tutorialTemplate->AddComponent<hud::TutorialHUDManager>();
    model->tutorialHUDManager = tutorialTemplate;

    model->cancellatonTokenGO = GameObject::Create("CancellationTokenGameObject");

    // The root view comes last: the model is registered when the view is enabled.
    PoolGameView* view = GameObject::Create("PoolGameView")->AddComponent<PoolGameView>();
    model->gameView = view;
}

} // namespace match
