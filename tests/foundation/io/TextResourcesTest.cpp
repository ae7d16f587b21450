/*
 * Checks that named text resources and the bot aim profiles come through one replaceable reader,
 * whether it is the content catalogue, a lambda given by a test or what answers when neither is
 * set up. The installed reader and the shared catalogue outlive a single test, so a test writes
 * its files first, then opens the catalogue, then installs and reads, and teardown puts that state
 * back.
 */
#include "foundation/io/TextResources.h"

#include "foundation/io/IO.h"

#include "../StorageTest.h"

#include "engine/content/ContentCatalogue.h"
#include "sim/bot/profiles/BotAimProfileLibrary.h"

#include <gtest/gtest.h>

#include <fstream>

namespace foundation {
namespace {

using com::kavo::io::IO;

class TextResourcesTest : public testing::StorageTest {
protected:
    void TearDown() override {
        // The lambda installed by the second test captures a local by reference, so leaving it in
        // place would leave later reads with a dangling reference.
        TextResources::Install({});
        engine::ContentCatalogue::Shared().Close();
        StorageTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(content.Path() / relative, std::ios::binary) << text;
    }
};

// One profile, enough to tell where the list came from.
const char* kOneProfile = R"({"profiles": [{"name": "From The Catalogue", "minSkill": "Off", "maxSkill": "Pro",
  "priority": 1, "waypoints": 3, "maxDegPerSec": 90}]})";

TEST_F(TextResourcesTest, TheFileStoreAndTheAimProfilesReadThroughTheCatalogue) {
    // The catalogue names files the old fixed paths (text/<name>.json) would never find.
    Write("sample.json", R"({"id": "catalogue"})");
    Write("profiles.json", kOneProfile);
    Write("catalogue.json", R"({"entries": {
        "samplematchresponse": {"type": "text", "file": "sample.json"},
        "BotAimProfiles": {"type": "text", "file": "profiles.json"}}})");
    ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(content.Path()));
    TextResources::InstallCatalogue();

    EXPECT_TRUE(IO::HasResourcesDB("samplematchresponse"));
    std::string text;
    IO::LoadFromResources(text, "samplematchresponse");
    EXPECT_EQ(text, R"({"id": "catalogue"})");
    ASSERT_EQ(sim::BotAimProfileLibrary::Count(), 1);
    EXPECT_EQ(sim::BotAimProfileLibrary::GetAll()[0].name, "From The Catalogue");
}

TEST_F(TextResourcesTest, AnInstalledReaderServesBothAndUnsafeNamesNeverReachIt) {
    std::vector<std::string> asked;
    TextResources::Install([&](std::string_view name) -> std::optional<std::string> {
        // Records each name that gets through, in order.
        asked.emplace_back(name);
        if (name == "BotAimProfiles") {
            return std::string(kOneProfile);
        }
        return name == "pack" ? std::optional<std::string>("[\"سلام\"]") : std::nullopt;
    });
    std::string text;
    IO::LoadFromResources(text, "pack");
    EXPECT_EQ(text, "[\"سلام\"]");
    EXPECT_FALSE(IO::HasResourcesDB("missing"));
    EXPECT_EQ(sim::BotAimProfileLibrary::Count(), 1);
    IO::LoadFromResources(text, "../pack");
    EXPECT_EQ(text, "");
    // The "../pack" request gave an empty text and is missing here, so it was refused before the
    // reader was called.
    EXPECT_EQ(asked, (std::vector<std::string>{"pack", "missing", "BotAimProfiles"}));
}

TEST_F(TextResourcesTest, WithoutAnOpenCatalogueTheContentFolderAnswers) {
    ShipResource("samplematchresponse", "{}");
    EXPECT_EQ(TextResources::Read("samplematchresponse"), std::optional<std::string>("{}"));
    // A name with no text behind it gives nullopt, which differs from an empty string.
    EXPECT_EQ(TextResources::Read("nothing"), std::nullopt);
}

} // namespace
} // namespace foundation
