// The leaderboard page from its template, fed replies directly, on the test clock.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/engine/render/support/GoldenImage.h"

#include "engine/text/RichText.h"
#include "foundation/assets/AssetLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/leaderboard/LeaderboardDialog.h"
#include "lobby/leaderboard/LeaderboardEntryRow.h"
#include "lobby/leaderboard/LeaderboardEntryRowPoolSO.h"
#include "lobby/leaderboard/LeaderboardPodiumSlot.h"
#include "lobby/leaderboard/LeaderboardView.h"

using namespace pagetest;

namespace {

namespace Api = Tavrin::Network::Api;
using lobby::LeaderboardDialog;
using lobby::LeaderboardView;
using Status = Kavo::Api::ResponseStatus;

const char* const kNames[] = {"آرش", "بهار", "کاوه", "دنا", "سارا", "رضا", "نیما", "مینا", "پویا", "لیلا"};

// Builds an entry whose values follow from its rank, which has to be at least 1 for the name index
// to be valid. Rank 1 gives level 40, 118300 XP, avatar 002, frame 001 and VIP. Ranks 1 to 3 have
// a frame, each fourth rank from 1 on is VIP, and names repeat after ten.
Api::LeaderboardEntry Entry(int rank, std::string id = {}) {
    Api::LeaderboardEntry e;
    e.id = id.empty() ? "u" + std::to_string(rank) : id;
    e.name = kNames[(rank - 1) % 10];
    e.rank = rank;
    e.level = 40 - rank / 2;
    e.xp = 120000 - rank * 1700;
    e.avatar = "INVENTORY_AVATAR_00" + std::to_string(1 + rank % 8);
    e.frame = rank <= 3 ? "INVENTORY_FRAME_00" + std::to_string(rank) : "";
    e.isVip = rank % 4 == 1;
    return e;
}

// Ranks 1 to count go into the list, and the own entry is delivered beside it. With meRank inside
// the list both carry the same id, as in Board(12, 5) with "u5"; Board(6, 70) has an own entry
// that no row matches.
Api::LeaderboardDataModel Board(int count, std::optional<int> meRank) {
    Api::LeaderboardDataModel m;
    m.top.emplace();
    for (int r = 1; r <= count; ++r) {
        m.top->push_back(Entry(r));
    }
    if (meRank) {
        m.me = Entry(*meRank);
    }
    return m;
}

class LeaderboardPageTest : public PageFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp so that the framework starts at the size of the golden images.
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        lobby::RegisterLeaderboardPage();
        ui::UIController::uiFactory();
        engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
        Frame();
    }
    // The assertions need a void function, and a failing one leaves Open alone, not the test that
    // called it. The results are therefore handed over in page and view.
    void Open() {
        page = Load<LeaderboardDialog>("Leaderboard");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(0.5);
        view = page->view.Get();
        ASSERT_TRUE(view);
    }
    // Frames until the list stops growing (at most `limit`); the frames it took.
    int Settle(int limit = 120) {
        int frames = 0;
        size_t last = view->ActiveRows().size();
        // Rows are added over several frames, so the list counts as finished after three frames in
        // a row without growth. A list that is already complete takes 3 frames; any change sets
        // the count back to zero.
        for (int still = 0; frames < limit && still < 3; ++frames) {
            Frame();
            still = view->ActiveRows().size() == last ? still + 1 : 0;
            last = view->ActiveRows().size();
        }
        return frames;
    }
    std::vector<std::string> RowIds() const {
        std::vector<std::string> ids;
        for (const auto& r : view->ActiveRows()) {
            // An empty reference or an unbound row becomes "?", which fails a comparison readably
            // instead of crashing.
            ids.push_back(r && r->BoundEntry ? r->BoundEntry->id : "?");
        }
        return ids;
    }
    bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->ActiveSelf(); }
    float Top(engine::Transform* t) const {
        engine::Vector3 c[4];
        engine::RectTransform::Of(t)->GetWorldCorners(c);
        // Corner 1 is the upper left one, so this is the top edge in world space, where y grows
        // upwards.
        return c[1].y;
    }
    void Expect(const char* name) {
        // The path starts at the source root, so the golden is found whatever the working
        // directory is.
        enginetest::ExpectMatchesGolden(*renderer,
                                        std::string(POOL_SOURCE_DIR "/tests/lobby/leaderboard/golden/") + name, 8, 60);
    }

    LeaderboardDialog* page = nullptr;
    LeaderboardView* view = nullptr;
};

