/*
 * Builds the boot scene with the root object held inactive until what it reads on waking is in
 * place. Register ties Build to the root's scene name; Build makes the cancel object, then on the
 * first run the network objects, then the root.
 */
#include "app/appmanager/InitializationScene.h"

#include "app/appmanager/ApplicationManager.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "foundation/audio/MusicPlayer.h"
#include "match/view/CancellationTokenGameObject.h"
#include "net/auth/NetworkInitializer.h"
#include "net/socket/NetworkManager.h"

namespace app {

void InitializationScene::Register() { engine::SceneManager::RegisterScene(ApplicationManager::SceneName, &Build); }

void InitializationScene::Build(engine::Scene&) {
    engine::GameObject* cancel = engine::GameObject::Create("CancellationTokenGameObject");
    cancel->AddComponent<match::CancellationTokenGameObject>();

    // Read once, ahead of the root waking, so the network objects and the music template go by the
    // same answer.
    const bool first = !ApplicationManager::AppRun();
    if (first) {
        engine::GameObject* network = engine::GameObject::Create("Network");
        network->AddComponent<Tavrin::Network::NetworkInitializer>();
        network->AddComponent<NetworkManager>();
        // Later builds skip this block, so these objects must outlive the scene that made them.
        engine::GameObject::DontDestroyOnLoad(network);
    }
    // Inactive until its references are set: the root reads them when it wakes.
    engine::GameObject* root = engine::GameObject::Create("[ApplicationManager]");
    root->SetActive(false);
    auto* manager = root->AddComponent<ApplicationManager>();
    manager->cancelationGO = cancel;
    if (first && engine::ContentCatalogue::Shared().KeyExists("MusicPlayer", engine::AssetType::Template)) {
        engine::ContentCatalogue::Shared().Instantiate("MusicPlayer", root);
    }
    root->SetActive(true);
}

} // namespace app
