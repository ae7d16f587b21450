/*
 * Serves text packs out of the app's resources, using the pack id directly as the resource name.
 * GetSentence loads and parses the whole pack for one entry, so a loop over sentences does better
 * to keep one GetPack result.
 */
#include "foundation/storage/LocalDBSentences.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDBStore.h"

namespace foundation {
using com::kavo::io::IO;

std::optional<std::vector<std::string>> LocalDB::Queries::Sentences::GetPack(std::string_view packId) {
    if (packId.empty()) {
        return std::nullopt;
    }
    if (!IO::HasResourcesDB(packId)) {
        engine::Log::Error("[LocalDB.Sentences] No sentence pack JSON found in Resources for pack '" +
                           std::string(packId) + "'.");
        return std::nullopt;
    }
    std::string text;
    IO::LoadFromResources(text, packId);
    return ParseResource<std::vector<std::string>>(text, packId);
}

std::optional<std::string> LocalDB::Queries::Sentences::GetSentence(std::string_view packId, int index) {
    const std::optional<std::vector<std::string>> pack = GetPack(packId);
    // A pack of 3 accepts indexes 0 to 2; 3, -1 and a missing pack all give nothing.
    if (!pack || index < 0 || static_cast<std::size_t>(index) >= pack->size()) {
        return std::nullopt;
    }
    return (*pack)[static_cast<std::size_t>(index)];
}

} // namespace foundation
