// The currency library's stored balances and items, from any preferences file: every balance reads as a number
// (the currency's initial balance when the stored value is unreadable), never stopping the reader.
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "foundation/currency/Economy.h"
#include "foundation/currency/EconomyStorageDefault.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::SetConsoleEnabled(false);
        Folder() = std::filesystem::temp_directory_path() / ("stored_balances_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return true;
    }();
    (void)ready;
    const auto file = Folder() / "prefs.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    engine::Prefs::UseFile(file);
    using namespace Qarn::Economy;
    Economy::Reset();
    std::vector<CurrencyDefinition> list{{"COIN", "Coin", 20000000, 0, false}, {"CASH", "Cash", 200000, 0, true}};
    Configuration::Load().UpdateCurrencies(&list);
    EconomyStorageDefault storage;
    (void)storage.LoadInventoryItem("COIN", 0);
    // Reading only: every change writes through to disk, which would make each run slow.
    for (const auto& balance : Economy::CurrencyBalances()) {
        (void)Economy::playerBalances().CanEffort(Economy::CreateCurrencyExchange(balance->CurrencyDefinition, 1));
    }
    return 0;
}