TEST_F(LeaderboardPageTest, PodiumRowsAndTheOwnSectionMatchTheGolden) {
    Open();
    // Rank 5 lies within the twelve, so the own entry is row index 4 and the own section can
    // follow that row.
    auto board = Board(12, 5);
    page->OnLeaderboardReceived(&board);
    Settle();
    Run(0.5);
    EXPECT_FALSE(Shown(view->loadingPanel));
    ASSERT_EQ(view->ActiveRows().size(), 12u); // the podium's entries are rows too
    EXPECT_EQ(view->firstPlaceSlot->boundEntry->id, "u1");
    EXPECT_EQ(view->thirdPlaceSlot->rankText->GetText(), "3");
    // Rank 1 gives 40 - 1 / 2 = 40 in integer division, and 120000 - 1700 = 118300.
    EXPECT_EQ(view->ActiveRows()[0]->levelText->GetText(), "40");
    EXPECT_EQ(view->ActiveRows()[0]->xpText->GetText(), "118300");
    EXPECT_TRUE(view->ActiveRows()[4]->IsMeRow);
    EXPECT_EQ(view->MeRowInList(), view->ActiveRows()[4].Get());
    EXPECT_TRUE(view->StickyActive());
    Expect("leaderboard.png");
}

TEST_F(LeaderboardPageTest, EveryRowOfFiftyIsInPlaceWithinSixtyFrames) {
    Open();
    auto board = Board(50, 3);
    page->OnLeaderboardReceived(&board);
    int frames = 0;
    // The loop gives up after sixty frames, and the size check then reports the missing rows.
    while (view->ActiveRows().size() < 50 && frames < 60) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(view->ActiveRows().size(), 50u);
    EXPECT_LE(frames, 60);
    // The lower bound catches a change that builds the rows in one go and stalls a frame. The
    // first row is bound with the reply, which leaves about 49 frames for fifty rows.
    EXPECT_GE(frames, 40) << "one row per frame";
}

// The own section lies over the player's row while that is in view and is otherwise held at the
// boundary the row has passed.
TEST_F(LeaderboardPageTest, TheOwnSectionCoversItsRowAndWaitsAtTheNearerBoundary) {
    Open();
    auto board = Board(30, 8);
    page->OnLeaderboardReceived(&board);
    Settle();
    engine::Transform* me = view->meSection->GetTransform();
    engine::Transform* own = view->MeRowInList()->GetTransform();
    // The boundaries do not scroll with the list, so they are measured once before the cases.
    const float bottom = Top(view->stickyBottomBoundary.Get());
    const float top = Top(view->stickyTopBoundary.Get());
    struct Case {
        float normalized; // 1 the top of the list, 0 its end
        const char* where;
    };
    for (const Case c : {Case{1.0f, "in view"}, Case{0.0f, "scrolled above the view"}, Case{0.95f, "in view"}}) {
        view->scrollRect->SetNormalizedPosition({0, c.normalized});
        Frame();
        const float row = Top(own);
        // The row's top edge is clamped between the boundaries: below the lower one gives bottom,
        // above the upper one gives top, and anything between is the row's own place.
        const float expected = row < bottom ? bottom : row > top ? top : row;
        EXPECT_NEAR(Top(me), expected, 0.01f) << c.where;
    }
    // The loop derives its expectation from the row's position, so the upper edge is checked once
    // more directly. Row 8 of 30 must be above the view when the list is at its end.
    view->scrollRect->SetNormalizedPosition({0, 0});
    Frame();
    EXPECT_NEAR(Top(me), top, 0.01f) << "held at the top edge while its row is above it";
}

// Three kinds of empty reply have to end alike: a null model, a model whose list is absent, and an
// empty list with an own entry. The own entry alone does not count as content.
TEST_F(LeaderboardPageTest, RepliesWithoutEntriesShowTheEmptyPanel) {
    struct Case {
        const char* name;
        std::optional<Api::LeaderboardDataModel> model;
    };
    Api::LeaderboardDataModel onlyMe;
    onlyMe.me = Entry(7);
    onlyMe.top.emplace();
    const Case cases[] = {{"no body", std::nullopt}, {"neither list", Api::LeaderboardDataModel{}}, {"only me", onlyMe}};
    Open();
    for (const Case& c : cases) {
        // Brings the loading panel back before each reply, so hiding it is tested in each case and
        // not only in the first.
        view->ShowLoading();
        // The hub's success event is what the fetcher hears.
        Api::APIListener::OnLeaderboardReceived.Raise(c.model ? &*c.model : nullptr);
        Settle();
        EXPECT_TRUE(Shown(view->emptyPanel)) << c.name;
        EXPECT_FALSE(Shown(view->loadingPanel)) << c.name;
        EXPECT_TRUE(view->ActiveRows().empty()) << c.name;
    }
}

