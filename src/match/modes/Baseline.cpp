/*
 * Reads the sample match from local storage and logs its absence; the empty result is passed on,
 * so callers must test it.
 */
#include "match/modes/Baseline.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDB.h"

namespace match {

std::optional<GameSockets::MatchRoot> LoadBaseline(const char* mode) {
    auto baseline = foundation::LocalDB::Queries::GetSampleMatchResponse();
    if (!baseline) {
        engine::Log::Error(std::string("[") + mode +
                           "] the baseline match \"samplematchresponse\" is missing: no local match can start");
    }
    return baseline;
}

} // namespace match
