// The inbox's previews of emote and shot-effect packs, and every preview template of the catalogue, over the
// shipped content on the test clock.
#include "tests/foundation/ui/PageFixture.h"

#include "economy/skyrewards/RewardPreviewItemViews.h"
#include "economy/skyrewards/RewardPreviewPackViews.h"
#include "economy/skyrewards/RewardPreviewViews.h"
#include "economy/skyrewards/SkyRewardsDialog.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

#include <typeinfo>

using namespace pagetest;

namespace {

using namespace economy;

class RewardPreviewPackViewsTest : public PageFixture {
protected:
    // The view components must be registered before Make instantiates a template, so that the
    // template's views can be created.
    void SetUp() override {
        PageFixture::SetUp();
        RegisterSkyRewardsComponents();
    }
    // A preview template from the catalogue under a fresh parent, and its view.
    template <class View>
    View* Make(const std::string& key) {
        engine::GameObject* parent = engine::CreateUiObject("Preview", nullptr);
        engine::GameObject* made = engine::ContentCatalogue::Shared().Instantiate(key, parent);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is noted
        // here and a null view is returned. Callers assert on the result before using it.
        EXPECT_TRUE(made) << key;
        return made ? made->GetComponent<View>() : nullptr;
    }
    // The reward text is left empty, so the lines are built from the title, key and amount unless
    // a test sets it.
    static RewardPreviewData Pack(const std::string& id, const std::string& title, int amount) {
        RewardPreviewData d;
        d.id = id;
        d.title = title;
        d.rewardAmount = amount;
        return d;
    }
};

TEST_F(RewardPreviewPackViewsTest, EveryPreviewTemplateCarriesTheViewOfItsKind) {
    // The type is held by reference because type_info cannot be copied.
    struct Case {
        const char* key;
        const std::type_info& view;
    } cases[] = {
        {"Coin_RewardPreviewItem", typeid(RewardPreviewCoinView)},
        {"Cash_RewardPreviewItem", typeid(RewardPreviewCashView)},
        {"LevelUp_RewardPreviewItem", typeid(RewardPreviewLevelView)},
        {"Badge_RewardPreviewItem", typeid(RewardPreviewBadgeView)},
        {"INVENTORY_AVATAR_RewardPreviewItem", typeid(RewardPreviewAvatarView)},
        {"INVENTORY_FRAME_RewardPreviewItem", typeid(RewardPreviewFrameView)},
        {"INVENTORY_CUE_RewardPreviewItem", typeid(RewardPreviewCueView)},
        {"INVENTORY_SENTENCE_RewardPreviewItem", typeid(RewardPreviewSentenceView)},
        {"INVENTORY_CUE_EFFECT_RewardPreviewItem", typeid(RewardPreviewCueEffectView)},
        {"INVENTORY_EMOTE_RewardPreviewItem", typeid(RewardPreviewEmoteView)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine::GameObject* made = engine::ContentCatalogue::Shared().Instantiate(c.key, nullptr);
        ASSERT_TRUE(made);
        IRewardPreviewView* view = nullptr;
        // Searches every component for the preview interface and keeps the first one found, so the
        // test does not need to know the concrete class beforehand.
        for (auto* component : made->GetComponents<engine::Component>()) {
            view = view ? view : dynamic_cast<IRewardPreviewView*>(component);
        }
        ASSERT_TRUE(view);
        // Compares the object's real type, not the interface type, so a template carrying another
        // kind of view fails even though it implements the same interface.
        EXPECT_EQ(typeid(*view), c.view);
        engine::Object::Destroy(made);
    }
    Frame();
}

TEST_F(RewardPreviewPackViewsTest, TheTextsOfThePacks) {
    // The second case has neither title nor amount. The key stands in for the title, the name line
    // still counts 0 charges, the amount line is empty, and the emote line drops the number but
    // keeps the space before its first word.
    struct Case {
        RewardPreviewData data;
        const char* name;
        const char* amount;
        const char* emotes;
    } cases[] = {
        {Pack("INVENTORY_CUE_EFFECT_001", "شعله آتش", 20), "شعله آتش (20 شارژ افکت)", "+20 شارژ افکت",
         "20 تا ایموجی از پک <color=yellow>شعله آتش</color>"},
        {Pack("INVENTORY_EMOTE_002", "", 0), "INVENTORY_EMOTE_002 (0 شارژ افکت)", "",
         " تا ایموجی از پک <color=yellow>INVENTORY_EMOTE_002</color>"},
    };
    cases[1].data.rewardText = "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CueEffectNameLine(c.data), c.name);
        EXPECT_EQ(CueEffectAmountLine(c.data), c.amount);
        EXPECT_EQ(EmotePackLine(c.data), c.emotes);
    }
    RewardPreviewData noAmount = Pack("INVENTORY_CUE_EFFECT_001", "", 0);
    // The reward's own text is used only when there is no amount: 20 gives "+20" with the charge
    // wording, while 0 with this text gives "x 3".
    noAmount.rewardText = "x 3";
    EXPECT_EQ(CueEffectAmountLine(noAmount), "x 3") << "without an amount the reward's own text";
}

// The pack of the first shipped emotes holds four emotes: four players, all playing, and a later pack replaces
// them; the description counts the reward's emotes.
TEST_F(RewardPreviewPackViewsTest, AnEmotePackPlaysEachOfItsEmotesOnce) {
    auto* view = Make<RewardPreviewEmoteView>("INVENTORY_EMOTE_RewardPreviewItem");
    ASSERT_TRUE(view);
    // The 3 is the amount of the reward and appears in the description. The number of players
    // comes from the pack, which is why 4 are expected.
    view->Show(Pack("INVENTORY_EMOTE_001", "شادی", 3));
    Run(0.5);
    EXPECT_EQ(view->Players(), 4u);
    EXPECT_EQ(view->rewardDescriptionText->GetText(), "3 تا ایموجی از پک <color=yellow>شادی</color>");
    EXPECT_EQ(view->Address(), "INVENTORY_EMOTE_001");
    view->Show(Pack("INVENTORY_EMOTE_002", "", 1));
    Run(0.5);
    // The second pack also fills four players. If the first pack's had stayed, there would be 8,
    // and the container's child count confirms that none was left under it.
    EXPECT_EQ(view->Players(), 4u) << "the first pack's players went back";
    EXPECT_EQ(view->container->GetTransform()->ChildCount(), 4u);
    // An empty key neither clears the shown pack nor starts a new one.
    view->Show(Pack("", "", 1));
    Run(0.2);
    EXPECT_EQ(view->Players(), 4u) << "an entry without a pack changes nothing";
}

// What an emote preview cannot load is a warning under the inbox view's own name, and no player is made.
TEST_F(RewardPreviewPackViewsTest, AMissingPoolOrPackIsAWarningOfTheEmotePreview) {
    // Each case breaks one half only: a good pool with an unknown pack, then an unknown pool with
    // a good pack. The warning therefore has to name the half that failed.
    struct Case {
        const char* pool;
        const char* pack;
        const char* warning;
    } cases[] = {
        {"EmoteImagePlayerItemPoolSO", "INVENTORY_EMOTE_404",
         "[RewardPreviewEmoteView] Failed to load emote atlas: INVENTORY_EMOTE_404"},
        {"NoSuchPool", "INVENTORY_EMOTE_001", "[RewardPreviewEmoteView] Failed to load EmoteImagePlayer pool: NoSuchPool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        auto* view = Make<RewardPreviewEmoteView>("INVENTORY_EMOTE_RewardPreviewItem");
        ASSERT_TRUE(view);
        // Set before Show, so that the load it starts uses this pool.
        view->emotePlayerPoolAddress = c.pool;
        // Cleared on each pass so that a warning from the previous case cannot satisfy this one.
        log->Clear();
        view->Show(Pack(c.pack, "", 1));
        Run(0.3);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(view->Players(), 0u);
    }
}

// A pack with a definition shows its cue and plays its effect; a key without one names its own sprite (missing
// from the cue atlas: a coloured placeholder) and plays nothing.
TEST_F(RewardPreviewPackViewsTest, AShotEffectPackShowsItsCueAndPlaysItsEffect) {
    auto* view = Make<RewardPreviewCueEffectView>("INVENTORY_CUE_EFFECT_RewardPreviewItem");
    ASSERT_TRUE(view);
    // The effect's definition names the cue to display, so effect 001 is shown with cue 009. The
    // two numbers need not match.
    EXPECT_EQ(RewardPreviewCueEffectView::CueKeyOf("INVENTORY_CUE_EFFECT_001"), "INVENTORY_CUE_009");
    view->Show(Pack("INVENTORY_CUE_EFFECT_001", "شعله آتش", 20));
    Run(1.0);
    ASSERT_TRUE(view->previewImage->sprite);
    EXPECT_EQ(view->previewImage->sprite->Name(), "INVENTORY_CUE_009");
    EXPECT_TRUE(view->ActiveVfx());
    // The effect is drawn into a target of its own, and the preview image must show that target's
    // texture for it to be visible.
    EXPECT_EQ(view->particlePreviewImage->texture, view->ParticlePreviewTarget()->GetTexture());
    EXPECT_EQ(view->Address(), "cue_pack");

    // Showing a second pack on the same view also tests the clearing. This key has no definition,
    // so both the running effect and the earlier cue sprite must go.
    view->Show(Pack("INVENTORY_CUE_EFFECT_999", "", 5));
    Run(1.0);
    EXPECT_FALSE(view->ActiveVfx()) << "the earlier effect went and none came";
    EXPECT_FALSE(view->previewImage->sprite);
    EXPECT_FLOAT_EQ(view->previewImage->color.a, 1.0f) << "an opaque placeholder";
    EXPECT_EQ(view->previewName->GetText(), "INVENTORY_CUE_EFFECT_999 (5 شارژ افکت)");
}

// A selection changed while the effect builds: the late effect is dropped, nothing stays behind in the scene.
TEST_F(RewardPreviewPackViewsTest, AnEffectArrivingAfterItsViewWentIsDropped) {
    auto* view = Make<RewardPreviewCueEffectView>("INVENTORY_CUE_EFFECT_RewardPreviewItem");
    ASSERT_TRUE(view);
    // Counted after the template was made, so the number includes it. Destroying the parent
    // removes that one instance; if the late effect had stayed in the scene, the count would be
    // back at the starting number.
    const size_t before = engine::ContentCatalogue::Shared().LiveInstances();
    view->Show(Pack("INVENTORY_CUE_EFFECT_002", "", 20));
    // Destroyed in the same step as Show, while the effect is still being built. The parent is
    // removed, and the template goes with it.
    engine::Object::Destroy(view->GetGameObject()->GetTransform()->Parent()->GetGameObject());
    Run(1.0);
    EXPECT_EQ(engine::ContentCatalogue::Shared().LiveInstances(), before - 1) << "only the template itself went";
}

} // namespace
