/*
 * Keeps date and time as a count of seconds from 1970-01-01 and converts it to and from calendar
 * fields and text. Now and UtcNow read an exchangeable clock; after that a value carries no zone,
 * so local and UTC values must not be mixed. Parsing ends in FromParts, which checks the ranges,
 * while arithmetic saturates and clamps to MinSeconds and MaxSeconds instead of overflowing.
 */
#include "platform/DateTime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/Clock.h"

namespace platform {
namespace {
const SystemClock gSystemClock;
// Not owned: an installed clock must outlive its use. Null means the system clock. The release
// store pairs with the acquire load, so a reader on another thread sees a fully built clock.
std::atomic<const Clock*> gClock{nullptr};

const Clock& CurrentClock() {
    const Clock* c = gClock.load(std::memory_order_acquire);
    return c ? *c : gSystemClock;
}

constexpr int64_t SecondsPerDay = 86400;

// Days since 1970-01-01 for a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls last. 2000-03-01 gives era 5 and doe 0, so 5 * 146097 - 719468 = 11017; 1970-01-01
    // gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // (153 * n + 2) / 5 is the number of days before month n counted from March: 0, 31, 61 and so
    // on.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t Year;
    int Month, Day;
};

constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out of doe before dividing by 365. For day 0, doe is 135080, so yoe is
    // 134991 / 365 = 369, which with era 4 and January's extra year gives 1970.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr int DaysInMonth(int64_t y, int m) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// C++ division truncates toward zero; this rounds down, so second -1 lies on day -1 and reads
// 23:59:59 instead of landing on day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    // A sum overflows only when both operands have the same sign, so b alone tells the direction.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return (a > 0) == (b > 0) ? INT64_MAX : INT64_MIN;
    return r;
}

// The caller must have checked that at + count lies within text. Signs and spaces are refused like
// other non-digits.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}
}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before the day because DaysInMonth uses it as an array index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return DateTime(DaysFromCivil(year, month, day) * SecondsPerDay + hour * 3600 + minute * 60 + second);
}

DateTime DateTime::FromUnixSeconds(int64_t unixSeconds) {
    return DateTime(std::clamp(unixSeconds, MinSeconds, MaxSeconds));
}
DateTime DateTime::MinValue() { return DateTime(MinSeconds); }
DateTime DateTime::MaxValue() { return DateTime(MaxSeconds); }

DateTime DateTime::Now() {
    const Clock& c = CurrentClock();
    int64_t t = c.UnixSeconds();
    return FromUnixSeconds(SaturatingAdd(t, c.UtcOffsetSeconds(t)));
}
DateTime DateTime::UtcNow() { return FromUnixSeconds(CurrentClock().UnixSeconds()); }
int64_t DateTime::UnixNow() { return CurrentClock().UnixSeconds(); }
void DateTime::SetClock(const Clock* clock) { gClock.store(clock, std::memory_order_release); }
const Clock& DateTime::SystemClockInstance() { return gSystemClock; }

int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(_seconds, SecondsPerDay)).Year); }
int DateTime::Month() const { return CivilFromDays(FloorDiv(_seconds, SecondsPerDay)).Month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(_seconds, SecondsPerDay)).Day; }
int DateTime::Hour() const { return static_cast<int>(_seconds - FloorDiv(_seconds, SecondsPerDay) * SecondsPerDay) / 3600; }
int DateTime::Minute() const {
    return static_cast<int>((_seconds - FloorDiv(_seconds, SecondsPerDay) * SecondsPerDay) % 3600) / 60;
}
int DateTime::Second() const {
    return static_cast<int>((_seconds - FloorDiv(_seconds, SecondsPerDay) * SecondsPerDay) % 60);
}
DateTime DateTime::Date() const { return DateTime(FloorDiv(_seconds, SecondsPerDay) * SecondsPerDay); }

DateTime DateTime::AddDays(int64_t days) const { return AddSeconds(SaturatingMul(days, SecondsPerDay)); }
DateTime DateTime::AddSeconds(int64_t seconds) const {
    return DateTime(std::clamp(SaturatingAdd(_seconds, seconds), MinSeconds, MaxSeconds));
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", Month(), Day(), Year(), Hour(), Minute(),
                  Second());
    return buf;
}

// The length test comes first, which keeps the fixed positions read after it inside text.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int mo, d, y, h, mi, s;
    if (!ReadDigits(text, 0, 2, mo) || !ReadDigits(text, 3, 2, d) || !ReadDigits(text, 6, 4, y) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s))
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, s);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
    // yyyy-MM-ddTHH:mm[:ss]
    if ((text.size() != 16 && text.size() != 19) || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || (text.size() == 19 && text[16] != ':'))
        return std::nullopt;
    // s keeps 0 when the 16-character form has no seconds; a trailing Z makes the length 17 or 20
    // and is refused.
    int y, mo, d, h, mi, s = 0;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || (text.size() == 19 && !ReadDigits(text, 17, 2, s)))
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, s);
}

std::string FormatSpan(int64_t seconds) {
    bool negative = seconds < 0;
    // Work in unsigned so INT64_MIN has a magnitude.
    uint64_t mag = negative ? uint64_t(0) - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    // Whole days are dropped: 90000 s prints as 01:00:00, and -90 s as -00:01:30.
    unsigned h = static_cast<unsigned>((mag / 3600) % 24);
    unsigned m = static_cast<unsigned>((mag / 60) % 60);
    unsigned s = static_cast<unsigned>(mag % 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%02u:%02u:%02u", negative ? "-" : "", h, m, s);
    return buf;
}

}  // namespace platform
