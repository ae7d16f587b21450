/*
 * Records how often and when offers were shown or dismissed, along with sessions, logins, item
 * views and matches, and answers the cooldown questions built on that. The record is loaded on
 * first access and lives in memory; the recording methods change it there and call Save, which
 * hands a copy to a background writer. Times are kept as text and parsed when asked for, so
 * unreadable text counts as no time. A reference from Entry leads into the record and must not be
 * kept across Load, Clear or ResetForTests.
 */
#include "economy/offers/OfferFrequencyStore.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "foundation/storage/LocalDBOffers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <thread>

namespace Tavrin::OfferEngine {

using economy::OfferFrequencyData;
using economy::OfferFrequencyEntry;
using engine::DateTime;
using Offers = foundation::LocalDB::Queries::Offers;

namespace {

// A second has 10,000,000 ticks, so an hour is 36,000,000,000, which needs 64-bit arithmetic.
constexpr std::int64_t TicksPerHour = 3600LL * 10000000LL;
constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

DateTime Now() { return DateTime::UtcNow(); }
std::string Today() { return Now().ToDateString(); }

// Counts read from disk may already stand at the largest int.
void Increment(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) {
        ++count;
    }
}

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Runs on the writer thread, where an escaping exception would end the program, so a failed save
// is logged and dropped. The record in memory is untouched, and the next Save hands over all of it
// again.
void WriteRecord(const OfferFrequencyData& data) {
    try {
        Offers::UpdateOfferFrequency(data);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[OfferFrequencyStore] Save failed: ") + e.what());
    }
}

// One thread that writes the latest record handed to it. A record is written only into the data folder it was
// saved for, so a folder switched meanwhile never receives another player's record.
class RecordWriter {
public:
    void Post(OfferFrequencyData data) {
        // Taken when the save is asked for, so Run can compare it with the folder in force when it
        // writes.
        std::filesystem::path folder = engine::Paths::PersistentDataPath();
        std::unique_lock lock(_mutex);
        // After Stop no thread is left to take the record, so the caller writes it itself, with
        // the mutex released first.
        if (_stopped) {
            lock.unlock();
            WriteRecord(data);
            return;
        }
        // There is one slot, so a newer record replaces one still waiting. Nothing is lost by
        // that, since each save carries the whole record.
        _pending = Pending{std::move(data), std::move(folder)};
        // The thread starts with the first save and stays joinable until Stop, so the exit handler
        // is registered once.
        if (!_thread.joinable()) {
            _thread = std::thread([this] { Run(); });
            std::atexit([] { Instance().Stop(); });
        }
        _wake.notify_one();
    }

    void Flush() {
        std::unique_lock lock(_mutex);
        // Both conditions are needed: while Run is writing, the slot is already empty.
        _idle.wait(lock, [this] { return !_pending && !_writing; });
    }

    // Drops what waits and lets a write under way end, so nothing lands after the caller deletes the record.
    void Discard() {
        std::unique_lock lock(_mutex);
        _pending.reset();
        _idle.wait(lock, [this] { return !_writing; });
    }

    static RecordWriter& Instance() {
        static RecordWriter* writer = new RecordWriter; // outlives every static that could still save
        return *writer;
    }

private:
    struct Pending {
        OfferFrequencyData data;
        std::filesystem::path folder;
    };

    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            // The predicate also catches a notify sent before this wait began. A waiting record is
            // checked before the stop flag, so it is still written at exit.
            _wake.wait(lock, [this] { return _pending || _stopped; });
            if (!_pending) {
                return;
            }
            Pending next = std::move(*_pending);
            _pending.reset();
            // Raised under the same lock that empties the slot, so Flush cannot find both clear
            // while the write is still to come.
            _writing = true;
            // Writing without the lock lets Post queue a newer record meanwhile.
            lock.unlock();
            if (engine::Paths::PersistentDataPath() == next.folder) {
                WriteRecord(next.data);
            } else {
                engine::Log::Warning("[OfferFrequencyStore] Data folder changed before the save; record not written.");
            }
            lock.lock();
            _writing = false;
            _idle.notify_all();
        }
    }

    // At exit: what waits is written, then the thread ends; later saves write at once.
    void Stop() {
        {
            // The lock must be released before the join, because Run needs it to see the flag and
            // finish.
            std::lock_guard lock(_mutex);
            _stopped = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<Pending> _pending;
    bool _writing = false;
    bool _stopped = false;
    std::thread _thread;
};

} // namespace

std::optional<DateTime> OfferFrequencyStore::ParseTime(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return DateTime::Parse(text);
}

std::optional<DateTime> OfferFrequencyStore::ParseOptionalTime(const std::optional<std::string>& text) {
    return text ? ParseTime(std::string_view(*text)) : std::nullopt;
}

// Division drops the fraction: 90 minutes ago gives 1, and 30 minutes ahead gives 0.
int OfferFrequencyStore::WholeHoursSince(DateTime from) { return ClampToInt((Now().ticks - from.ticks) / TicksPerHour); }

