/*
 * Checks the avatar badge in its two roles: showing the local player from stored data, and showing
 * another player from values passed in. The fixture signs an account in, writes equipment, level
 * and name to the local database under a temporary directory, and records the pages whose loading
 * starts. Tests then change the stored data, raise the events that follow a profile reply, a
 * purchase or a VIP change, and compare sprite names, texts and active flags. A change to the
 * store alone is not expected to show; an event has to follow it.
 */
#include "../ui/PageFixture.h"

#include "engine/core/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/widgets/UserAvatarButton.h"
#include "foundation/widgets/WidgetComponents.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"

#include <filesystem>

using namespace pagetest;
using foundation::LocalDB;
using foundation::UserAvatarButton;
using Tavrin::Network::Auth::Authenticator;
namespace Api = Tavrin::Network::Api;
namespace fs = std::filesystem;

namespace {

class UserAvatarButtonTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        foundation::RegisterWidgetComponents();
        // The process id keeps test processes running at the same time out of each other's
        // directory, and the removal below clears what an earlier run with the same id may have
        // left.
        data = fs::temp_directory_path() / ("pool_avatar_" + std::to_string(::getpid()));
        fs::remove_all(data);
        // The path is set before Store runs, so that the data written there belongs to this test.
        engine::Paths::SetPersistentDataPath(data);
        SignIn();
        Store("INVENTORY_AVATAR_005", "INVENTORY_FRAME_003", 12, "سارا");
        ui::UIController::uiFactory();
        canvas = engine::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        // Page names are collected as loading starts, which lets a click be checked by the page it
        // asks for.
        loads = engine::ScopedSubscription(ui::UIController::onPageLoadStart,
                                           ui::UIController::onPageLoadStart.Subscribe(
                                               [this](const std::string& n) { loaded.push_back(n); }));
    }
    // The data path is reset before its directory is deleted, and the base teardown comes last,
    // the reverse of the setup.
    void TearDown() override {
        Authenticator::Reset(); // drops the sign-in proxy and its subscriptions before the process ends
        engine::Paths::Reset();
        fs::remove_all(data);
        PageFixture::TearDown();
    }
    // The signed-in account (a profile reply replaces it, as the sign-in proxy follows them).
    static void SignIn() {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->IsVIP = true;
        // This name shows up when the stored profile has an empty one.
        user->DisplayName = "Guest4821";
        Authenticator::SetUser(user);
    }
    // Writes the three records the badge draws on. An avatar that is not equipped is listed first,
    // so a badge that took the first avatar it met, without looking at isEquipped, would show the
    // wrong picture.
    static void Store(const std::string& avatar, const std::string& frame, int level, const std::string& name) {
        Api::UserEquippable a;
        a.key = avatar;
        a.isEquipped = true;
        Api::UserEquippable unused;
        unused.key = "INVENTORY_AVATAR_009";
        Api::UserEquippable f;
        f.key = frame;
        f.isEquipped = true;
        LocalDB::Queries::User::UpdateEquippables(std::vector<Api::UserEquippable>{unused, a, f}, true);
        Api::UserStats stats;
        stats.level = level;
        LocalDB::Queries::User::UpdateStats(stats);
        Api::UserProfile profile;
        profile.name = name;
        LocalDB::Queries::User::UpdateProfile(profile);
    }
    // A button with every part, inactive until `wake`.
    UserAvatarButton* Make(bool wake = true) {
        engine::GameObject* root = engine::CreateUiObject("Badge", canvas);
        // Inactive while the parts are attached, so the badge wakes with all its references in
        // place.
        root->SetActive(false);
        auto* b = root->AddComponent<UserAvatarButton>();
        b->mAvatar = engine::CreateUiObject("Avatar", root)->AddComponent<engine::Image>();
        b->mFrame = engine::CreateUiObject("Frame", root)->AddComponent<engine::Image>();
        b->mVipBadge = engine::CreateUiObject("Vip", root);
        b->mLevelContainer = engine::CreateUiObject("Level", root);
        b->mLevelText = engine::CreateUiObject("Text", b->mLevelContainer.Get())->AddComponent<engine::Text>();
        b->mNameText = engine::CreateUiObject("Name", root)->AddComponent<engine::Text>();
        if (wake) {
            root->SetActive(true);
            // Gives the pictures time to load before a test looks at them.
            Run(0.2);
        }
        return b;
    }
    // A placeholder name for an empty image lets a missing picture be compared like any other
    // result.
    static std::string SpriteName(const engine::Ref<engine::Image>& image) {
        return image->sprite ? image->sprite->Name() : "(none)";
    }
    // Reads the text object's own flag, so a hidden parent does not count.
    static bool Shown(const engine::Ref<engine::Text>& t) { return t->GetGameObject()->ActiveSelf(); }

    fs::path data;
    engine::GameObject* canvas = nullptr;
    std::vector<std::string> loaded;
    engine::ScopedSubscription loads;
};

} // namespace

