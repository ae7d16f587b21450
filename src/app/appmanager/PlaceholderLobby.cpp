/*
 * Puts a scene drawn wholly in code under the lobby's name when nothing else holds that name.
 * RegisterIfMissing only hands Build to the scene manager; the canvas, the two notices and the
 * button come into being when the scene is built. Any other lobby has to be registered before that
 * call, since the check is made once, at the call.
 */
#include "app/appmanager/PlaceholderLobby.h"

#include "app/splash/OfflineSampleMatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace app {

namespace {
constexpr const char* SceneName = "MainMenu";

// Both anchors sit at the parent's centre, so `size` is the full size and `at` an offset from that
// centre.
engine::GameObject* Box(const char* name, engine::GameObject* parent, engine::Vector2 size, engine::Vector2 at) {
    engine::GameObject* go = engine::CreateUiObject(name, parent);
    auto* rect = static_cast<engine::RectTransform*>(go->GetTransform());
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return go;
}

engine::Text* Label(engine::GameObject* parent, const char* name, const char* text, float size, engine::Vector2 box,
                    engine::Vector2 at) {
    auto* label = Box(name, parent, box, at)->AddComponent<engine::Text>();
    label->fontSize = size;
    label->richText = false;
    label->SetText(text);
    return label;
}

void Build(engine::Scene&) {
    engine::GameObject* canvas = engine::CreateUiObject("[PlaceholderLobby]", nullptr);
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The sizes below are in units of this 1280 x 720 layout and scale with the screen.
    scaler->referenceResolution = {1280, 720};
    Label(canvas, "Notice", PlaceholderLobby::Notice, 40, {1000, 70}, {0, 120});
    Label(canvas, "NoticeEnglish", PlaceholderLobby::NoticeEnglish, 24, {1000, 40}, {0, 66})->color = {0.75f, 0.78f,
                                                                                                       0.84f, 1};
    engine::GameObject* offline = Box("Offline", canvas, {300, 80}, {0, -40});
    offline->AddComponent<engine::Image>()->color = {0.12f, 0.45f, 0.28f, 1};
    auto* button = offline->AddComponent<engine::Button>();
    // The click handler cannot wait for a task, so the match start is let go to run by itself.
    button->onClick.AddListener([] { OfflineSampleMatch::StartAsync().Forget(); });
    Label(offline, "Label", PlaceholderLobby::OfflineLabel, 30, {300, 80}, {0, 0});
}
} // namespace

bool PlaceholderLobby::RegisterIfMissing() {
    if (engine::SceneManager::IsRegistered(SceneName)) {
        return false;
    }
    engine::Log::Info("[PlaceholderLobby] no lobby scene registered: a stand-in says so");
    engine::SceneManager::RegisterScene(SceneName, &Build);
    return true;
}

} // namespace app