TEST_F(LeaderboardPageTest, AQuickSecondReplyStopsTheFirstRenderAndNoRowIsDoubled) {
    Open();
    auto first = Board(20, 2);
    // The second board is shorter than the first, so rows left over from the first would show up
    // as surplus.
    auto second = Board(15, 2);
    page->OnLeaderboardReceived(&first);
    // At one row a frame, five frames leave the first board of twenty half built when the second
    // reply arrives.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    page->OnLeaderboardReceived(&second);
    Settle();
    std::vector<std::string> expected;
    for (int r = 1; r <= 15; ++r) {
        expected.push_back("u" + std::to_string(r));
    }
    EXPECT_EQ(RowIds(), expected);
    // The ids cover the active rows; the child count also finds rows that were dropped from that
    // list but still hang in the container.
    EXPECT_EQ(view->listContentContainer->ChildCount(), 15);
}

TEST_F(LeaderboardPageTest, ANameWithMarkupIsShownAsWrittenAndStylesNothing) {
    Open();
    auto board = Board(4, std::nullopt);
    (*board.top)[1].name = "<color=#FF0000>Hacker</color><size=9em>X";
    page->OnLeaderboardReceived(&board);
    Settle();
    const std::string shown = view->ActiveRows()[1]->nameText->GetText();
    const engine::StyledText styled = engine::RichText::Parse(shown, true, 20);
    const std::string zwnj = "\xE2\x80\x8C";
    // A zero-width non-joiner after each "<" stops the parser from seeing a tag, while the reader
    // sees the name unchanged.
    EXPECT_EQ(styled.PlainUtf8(), "<" + zwnj + "color=#FF0000>Hacker<" + zwnj + "/color><" + zwnj + "size=9em>X");
    for (size_t i = 0; i < styled.chars.size(); ++i) {
        const engine::CharStyle& style = styled.styles[styled.styleOf[i]];
        EXPECT_FALSE(style.hasColor);
        // A name whose own tag took effect would show a scale other than 2 here.
        EXPECT_FLOAT_EQ(style.scale, 2.0f); // only the page's own "<size=2em>"
    }
}

