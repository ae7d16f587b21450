// The game: a window with the offline match against the computer player from the shipped baseline. Until the
// app shell exists, the end of a match (won, lost, or timed out) starts a fresh one and Escape leaves.
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"
#include "game/OfflineGame.h"
#include "sim/table/SimLog.h"

#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

void Usage() {
    std::printf("usage: pool [--data-dir PATH] [--content-dir PATH] [--width W] [--height H]\n"
                "Opens the offline match against the computer player. Mouse: drag around the cue ball to aim,\n"
                "drag down on the power bar at the left to pull the cue back and release to strike, the wheel at\n"
                "the right (or the mouse wheel) turns the aim finely, the spin ball at the bottom right sets spin,\n"
                "drag the cue ball when it is in hand. Escape leaves.\n");
}

bool ParseSize(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 320 || v > 8192) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    engine::WindowRenderer::Options options;
    options.title = "Pool";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        }
        if ((a == "--width" || a == "--height") && hasValue) {
            if (!ParseSize(argv[++i], a == "--width" ? options.width : options.height)) {
                std::fprintf(stderr, "pool: %s takes a size from 320 to 8192 pixels, not '%s'\n", argv[i - 1], argv[i]);
                return 2;
            }
        } else if ((a == "--data-dir" || a == "--content-dir") && hasValue) {
            ++i;
        } else if (a.rfind("--data-dir=", 0) != 0 && a.rfind("--content-dir=", 0) != 0) {
            std::fprintf(stderr, "pool: unknown or incomplete argument '%s' (--help lists them)\n", argv[i]);
            return 2;
        }
    }
    engine::Paths::ParseCommandLine(argc, argv);
    // The simulation's lines (the planners' "[BOT_SIM]" and decisions) join the one log.
    sim::SimLog::SetSink([](std::string_view line, sim::SimLog::Level level) {
        engine::Log::Write(level == sim::SimLog::Level::Error     ? engine::LogLevel::Error
                           : level == sim::SimLog::Level::Warning ? engine::LogLevel::Warning
                                                                  : engine::LogLevel::Info,
                           line);
    });

    if (!engine::SdlSystem::InitVideo()) {
        std::fprintf(stderr, "pool: no video device (SDL could not start)\n");
        return 1;
    }
    engine::WindowRenderer window(options);
    if (!window.Ok()) {
        std::fprintf(stderr, "pool: the window did not open: %s\n", window.Error().c_str());
        return 1;
    }
    engine::AudioSystem::Init(); // without a sound device the game runs silent
    engine::Application app;
    engine::MediaFrame frame(app, window);
    frame.clearColor = {0.1f, 0.11f, 0.14f, 1};
    if (!engine::ContentCatalogue::Shared().Open(engine::Paths::ContentPath())) {
        std::fprintf(stderr, "pool: no content at '%s'\n", engine::Paths::ContentPath().c_str());
        return 1;
    }
    game::SetUpOfflineGame(&window)->StartMatch();

    const int code = app.Run();
    game::TearDownOfflineGame();
    engine::ContentCatalogue::Shared().Close();
    engine::AudioSystem::Shutdown();
    return code;
}
