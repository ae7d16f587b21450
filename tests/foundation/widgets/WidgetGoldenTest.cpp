/*
 * Renders the shared widget scene at a fixed size and compares the frame with a stored picture;
 * the scene builder advances time through the fixture's Frame, so animations stop at the same
 * point in each run.
 */
#include "../ui/PageFixture.h"
#include "GoldenImage.h"
#include "WidgetScene.h"

#include "engine/core/Paths.h"
#include "foundation/widgets/WidgetComponents.h"
#include "net/auth/Authenticator.h"

#include <filesystem>

using namespace pagetest;
namespace fs = std::filesystem;

namespace {

class WidgetGoldenTest : public PageFixture {
protected:
    void SetUp() override {
        // The size is set before the base setup, which therefore already sees it when it runs.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        foundation::RegisterWidgetComponents();
        data = fs::temp_directory_path() / ("pool_widget_golden_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
    }
    void TearDown() override {
        Tavrin::Network::Auth::Authenticator::Reset();
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    fs::path data;
};

} // namespace

TEST_F(WidgetGoldenTest, TabBarGridCarouselMidSnapAndAvatarButtonMatchTheGolden) {
    widgettest::BuildWidgetScene([this](double dt) { Frame(dt); });
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/foundation/widgets/golden/widgets.png", 8, 40);
}
