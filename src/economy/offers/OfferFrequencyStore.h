#pragma once

#include "engine/core/DateTime.h"
#include "foundation/models/OfferFrequencyData.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Tavrin::OfferEngine {

// The offer engine's memory across sessions: showings, dismissals and suppression, sessions, item views and the
// global paid-offer cooldown. One record in memory, written whole to the local database after every change and
// wiped at sign-out. The lock serialises loading, saving and clearing; the counters change on the main thread.
// The disk write (crash-safe, two flushes) runs behind, on the store's own thread: a save hands over a copy, saves
// that come faster than the disk collapse into the latest, and what is still waiting is written at exit.
class OfferFrequencyStore {
public:
    static constexpr int MaxSessionLog = 50;
    static constexpr int MaxItemViewDays = 30;
    static constexpr int ShownLogDays = 7;
    static constexpr int SuppressAfterDismisses = 3;
    static constexpr int SuppressDays = 14;
    static constexpr int PaidCooldownMinutes = 10;
    static constexpr int Never = 2147483647; // hours since an offer that was never shown

    static economy::OfferFrequencyData& Data();
    static void Load();
    static void Save();
    // Waits until every save handed over so far is on disk.
    static void Flush();
    static void Clear();

    static void LogSessionStart();
    static int GetDailySessionsCount();
    static void UpdateLastLoginDate();
    static int GetDaysSinceLastLogin();
    static void ResetSessionCounters();

    static void LogItemView(std::string_view itemKey);
    static int GetItemSessionViews(std::string_view itemKey);

    static void RecordOfferShown(std::string_view offerKey, std::string_view perItemKey);
    static int GetShownCountSession(std::string_view offerKey);
    static int GetShownCountEver(std::string_view offerKey);
    static int GetShownCount7d(std::string_view offerKey);
    static std::optional<engine::DateTime> GetLastShownTime(std::string_view offerKey);
    static int HoursSinceLastShown(std::string_view offerKey);
    static bool WasShownForItem(std::string_view offerKey, std::string_view itemKey);
    static int HoursSinceShownForItem(std::string_view offerKey, std::string_view itemKey);
    static void RecordShownForMilestone(std::string_view offerKey, int milestone);
    static bool WasShownForMilestone(std::string_view offerKey, int milestone);

    static void RecordDismiss(std::string_view offerKey);
    static bool IsSuppressed(std::string_view offerKey);

    static void RecordPaidModalShown();
    static void RecordMatchCompleted();
    static bool IsGlobalPaidCooldownElapsed();

    // Forgets the record in memory once the saves handed over are on disk (tests: a new process).
    static void ResetForTests();

    // A stored time: a text without a zone is UTC; empty or unreadable is absent.
    static std::optional<engine::DateTime> ParseTime(std::string_view text);
    static std::optional<engine::DateTime> ParseOptionalTime(const std::optional<std::string>& text);
    // Whole units from `from` to now, truncated toward zero.
    static int WholeHoursSince(engine::DateTime from);

private:
    static economy::OfferFrequencyEntry& Entry(std::string_view offerKey);
    static void PruneOldShownEntries(economy::OfferFrequencyEntry& entry, int daysToKeep);
    static economy::OfferFrequencyData& LoadedData();

    static inline std::optional<economy::OfferFrequencyData> _data;
    static inline std::recursive_mutex _lock;
};

} // namespace Tavrin::OfferEngine
