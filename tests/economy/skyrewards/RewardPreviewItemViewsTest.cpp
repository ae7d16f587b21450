// The inbox's item previews (avatar, frame, cue, sentence pack) over the shipped packs, on the test clock.
#include "tests/foundation/ui/PageFixture.h"

#include "economy/skyrewards/RewardPreviewItemViews.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

using namespace pagetest;

namespace {

using namespace economy;

class RewardPreviewItemViewsTest : public PageFixture {
protected:
    // Builds a view with the five child parts that the views tested here have in common, so one
    // template serves each kind. Each call makes its own root, which keeps the views of one table
    // independent.
    template <class View>
    View* Make() {
        engine::GameObject* root = engine::CreateUiObject("Preview", nullptr);
        auto* view = root->AddComponent<View>();
        auto image = [&](const char* name) {
            return engine::Ref<engine::Image>(engine::CreateUiObject(name, root)->AddComponent<engine::Image>());
        };
        auto text = [&](const char* name) {
            return engine::Ref<engine::Text>(engine::CreateUiObject(name, root)->AddComponent<engine::Text>());
        };
        view->previewImage = image("Picture");
        view->previewName = text("Name");
        view->rewardDescriptionText = text("Description");
        view->rewardAmountText = text("Amount");
        view->rewardCurrencyImage = image("Currency");
        return view;
    }
    // The amount is fixed at 2 and no reward text is set, so a shown view is expected to print
    // "2". The title may be left empty to test the fallback to the key.
    static RewardPreviewData Item(const std::string& id, const std::string& title = "") {
        RewardPreviewData d;
        d.id = id;
        d.title = title;
        d.rewardAmount = 2;
        return d;
    }
};

TEST_F(RewardPreviewItemViewsTest, EachKindDrawsItsPictureFromItsPackOrShowsAPlaceholder) {
    // The two flags describe three outcomes: the pack's sprite, a coloured placeholder, or, with
    // both false, the picture left as it was.
    struct Case {
        const char* name;
        RewardPreviewItemView* view;
        std::string id;
        bool drawn;       // the pack's sprite, untinted
        bool placeholder; // no sprite, coloured
    } cases[] = {
        {"avatar of the first pack", Make<RewardPreviewAvatarView>(), "INVENTORY_AVATAR_003", true, false},
        {"avatar of a pack not shipped", Make<RewardPreviewAvatarView>(), "INVENTORY_AVATAR_900", false, false},
        {"avatar key without a number", Make<RewardPreviewAvatarView>(), "INVENTORY_AVATAR_X", false, false},
        {"frame", Make<RewardPreviewFrameView>(), "INVENTORY_FRAME_002", true, false},
        {"cue", Make<RewardPreviewCueView>(), "INVENTORY_CUE_004", true, false},
        {"cue missing from the pack", Make<RewardPreviewCueView>(), "INVENTORY_CUE_999", false, true},
        {"sentence pack without a picture", Make<RewardPreviewSentenceView>(), "INVENTORY_SENTENCE_001", false, true},
    };
    // The dim, half transparent colour marks an untouched picture. A drawn sprite or a placeholder
    // must raise alpha to 1, so an alpha still at 0.5 proves that nothing was changed. All views
    // are shown before the clock moves, so their loads overlap and each must still end with its
    // own picture.
    for (auto& c : cases) {
        c.view->previewImage->color = engine::Color{0.2f, 0.2f, 0.2f, 0.5f};
        c.view->Show(Item(c.id));
    }
    Run(0.3);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image& picture = *c.view->previewImage;
        EXPECT_EQ(picture.sprite != nullptr, c.drawn);
        if (c.drawn) {
            // The sprite has to carry the key that was asked for, so a picture taken from a
            // neighbouring view's load would fail.
            EXPECT_EQ(picture.sprite->Name(), c.id);
            EXPECT_FLOAT_EQ(picture.color.a, 1.0f);
            EXPECT_FLOAT_EQ(picture.color.r, 1.0f);
        } else if (c.placeholder) {
            EXPECT_FLOAT_EQ(picture.color.a, 1.0f) << "an opaque colour";
        } else {
            EXPECT_FLOAT_EQ(picture.color.a, 0.5f) << "no pack: the template's picture stays";
        }
        EXPECT_EQ(c.view->previewName->GetText(), c.id) << "no title: the key";
        EXPECT_EQ(c.view->rewardAmountText->GetText(), "2");
    }
}

TEST_F(RewardPreviewItemViewsTest, TextsFallBackFromDescriptionToTitleToKeyAndTheAddressNamesThePack) {
    auto* cue = Make<RewardPreviewCueView>();
    // There is a title but no description yet, so the title is expected in both labels.
    RewardPreviewData d = Item("INVENTORY_CUE_001", "چوب طلایی");
    // A ready reward text wins over the plain amount, so the label shows this and not "2".
    d.rewardText = "<color=yellow>+1</color>";
    cue->Show(d);
    EXPECT_EQ(cue->previewName->GetText(), "چوب طلایی");
    EXPECT_EQ(cue->rewardDescriptionText->GetText(), "چوب طلایی");
    EXPECT_EQ(cue->rewardAmountText->GetText(), "<color=yellow>+1</color>");
    EXPECT_EQ(cue->Address(), "cue_pack");
    d.description = "یک چوب";
    d.rewardText.clear();
    // With neither a text nor an amount the label is blank and does not read "0".
    d.rewardAmount = 0;
    cue->Show(d);
    EXPECT_EQ(cue->rewardDescriptionText->GetText(), "یک چوب");
    EXPECT_EQ(cue->rewardAmountText->GetText(), "");
    auto* sentence = Make<RewardPreviewSentenceView>();
    sentence->Show(Item("INVENTORY_SENTENCE_002"));
    // A sentence pack is addressed by its own key, while cues share the one address cue_pack. A
    // view that has not been shown has an empty address.
    EXPECT_EQ(sentence->Address(), "INVENTORY_SENTENCE_002");
    EXPECT_EQ(Make<RewardPreviewAvatarView>()->Address(), "");
}

// No time passes between Show and Destroy, so the pack is still loading when the view goes. The
// test passes if the late completion does not touch the destroyed view.
TEST_F(RewardPreviewItemViewsTest, APreviewDestroyedBeforeItsPackLoadsIsLeftAlone) {
    auto* avatar = Make<RewardPreviewAvatarView>();
    avatar->Show(Item("INVENTORY_AVATAR_001"));
    engine::Object::Destroy(avatar->GetGameObject());
    Run(0.3); // the load completes onto nothing
    SUCCEED();
}

} // namespace
