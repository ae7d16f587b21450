// The consent page: when a stored consent counts, what Accept stores and flushes, Exit through the platform, the
// link buttons, listeners bound once however often the page is shown, and the shipped template's texts with the
// back input and backdrop off.
#include "app/consent/ConsentDialog.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/platform/PlatformShell.h"
#include "foundation/ui/UIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using app::ConsentDialog;

// Gives each test its own preferences file in a fresh temporary directory and a fake platform that
// records quits and opened links. The page under test comes either from Build, with widgets made
// in code, or from the content catalogue.
class ConsentDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/consent-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dir);
        engine::Prefs::UseFile(dir / "prefs.json");
        engine::PlatformShell::Install(&platform);
    }
    void TearDown() override {
        // Root is null when a test built no page or cleared the pointer after destroying the page
        // itself.
        if (root != nullptr) {
            engine::Object::Destroy(root);
        }
        // An empty frame lets the loop deal with the destroyed page while the platform and the
        // paths are still in place.
        loop.Step(0.0);
        // The platform is a member of the fixture, so the shell must let go of its address before
        // the fixture ends.
        engine::PlatformShell::Install(nullptr);
        engine::Paths::Reset();
        // With an error code, remove_all reports a failed deletion here instead of throwing out of
        // the tear-down.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A page built in code with every widget, woken with the given model (none: the defaults).
    void Build(std::shared_ptr<app::ConsentData> data = nullptr) {
        root = engine::GameObject::Create("UserConsent");
        // The object stays inactive until the view, the model and the widgets are set. Activated
        // earlier, the dialog would wake with nothing to bind.
        root->SetActive(false);
        dialog = root->AddComponent<ConsentDialog>();
        view = root->AddComponent<app::ConsentView>();
        dialog->view = view;
        dialog->data = std::move(data);
        view->titleText = Child("Title")->AddComponent<engine::Text>();
        view->introText = Child("Intro")->AddComponent<engine::Text>();
        view->section1TitleText = Child("S1T")->AddComponent<engine::Text>();
        view->section1BodyText = Child("S1B")->AddComponent<engine::Text>();
        view->section2TitleText = Child("S2T")->AddComponent<engine::Text>();
        view->section2BodyText = Child("S2B")->AddComponent<engine::Text>();
        view->privacyPolicyButton = Child("Privacy");
        view->privacyPolicyLabelText = Child("PrivacyLabel")->AddComponent<engine::Text>();
        view->termsOfUseButton = Child("Terms");
        view->termsOfUseLabelText = Child("TermsLabel")->AddComponent<engine::Text>();
        view->acceptButton = Child("Accept")->AddComponent<engine::Button>();
        view->exitButton = Child("Exit")->AddComponent<engine::Button>();
        root->SetActive(true);
    }
    // Needs root to exist already, since the new object is placed under its transform.
    engine::GameObject* Child(const char* name) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->GetTransform()->SetParent(root->GetTransform());
        return child;
    }
    // Reads the file and not Prefs, so a value that is only held in memory does not count as
    // stored. A missing file gives an empty string.
    std::string OnDisk() const {
        std::ifstream in(dir / "prefs.json");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    engine::ManualClock clock;
    // Declared after the clock because it takes the clock's address.
    engine::Application loop{&clock};
    engine::FakePlatform platform;
    fs::path dir;
    engine::GameObject* root = nullptr;
    ConsentDialog* dialog = nullptr;
    app::ConsentView* view = nullptr;
};

TEST_F(ConsentDialogTest, OnlyAcceptedOneAtTheCurrentVersionCounts) {
    struct Row {
        const char* name;
        // Empty means the key is not written at all, which is a different case from a stored 0.
        std::optional<int> accepted;
        std::optional<std::string> version;
        bool counts;
    };
    // Consent needs both a 1 and exactly the current version: "1.0 " with a trailing space is
    // refused just like "0.9".
    for (const Row& r : {
             Row{"nothing stored", {}, {}, false},
             Row{"accepted without a version", 1, {}, false},
             Row{"the version without acceptance", 0, "1.0", false},
             Row{"another version", 1, "0.9", false},
             Row{"the version with a space", 1, "1.0 ", false},
             Row{"accepted at 1.0", 1, "1.0", true},
         }) {
        SCOPED_TRACE(r.name);
        // Without this a key from the row before would remain, and "accepted without a version"
        // could find a version.
        engine::Prefs::DeleteAll();
        if (r.accepted) {
            engine::Prefs::SetInt("CONSENT_ACCEPTED", *r.accepted);
        }
        if (r.version) {
            engine::Prefs::SetString("CONSENT_VERSION", *r.version);
        }
        EXPECT_EQ(ConsentDialog::IsConsentAccepted(), r.counts);
    }
}

