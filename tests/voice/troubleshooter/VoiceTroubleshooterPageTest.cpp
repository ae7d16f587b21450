// The troubleshooter page built in code over a real manager with a fake room: its checklist, statuses and repair.

#include "FakeVoice.h"
#include "TroubleshooterPage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "voice/VoiceRepairService.h"
#include "voice/troubleshooter/VoiceTroubleshooterDialog.h"

#include <gtest/gtest.h>

namespace pool::testing {
namespace {

using Voice::VoiceConnectionQuality;

// Runs the loop until the condition holds; false means that it did not in time. The tests wait for
// the run button, which stays disabled during a pass or a repair.
bool Finish(FakeVoice& v, const std::function<bool()>& done) { return v.loop.PumpAdvancing(done, 0.1, 10000); }

// A pending row has dots for a glyph, nothing after the colon and a half-transparent icon.
TEST(VoiceTroubleshooterPage, StartsWithSevenPendingRowsAndTheStartStatus) {
    FakeVoice v;
    PageUnderTest p;
    EXPECT_EQ(p.status->GetText(), "برای شروع، دکمه بررسی را بزنید");
    ASSERT_EQ(p.view->Rows().size(), 7u);
    EXPECT_EQ(p.Row(0), "... دسترسی میکروفون: ");
    EXPECT_EQ(p.Row(6), "... کیفیت اتصال: ");
    EXPECT_EQ(p.ListedRows(), 7);
    EXPECT_EQ(p.view->Rows()[0]->_statusIcon->color.a, 0.5f);
}

TEST(VoiceTroubleshooterPage, APassWithFailuresNamesThemAndOffersTheFix) {
    FakeVoice v;
    v.Connect().quality = VoiceConnectionQuality::Poor;
    // With the connection down the quality can't be judged: the last row is skipped with a dash,
    // although the room's quality was set to poor.
    v.clients.back()->connected = false;
    v.clients.back()->state = Voice::VoiceConnectionState::Failed;
    PageUnderTest p;
    p.run->onClick.Invoke();
    // Read straight after the click with no frame run, so the page must switch to its busy state
    // at once.
    EXPECT_FALSE(p.run->Interactable());
    EXPECT_FALSE(p.FixShown());
    EXPECT_EQ(p.status->GetText(), "در حال بررسی...");
    ASSERT_TRUE(Finish(v, [&] { return p.run->Interactable(); }));
    // Only the failed check is named; the skipped one is left out.
    EXPECT_EQ(p.status->GetText(), "مشکل: اتصال ویس");
    EXPECT_TRUE(p.FixShown());
    EXPECT_EQ(p.Row(2), "✕ اتصال ویس: خطا");
    EXPECT_EQ(p.Row(6), "– کیفیت اتصال: بدون اتصال");
    EXPECT_EQ(p.view->Rows()[2]->_statusIcon->color.r, 0.9f);
    // Enabled again: seven pending rows, whatever the last pass found.
    p.dialog->GetGameObject()->SetActive(false);
    // Starting again must replace the old rows: if they were kept, the container would hold 14.
    p.dialog->GetGameObject()->SetActive(true);
    EXPECT_EQ(p.status->GetText(), "برای شروع، دکمه بررسی را بزنید");
    EXPECT_EQ(p.Row(2), "... اتصال ویس: ");
    EXPECT_EQ(p.ListedRows(), 7);
}

TEST(VoiceTroubleshooterPage, TheStatusFollowsEachCheckAndRowsOutsideTheListAreIgnored) {
    FakeVoice v;
    PageUnderTest p;
    // The position counts from 1, so 5 fills the row with index 4. That makes 0 and 8 the nearest
    // values outside the seven rows.
    p.dialog->HandleCheckCompleted({"پخش ویس", Voice::DiagnosticStatus::Pass, "روشن"}, 5);
    EXPECT_EQ(p.status->GetText(), "بررسی: پخش ویس — روشن");
    EXPECT_EQ(p.Row(4), "✓ پخش ویس: روشن");
    p.dialog->HandleCheckCompleted({"x", Voice::DiagnosticStatus::Fail, "y"}, 0);
    p.dialog->HandleCheckCompleted({"x", Voice::DiagnosticStatus::Fail, "y"}, 8);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p.Row(i).find("x:"), std::string::npos);
    }
}

TEST(VoiceTroubleshooterPage, AFailedRepairSaysWhyAndKeepsTheFix) {
    FakeVoice v;
    PageUnderTest p;
    // No pass has run to offer the fix, so the button is shown by hand.
    p.fix->GetGameObject()->SetActive(true);
    p.fix->onClick.Invoke(); // no room and no started match to recover
    ASSERT_TRUE(Finish(v, [&] { return p.run->Interactable(); }));
    EXPECT_EQ(p.status->GetText(), "تعمیر ناموفق: اتصال مجدد ناموفق بود");
    EXPECT_TRUE(p.FixShown());
}

TEST(VoiceTroubleshooterPage, ASuccessfulRepairChecksAgainAndAllIsWell) {
    FakeVoice v;
    auto& room = v.Connect();
    room.published = true;
    room.mic = true;
    // Dropped before the page exists, so the repair starts from a lost connection.
    room.Drop();
    PageUnderTest p;
    engine::LogCapture log(!getenv("VOICE_LOG"));
    p.fix->onClick.Invoke();
    // The fake room joins at once: the repair is done and the page checks again.
    EXPECT_TRUE(log.Contains("Repair succeeded — re-running diagnostics."));
    EXPECT_EQ(p.status->GetText(), "در حال بررسی...");
    EXPECT_FALSE(p.run->Interactable());
    EXPECT_FALSE(p.FixShown());
    ASSERT_TRUE(Finish(v, [&] { return p.run->Interactable(); }));
    // The dropped client and the one the repair made. The microphone was switched on only in the
    // first, so the second shows that the repair carried it over.
    ASSERT_EQ(v.clients.size(), 2u);
    EXPECT_TRUE(v.clients.back()->mic);
    // The escape is a zero-width non-joiner, which can't be seen in the text but has to match.
    EXPECT_EQ(p.status->GetText(), "همه\u200Cچیز درست است");
    EXPECT_FALSE(p.FixShown());
    EXPECT_EQ(p.Row(2), "✓ اتصال ویس: متصل");
}

} // namespace
} // namespace pool::testing
