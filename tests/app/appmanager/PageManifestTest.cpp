// Every page the app names is either built in one place or listed as not built: its template registered under its
// name at content/pages/<area>/<page>/, its code in src/<area>/<page>/, its golden in tests/<area>/<page>/golden/,
// and the template loads as a page through the page stack with every page of the app registered.
#include "tests/foundation/ui/PageFixture.h"

#include "app/appmanager/AppPages.h"
#include "foundation/ui/UIType.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace pagetest;
namespace fs = std::filesystem;
using Zolt::UI::Controller::Example::ToString;
using Zolt::UI::Controller::Example::UIType;

namespace {

// No page of this app: the district intro is named but never built (its intent fails as not implemented).
const std::set<std::string> kNotYet = {"DistrictIntro"};

const fs::path kRoot = POOL_SOURCE_DIR;

std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (int i = 0;; ++i) {
        const std::string_view name = ToString(static_cast<UIType>(i));
        if (name.empty()) {
            return names;
        }
        names.emplace_back(name);
    }
}

nlohmann::json Catalogue() { return nlohmann::json::parse(std::ifstream(kRoot / "content" / "catalogue.json"))["entries"]; }

bool HasPng(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".png") {
            return true;
        }
    }
    return false;
}

class PageManifestTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        app::AppPages::RegisterAll();
    }
};

} // namespace

TEST(PageManifest, EveryPageIsBuiltOrListedAsNotYetAndNeverBoth) {
    const nlohmann::json entries = Catalogue();
    for (const std::string& name : PageNames()) {
        SCOPED_TRACE(name);
        const bool listed = kNotYet.count(name) > 0;
        const bool built = entries.contains(name) && entries[name].value("type", "") == "template";
        EXPECT_NE(listed, built) << (listed ? "built and still listed as not yet" : "neither built nor listed");
    }
    for (const std::string& name : kNotYet) {
        EXPECT_NE(std::find(PageNames().begin(), PageNames().end(), name), PageNames().end()) << name;
    }
}

TEST(PageManifest, EveryBuiltPageHasItsTemplateCodeAndGoldenUnderOnePath) {
    const nlohmann::json entries = Catalogue();
    for (const std::string& name : PageNames()) {
        if (kNotYet.count(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        ASSERT_TRUE(entries.contains(name));
        const fs::path file = entries[name].value("file", "");
        // pages/<area>/<page>/<Name>.json
        std::vector<std::string> parts(file.begin(), file.end());
        ASSERT_EQ(parts.size(), 4u) << file;
        EXPECT_EQ(parts[0], "pages") << file;
        EXPECT_EQ(parts[3], name + ".json") << file;
        const fs::path suffix = fs::path(parts[1]) / parts[2];
        EXPECT_TRUE(fs::is_regular_file(kRoot / "content" / file)) << file;
        EXPECT_TRUE(fs::is_directory(kRoot / "src" / suffix)) << "no code in src/" << suffix.string();
        EXPECT_TRUE(HasPng(kRoot / "tests" / suffix / "golden")) << "no golden in tests/" << suffix.string() << "/golden";
    }
}

TEST_F(PageManifestTest, EveryBuiltPageLoadsAsAPage) {
    for (const std::string& name : PageNames()) {
        if (kNotYet.count(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        auto* page = Load<ui::UserInterface>(name);
        ASSERT_NE(page, nullptr) << "the template does not load as a page";
        EXPECT_EQ(page->PageName(), name);
        engine::Object::Destroy(page->GetGameObject());
        Frame();
    }
}