// Expects the caller to hold _lock.
OfferFrequencyData& OfferFrequencyStore::LoadedData() {
    if (!_data) {
        Load();
    }
    return *_data;
}

// Loading from here takes _lock a second time on the same thread, so it has to be a recursive
// lock.
OfferFrequencyData& OfferFrequencyStore::Data() {
    std::lock_guard guard(_lock);
    return LoadedData();
}

void OfferFrequencyStore::Load() {
    std::lock_guard guard(_lock);
    // A save still waiting must reach the disk first, or the read would bring back older data.
    RecordWriter::Instance().Flush();
    std::optional<OfferFrequencyData> stored = Offers::GetOfferFrequency();
    _data = stored ? std::move(*stored) : OfferFrequencyData{};
}

void OfferFrequencyStore::Save() {
    std::lock_guard guard(_lock);
    // Post takes its argument by value, so later changes in memory do not touch the record being
    // written.
    RecordWriter::Instance().Post(LoadedData());
}

void OfferFrequencyStore::Flush() { RecordWriter::Instance().Flush(); }

void OfferFrequencyStore::Clear() {
    std::lock_guard guard(_lock);
    _data = OfferFrequencyData{};
    RecordWriter::Instance().Discard();
    try {
        Offers::DeleteOfferFrequency();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[OfferFrequencyStore] Clear failed: ") + e.what());
    }
}

void OfferFrequencyStore::ResetForTests() {
    std::lock_guard guard(_lock);
    // Unsaved writes are finished before the memory copy goes; the next access then loads afresh.
    RecordWriter::Instance().Flush();
    _data.reset();
}

// Creates an empty entry for an unknown key, so even the getters built on it add one in memory.
OfferFrequencyEntry& OfferFrequencyStore::Entry(std::string_view offerKey) {
    return Data().Offers[std::string(offerKey)];
}

void OfferFrequencyStore::LogSessionStart() {
    auto& log = Data().SessionLog;
    // One date is added per session, repeats included; GetDailySessionsCount counts the ones equal
    // to today.
    log.push_back(Today());
    if (log.size() > MaxSessionLog) {
        log.erase(log.begin(), log.end() - MaxSessionLog);
    }
    Save();
}

int OfferFrequencyStore::GetDailySessionsCount() {
    const auto& log = Data().SessionLog;
    return static_cast<int>(std::count(log.begin(), log.end(), Today()));
}

void OfferFrequencyStore::UpdateLastLoginDate() {
    Data().LastLoginDate = Now().ToRoundTrip();
    Save();
}

int OfferFrequencyStore::GetDaysSinceLastLogin() {
    std::optional<DateTime> last = ParseOptionalTime(Data().LastLoginDate);
    if (!last) {
        return 0;
    }
    // Counts UTC midnights passed, not spans of 24 hours: a login at 23:00 seen at 01:00 the next
    // day gives 1.
    return ClampToInt(Now().ticks / TicksPerDay - last->ticks / TicksPerDay);
}

void OfferFrequencyStore::ResetSessionCounters() {
    {
        std::lock_guard guard(_lock);
        if (!_data) {
            return;
        }
    }
    for (auto& [key, entry] : Data().Offers) {
        entry.ShownCountSession = 0;
    }
    Save();
}

void OfferFrequencyStore::LogItemView(std::string_view itemKey) {
    if (itemKey.empty()) {
        return;
    }
    auto& days = Data().ItemViewLog[std::string(itemKey)];
    const std::string today = Today();
    // Dates are appended in order, so comparing with the last one is enough to keep one entry per
    // day.
    if (!days.empty() && days.back() == today) {
        return;
    }
    days.push_back(today);
    if (days.size() > MaxItemViewDays) {
        days.erase(days.begin(), days.end() - MaxItemViewDays);
    }
    Save();
}

// Returns how many dates LogItemView has kept for the item, so ten views on one day count once.
int OfferFrequencyStore::GetItemSessionViews(std::string_view itemKey) {
    if (itemKey.empty()) {
        return 0;
    }
    const auto& log = Data().ItemViewLog;
    auto it = log.find(std::string(itemKey));
    return it == log.end() ? 0 : static_cast<int>(it->second.size());
}

void OfferFrequencyStore::PruneOldShownEntries(OfferFrequencyEntry& entry, int daysToKeep) {
    if (entry.ShownLog7d.empty()) {
        return;
    }
    // The window runs back from this moment, not from midnight: with 7 days to keep, an entry 6
    // days and 23 hours old stays and one of 7 days and 1 hour goes. Unreadable entries go too.
    const std::int64_t cutoff = Now().ticks - daysToKeep * TicksPerDay;
    std::erase_if(entry.ShownLog7d, [cutoff](const std::string& text) {
        std::optional<DateTime> t = ParseTime(text);
        return !t || t->ticks < cutoff;
    });
}

void OfferFrequencyStore::RecordOfferShown(std::string_view offerKey, std::string_view perItemKey) {
    OfferFrequencyEntry& e = Entry(offerKey);
    Increment(e.ShownCountSession);
    Increment(e.ShownCountEver);
    // One timestamp serves every field below, so they agree with each other.
    const std::string now = Now().ToRoundTrip();
    e.LastShownTimestamp = now;
    PruneOldShownEntries(e, ShownLogDays);
    e.ShownLog7d.push_back(now);
    if (!perItemKey.empty()) {
        e.PerItemShown[std::string(perItemKey)] = now;
    }
    Save();
}

