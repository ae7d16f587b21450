// What a content server sends for a pack: atlas regions, a data asset and a template, each read (and the template
// built) the way the catalogue does once it sits in the download cache.
#include "foundation/effects/EffectContentTypes.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Keeps one headless application and one temporary content folder alive for the whole fuzzing
// process. The folder's catalogue names an atlas, an asset and a template. Each run writes the
// same input bytes over the three JSON files those entries point to, loads the atlas and the
// asset, builds the template and then steps the application once. The catalogue and the picture
// are written once and stay valid, so the input reaches only the files behind the entries.
struct Setup {
    fs::path root;
    engine::ManualClock clock;
    std::unique_ptr<engine::Application> app;

    Setup() {
        // The last argument 0 keeps a driver already set in the environment. It has to be set
        // before InitVideo for SDL to see it.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::Log::SetConsoleEnabled(false);
        engine::SdlSystem::InitVideo();
        RedesignScripts::EffectManager::RegisterEffectContentTypes();
        app = std::make_unique<engine::Application>(&clock);
        // The process id keeps fuzzers running side by side out of each other's folder.
        root = fs::temp_directory_path() / ("pool_remote_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(root);
        engine::OffscreenRenderer picture(8, 8);
        picture.BeginFrame({1, 1, 1, 1});
        picture.SavePng((root / "pack.png").string());
        std::ofstream(root / "catalogue.json") << R"({"entries": {
            "pack": {"type": "atlas", "file": "pack.png", "regions": "regions.json"},
            "asset": {"type": "asset", "file": "asset.json"},
            "page": {"type": "template", "file": "page.json"}}})";
        engine::ContentCatalogue::Shared().Open(root);
    }
    ~Setup() {
        // The folder goes last, after the catalogue that was opened on it. The error_code form
        // keeps a failed removal from throwing out of the destructor.
        engine::ContentCatalogue::Shared().Close();
        app.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Setup& Get() {
    static Setup setup;
    return setup;
}

void Write(const fs::path& p, const uint8_t* data, size_t size) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the catalogue loads it.
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = Get();
    engine::ContentCatalogue& cat = engine::ContentCatalogue::Shared();
    for (const char* file : {"regions.json", "asset.json", "page.json"}) {
        Write(s.root / file, data, size);
    }
    cat.Load("pack", engine::AssetType::Atlas)->Release();
    cat.Load("asset", engine::AssetType::Object)->Release();
    // A template that can't be built gives null, and then there is nothing to release.
    if (engine::GameObject* page = cat.Instantiate("page")) {
        cat.ReleaseInstance(page);
    }
    s.app->Step(0.01);
    return 0;
}