TEST_F(UserAvatarButtonTest, ABadgeNeverInitialisedShowsTheLocalPlayerAndFollowsProfileReplies) {
    // Initialize is not called here: a badge that has just woken takes the local player by itself.
    UserAvatarButton* b = Make();
    EXPECT_EQ(SpriteName(b->mAvatar), "INVENTORY_AVATAR_005");
    EXPECT_EQ(SpriteName(b->mFrame), "INVENTORY_FRAME_003");
    EXPECT_EQ(b->mLevelText->GetText(), "12");
    EXPECT_EQ(b->mNameText->GetText(), "سارا");
    EXPECT_TRUE(b->mVipBadge->ActiveSelf());
    EXPECT_EQ(b->mFrame->GetRectTransform()->Size(), (engine::Vector2{320, 320})) << "the frame's native size";

    Store("INVENTORY_AVATAR_017", "INVENTORY_FRAME_001", 13, "");
    // The reply carries no profile, so the new level can only have come from what Store wrote.
    Api::APIListener::OnUserProfileRecived.Raise(nullptr);
    Run(0.2);
    EXPECT_EQ(SpriteName(b->mAvatar), "(none)") << "pack 2 does not ship: no picture";
    EXPECT_EQ(b->mLevelText->GetText(), "13");
    SignIn(); // the reply replaced the account; an item bought refreshes the badge too
    Qarn::Economy::Economy::onPlayersInventoryItemUpdated.Raise(Qarn::Economy::PlayerInventoryItem{});
    Run(0.2);
    EXPECT_EQ(b->mNameText->GetText(), "Guest4821") << "no stored name: the account's";
    // Checked without running a frame: the badge changes while the event is being raised.
    Authenticator::OnVIPStatusChanged.Raise(false);
    EXPECT_FALSE(b->mVipBadge->ActiveSelf());

    b->OnButtonClicked();
    Run(0.1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Profile"});
}

TEST_F(UserAvatarButtonTest, AnotherPlayerShowsWhatTheScreenGivesAndIgnoresTheLocalEvents) {
    UserAvatarButton* b = Make();
    // The second argument marks a player who is not the local one. The stored player has level 12,
    // a name and VIP status, so all three differ from what is passed here.
    b->Initialize("u-77", false, "INVENTORY_AVATAR_002", "INVENTORY_FRAME_004", 0, "", false);
    Run(0.2);
    EXPECT_EQ(SpriteName(b->mAvatar), "INVENTORY_AVATAR_002");
    EXPECT_EQ(SpriteName(b->mFrame), "INVENTORY_FRAME_004");
    EXPECT_TRUE(b->mLevelContainer->ActiveSelf());
    EXPECT_EQ(b->mLevelText->GetText(), "0") << "level 0 shows";
    EXPECT_FALSE(Shown(b->mNameText)) << "an empty name hides";
    EXPECT_FALSE(b->mVipBadge->ActiveSelf());

    // The local player's events arrive and change nothing that shows.
    Api::APIListener::OnUserProfileRecived.Raise(nullptr);
    Qarn::Economy::Economy::onPlayersInventoryItemUpdated.Raise(Qarn::Economy::PlayerInventoryItem{});
    // Raised with true because the badge is hidden; a button still listening would reveal it.
    Authenticator::OnVIPStatusChanged.Raise(true);
    Run(0.2);
    EXPECT_EQ(SpriteName(b->mAvatar), "INVENTORY_AVATAR_002");
    EXPECT_EQ(b->mLevelText->GetText(), "0");
    EXPECT_FALSE(b->mVipBadge->ActiveSelf());

    struct Case {
        int level;
        bool shown;
    };
    // Below zero means no level to show, while 0 is a real level. The container and its text are
    // switched together. Ending on 7 leaves the level visible, so that HideOpponentInfo further
    // down has something to hide.
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{7, true}}) {
        b->SetLevel(c.level);
        EXPECT_EQ(b->mLevelContainer->ActiveSelf(), c.shown) << c.level;
        EXPECT_EQ(Shown(b->mLevelText), c.shown) << c.level;
    }
    // The two setters treat an unknown key differently: a frame keeps the picture it had, an
    // avatar is left with none.
    b->SetFrame("INVENTORY_FRAME_999"); // no such sprite: the frame stays
    EXPECT_EQ(SpriteName(b->mFrame), "INVENTORY_FRAME_004");
    b->SetAvatar("INVENTORY_SOMETHING"); // not an avatar key: no atlas, no picture
    EXPECT_EQ(SpriteName(b->mAvatar), "(none)");
    b->HideOpponentInfo();
    EXPECT_FALSE(b->mLevelContainer->ActiveSelf());

    Run(0.6); // the shared click cooldown
    b->OnButtonClicked();
    Run(0.1);
    // The same click that opens "Profile" for the local player opens "PublicProfile" here.
    EXPECT_EQ(loaded, std::vector<std::string>{"PublicProfile"});

    // The empty keys and the level 0 passed here do not stick for the local player: after the next
    // reply the badge shows the stored avatar and level 21.
    b->Initialize("", true, "", "", 0, "", false); // the local player again: it follows the replies once more
    Run(0.2);
    Store("INVENTORY_AVATAR_006", "INVENTORY_FRAME_002", 21, "سارا");
    Api::APIListener::OnUserProfileRecived.Raise(nullptr);
    Run(0.2);
    EXPECT_EQ(b->mLevelText->GetText(), "21");
    EXPECT_EQ(SpriteName(b->mAvatar), "INVENTORY_AVATAR_006");
}
