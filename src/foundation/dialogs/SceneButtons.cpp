#include "foundation/dialogs/SceneButtons.h"

#include "app/scenes/LoadSceneManager.h"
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

void GotoSceneAsync::LoadSceneAsync() {
    app::LoadSceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single, false, true);
}

void GotoSceneAsync::LoadSceneAsyncNotFromCatalogue() { engine::SceneManager::LoadSceneAsync(sceneName); }

} // namespace Zolt::UI::Controller::Example
