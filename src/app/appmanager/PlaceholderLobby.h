#pragma once

namespace app {

// A stand-in "MainMenu" scene while no lobby is registered: it says so on screen and offers the offline match.
class PlaceholderLobby {
public:
    static constexpr const char* Notice = "لابی هنوز ساخته نشده است.";
    static constexpr const char* NoticeEnglish = "The lobby is not there yet.";
    static constexpr const char* OfflineLabel = "بازی آفلاین";
    // Registers the stand-in only when no "MainMenu" scene is registered; true when it did.
    static bool RegisterIfMissing();
};

} // namespace app
