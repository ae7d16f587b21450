// A client process that records two dismissals back to back and ends at once, leaving the disk writes to the exit.
#include "economy/offers/OfferFrequencyStore.h"
#include "engine/core/Paths.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    engine::Paths::SetPersistentDataPath(argv[1]);
    using Store = Tavrin::OfferEngine::OfferFrequencyStore;
    Store::Load();
    Store::RecordDismiss("OFFER_STARTER_01");
    Store::RecordDismiss("OFFER_STARTER_01");
    return 0;
}
