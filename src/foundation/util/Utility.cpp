#include "foundation/util/Utility.h"

#include "foundation/util/Utf8.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace foundation {
namespace {

// The path and query of an absolute address (no scheme, authority or fragment); a relative one is used as it is,
// less its fragment.
std::string_view PathAndQuery(std::string_view uri) {
    std::string_view rest = uri;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        const std::size_t pathStart = rest.find_first_of("/?#");
        rest = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    }
    return rest.substr(0, rest.find('#'));
}

// Length of the run of [\w.] at pos that starts with \w, or 0.
std::size_t NameLength(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size()) {
        const Utf8::CodePoint cp = Utf8::Decode(text, end);
        const bool word = Utf8::IsWordChar(cp.value);
        if (!word && (end == pos || cp.value != U'.')) {
            break;
        }
        end += cp.length;
    }
    return end - pos;
}

} // namespace

std::string Utility::FormatCountdown(std::chrono::nanoseconds ts, std::string_view timeToWhat) {
    using namespace std::chrono;
    if (ts <= nanoseconds::zero()) {
        return "00:00:00";
    }
    const auto totalSeconds = duration_cast<seconds>(ts).count();
    const long long days = totalSeconds / 86400;
    const long long hours = totalSeconds / 3600 % 24;
    const long long minutes = totalSeconds / 60 % 60;
    const long long secs = totalSeconds % 60;
    if (days >= 2) {
        return engine::Format("{0:D0} روز {1}", days, timeToWhat);
    }
    if (days == 1) {
        return engine::Format("{0:D0} روز {1:D0} ساعت {2}", days, hours, timeToWhat);
    }
    if (hours >= 3) {
        return engine::Format("{0:D0} ساعت {1}", hours, timeToWhat);
    }
    if (hours >= 1) {
        return engine::Format("{0:D0} ساعت {1:D0} دقیقه {2}", hours, minutes, timeToWhat);
    }
    if (minutes >= 1) {
        return engine::Format("{0:D0} دقیقه {1:D2} ثانیه", minutes, secs);
    }
    return engine::Format("{0:D0} ثانیه", secs);
}

std::map<std::string, std::string> Utility::ParseQueryString(std::string_view uri) {
    const std::string_view text = PathAndQuery(uri);
    std::map<std::string, std::string> result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '?' && text[pos] != '&') {
            ++pos;
            continue;
        }
        const std::size_t nameStart = pos + 1;
        const std::size_t nameLength = NameLength(text, nameStart);
        const std::size_t equals = nameStart + nameLength;
        if (nameLength == 0 || equals >= text.size() || text[equals] != '=') {
            ++pos;
            continue;
        }
        const std::size_t valueEnd = std::min(text.find_first_of("?&", equals + 1), text.size());
        if (valueEnd == equals + 1) {
            ++pos;
            continue;
        }
        std::string name(text.substr(nameStart, nameLength));
        std::string value(text.substr(equals + 1, valueEnd - equals - 1));
        if (!result.emplace(name, std::move(value)).second) {
            engine::Log::Warning("[Utility] ParseQueryString: repeated parameter '" + name +
                                 "' ignored, the first value is kept");
        }
        pos = valueEnd;
    }
    return result;
}

} // namespace foundation
