#pragma once

#include "foundation/storage/LocalDB.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The sentence packs shipped with the app.
class LocalDB::Queries::Sentences {
public:
    // The shipped pack of that id as its sentences; re-read on every call.
    static std::optional<std::vector<std::string>> GetPack(std::string_view packId);
    static std::optional<std::string> GetSentence(std::string_view packId, int index);
};

} // namespace foundation
