/*
 * Points the engine's global paths at two temporary folders, one for saved data and one for
 * shipped content, and puts them back after the test. A test places its resources with
 * ShipResource(), runs the code, then looks at the files with ReadFile() and at the log with
 * Lines() or Texts().
 */
#pragma once

#include "TempFolder.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace foundation::testing {

// A fresh persistent data folder and content folder for each test, and the log lines written meanwhile.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder itself is not created, so a test begins as on a first start; the
        // resource folder is.
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        engine::Paths::SetContentPath(content.Path());
        std::filesystem::create_directories(ResourceFolder());
    }
    void TearDown() override { engine::Paths::Reset(); }

    std::filesystem::path ResourceFolder() const { return content.Path() / "text"; }
    void ShipResource(const std::string& name, const std::string& text) const {
        std::ofstream(ResourceFolder() / (name + ".json"), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so check that it exists where the
    // difference matters.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::pair<engine::LogLevel, std::string>> Lines() const {
        std::vector<std::pair<engine::LogLevel, std::string>> lines;
        for (const engine::LogLine& line : log.Lines()) {
            lines.emplace_back(line.level, line.text);
        }
        return lines;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const engine::LogLine& line : log.Lines()) {
            texts.push_back(line.text);
        }
        return texts;
    }

    TempFolder data;
    TempFolder content;
    // Captures from before SetUp(), so lines logged while the paths are set count too.
    engine::LogCapture log;
};

} // namespace foundation::testing
