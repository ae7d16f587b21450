// The match scene in a real window on an X server the test starts: the table's golden moments as the window shows
// them, and the table played with the X server's own mouse: the cue ball in hand dragged to a new spot, the aim
// turned by a drag round the cue ball, the spin picked on the spin control, and the power bar pulled and let go,
// after which the shot goes off along the aim with that spin.

#include "tests/match/screens/TableMoments.h"
#include "tests/match/support/TableCheck.h"

#include "XScreen.h"
#include "Xvfb.h"

#include "engine/core/Transform.h"
#include "engine/render/WindowRenderer.h"
#include "match/table/TableScene.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>

using namespace match;
using engine::Vector2;

namespace {

float AngleOf(Vector2 v) {
    return std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>;
}

// A table unit is about three pixels: a mouse position is good to half a pixel either way.
constexpr float kPixel = 4.234f / 1280.0f;

class TableWindowTest : public match::testing::TableTestEnv {
protected:
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        TableTestEnv::SetUp();
    }
    void TearDown() override {
        if (!server) {
            return;
        }
        mouse.reset();
        TableTestEnv::TearDown();
        screen.reset();
        engine::SdlSystem::Shutdown();
    }
    std::string MakeScreen() override {
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        auto made = std::make_unique<engine::WindowRenderer>(o);
        if (!made->Ok()) {
            return "no window: " + made->Error();
        }
        window = made.get();
        screen = std::move(made);
        Show(*screen);
        return {};
    }
    // From here on the frames take the X server's input.
    void TakeTheMouse() {
        engine::Input::SetPollSdl(true);
        mouse = std::make_unique<enginetest::XScreen>(server->Display());
        ASSERT_TRUE(mouse->Ok());
    }
    // A window frame: drawn, shown, and the X server's input taken in.
    void WindowFrame(double dt = 1.0 / 60.0) {
        TableFrame(dt);
        window->EndFrame();
    }
    // Frames until the window has seen the pointer where `arrived` says (the X server's events come in their own
    // time); false if they never do.
    template <class Arrived> bool FramesUntil(Arrived arrived) {
        for (int i = 0; i < 400; ++i) {
            WindowFrame();
            if (arrived()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Moves the mouse over the point of the table and runs frames until the window has it there.
    void MouseTo(Vector2 world) {
        const Vector2 s = ToScreen(world);
        const int px = static_cast<int>(std::lround(s.x)), py = static_cast<int>(std::lround(s.y));
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        mouse->MoveTo(wx + px, wy + 720 - py); // the X screen counts from the top
        ASSERT_TRUE(FramesUntil([&] {
            const Vector2 at = engine::Input::MousePosition();
            return std::fabs(at.x - static_cast<float>(px)) < 1.0f && std::fabs(at.y - static_cast<float>(py)) < 1.0f;
        })) << "the window never saw the mouse at "
            << px << ", " << py;
    }
    void Button(bool down) {
        mouse->Left(down);
        ASSERT_TRUE(FramesUntil([&] { return engine::Input::GetMouseButton(0) == down; }))
            << "the window never saw the button " << (down ? "pressed" : "released");
    }
    // A drag of the left button from `from` through each point of `path`.
    void Drag(Vector2 from, const std::vector<Vector2>& path) {
        ASSERT_NO_FATAL_FAILURE(MouseTo(from));
        ASSERT_NO_FATAL_FAILURE(Button(true));
        for (Vector2 p : path) {
            ASSERT_NO_FATAL_FAILURE(MouseTo(p));
        }
    }
    // Pulls the power bar down by `pull` from a press left of the table and lets go.
    void PullThePowerBar(float pull) {
        std::vector<Vector2> path;
        for (int step = 1; step <= 6; ++step) {
            path.push_back({-1.7f, 0.3f - pull * static_cast<float>(step) / 6.0f});
        }
        ASSERT_NO_FATAL_FAILURE(Drag({-1.7f, 0.3f}, path));
        EXPECT_EQ(State().Mode, InputMode::Shooting);
        // The mouse pulls the handle itself: the bar's length is full power.
        EXPECT_NEAR(State().Power, std::min(pull / PowerIndicatorController::HandleTravel, 1.0f), 2 * kPixel);
        ASSERT_NO_FATAL_FAILURE(Button(false));
    }
    // The struck shot as the log has it: the raw value of `field`.
    long long StruckField(const std::string& field) {
        for (const std::string& line : log.Texts(engine::LogLevel::Info)) {
            if (line.rfind("<color=yellow> {", 0) != 0) {
                continue;
            }
            const size_t at = line.find("\"" + field + "\":");
            if (at != std::string::npos) {
                return std::stoll(line.substr(at + field.size() + 3));
            }
        }
        ADD_FAILURE() << "no struck shot with " << field << " in the log";
        return 0;
    }

    std::unique_ptr<enginetest::Xvfb> server;
    engine::WindowRenderer* window = nullptr;
    std::unique_ptr<enginetest::XScreen> mouse;
};

class TableWindowGoldenTest : public TableWindowTest,
                              public ::testing::WithParamInterface<match::testing::TableMoment> {};

} // namespace

// The golden moments drawn in the window.
TEST_P(TableWindowGoldenTest, TheTableShowsInTheWindowAsItsGoldenHasIt) {
    GetParam().setUp(*this);
    enginetest::ExpectWithinGolden(match::testing::DrawAgainstGolden(*this, GetParam().windowName), 300);
    window->EndFrame();
}
INSTANTIATE_TEST_SUITE_P(Moments, TableWindowGoldenTest, ::testing::ValuesIn(match::testing::TableMoments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableWindowTest, TheCueBallIsPlacedTheAimDraggedAndThePowerBarPulledWithARealMouse) {
    // After a foul, not on the break: the cue ball in hand anywhere on the table.
    match::testing::BallInHand(*this);
    ASSERT_NO_FATAL_FAILURE(TakeTheMouse());

    // The cue ball in hand: grabbed just below it, dragged down and left; it sits under the mouse pointer (no
    // finger to keep clear of) and stays where the button comes up.
    ASSERT_TRUE(Table().ballInHand);
    ASSERT_NO_FATAL_FAILURE(Drag(CueBall() + Vector2{0, -0.1f}, {{-0.45f, -0.2f}, {-0.6f, -0.35f}}));
    ASSERT_EQ(State().Mode, InputMode::PlacingCueBall);
    EXPECT_NEAR(CueBall().x, -0.6f, kPixel);
    EXPECT_NEAR(CueBall().y, -0.35f, kPixel);
    ASSERT_NO_FATAL_FAILURE(Button(false));
    EXPECT_EQ(State().Mode, InputMode::None);
    const Vector2 placed = CueBall();
    const long long placedRawX = Table().cueBall->Position.RawX, placedRawY = Table().cueBall->Position.RawY;
    EXPECT_NEAR(placed.x, -0.6f, kPixel);
    EXPECT_NEAR(placed.y, -0.35f, kPixel);
    EXPECT_FALSE(model->ballInHandCursor->ActiveSelf() && model->ballInHandHand->ActiveSelf());

    // Aim: press on the cloth right of the cue ball and sweep 25 degrees counter-clockwise round it.
    const float before = AngleOf(State().AimDirection);
    const float reach = 0.6f;
    std::vector<Vector2> sweep;
    for (int step = 1; step <= 5; ++step) {
        const float a = (before + 5.0f * static_cast<float>(step)) * std::numbers::pi_v<float> / 180.0f;
        sweep.push_back(placed + Vector2{reach * std::cos(a), reach * std::sin(a)});
    }
    const float a0 = before * std::numbers::pi_v<float> / 180.0f;
    ASSERT_NO_FATAL_FAILURE(Drag(placed + Vector2{reach * std::cos(a0), reach * std::sin(a0)}, sweep));
    ASSERT_EQ(State().Mode, InputMode::Aiming);
    for (int i = 0; i < 5; ++i) {
        WindowFrame(0.1); // the aim eases round to where the drag turned it
    }
    ASSERT_NO_FATAL_FAILURE(Button(false));
    const float aimed = AngleOf(State().AimDirection);
    // Whole pixels of the mouse: the sweep is 25 degrees within a little.
    EXPECT_NEAR(aimed - before, 25.0f, 0.5f);
    EXPECT_EQ(CueBall(), placed) << "aiming does not move the ball in hand";

    // Power: pulled down 0.6 and let go; the cue ball goes off along the aim from where it was placed.
    ASSERT_NO_FATAL_FAILURE(PullThePowerBar(0.6f));
    ASSERT_TRUE(Table().onShot);
    const sim::F64Vec3& v = Table().cueBall->Velocity;
    EXPECT_NEAR(AngleOf({v.X().Float(), v.Y().Float()}), aimed, 0.01f);
    EXPECT_GT(std::hypot(v.X().Float(), v.Y().Float()), 1.0f);
    EXPECT_EQ(StruckField("cueBallX"), placedRawX);
    EXPECT_EQ(StruckField("cueBallY"), placedRawY);
}

TEST_F(TableWindowTest, SpinIsPickedOnTheSpinControlWithARealMouseAndGoesWithTheShot) {
    Play(Layout({{0, {-0.5f, 0.0f}}, {3, {0.4f, 0.2f}}}));
    for (int i = 0; i < 5; ++i) {
        WindowFrame();
    }
    ASSERT_NO_FATAL_FAILURE(TakeTheMouse());
    // A click on the small control in the corner opens the picker, which eases out to the middle of the table.
    ASSERT_NO_FATAL_FAILURE(MouseTo({TableScene::SpinSmallX, TableScene::SpinSmallY}));
    ASSERT_NO_FATAL_FAILURE(Button(true));
    EXPECT_TRUE(State().SpinSelectionMode);
    ASSERT_NO_FATAL_FAILURE(Button(false));
    for (int i = 0; i < 20; ++i) {
        WindowFrame(0.1);
    }
    const engine::Transform* picker = model->spinParent->GetTransform();
    ASSERT_NEAR(picker->LocalScale().x, TableScene::SpinLargeRadius, 1e-3f);
    const Vector2 centre{picker->Position().x, picker->Position().y};
    // The next press picks where the pointer goes: left and high on the cue ball; letting go closes the picker.
    const float r = TableScene::SpinLargeRadius;
    ASSERT_NO_FATAL_FAILURE(
        Drag(centre, {centre + Vector2{-0.2f * r, 0.3f * r}, centre + Vector2{-0.4f * r, 0.6f * r}}));
    EXPECT_EQ(State().Mode, InputMode::SpinSelecting);
    ASSERT_NO_FATAL_FAILURE(Button(false));
    EXPECT_FALSE(State().SpinSelectionMode);
    const Vector2 spin = State().Spin;
    EXPECT_NEAR(spin.x, -0.4f, 2 * kPixel / r);
    EXPECT_NEAR(spin.y, 0.6f, 2 * kPixel / r);
    for (int i = 0; i < 20; ++i) {
        WindowFrame(0.1);
    }
    EXPECT_NEAR(picker->LocalScale().x, TableScene::SpinSmallRadius, 1e-3f);
    EXPECT_EQ(State().Spin, spin) << "the chosen spin stays once the picker closes";

    // The shot carries it: top spin up, side spin to the left.
    ASSERT_NO_FATAL_FAILURE(PullThePowerBar(0.5f));
    ASSERT_TRUE(Table().onShot);
    EXPECT_GT(StruckField("topSpin"), 0);
    EXPECT_LT(StruckField("sideSpin"), 0);
}

TEST_F(TableWindowTest, AClickShorterThanAFrameCallsThePocketAndOpensTheSpinControl) {
    // The local player on the eight ball with no pocket called yet.
    Play(OnTheEightLayout());
    ASSERT_TRUE(Table().ShouldDeclare());
    ASSERT_NO_FATAL_FAILURE(TakeTheMouse());
    // Press and release sent back to back: both reach the window within one frame.
    auto quickClick = [&] {
        mouse->Left(true);
        mouse->Left(false);
    };
    const sim::F64Vec3& pocket = Table().pocketPositions[4];
    ASSERT_NO_FATAL_FAILURE(MouseTo({pocket.X().Float(), pocket.Y().Float()}));
    quickClick();
    EXPECT_TRUE(FramesUntil([&] { return Table().declaredPocket == 4; })) << "the pocket was not called";
    ASSERT_NO_FATAL_FAILURE(MouseTo({TableScene::SpinSmallX, TableScene::SpinSmallY}));
    quickClick();
    EXPECT_TRUE(FramesUntil([&] { return State().SpinSelectionMode; })) << "the spin control did not open";
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(State().Mode, InputMode::None);
}

namespace {

// The offline match against the computer player in the window.
class MatchWindowTest : public TableWindowTest {
protected:
    bool Training() const override { return false; }
    int Strikes() const {
        int n = 0;
        for (const std::string& line : log.Texts(engine::LogLevel::Info)) {
            n += line.rfind("<color=yellow> {", 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // A new match scene (a view ends one match only), set up on its first offline match.
    void FreshScene() {
        engine::SceneManager::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name));
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
        ASSERT_NE(view, nullptr);
        model = view->GetGameplayModel();
        camera = model->mainCamera;
        camera->SetViewport(1280, 720);
        WindowFrame();
        ASSERT_NE(view->GameManager(), nullptr);
    }
    // The window's picture, for a person to look at, when POOL_SCREENSHOT_DIR is set.
    void Screenshot(const std::string& name) {
        if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
            frame->DrawFrame();
            screen->SavePng(std::string(dir) + "/" + name + ".png");
        }
    }
};

} // namespace

TEST_F(MatchWindowTest, AfterEachKindOfEndTheMouseStrikesNothingAndTheEndIsShown) {
    struct Case {
        const char* name;
        int nowPlaying;
        sim::ColorType p1, p2;
        bool personShoots, timeOut;
        std::string text;
    };
    const Case cases[] = {
        {"end_black_early", 1, sim::ColorType::Solids, sim::ColorType::Stripes, true, false,
         "باختی! توپ 8 را زود انداختی"},
        {"end_computer_wins", 2, sim::ColorType::Solids, sim::ColorType::Black, false, false,
         "باختی! حریف توپ 8 را انداخت"},
        {"end_on_time", 1, sim::ColorType::Solids, sim::ColorType::Stripes, false, true, "باختی! وقت شما تمام شد"},
    };
    ASSERT_NO_FATAL_FAILURE(TakeTheMouse());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh offline match set up on the table of the case.
        ASSERT_NO_FATAL_FAILURE(FreshScene());
        const sim::F64Vec3& pocket = Table().pocketPositions[0];
        float aimX = 0, aimY = 0;
        view->MatchStateProxy(match::testing::BlackBeforeAPocket(*view->onlineBaselineRoot, pocket.X().Float(),
                                                                 pocket.Y().Float(), c.nowPlaying, c.p1, c.p2, aimX,
                                                                 aimY));
        WindowFrame();
        if (c.personShoots) {
            ASSERT_TRUE(view->IsMyTurn());
            State().AimDirection = State().AimTarget = {aimX, aimY};
            ASSERT_NO_FATAL_FAILURE(PullThePowerBar(0.3f));
            ASSERT_TRUE(Table().onShot);
        }
        if (c.timeOut) {
            clock.SetUtcUnixMs(clock.UtcUnixMs() + 200000);
        }
        for (int i = 0; i < 600 && !view->matchEndShown; ++i) {
            WindowFrame(0.05);
        }
        ASSERT_TRUE(view->matchEndShown) << "the match never ended";
        EXPECT_EQ(model->toastText->GetText(), c.text);
        EXPECT_TRUE(model->toastObject->ActiveSelf());
        // The mouse pulls the power bar as for a stroke: nothing is struck, now or a while on.
        const int strikes = Strikes(), shots = Table().shotNumber;
        ASSERT_NO_FATAL_FAILURE(Drag({-1.7f, 0.3f}, {{-1.7f, 0.0f}, {-1.7f, -0.3f}}));
        EXPECT_EQ(State().Mode, InputMode::None);
        ASSERT_NO_FATAL_FAILURE(Button(false));
        for (int i = 0; i < 40; ++i) {
            WindowFrame(0.1);
        }
        EXPECT_FALSE(Table().onShot);
        EXPECT_EQ(Table().shotNumber, shots);
        EXPECT_EQ(Strikes(), strikes);
        EXPECT_TRUE(view->CheckForInputLock());
        EXPECT_TRUE(model->toastObject->ActiveSelf()) << "the end's notice stays";
        Screenshot(c.name);
    }
}