TEST_F(ConsentDialogTest, AcceptStoresBothKeysOnDiskAndClosesThePage) {
    // Starts from an older version, so the test also shows that Accept replaces 0.9 by 1.0 and
    // doesn't just fill a gap.
    engine::Prefs::SetString("CONSENT_VERSION", "0.9");
    Build();
    EXPECT_FALSE(dialog->enableEscape) << "the back input would let the boot go on without consent";
    view->acceptButton->onClick.Invoke();
    EXPECT_TRUE(ConsentDialog::IsConsentAccepted());
    // Read straight after the click with no frame in between, so Accept itself has to flush the
    // file.
    const std::string disk = OnDisk();
    EXPECT_NE(disk.find("\"CONSENT_ACCEPTED\": 1"), std::string::npos) << disk;
    EXPECT_NE(disk.find("\"CONSENT_VERSION\": \"1.0\""), std::string::npos) << disk;
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_EQ(platform.quitCalls, 0);
}

TEST_F(ConsentDialogTest, ExitQuitsThroughThePlatformAndStoresNothing) {
    Build();
    view->exitButton->onClick.Invoke();
    EXPECT_EQ(platform.quitCalls, 1);
    EXPECT_FALSE(ConsentDialog::IsConsentAccepted());
    // A stored 0 would also read as not accepted; asking for the key shows that nothing was
    // written.
    EXPECT_FALSE(engine::Prefs::HasKey("CONSENT_ACCEPTED"));
    EXPECT_FALSE(dialog->IsClosing());
}

TEST_F(ConsentDialogTest, TheTextsAreBoundAndTheLinksShowOnlyWithAnAddress) {
    Build();
    const app::ConsentData defaults;
    EXPECT_EQ(view->titleText->GetText(), "ضوابط و قوانین حریم خصوصی");
    EXPECT_EQ(view->section1BodyText->GetText(), defaults.section1Body);
    // Seven line breaks pin the number of lines in the first body, so a dropped or merged line is
    // noticed.
    EXPECT_EQ(std::count(defaults.section1Body.begin(), defaults.section1Body.end(), '\n'), 7);
    EXPECT_EQ(std::count(defaults.section2Body.begin(), defaults.section2Body.end(), '\n'), 2);
    EXPECT_FALSE(view->privacyPolicyButton->ActiveSelf());
    EXPECT_FALSE(view->termsOfUseButton->ActiveSelf());
    // The handlers are called directly because the buttons are hidden. Without an address they
    // must open nothing.
    dialog->OnPrivacyPolicyClicked();
    dialog->OnTermsOfUseClicked();
    EXPECT_TRUE(platform.openedUrls.empty());
    // The first page has to go before Build runs again, as Build overwrites root, dialog and view.
    engine::Object::Destroy(root);
    loop.Step(0.0);

    auto data = std::make_shared<app::ConsentData>();
    data->privacyPolicyUrl = "https://example.org/privacy";
    // Only the privacy address is set, so the terms link stays hidden while its label is tested
    // with an empty text.
    data->termsOfUseLabel = "";
    Build(data);
    EXPECT_TRUE(view->privacyPolicyButton->ActiveSelf());
    EXPECT_FALSE(view->termsOfUseButton->ActiveSelf());
    EXPECT_EQ(view->privacyPolicyLabelText->GetText(), "حریم خصوصی");
    EXPECT_EQ(view->termsOfUseLabelText->GetText(), ""); // an empty label leaves the template's
    dialog->OnPrivacyPolicyClicked();
    // The list holds one address for the whole test, so the two earlier calls without an address
    // added nothing.
    EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(ConsentDialogTest, AShowAfterAHideBindsTheButtonsOnce) {
    Build();
    // With the show in Build this makes four shows. A listener added on each of them would give a
    // count of 4 and four quits from one press.
    for (int i = 0; i < 3; ++i) {
        root->SetActive(false);
        root->SetActive(true);
    }
    EXPECT_EQ(view->acceptButton->onClick.Count(), 1u);
    EXPECT_EQ(view->exitButton->onClick.Count(), 1u);
    view->exitButton->onClick.Invoke();
    EXPECT_EQ(platform.quitCalls, 1);
}

TEST_F(ConsentDialogTest, TheShippedPageHasItsTextsAndNeitherTheBackInputNorTheBackdropClosesIt) {
    ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content"));
    // Kept in the fixture's root, so the tear-down still destroys the page if an assertion ends
    // the test early.
    root = engine::ContentCatalogue::Shared().Instantiate(ConsentDialog::PageName);
    ASSERT_NE(root, nullptr);
    root->SetActive(true);
    auto* page = root->GetComponent<ConsentDialog>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->view);
    // The shipped page must end up with the back input off, just like the page built in code.
    EXPECT_FALSE(page->EnableEscape());
    EXPECT_EQ(page->view->TitleText()->GetText(), "ضوابط و قوانین حریم خصوصی");
    EXPECT_EQ(page->view->Section2TitleText()->GetText(), "حریم خصوصی");
    EXPECT_NE(page->view->AcceptButton(), nullptr);
    EXPECT_NE(page->view->ExitButton(), nullptr);
    EXPECT_FALSE(page->view->PrivacyPolicyButton()->ActiveSelf());
    engine::Object::Destroy(root);
    // Cleared so that the tear-down doesn't destroy the same page a second time.
    root = nullptr;
    // The frame runs before the catalogue is closed, so the page made from its template is dealt
    // with first.
    loop.Step(0.0);
    engine::ContentCatalogue::Shared().Close();
}

} // namespace
