#pragma once
// The prompt pages from the shipped catalogue on a test clock, with the stored preferences in a folder of their own
// and the prompts' "now" fixed.

#include "GoldenImage.h"
#include "PageFixture.h"
#include "tests/foundation/TempFolder.h"

#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/tween/Tween.h"
#include "lobby/guestregistration/StoredInstant.h"
#include "net/auth/Authenticator.h"

#include <fstream>
#include <sstream>

namespace prompttest {

namespace ui = Zolt::UI::Controller;

class PromptFixture : public pagetest::PageFixture {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        lobby::StoredInstant::fixedNow = now;
        PageFixture::SetUp();
    }
    void TearDown() override {
        engine::Tweens::KillAll();
        PageFixture::TearDown();
        engine::Paths::Reset();
    }
    // Ticks `days` before the fixed now, as the stored text.
    std::string DaysAgo(double days) const {
        return std::to_string(now.ticks - static_cast<int64_t>(days * lobby::StoredInstant::TicksPerDay));
    }
    // What the preferences file on disk holds.
    std::string PrefsOnDisk() const {
        std::ifstream in(data.Path() / "prefs.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void SignIn(const char* mobile) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "u1";
        if (mobile != nullptr) {
            user->PhoneNumber = mobile;
        }
        Tavrin::Network::Auth::Authenticator::SetUser(user);
    }
    void ExpectGolden(const std::string& path) {
        enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/") + path, 8, 60);
    }

    foundation::testing::TempFolder data;
    const engine::DateTime now = engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0);
};

} // namespace prompttest
