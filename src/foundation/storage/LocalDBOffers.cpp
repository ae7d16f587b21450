/*
 * Keeps one record in its own file: an update replaces it whole without merging, and after a
 * delete, or an update with nullopt, the next read finds nothing.
 */
#include "foundation/storage/LocalDBOffers.h"

#include "foundation/storage/LocalDBStore.h"

namespace foundation {
using com::kavo::io::IO;

std::optional<economy::OfferFrequencyData> LocalDB::Queries::Offers::GetOfferFrequency() {
    return Read<economy::OfferFrequencyData>(Path::OFFER_FREQUENCY_DB_PATH);
}

void LocalDB::Queries::Offers::UpdateOfferFrequency(const std::optional<economy::OfferFrequencyData>& data) {
    Write(Path::OFFER_FREQUENCY_DB_PATH, data);
}

void LocalDB::Queries::Offers::DeleteOfferFrequency() {
    IO::Delete(Path::OFFER_FREQUENCY_DB_PATH);
}

} // namespace foundation
