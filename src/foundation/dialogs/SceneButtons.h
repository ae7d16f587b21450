#pragma once

#include "engine/ui/EventSystem.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/ui/UIShowType.h"
#include "foundation/ui/UIType.h"

#include <string>

namespace Zolt::UI::Controller::Example {

// Opens a page by its name.
class ButtonShowUI : public MyButton {
public:
    UIType UIToShow = UIType::MatchMaking;
    Zolt::UI::Controller::UIShowType UIShowType = Zolt::UI::Controller::UIShowType::OVER_CURRENT;
    void OnButtonClicked() override;
};

// Closes the current page.
class ButtonCloseUI : public MyButton {
public:
    void OnButtonClicked() override;
};

// Loads a scene when tapped.
class GotoSceneAsync : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    std::string sceneName;
    bool useScreenTransition = false; // not read: the scene loader decides

    void OnClick(engine::PointerEventData& eventData);
    void OnPointerClick(engine::PointerEventData& eventData) override { OnClick(eventData); }
    // From the content catalogue, behind the screen transition when one is there.
    virtual void LoadSceneAsync();
    // What loads a catalogue scene: the app's scene loader, set at start-up.
    using CatalogueSceneLoader = void (*)(const std::string& sceneName);
    static void SetCatalogueSceneLoader(CatalogueSceneLoader loader);
    // A scene built into the app, without transition.
    virtual void LoadSceneAsyncNotFromCatalogue();
};

} // namespace Zolt::UI::Controller::Example