int OfferFrequencyStore::GetShownCountSession(std::string_view offerKey) { return Entry(offerKey).ShownCountSession; }

int OfferFrequencyStore::GetShownCountEver(std::string_view offerKey) { return Entry(offerKey).ShownCountEver; }

int OfferFrequencyStore::GetShownCount7d(std::string_view offerKey) {
    OfferFrequencyEntry& e = Entry(offerKey);
    // Pruning here changes only the memory copy; the shorter list reaches the disk with the next
    // Save.
    PruneOldShownEntries(e, ShownLogDays);
    return static_cast<int>(e.ShownLog7d.size());
}

std::optional<DateTime> OfferFrequencyStore::GetLastShownTime(std::string_view offerKey) {
    return ParseOptionalTime(Entry(offerKey).LastShownTimestamp);
}

// Never stands for no record as well as for a time that cannot be read.
int OfferFrequencyStore::HoursSinceLastShown(std::string_view offerKey) {
    std::optional<DateTime> last = GetLastShownTime(offerKey);
    return last ? WholeHoursSince(*last) : Never;
}

bool OfferFrequencyStore::WasShownForItem(std::string_view offerKey, std::string_view itemKey) {
    return !itemKey.empty() && Entry(offerKey).PerItemShown.contains(std::string(itemKey));
}

int OfferFrequencyStore::HoursSinceShownForItem(std::string_view offerKey, std::string_view itemKey) {
    if (itemKey.empty()) {
        return Never;
    }
    const auto& shown = Entry(offerKey).PerItemShown;
    auto it = shown.find(std::string(itemKey));
    std::optional<DateTime> t = it == shown.end() ? std::nullopt : ParseTime(std::string_view(it->second));
    return t ? WholeHoursSince(*t) : Never;
}

// A repeat overwrites the time, while WasShownForMilestone only asks whether the milestone is
// present.
void OfferFrequencyStore::RecordShownForMilestone(std::string_view offerKey, int milestone) {
    Entry(offerKey).PerMilestoneShown[milestone] = Now().ToRoundTrip();
    Save();
}

bool OfferFrequencyStore::WasShownForMilestone(std::string_view offerKey, int milestone) {
    return Entry(offerKey).PerMilestoneShown.contains(milestone);
}

void OfferFrequencyStore::RecordDismiss(std::string_view offerKey) {
    OfferFrequencyEntry& e = Entry(offerKey);
    Increment(e.DismissCount);
    // The count is never reset: from the third dismiss on, each one blocks again from that moment.
    if (e.DismissCount >= SuppressAfterDismisses) {
        e.BlockedUntil = DateTime{Now().ticks + SuppressDays * TicksPerDay}.ToRoundTrip();
        engine::Log::Info("[OfferFrequencyStore] Offer '" + std::string(offerKey) +
                          "' suppressed for 14 days (3 consecutive dismisses).");
    }
    Save();
}

bool OfferFrequencyStore::IsSuppressed(std::string_view offerKey) {
    const auto& offers = Data().Offers;
    // Looks up with find so that asking about an unknown offer adds no entry. A block ends by
    // itself once its time has passed.
    auto it = offers.find(std::string(offerKey));
    if (it == offers.end()) {
        return false;
    }
    std::optional<DateTime> until = ParseOptionalTime(it->second.BlockedUntil);
    return until && Now() < *until;
}

void OfferFrequencyStore::RecordPaidModalShown() {
    Data().GlobalLastPaidModalTimestamp = Now().ToRoundTrip();
    Save();
}

void OfferFrequencyStore::RecordMatchCompleted() {
    Data().GlobalLastMatchTimestamp = Now().ToRoundTrip();
    Save();
}

// Needs both enough time since the last paid modal and a match completed after it. With a modal at
// 12:00 and the last match at 11:50 it stays false, however late it gets, until
// RecordMatchCompleted runs again. Without a recorded modal it is true at once.
bool OfferFrequencyStore::IsGlobalPaidCooldownElapsed() {
    std::optional<DateTime> paid = ParseOptionalTime(Data().GlobalLastPaidModalTimestamp);
    if (!paid) {
        return true;
    }
    // Compared in ticks, so a cooldown short by one second still counts as running.
    if (Now().ticks - paid->ticks < PaidCooldownMinutes * 60LL * 10000000LL) {
        return false;
    }
    std::optional<DateTime> match = ParseOptionalTime(Data().GlobalLastMatchTimestamp);
    return match && *match > *paid;
}

} // namespace Tavrin::OfferEngine

namespace {
// Each test ends with the record on disk and forgotten in memory, before the next one picks its data folder.
const bool resetAfterEachTest =
    base::StaticResets::Add("OfferFrequencyStore", &Tavrin::OfferEngine::OfferFrequencyStore::ResetForTests);
} // namespace
