/*
 * Declares read, replace and delete access to a single record, which LocalDB::ClearAllCachedData
 * also removes along with the other cached files.
 */
#pragma once

#include "foundation/models/OfferFrequencyData.h"
#include "foundation/storage/LocalDB.h"

#include <optional>

namespace foundation {

// The offer engine's frequency record.
class LocalDB::Queries::Offers {
public:
    static std::optional<economy::OfferFrequencyData> GetOfferFrequency();
    static void UpdateOfferFrequency(const std::optional<economy::OfferFrequencyData>& data);
    static void DeleteOfferFrequency();
};

} // namespace foundation
