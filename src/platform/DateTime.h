#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Clock;

/// A calendar date and time of day to the second, without a time zone (Now() is local, UtcNow() is UTC).
/// Range 0001-01-01 00:00:00 to 9999-12-31 23:59:59; arithmetic clamps to it.
class DateTime {
public:
    /// 0001-01-01 00:00:00.
    DateTime() = default;
    /// The date-time, or nullopt if any part is out of range (month 1–12, day within the month, …).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    /// The UTC date-time of a Unix time, s.
    static DateTime FromUnixSeconds(int64_t unixSeconds);
    static DateTime MinValue();
    static DateTime MaxValue();

    /// Local time from the current clock.
    static DateTime Now();
    /// UTC time from the current clock.
    static DateTime UtcNow();
    /// Seconds since 1970 UTC from the current clock.
    static int64_t UnixNow();
    /// Replaces the clock (nullptr → the system clock). The clock must outlive its use.
    static void SetClock(const Clock* clock);
    static void SetClockForTests(const Clock* clock) { SetClock(clock); }
    /// The system clock (what SetClock(nullptr) restores).
    static const Clock& SystemClockInstance();

    int Year() const;
    int Month() const;   ///< 1–12
    int Day() const;     ///< 1–31
    int Hour() const;    ///< 0–23
    int Minute() const;  ///< 0–59
    int Second() const;  ///< 0–59
    /// Midnight of the same day.
    DateTime Date() const;
    /// Treating this value as UTC, s since 1970.
    int64_t ToUnixSeconds() const { return _seconds; }

    DateTime AddDays(int64_t days) const;
    DateTime AddSeconds(int64_t seconds) const;
    /// this − other, s.
    int64_t SecondsSince(const DateTime& other) const { return _seconds - other._seconds; }

    auto operator<=>(const DateTime&) const = default;

    /// "MM/dd/yyyy HH:mm:ss", e.g. "03/07/2024 18:05:09".
    std::string ToString() const;
    /// Reads exactly the ToString form; nullopt for anything else.
    static std::optional<DateTime> Parse(std::string_view text);
    /// ISO 8601 "2027-01-05T10:00:00" (seconds optional, 'T' or a space); nullopt for anything else.
    static std::optional<DateTime> ParseIso(std::string_view text);

private:
    explicit DateTime(int64_t seconds) : _seconds(seconds) {}
    int64_t _seconds = MinSeconds;  // s since 1970-01-01 00:00:00 on the proleptic Gregorian calendar

    static constexpr int64_t MinSeconds = -62135596800;  // 0001-01-01 00:00:00
    static constexpr int64_t MaxSeconds = 253402300799;  // 9999-12-31 23:59:59
};

/// A span as "hh:mm:ss", zero-padded; whole days are dropped (26 h → "02:00:00"); negative spans get '-'.
std::string FormatSpan(int64_t seconds);

}  // namespace platform