TEST_F(LeaderboardPageTest, RanksMissingFromThePodiumHideTheirSlotAndTheFirstOfTwoWins) {
    Open();
    Api::LeaderboardDataModel m;
    // Rank 1 occurs twice and rank 2 is absent. The podium takes "a" for first place and hides the
    // second slot, while "b" keeps its row in the list.
    m.top = {Entry(1, "a"), Entry(1, "b"), Entry(3, "c")};
    page->OnLeaderboardReceived(&m);
    Settle();
    EXPECT_EQ(view->firstPlaceSlot->boundEntry->id, "a");
    EXPECT_FALSE(view->secondPlaceSlot->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(view->thirdPlaceSlot->GetGameObject()->ActiveSelf());
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(view->StickyActive()) << "no own entry";
}

TEST_F(LeaderboardPageTest, AnOwnEntryOutsideTheListStaysFixedAndNoRowIsHighlighted) {
    Open();
    // Rank 70 has no row among the six, so there is nothing for the own section to follow. It is
    // still filled with the player's entry.
    auto board = Board(6, 70);
    page->OnLeaderboardReceived(&board);
    Settle();
    EXPECT_FALSE(view->StickyActive());
    EXPECT_EQ(view->MeRowInList(), nullptr);
    EXPECT_EQ(view->meRow->BoundEntry->id, "u70");
    for (const auto& r : view->ActiveRows()) {
        EXPECT_FALSE(r->IsMeRow);
        EXPECT_FALSE(r->highlightBackground->ActiveSelf());
    }
}

// Pictures load asynchronously, and pooled rows are bound to new entries. A picture requested for
// the old entry must not appear on the row once it shows another.
TEST_F(LeaderboardPageTest, APictureThatArrivesAfterTheRowWasBoundAgainIsDropped) {
    Open();
    AssetLoader::ReleaseAll(); // the packs load anew, so the first row's pictures are still on their way
    auto board = Board(3, std::nullopt);
    page->OnLeaderboardReceived(&board);
    ASSERT_EQ(view->ActiveRows().size(), 1u) << "the first row is bound at once";
    lobby::LeaderboardEntryRow* row = view->ActiveRows()[0].Get();
    auto fresh = Entry(10);
    fresh.avatar = "INVENTORY_AVATAR_999"; // in no pack
    fresh.frame = "";
    // Bound again before a frame has run, so the requests of the first binding are overtaken. The
    // new avatar key finds no picture, which means that any avatar appearing later would be the
    // old one.
    row->Bind(&fresh, false, view);
    Settle();
    EXPECT_EQ(row->BoundEntry->id, "u10");
    EXPECT_FALSE(row->avatarImage->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(row->frameImage->GetGameObject()->ActiveSelf()) << "an empty frame key shows no frame";
    // An empty avatar key falls back to the first avatar.
    fresh.avatar = "";
    row->Bind(&fresh, false, view);
    Run(0.3);
    ASSERT_TRUE(row->avatarImage->GetGameObject()->ActiveSelf());
    // Compared with the picture the view itself loads for the first avatar, so the fallback is
    // checked by picture and not by key.
    EXPECT_EQ(row->avatarImage->sprite, Await(view->LoadAvatarSpriteAsync("INVENTORY_AVATAR_001")));
}

TEST_F(LeaderboardPageTest, RowsGoBackTwoAFrameAndClosingTwiceReturnsThemOnce) {
    Open();
    auto board = Board(9, std::nullopt);
    page->OnLeaderboardReceived(&board);
    Settle();
    auto pool = view->EntryRowPool();
    // The pool may already hold spare rows, so the checks count from here.
    const size_t idleBefore = pool->IdleCount();
    page->OnCloseClicked();
    page->OnCloseClicked();
    // Nine rows return as 2 at once, 2 after the next frame, then 2, 2 and 1 in the last three. If
    // the second close started its own return, the counts would run ahead or pass nine.
    EXPECT_EQ(pool->IdleCount(), idleBefore + 2) << "two in the first frame";
    Frame();
    EXPECT_EQ(pool->IdleCount(), idleBefore + 4);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(pool->IdleCount(), idleBefore + 9);
}

// Statuses with a text of their own ignore the message, as the "x" cases show. DEVICE_NOT_FOUND
// has none, so it shows the message it was given, or a general text when that is empty.
TEST_F(LeaderboardPageTest, ErrorTextsByStatusAndTheFailureLogLine) {
    struct Case {
        Status status;
        const char* message;
        const char* text;
    };
    const Case cases[] = {
        {Status::NOT_AUTHENTICATED, "x", "نشست شما منقضی شده است."},
        {Status::TOO_MANY_REQUESTS, "x", "درخواست\xE2\x80\x8Cهای زیادی ارسال شده است. لطفاً صبر کنید."},
        {Status::SERVER_ERROR, "x", "سرور در دسترس نیست. لطفاً بعداً تلاش کنید."},
        {Status::HTTP_ERROR, "", "سرور در دسترس نیست. لطفاً بعداً تلاش کنید."},
        {Status::INTERNET_ERROR, "x", "خطای شبکه: اتصال اینترنت را بررسی کنید."},
        {Status::DEVICE_NOT_FOUND, "پیدا نشد", "پیدا نشد"},
        {Status::DEVICE_NOT_FOUND, "", "خطا در دریافت اطلاعات رتبه\xE2\x80\x8C" "بندی."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeaderboardDialog::ResolveErrorMessage(c.status, c.message), c.text) << static_cast<int>(c.status);
    }
    // The tanwin of "please" and "later" is part of the texts.
    EXPECT_NE(std::string(cases[2].text).find("\xD9\x8B"), std::string::npos);
    Open();
    // The message "slow down" belongs in the log line; the player sees the fixed text for the
    // status.
    page->OnLeaderboardFailed(Status::TOO_MANY_REQUESTS, "slow down");
    EXPECT_TRUE(Shown(view->errorPanel));
    EXPECT_EQ(view->errorText->GetText(), cases[1].text);
    EXPECT_TRUE(log->Contains("[LeaderboardDialog] Leaderboard request failed. Status: TOO_MANY_REQUESTS, Message: slow down"));
    Run(0.3);
    Expect("leaderboard_error.png");
}

} // namespace
