/*
 * Lets page tests run on stepped time and injected taps, with the drawing done offscreen. Time
 * moves when Frame() steps the application, and Run(), Await(), Load() and Click() all advance
 * through it. TestPage writes the calls it gets into the fixture's journal, while RecordEvents()
 * gathers the events of UIController, so a test can compare their order. The catalogue, the input
 * and the pending loads are shared by the whole process, which is why SetUp and TearDown reset
 * them around each test.
 */
#pragma once

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pagetest {

namespace ui = Zolt::UI::Controller;

// A page that notes what the stack asks of it ("A.Show", "A.Hide", ...) in a shared journal.
class TestPage : public ui::UserInterface {
public:
    // Not owned, and null means nothing is noted. MakePage() points it at the fixture's journal,
    // so such a page must not be called once the fixture is gone.
    std::vector<std::string>* journal = nullptr;
    int shows = 0;
    void Show() override {
        ++shows;
        // Noted before the base call here and in the methods below, so whatever the base sets off
        // lands in the journal after its cause.
        Note("Show");
        UserInterface::Show();
    }
    void Hide() override {
        Note("Hide");
        UserInterface::Hide();
    }
    void Close() override {
        Note("Close");
        UserInterface::Close();
    }
    void Destroy() override {
        Note("Destroy");
        UserInterface::Destroy();
    }

private:
    void Note(const char* what) {
        if (journal) {
            journal->push_back(PageName() + "." + what);
        }
    }
};

// A frame loop on a test clock with an offscreen screen, the page framework registered and the shipped content
// catalogue open; the page stack and the loading overlay's shared state start empty.
class PageFixture : public ::testing::Test {
protected:
    // The screen; the goldens draw at 1280 x 720, the other tests save time on a smaller one.
    int width = 640;
    // Both sizes are read once, when SetUp makes the renderer, so a derived fixture has to change
    // them before it calls PageFixture::SetUp.
    int height = 360;

    void SetUp() override {
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        // With SDL polling off, the taps are the ones that Click() injects.
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        // The media frame takes the renderer by reference, so the renderer is made first and must
        // outlive it.
        renderer = std::make_unique<engine::OffscreenRenderer>(width, height);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        log = std::make_unique<engine::LogCapture>();
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        // This is static, and a click time left by an earlier test was measured on that test's
        // clock, which means nothing on the new one.
        Zolt::UI::Controller::Example::MyButton::_lastClickTime = -1;
        ui::LoadingOverlay::_pendingLoads.clear();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        Frame();
    }
    void TearDown() override {
        // The frame goes while the renderer it refers to and the catalogue are still there; the
        // renderer itself stays until the fixture is destroyed.
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        engine::Input::Reset();
        engine::EventSystem::Reset();
    }

    void Frame(double dt = 1.0 / 60.0) { app.Step(dt); }
    // Frames of 1/30 s until `seconds` have passed.
    void Run(double seconds) {
        // The small margin absorbs rounding: Run(0.2) gives 6 frames even if six steps add up to a
        // hair under 0.2. Other lengths round up, so Run(0.05) takes 2 frames, and Run(0) takes
        // none.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30.0) {
            Frame(1.0 / 30.0);
        }
    }

    // Runs frames until the task is done (at most a second) and gives its result.
    template <class T>
    T Await(const engine::Task<T>& task) {
        // 60 frames of 1/60 s make up the second. A task that is already done runs no frame, so
        // time stands still for it.
        for (int i = 0; i < 60 && !task.IsCompleted(); ++i) {
            Frame();
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that gives a T. On a timeout the test goes on with T{}, so T needs a default
        // constructor.
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompleted() ? task.Result() : T{};
    }
    // A page from the catalogue, loaded through the page stack.
    template <class T>
    T* Load(const std::string& name) {
        // The Ref ends with this call and the caller gets a bare pointer that keeps nothing alive.
        // A page of another type gives null.
        engine::Ref<ui::IUserInterface> page = Await(ui::UIController::GetDialogAsync(name));
        return dynamic_cast<T*>(page.Get());
    }
    void Click(float x, float y) {
        // Press and release both go in before the one frame, so a tap costs 1/60 s of test time,
        // which counts when a test measures delays.
        engine::Input::InjectMouseButton(x, y, true);
        engine::Input::InjectMouseButton(x, y, false);
        Frame();
    }
    // Opens a content folder of the test's own: the shipped page templates (each page's close mode replaced by
    // `closeMode` when given) with the extra entries and files given.
    void OpenFixtureContent(const std::string& closeMode, const std::vector<std::pair<std::string, std::string>>& files,
                            const std::string& extraEntries);

    TestPage* MakePage(const std::string& name, ui::UICloseMode mode = ui::UICloseMode::ReleaseInstance) {
        engine::GameObject* go = engine::CreateUiObject(name.c_str(), nullptr);
        // The page is inactive while it is put together and is returned that way, so its journal,
        // close mode and name are set before anything activates it.
        go->SetActive(false);
        go->AddComponent<engine::Canvas>();
        auto* page = go->AddComponent<TestPage>();
        page->journal = &journal;
        page->closeMode = mode;
        page->SetPageName(name);
        return page;
    }

    // The stack by page name, bottom first.
    static std::vector<std::string> StackNames() {
        std::vector<std::string> names;
        for (ui::IUserInterface* p : ui::UIController::Dialogs()) {
            names.push_back(p->PageName());
        }
        return names;
    }
    static std::string CurrentName() {
        ui::IUserInterface* c = ui::UIController::CurrentWindow();
        return c ? c->PageName() : std::string("(none)");
    }

    // Notes every event of the page stack in `events`: "open:A", "closing:A", "in:A", "out:A", "clear",
    // "load:A", "loaded:A:1".
    void RecordEvents() {
        // Nothing is recorded until a test calls this. A second call would subscribe again and
        // note each event twice.
        subs.emplace_back(ui::UIController::onDialogOpen,
                          ui::UIController::onDialogOpen.Subscribe([this](ui::IUserInterface* p) {
                              events.push_back("open:" + p->PageName());
                          }));
        subs.emplace_back(ui::UIController::onDialogStartClosing,
                          ui::UIController::onDialogStartClosing.Subscribe([this](ui::IUserInterface* p) {
                              events.push_back("closing:" + p->PageName());
                          }));
        subs.emplace_back(ui::UIController::onAnimationIn,
                          ui::UIController::onAnimationIn.Subscribe([this](ui::IUserInterface* p) {
                              events.push_back("in:" + p->PageName());
                          }));
        subs.emplace_back(ui::UIController::onAnimationOut,
                          ui::UIController::onAnimationOut.Subscribe([this](ui::IUserInterface* p) {
                              events.push_back("out:" + p->PageName());
                          }));
        subs.emplace_back(ui::UIController::OnScreenClear,
                          ui::UIController::OnScreenClear.Subscribe([this] { events.push_back("clear"); }));
        subs.emplace_back(ui::UIController::onPageLoadStart,
                          ui::UIController::onPageLoadStart.Subscribe(
                              [this](const std::string& n) { events.push_back("load:" + n); }));
        subs.emplace_back(ui::UIController::onPageLoadComplete,
                          ui::UIController::onPageLoadComplete.Subscribe([this](const std::string& n, bool ok) {
                              events.push_back("loaded:" + n + (ok ? ":1" : ":0"));
                          }));
    }

    // The order of these members matters: app holds the clock's address and frame refers to app
    // and the renderer, and members are destroyed in reverse, so the users go before what they
    // use.
    engine::ManualClock clock;
    engine::Application app{&clock};
    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    std::unique_ptr<engine::LogCapture> log;
    std::vector<std::string> journal;
    std::vector<std::string> events;
    // Declared after events, so the subscriptions go first and no handler can write to a list that
    // is already destroyed.
    std::vector<engine::ScopedSubscription> subs;
    // Stays null unless OpenFixtureContent() is called; the destructor takes a set path as a
    // folder to delete.
    std::unique_ptr<std::filesystem::path> fixtureRoot;

    // The destructor runs after TearDown has closed the catalogue, so the folder is not removed
    // while the catalogue is open on it.
    ~PageFixture() override {
        if (fixtureRoot) {
            std::filesystem::remove_all(*fixtureRoot);
        }
    }
};

inline void PageFixture::OpenFixtureContent(const std::string& closeMode,
                                            const std::vector<std::pair<std::string, std::string>>& files,
                                            const std::string& extraEntries) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(POOL_SOURCE_DIR) / "content";
    // Process id and test name keep test processes running side by side apart, as in
    // pool_pages_4242_ThePendingNamesOutliveTheOverlay. Whatever an earlier run left under the
    // same name is removed first.
    fixtureRoot = std::make_unique<fs::path>(fs::temp_directory_path() /
                                             ("pool_pages_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(*fixtureRoot);
    fs::create_directories(*fixtureRoot / "templates");
    // The catalogue is put together as JSON text. These first entries end without a comma and each
    // later one brings its own in front, so extraEntries must neither begin nor end with one.
    std::string entries = R"("PopupAnimator": {"type": "data", "file": "templates/PopupAnimator.json"},
        "ui_skin": {"type": "atlas", "file": "ui_skin.png", "regions": "ui_skin.json"})";
    fs::copy_file(shipped / "atlases/ui_skin.png", *fixtureRoot / "ui_skin.png");
    fs::copy_file(shipped / "atlases/ui_skin.json", *fixtureRoot / "ui_skin.json");
    fs::copy_file(shipped / "templates/ui/PopupAnimator.json", *fixtureRoot / "templates/PopupAnimator.json");
    // The folders are flattened: a part from templates/ui lands directly in templates, and its
    // entry has to name that new place.
    for (const char* part : {"UIOverlay", "LoadingOverlay", "PanelMedium"}) {
        fs::copy_file(shipped / "templates/ui" / (std::string(part) + ".json"),
                      *fixtureRoot / "templates" / (std::string(part) + ".json"));
        entries += std::string(",\n\"") + part + R"(": {"type": "template", "file": "templates/)" + part + R"(.json"})";
    }
    for (const auto& [page, folder] : {std::pair{"OkPopup", "okpopup"}, std::pair{"YesNoPopup", "yesnopopup"},
                                       std::pair{"GetNamePopup", "getnamepopup"}}) {
        std::ifstream in(shipped / "pages/foundation" / folder / (std::string(page) + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!closeMode.empty()) {
            // The text is matched exactly, with one space after the colon, and the first match is
            // extended. With HideOnly, OkPopup then reads "type": "OkPopup", "closeMode":
            // "HideOnly".
            const std::string key = "\"type\": \"" + std::string(page) + "\"";
            const size_t at = text.find(key);
            EXPECT_NE(at, std::string::npos) << page;
            text.insert(at + key.size(), ", \"closeMode\": \"" + closeMode + "\"");
        }
        std::ofstream(*fixtureRoot / "templates" / (std::string(page) + ".json")) << text;
        entries += std::string(",\n\"") + page + R"(": {"type": "template", "file": "templates/)" + page + R"(.json"})";
    }
    for (const auto& [file, text] : files) {
        // Names are relative to the fixture's root, not to templates, so Kept.json lies beside
        // catalogue.json. A stream creates no folders, so a name may use templates/ but no other
        // subfolder.
        std::ofstream(*fixtureRoot / file) << text;
    }
    if (!extraEntries.empty()) {
        entries += ",\n" + extraEntries;
    }
    // The unnamed stream closes at the end of this statement, so the catalogue is fully written
    // before Open() reads it.
    std::ofstream(*fixtureRoot / "catalogue.json") << "{\"entries\": {" << entries << "}}";
    // SetUp has already opened the shipped content in the shared catalogue, so that is closed
    // before the new folder takes its place.
    engine::ContentCatalogue::Shared().Close();
    ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(*fixtureRoot));
}

} // namespace pagetest
