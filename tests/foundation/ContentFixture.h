#pragma once

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/task/Task.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace foundation::testing {

// A content folder and catalogue of the test's own, and a frame loop on a test clock that completes the
// catalogue's loads the way the media frame does.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        root_ = std::filesystem::temp_directory_path() /
                ("pool_foundation_content_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        loads_ = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    }
    void TearDown() override {
        app.InputPoll.Unsubscribe(loads_);
        engine::ContentCatalogue::Shared().Close();
        std::filesystem::remove_all(root_);
    }

    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A picture of `w` x `h` pixels in one colour.
    void Picture(const std::string& relative, int w, int h) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        engine::OffscreenRenderer r(w, h);
        r.BeginFrame({0.2f, 0.4f, 0.8f, 1});
        ASSERT_TRUE(r.SavePng((root_ / relative).string()));
    }
    void OpenCatalogue(const std::string& entries) {
        Write("catalogue.json", "{\"entries\": {" + entries + "}}");
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(root_));
    }
    // Runs frames of 1/60 s until the task completes (at most `frames`).
    template <class T> bool RunUntil(const engine::Task<T>& task, int frames = 10) {
        for (int i = 0; i < frames && !task.IsCompleted(); ++i) {
            app.Step(1.0 / 60);
        }
        return task.IsCompleted();
    }
    void Frames(int n, double seconds = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            app.Step(seconds);
        }
    }

    engine::ManualClock clock;
    engine::Application app{&clock};
    std::filesystem::path root_;
    engine::HandlerId loads_ = 0;
};

} // namespace foundation::testing
