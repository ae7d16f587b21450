/*
 * Converts between calendar dates and counts of 100 ns ticks since 0001-01-01, and measures
 * elapsed time. Parsing and FromParts go through DaysFromCivil; formatting and the Year, Month and
 * Day getters go through its inverse, CivilFromDays. Both treat the year as starting on 1 March,
 * which puts the leap day at its very end. Stopwatch is separate and adds up monotonic nanoseconds
 * over its runs.
 */
#include "engine/core/DateTime.h"

#include "engine/core/Clock.h"

#include <cstdio>

namespace engine {
namespace {

constexpr int64_t TicksPerSecond = 10000000;
constexpr int64_t TicksPerDay = TicksPerSecond * 86400;

// Days since 0001-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as months of the previous year: 2024-02-29 is handled as the last
    // day of 2023.
    y -= m <= 2;
    // Rounds down for negative years too. An era is 400 years, or 146097 days, after which the
    // calendar repeats.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 0 for March, 31
    // for April, 61 for May.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and the day in it 135080, so 584388 + 135080 - 719468 is 0.
    int64_t daysSince1970 = era * 146097 + doe - 719468;
    return daysSince1970 + 719162;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    int64_t z = days - 719162 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far so that dividing by 365 gives the year. The era's last
    // day, 146096, becomes 145999 and stays in year 399.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Reverses the month formula: day 31 gives 157 / 153 = 1, which is April, and the next line
    // makes it the 1st.
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Needs exactly that many digits. On failure neither the position nor the output changes.
bool ReadInt(std::string_view text, size_t& pos, size_t digits, int& out) {
    if (pos + digits > text.size()) {
        return false;
    }
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += digits;
    out = value;
    return true;
}

// Moves on only when the character matches, so it also serves to probe for optional parts.
bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The month must be 1 to 12, as it indexes the table. 1900 is not a leap year, 2000 is.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

DateTime DateTime::UtcNow() { return FromUnixMs(Clock::Current().UtcUnixMs()); }

// Does not check ranges: a second of 75 simply runs into the next minute.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    int64_t days = DaysFromCivil(year, month, day);
    return {days * TicksPerDay + (hour * 3600LL + minute * 60LL + second) * TicksPerSecond +
            millisecond * TicksPerMillisecond};
}

// Takes a date alone or with a time, whose seconds, fraction and zone are optional. Without a zone
// the time is read as UTC.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    size_t pos = 0;
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!ReadInt(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadInt(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadInt(text, pos, 2, day)) {
        return std::nullopt;
    }
    // The month is tested before DaysInMonth is called with it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    int64_t fraction = 0;
    int64_t offsetTicks = 0;
    if (pos < text.size()) {
        if (!Expect(text, pos, 'T') || !ReadInt(text, pos, 2, hour) || !Expect(text, pos, ':') ||
            !ReadInt(text, pos, 2, minute)) {
            return std::nullopt;
        }
        if (Expect(text, pos, ':') && !ReadInt(text, pos, 2, second)) {
            return std::nullopt;
        }
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        if (Expect(text, pos, '.')) {
            int digits = 0;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                // Digits past the seventh are read but dropped: .123456789 counts as 1234567
                // ticks.
                if (digits < 7) {
                    fraction = fraction * 10 + (text[pos] - '0');
                }
                ++digits;
                ++pos;
            }
            if (digits == 0) {
                return std::nullopt;
            }
            // Scales short fractions up to ticks: .5 becomes 5000000.
            for (int i = digits; i < 7; ++i) {
                fraction *= 10;
            }
        }
        if (Expect(text, pos, 'Z')) {
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int oh, om = 0;
            if (!ReadInt(text, pos, 2, oh)) {
                return std::nullopt;
            }
            // Minutes may be left out or follow without a colon: +02, +0200 and +02:00 mean the
            // same.
            if (Expect(text, pos, ':') || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) {
                if (!ReadInt(text, pos, 2, om)) {
                    return std::nullopt;
                }
            }
            offsetTicks = sign * (oh * 3600LL + om * 60LL) * TicksPerSecond;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    DateTime dt = FromParts(year, month, day, hour, minute, second);
    // Local time east of UTC is ahead, so the offset is subtracted: 12:00+02:00 becomes 10:00 UTC.
    dt.ticks += fraction - offsetTicks;
    // An offset can push the first day below tick zero, as in 0001-01-01T00:00+01:00.
    if (dt.ticks < 0) {
        return std::nullopt;
    }
    return dt;
}

// Expects ticks of zero or more, since division and remainder round toward zero. The seven
// fraction digits hold every tick, so parsing the text gives the same value back.
std::string DateTime::ToRoundTrip() const {
    int y, mo, d;
    CivilFromDays(ticks / TicksPerDay, y, mo, d);
    int64_t inDay = ticks % TicksPerDay;
    int64_t secs = inDay / TicksPerSecond;
    int64_t frac = inDay % TicksPerSecond;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", y, mo, d, static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60), static_cast<long long>(frac));
    return buffer;
}

std::string DateTime::ToDateString() const {
    int y, mo, d;
    CivilFromDays(ticks / TicksPerDay, y, mo, d);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, mo, d);
    return buffer;
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / TicksPerDay, y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / TicksPerDay, y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / TicksPerDay, y, m, d);
    return d;
}

void Stopwatch::Start() {
    // Starting a running stopwatch keeps its first start time.
    if (!running_) {
        startNs_ = Clock::Current().MonotonicNs();
        running_ = true;
    }
}

void Stopwatch::Stop() {
    if (running_) {
        // Adds this run to earlier ones, so Start after Stop continues the count.
        accumulatedNs_ += Clock::Current().MonotonicNs() - startNs_;
        running_ = false;
    }
}

void Stopwatch::Reset() {
    running_ = false;
    accumulatedNs_ = 0;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

int64_t Stopwatch::ElapsedNs() const {
    // Includes the run in progress without ending it.
    return accumulatedNs_ + (running_ ? Clock::Current().MonotonicNs() - startNs_ : 0);
}

} // namespace engine
