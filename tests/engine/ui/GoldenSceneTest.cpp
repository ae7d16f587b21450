/*
 * Replaces the fixture's canvas with the reference scene, runs two frames and compares what the
 * renderer drew with the stored scene.png.
 */
#include "GoldenImage.h"
#include "GoldenScene.h"
#include "UiFixture.h"

using namespace engine;

namespace {
class GoldenSceneTest : public enginetest::UiFixture {};
} // namespace

TEST_F(GoldenSceneTest, CanvasWithWidgetsAndPersianLabelsMatchesTheGolden) {
    Object::Destroy(canvasObject);
    enginetest::BuildGoldenScene();
    Frame();
    Frame();
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/engine/ui/golden/scene.png", 8, 40);
}
