#pragma once

namespace lobby {

// The lobby scene "MainMenu": the template "MainMenuScene" (background, player card, buttons, the effect's spawn
// point, and the controller object with NavigateToGame), built when the scene loads.
class MainMenuScene {
public:
    static constexpr const char* Name = "MainMenu";
    static constexpr const char* TemplateKey = "MainMenuScene";
};

// Makes the lobby's components known to templates and the scene loadable by name (once each call is harmless).
void RegisterMainMenuScene();

} // namespace lobby
