/*
 * Tests data assets: JSON files whose "class" names a registered C++ type, which the catalogue
 * creates and fills field by field. Two small classes are registered once for the suite; each test
 * then gets fresh files, opened in the shared catalogue, and loads them by key. Counters in the
 * enable and disable hooks show when an instance comes into use and when the last release ends it.
 */
#include "ContentFolder.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Counters {
    int enabled = 0, disabled = 0;
};
// Global because the hooks run on objects the catalogue creates, which know nothing of the
// fixture. SetUp sets it back to zero for each test.
Counters counters;

class Tuning : public DataAsset {
public:
    float speed = 1;
    std::vector<std::string> names;

protected:
    void OnEnable() override { ++counters.enabled; }
    void OnDisable() override { ++counters.disabled; }
};

class Holder : public DataAsset {
public:
    std::shared_ptr<Tuning> tuning;
};

class DataAssetTest : public ::testing::Test {
protected:
    // The registry is shared by the process, so registering once before the first test is enough.
    // "speed" is bound straight to its member, while "names" goes through a setter.
    static void SetUpTestSuite() {
        DataAssetRegistry::Shared()
            .Register<Tuning>("Tuning")
            .Field("speed", &Tuning::speed)
            .Setter<std::vector<std::string>>("names", [](Tuning& t, std::vector<std::string> v) { t.names = v; });
        DataAssetRegistry::Shared().Register<Holder>("Holder").Field("tuning", &Holder::tuning);
    }
    void SetUp() override {
        counters = {};
        folder_ = std::make_unique<enginetest::ContentFolder>("pool_data_asset_");
        folder_->Write("data/fast.json", R"({"class": "Tuning", "speed": 2.5, "names": ["a", "b"]})");
        // An asset refers to another by its key. "fast" is a Tuning as the field needs; "wrongref"
        // names an asset that exists but is a Holder.
        folder_->Write("data/holder.json", R"({"class": "Holder", "tuning": "fast"})");
        folder_->Write("data/wrongref.json", R"({"class": "Holder", "tuning": "holder"})");
        // These three are valid JSON with one mistake each: a class that is not registered, a
        // field "sped" that Tuning lacks, and text where a number belongs.
        folder_->Write("data/unknown.json", R"({"class": "Nothing"})");
        folder_->Write("data/badfield.json", R"({"class": "Tuning", "sped": 2})");
        folder_->Write("data/badvalue.json", R"({"class": "Tuning", "speed": "fast"})");
        folder_->Write("catalogue.json", R"({"entries": {
            "fast": {"type": "asset", "file": "data/fast.json"},
            "holder": {"type": "asset", "file": "data/holder.json"},
            "wrongref": {"type": "asset", "file": "data/wrongref.json"},
            "unknown": {"type": "asset", "file": "data/unknown.json"},
            "badfield": {"type": "asset", "file": "data/badfield.json"},
            "badvalue": {"type": "asset", "file": "data/badvalue.json"}
        }})");
        log_ = std::make_unique<LogCapture>();
        ASSERT_TRUE(cat().Open(folder_->Root()));
    }
    void TearDown() override {
        cat().Close();
        log_.reset();
        folder_.reset();
    }
    static ContentCatalogue& cat() { return ContentCatalogue::Shared(); }
    std::unique_ptr<enginetest::ContentFolder> folder_;
    std::unique_ptr<LogCapture> log_;
};

} // namespace

TEST_F(DataAssetTest, LoadsItsClassWithItsFieldsAndIsEnabledOnce) {
    auto h = cat().Load("fast", AssetType::Object);
    auto fast = h->Result<Tuning>();
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->Name(), "fast");
    EXPECT_FLOAT_EQ(fast->speed, 2.5f);
    EXPECT_EQ(fast->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(fast->IsEnabled());
    EXPECT_EQ(counters.enabled, 1);
    // Another class reads as none; one instance per address.
    EXPECT_FALSE(h->Result<Holder>());
    auto again = cat().Load("fast", AssetType::Object);
    EXPECT_EQ(again->Result<Tuning>(), fast);
    EXPECT_EQ(counters.enabled, 1);
    again->Release();
    h->Release();
    // The last release disables it and gives back what its fields held.
    EXPECT_EQ(counters.disabled, 1);
    // fast still owns the object, so it can be asked after the release: being enabled follows the
    // handle, not the object's lifetime.
    EXPECT_FALSE(fast->IsEnabled());
    EXPECT_EQ(cat().CachedHandles(), 0u);
}

TEST_F(DataAssetTest, ADataAssetNamedByAnotherStaysLoadedWhileItsHolderIs) {
    auto h = cat().Load("holder", AssetType::Object);
    auto holder = h->Result<Holder>();
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->tuning);
    EXPECT_FLOAT_EQ(holder->tuning->speed, 2.5f);
    // One handle is the holder's and the other is for "fast", which the test never loaded itself.
    // Releasing the holder gives back both, and the single disable counted is that of the Tuning.
    EXPECT_EQ(cat().CachedHandles(), 2u);
    h->Release();
    EXPECT_EQ(cat().CachedHandles(), 0u);
    EXPECT_EQ(counters.disabled, 1);
}

TEST_F(DataAssetTest, BadFilesLoadNothingAndSayWhy) {
    struct Case {
        const char* key;
        const char* reason;
    };
    for (const Case c : {Case{"unknown", "unknown data asset class 'Nothing'"}, Case{"badfield", "Tuning.sped: no such field"},
                         Case{"badvalue", "Tuning.speed: not a number"},
                         Case{"wrongref", "Holder.tuning: the data asset 'holder' is of another class"}}) {
        auto h = cat().Load(c.key, AssetType::Object);
        EXPECT_FALSE(h->Succeeded()) << c.key;
        EXPECT_NE(h->Error().find(c.reason), std::string::npos) << c.key << ": " << h->Error();
    }
}

TEST_F(DataAssetTest, ReleasingAPendingLoadCompletesItsWaitersAsAFailure) {
    auto h = cat().LoadAsync("fast", AssetType::Object);
    // Both start at the opposite of the expected value, so the checks pass only if the callback
    // ran.
    bool heard = false, succeeded = true;
    h->OnCompleted([&](ContentHandle& done) {
        heard = true;
        succeeded = done.Succeeded();
    });
    h->Release();
    EXPECT_TRUE(heard);
    EXPECT_FALSE(succeeded);
    // This Update would have carried out the load; the count stays 0 because the release withdrew
    // it.
    cat().Update();
    EXPECT_EQ(counters.enabled, 0);
}
