#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The one lookup of the text resources the app ships ("samplematchresponse", the sentence packs,
// "BotAimProfiles"), by name. The file store reads through it, and Install hands the same reader to the bot's aim
// profiles, which cannot see the engine. Until the app installs one, the shared content catalogue answers.
class TextResources {
public:
    using Reader = std::function<std::optional<std::string>(std::string_view name)>;

    // Installs `reader` for the file store and the aim profiles (an empty reader restores the catalogue).
    static void Install(Reader reader);
    // What the app does at start-up: the shared content catalogue for every reader.
    static void InstallCatalogue();
    // The text of a resource, or no value when none ships under that name.
    static std::optional<std::string> Read(std::string_view name);
};

} // namespace foundation
