/*
 * Tests the saved record of offer showings, dismisses, item views, sessions and matches, and the
 * limits worked out from it. Each test moves a manual clock, calls the static store and reads the
 * answer back, often after a simulated restart that reloads the record from disk. Saves are
 * written in the background, so a test that looks at the file calls Flush first. The store is
 * shared static state, which is why it is reset before and after each test.
 */
#include "economy/offers/OfferFrequencyStore.h"
#include "engine/core/Clock.h"
#include "foundation/storage/LocalDB.h"
#include "tests/foundation/StorageTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

using Tavrin::OfferEngine::OfferFrequencyStore;
using Store = OfferFrequencyStore;

constexpr double Minute = 60, Hour = 3600, Day = 86400;

class OfferFrequencyStoreTest : public foundation::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        clock.SetUtcUnixMs(1798502400000); // 2026-12-29T00:00:00Z
        Store::ResetForTests();
    }
    void TearDown() override {
        Store::ResetForTests();
        StorageTest::TearDown();
    }
    std::filesystem::path RecordFile() const { return data.Path() / "data" / "offer_frequency_store"; }
    // A new process: the record comes back from disk only.
    void Restart() {
        // Several tests come here straight after a change, without Flush, and still expect to read
        // it back. Resetting and loading must therefore not lose a save that is still waiting.
        Store::ResetForTests();
        Store::Load();
    }

    engine::ManualClock clock;
    // Has to be declared after the clock it refers to: members are destroyed in reverse order, so
    // the scope ends while the clock still exists.
    engine::ScopedClock scope{clock};
};

TEST_F(OfferFrequencyStoreTest, TheWholeRecordSurvivesARestart) {
    Store::Load();
    Store::LogSessionStart();
    Store::UpdateLastLoginDate();
    Store::RecordOfferShown("OFFER_FLASH_LEGENDARY", "INVENTORY_CUE_9");
    Store::RecordShownForMilestone("OFFER_LEVELUP_MILESTONE", 10);
    Store::RecordDismiss("OFFER_STARTER_01");
    Store::LogItemView("INVENTORY_CUE_9");
    Store::RecordPaidModalShown();
    // Two hours give HoursSinceLastShown its value of 2, and place the match after the paid page
    // and well past the ten minutes the paid cooldown asks for.
    clock.Advance(2 * Hour);
    Store::RecordMatchCompleted();
    Store::Flush();
    ASSERT_TRUE(std::filesystem::exists(RecordFile()));

    Restart();
    EXPECT_EQ(Store::GetDailySessionsCount(), 1);
    EXPECT_EQ(Store::GetShownCountEver("OFFER_FLASH_LEGENDARY"), 1);
    EXPECT_EQ(Store::HoursSinceLastShown("OFFER_FLASH_LEGENDARY"), 2);
    EXPECT_TRUE(Store::WasShownForItem("OFFER_FLASH_LEGENDARY", "INVENTORY_CUE_9"));
    EXPECT_TRUE(Store::WasShownForMilestone("OFFER_LEVELUP_MILESTONE", 10));
    EXPECT_FALSE(Store::WasShownForMilestone("OFFER_LEVELUP_MILESTONE", 15));
    EXPECT_EQ(Store::GetItemSessionViews("INVENTORY_CUE_9"), 1);
    EXPECT_EQ(Store::Data().Offers.at("OFFER_STARTER_01").DismissCount, 1);
    EXPECT_TRUE(Store::IsGlobalPaidCooldownElapsed());
    // The session counters start again with the engine; the ever count does not.
    Store::ResetSessionCounters();
    // Reloading before the two reads makes them come from the file, so the cleared session count
    // must have been saved as well.
    Restart();
    EXPECT_EQ(Store::GetShownCountSession("OFFER_FLASH_LEGENDARY"), 0);
    EXPECT_EQ(Store::GetShownCountEver("OFFER_FLASH_LEGENDARY"), 1);

    Store::Clear();
    EXPECT_FALSE(std::filesystem::exists(RecordFile()));
    Restart();
    EXPECT_EQ(Store::GetShownCountEver("OFFER_FLASH_LEGENDARY"), 0);
}

