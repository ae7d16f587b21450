/*
 * Gives the analytics tests parsed JSON to compare with and a fixture that collects what the
 * analytics calls report. The memory SDK is made current before the sink component is added and is
 * cleared afterwards, so a test's reports start with its own calls. The current SDK and the data
 * path are process-wide, so TearDown resets both.
 */
#pragma once

#include "economy/analytics/AnalyticsSdk.h"
#include "economy/analytics/GameAnalyticsService.h"
#include "economy/analytics/MemoryAnalyticsSdk.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace economy::testing {

inline pool::json::Json J(const std::string& text) {
    return pool::json::ParseJson(text).Value();
}

inline std::vector<pool::json::Json> Js(const std::vector<std::string>& texts) {
    std::vector<pool::json::Json> out;
    for (const auto& t : texts) {
        out.push_back(J(t));
    }
    return out;
}

// A fresh data folder and stored preferences, the in-memory SDK behind the active sink, and a captured log.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        AnalyticsSdk::SetCurrent(sdk);
        sinkObject = engine::GameObject::Create("GameAnalytics");
        sink = sinkObject->AddComponent<GameAnalyticsService>();
        sdk->Clear();
    }
    void TearDown() override {
        engine::Object::Destroy(sinkObject);
        AnalyticsSdk::SetCurrent(nullptr);
        engine::Paths::Reset();
    }

    const std::vector<pool::json::Json>& Reports() const { return sdk->Reports(); }

    // Declared first and so destroyed last: the folder outlives the application and the log. The
    // clock likewise comes before the application that takes its address.
    foundation::testing::TempFolder data;
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    std::shared_ptr<MemoryAnalyticsSdk> sdk = std::make_shared<MemoryAnalyticsSdk>();
    engine::GameObject* sinkObject = nullptr;
    GameAnalyticsService* sink = nullptr;
};

} // namespace economy::testing
