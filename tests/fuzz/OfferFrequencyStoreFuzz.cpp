// The offer display history as the store finds it on disk, from any text: a record that does not read starts
// empty; one that reads, with any times, counts and keys in it, answers every question of the offer engine's gates
// and takes every change, written back whole, without a crash, an overflow or an exception.
#include "economy/offers/OfferFrequencyStore.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Tavrin::OfferEngine::OfferFrequencyStore;
using Store = OfferFrequencyStore;

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::ManualClock clock(1798502400000); // 2026-12-29
    static const bool ready = [] {
        engine::Log::SetConsoleEnabled(false);
        engine::Clock::SetCurrent(&clock);
        // Every change is a crash-safe write with its flushes to disk: in memory where the system offers a folder
        // there, or the run would be slow for the disk and not for the code.
        const std::filesystem::path shm("/dev/shm");
        std::error_code ec;
        const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        Folder() = base / ("offer_frequency_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder());
        engine::Paths::SetPersistentDataPath(Folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return true;
    }();
    (void)ready;
    {
        std::ofstream out(Folder() / "offer_frequency_store", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Store::ResetForTests();
    Store::Load();

    std::vector<std::string> offers, items;
    std::vector<int> milestones;
    for (const auto& [key, entry] : Store::Data().Offers) {
        offers.push_back(key);
        for (const auto& [item, time] : entry.PerItemShown) {
            items.push_back(item);
        }
        for (const auto& [milestone, time] : entry.PerMilestoneShown) {
            milestones.push_back(milestone);
        }
    }
    for (const auto& [item, days] : Store::Data().ItemViewLog) {
        items.push_back(item);
    }
    offers.push_back("OFFER_STARTER_01");
    items.push_back("");
    long long sink = Store::GetDailySessionsCount() + Store::GetDaysSinceLastLogin() +
                     (Store::IsGlobalPaidCooldownElapsed() ? 1 : 0);
    for (const std::string& offer : offers) {
        sink += Store::HoursSinceLastShown(offer) + Store::GetShownCount7d(offer) + Store::GetShownCountSession(offer) +
                Store::GetShownCountEver(offer) + (Store::IsSuppressed(offer) ? 1 : 0);
        for (const std::string& item : items) {
            sink += Store::HoursSinceShownForItem(offer, item) + (Store::WasShownForItem(offer, item) ? 1 : 0) +
                    Store::GetItemSessionViews(item);
        }
        for (int milestone : milestones) {
            sink += Store::WasShownForMilestone(offer, milestone) ? 1 : 0;
        }
    }
    (void)sink;
    // Every change, then the record read back as written.
    Store::LogSessionStart();
    Store::UpdateLastLoginDate();
    Store::ResetSessionCounters();
    for (const std::string& offer : offers) {
        Store::RecordOfferShown(offer, items.front());
        Store::RecordDismiss(offer);
        Store::RecordShownForMilestone(offer, milestones.empty() ? 0 : milestones.front());
    }
    Store::LogItemView(items.front());
    Store::RecordPaidModalShown();
    Store::RecordMatchCompleted();
    Store::ResetForTests();
    Store::Load();
    // The changes above always reach the disk.
    if (Store::GetShownCountEver("OFFER_STARTER_01") < 1 || Store::HoursSinceLastShown("OFFER_STARTER_01") != 0) {
        std::abort();
    }
    return 0;
}
