/*
 * Answers the sign-in question through one check shared by all AppState objects, and converts the
 * state to and from JSON through its Fields struct.
 */
#include "foundation/state/AppState.h"

#include <utility>

namespace app {

namespace {
std::function<bool()>& SignedInCheck() {
    static std::function<bool()> check;
    return check;
}
} // namespace

bool AppState::IsLoggedIn() const {
    const auto& check = SignedInCheck();
    // Calling an empty function would throw, so it is tested first and counts as signed out.
    return check && check();
}

void AppState::SetSignedInCheck(std::function<bool()> check) { SignedInCheck() = std::move(check); }

} // namespace app

namespace pool::json {

bool Codec<app::AppState>::Read(const Json& j, app::AppState& out, ReadContext& c) {
    return Codec<app::AppState::Fields>::Read(j, out.fields_, c);
}

void Codec<app::AppState>::Write(const app::AppState& v, Json& out) {
    Codec<app::AppState::Fields>::Write(v.fields_, out);
    out["IsLoggedIn"] = v.IsLoggedIn();
}

} // namespace pool::json
