/*
 * Carries out the presses that open a page, close the current one or load a scene. Catalogue
 * scenes go through one loader function shared by all GotoSceneAsync objects, while built-in
 * scenes go straight to the SceneManager.
 */
#include "foundation/dialogs/SceneButtons.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "foundation/ui/UIController.h"

namespace Zolt::UI::Controller::Example {

void ButtonShowUI::OnButtonClicked() {
    UIController::ShowDialogAsync(std::string(ToString(UIToShow)), UIShowType);
}

void ButtonCloseUI::OnButtonClicked() { UIController::CloseCurrentDialog(); }

void GotoSceneAsync::OnClick(engine::PointerEventData& eventData) {
    eventData.Use();
    LoadSceneAsync();
}

namespace {
GotoSceneAsync::CatalogueSceneLoader catalogueSceneLoader = nullptr;
}

// Replaces the loader for every GotoSceneAsync. Before the first call, or after passing null,
// LoadSceneAsync logs an error and loads nothing.
void GotoSceneAsync::SetCatalogueSceneLoader(CatalogueSceneLoader loader) { catalogueSceneLoader = loader; }

void GotoSceneAsync::LoadSceneAsync() {
    if (catalogueSceneLoader == nullptr) {
        engine::Log::Error("[GotoSceneAsync] No scene loader: " + sceneName + " is not loaded.");
        return;
    }
    catalogueSceneLoader(sceneName);
}

void GotoSceneAsync::LoadSceneAsyncNotFromCatalogue() { engine::SceneManager::LoadSceneAsync(sceneName); }

} // namespace Zolt::UI::Controller::Example