// A real second process saves twice back to back and ends without waiting: the exit writes what was still
// waiting, and the record on disk is the later one. Run a few times: the exit races the writer thread.
TEST_F(OfferFrequencyStoreTest, SavesWaitingAtExitReachTheDiskAndTheLaterRecordWins) {
    std::string dir = (data.Path() / "data").string();
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        std::filesystem::remove_all(dir);
        // The spawned program gets its own path and the record folder as arguments. The array must
        // end with a null pointer, and dir must stay alive and unchanged until the spawn because
        // the array points into it.
        std::vector<char*> argv{const_cast<char*>(POOL_OFFER_RECORD_EXIT_PROBE), dir.data(), nullptr};
        pid_t pid = -1;
        // posix_spawn returns the error number itself, so 0 is success.
        ASSERT_EQ(posix_spawn(&pid, POOL_OFFER_RECORD_EXIT_PROBE, nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit code below has a meaning only if the process ended normally, so this is checked
        // first.
        ASSERT_TRUE(WIFEXITED(status)) << "the probe ended by signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0);

        Restart();
        ASSERT_TRUE(Store::Data().Offers.contains("OFFER_STARTER_01"));
        // A count of 1 would mean the earlier of the two saves was the one left on disk.
        EXPECT_EQ(Store::Data().Offers.at("OFFER_STARTER_01").DismissCount, 2);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text; // nothing moved aside as unreadable
    }
}

// Saves handed over just before a sign-out never bring the wiped record back; nor does a save into a folder
// switched before it was written.
TEST_F(OfferFrequencyStoreTest, AWipeOrAFolderSwitchDropsTheSavesStillWaiting) {
    for (int i = 0; i < 20; ++i) {
        Store::RecordDismiss("OFFER_STARTER_01");
    }
    Store::Clear();
    // Gives a save that is still queued its chance to be written, so the missing file shows that
    // Clear dropped it and not that the writer was slow.
    Store::Flush();
    EXPECT_FALSE(std::filesystem::exists(RecordFile()));
    Restart();
    EXPECT_TRUE(Store::Data().Offers.empty());

    // Empties the queue first, so the dismiss below is the one save that can be waiting when the
    // folder changes.
    Store::Flush();
    Store::RecordDismiss("OFFER_STARTER_01");
    engine::Paths::SetPersistentDataPath(data.Path() / "other");
    Store::Flush();
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "other" / "offer_frequency_store"));
}

TEST_F(OfferFrequencyStoreTest, AnUnreadableRecordStartsEmpty) {
    std::filesystem::create_directories(RecordFile().parent_path());
    // The JSON itself is well formed, but a count holds a string. One field of the wrong type
    // discards the record, and the next save must then work as usual.
    std::ofstream(RecordFile()) << R"({"Offers": {"A": {"ShownCountEver": "many"}}})";
    Store::Load();
    EXPECT_TRUE(Store::Data().Offers.empty());
    Store::RecordOfferShown("A", "");
    Restart();
    EXPECT_EQ(Store::GetShownCountEver("A"), 1);
}

TEST_F(OfferFrequencyStoreTest, TheThirdDismissSuppressesForFourteenDays) {
    Store::RecordDismiss("OFFER_STARTER_01");
    Store::RecordDismiss("OFFER_STARTER_01");
    EXPECT_FALSE(Store::IsSuppressed("OFFER_STARTER_01"));
    Store::RecordDismiss("OFFER_STARTER_01");
    EXPECT_TRUE(log.Contains("[OfferFrequencyStore] Offer 'OFFER_STARTER_01' suppressed for 14 days (3 consecutive dismisses)."));
    EXPECT_EQ(Store::Data().Offers.at("OFFER_STARTER_01").BlockedUntil, "2027-01-12T00:00:00.0000000Z");
    Restart();
    // The block ends at the exact instant stored in BlockedUntil: one second before it the offer
    // is still suppressed, at that instant it is not.
    clock.Advance(14 * Day - 1);
    EXPECT_TRUE(Store::IsSuppressed("OFFER_STARTER_01"));
    EXPECT_FALSE(Store::IsSuppressed("OFFER_FIRST_WIN"));
    clock.Advance(1);
    EXPECT_FALSE(Store::IsSuppressed("OFFER_STARTER_01"));
    // The count is never reset: the next dismiss blocks again at once.
    Store::RecordDismiss("OFFER_STARTER_01");
    EXPECT_TRUE(Store::IsSuppressed("OFFER_STARTER_01"));
}

