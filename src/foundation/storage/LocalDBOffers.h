#pragma once

#include "foundation/models/OfferFrequencyData.h"
#include "foundation/storage/LocalDB.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The offer engine's frequency record.
class LocalDB::Queries::Offers {
public:
    static std::optional<economy::OfferFrequencyData> GetOfferFrequency();
    static void UpdateOfferFrequency(const std::optional<economy::OfferFrequencyData>& data);
    static void DeleteOfferFrequency();
    // The record as stored, and storing such a text: a writer thread gets only the text to write, since the
    // serializer's tables may already be gone while the process ends.
    static std::string OfferFrequencyText(const economy::OfferFrequencyData& data);
    static void WriteOfferFrequencyText(std::string_view text);
};

} // namespace foundation
