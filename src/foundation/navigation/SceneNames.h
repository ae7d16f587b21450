/*
 * Gives the scene names one shared spelling; the rewards check compares the active scene's name
 * with MainMenuScene.
 */
#pragma once

namespace Kavo::Navigation::Intents {

// Scene names.
inline constexpr const char* InitializationScene = "Initialization";
inline constexpr const char* MainMenuScene = "MainMenu";
inline constexpr const char* GameplayScene = "PoolGameplayScene";

} // namespace Kavo::Navigation::Intents