TEST_F(OfferFrequencyStoreTest, PaidCooldownTenMinutesThenOnlyAfterAMatch) {
    struct Case {
        const char* what;
        std::vector<std::pair<char, double>> events; // 'P' paid page, 'M' match end, at seconds from the start
        double now;
        bool elapsed;
    };
    // Two conditions must both hold once a paid page was shown: at least 600 seconds have passed
    // since it, and a match has ended after it. At 599 seconds the answer is still no, even with a
    // match in between.
    const Case cases[] = {
        {"nothing paid shown", {{'M', 0}}, 60, true},
        {"paid 11 min ago, no match", {{'P', 0}}, 11 * Minute, false},
        {"paid 11 min ago, a match after", {{'P', 0}, {'M', 10 * Minute}}, 11 * Minute, true},
        {"paid 5 min ago, a match after", {{'P', 0}, {'M', 4 * Minute}}, 5 * Minute, false},
        {"paid 11 min ago, the match before it", {{'M', 0}, {'P', 1 * Minute}}, 12 * Minute, false},
        {"a match in between, exactly 10 min", {{'P', 0}, {'M', 1}}, 10 * Minute, true},
        {"a match in between, 10 min less a second", {{'P', 0}, {'M', 1}}, 10 * Minute - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock is not set back between cases. Clearing the record is enough, since the answer
        // depends on time differences.
        Store::Clear();
        double t = 0;
        // Events must be listed in ascending time, because the clock moves by the gap from the
        // previous one.
        for (const auto& [kind, at] : c.events) {
            clock.Advance(at - t);
            t = at;
            kind == 'P' ? Store::RecordPaidModalShown() : Store::RecordMatchCompleted();
        }
        clock.Advance(c.now - t);
        EXPECT_EQ(Store::IsGlobalPaidCooldownElapsed(), c.elapsed);
    }
}

TEST_F(OfferFrequencyStoreTest, ListsStayBoundedAndOldShowingsAreDropped) {
    // The first start falls on 29 December and the other 50 on the 30th. The list holds 50, so the
    // oldest entry goes and the front becomes the 30th.
    for (int i = 0; i < 51; ++i) {
        Store::LogSessionStart();
        if (i == 0) {
            clock.Advance(Day);
        }
    }
    EXPECT_EQ(Store::Data().SessionLog.size(), 50u);
    EXPECT_EQ(Store::Data().SessionLog.front(), "2026-12-30");
    EXPECT_EQ(Store::GetDailySessionsCount(), 50);

    // Three closes of one preview on one day: one date, one write.
    Store::LogItemView("INVENTORY_CUE_2");
    Store::Flush();
    const auto written = std::filesystem::last_write_time(RecordFile());
    // Backdating the file by an hour makes a rewrite visible even if it came within the resolution
    // of the file time.
    std::filesystem::last_write_time(RecordFile(), written - std::chrono::hours(1));
    Store::LogItemView("INVENTORY_CUE_2");
    Store::LogItemView("INVENTORY_CUE_2");
    Store::Flush();
    EXPECT_EQ(std::filesystem::last_write_time(RecordFile()), written - std::chrono::hours(1));
    EXPECT_EQ(Store::GetItemSessionViews("INVENTORY_CUE_2"), 1);
    // With the first view this makes 32 different dates, of which 30 are counted.
    for (int d = 0; d < 31; ++d) {
        clock.Advance(Day);
        Store::LogItemView("INVENTORY_CUE_2");
    }
    EXPECT_EQ(Store::GetItemSessionViews("INVENTORY_CUE_2"), 30);

    // The largest int stands for "never shown", so a check for a minimum number of hours passes
    // without a special case.
    EXPECT_EQ(Store::HoursSinceLastShown("OFFER_FIRST_WIN"), 2147483647);
    EXPECT_EQ(Store::HoursSinceShownForItem("OFFER_FIRST_WIN", "X"), 2147483647);
    Store::RecordOfferShown("OFFER_FIRST_WIN", "");
    auto& log7d = Store::Data().Offers.at("OFFER_FIRST_WIN").ShownLog7d;
    // Neither the old time nor the unreadable text may count or break the reading, which leaves
    // the one real showing.
    log7d.insert(log7d.begin(), {"2026-01-01T00:00:00.0000000Z", "not a time"});
    EXPECT_EQ(Store::GetShownCount7d("OFFER_FIRST_WIN"), 1);
    clock.Advance(7 * Day + 1);
    EXPECT_EQ(Store::GetShownCount7d("OFFER_FIRST_WIN"), 0);
    // A showing a little in the future counts 0 hours, not a negative number.
    Store::Data().Offers["OFFER_FIRST_WIN"].LastShownTimestamp =
        engine::DateTime::FromUnixMs(clock.UtcUnixMs() + 30 * 60 * 1000).ToRoundTrip();
    EXPECT_EQ(Store::HoursSinceLastShown("OFFER_FIRST_WIN"), 0);
}

TEST_F(OfferFrequencyStoreTest, CountsReadAtTheLargestIntStayThere) {
    auto& e = Store::Data().Offers["OFFER_STARTER_01"];
    // Adding one to these would overflow a signed int, so the store has to stop at the limit. A
    // dismiss at the limit must still block the offer.
    e.ShownCountSession = e.ShownCountEver = e.DismissCount = 2147483647;
    Store::RecordOfferShown("OFFER_STARTER_01", "");
    Store::RecordDismiss("OFFER_STARTER_01");
    EXPECT_EQ(Store::GetShownCountEver("OFFER_STARTER_01"), 2147483647);
    EXPECT_EQ(Store::GetShownCountSession("OFFER_STARTER_01"), 2147483647);
    EXPECT_TRUE(Store::IsSuppressed("OFFER_STARTER_01"));
}

TEST_F(OfferFrequencyStoreTest, DaysSinceLastLoginCountsCalendarDays) {
    // No login is recorded yet, and that reads as 0 days. Later, two hours across midnight count
    // as one day, and six more days make seven.
    EXPECT_EQ(Store::GetDaysSinceLastLogin(), 0);
    clock.Advance(23 * Hour);
    Store::UpdateLastLoginDate(); // 23:00
    clock.Advance(2 * Hour);      // 01:00 the next day
    EXPECT_EQ(Store::GetDaysSinceLastLogin(), 1);
    clock.Advance(6 * Day);
    EXPECT_EQ(Store::GetDaysSinceLastLogin(), 7);
}

} // namespace
