/*
 * Checks the date type from its calendar arithmetic up to the clocks it reads. Random instants are
 * compared with the system's own conversion, and fixed cases cover formatting, strict parsing,
 * field checks and saturation at the ends of the range. The later tests install a fake or shifted
 * clock through DateTime's global setting and take it out again before the clock object goes away.
 * Local time is UTC plus the offset the clock supplies, so both readings are checked against the
 * same instant.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "platform/Clock.h"
#include "platform/DateTime.h"

using namespace platform;

namespace {

// Builds a date that the test expects to be valid. It uses EXPECT because the fatal ASSERT macros
// work only in functions returning void; on failure it returns a default DateTime so the test can
// go on.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    auto t = DateTime::FromParts(y, mo, d, h, mi, s);
    EXPECT_TRUE(t) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime());
}

TEST(DateTime, CalendarMatchesTheSystemAcrossTheWholeRange) {
    // glibc's gmtime is the reference for the civil-date arithmetic.
    std::mt19937_64 rng(12345);
    std::uniform_int_distribution<int64_t> any(DateTime::MinValue().ToUnixSeconds(),
                                               DateTime::MaxValue().ToUnixSeconds());
    for (int i = 0; i < 20000; ++i) {
        // The first two rounds pin the ends of the range, which random draws over so many seconds
        // would almost surely miss.
        int64_t t = i == 0 ? DateTime::MinValue().ToUnixSeconds() : i == 1 ? DateTime::MaxValue().ToUnixSeconds() : any(rng);
        std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        ASSERT_TRUE(gmtime_r(&tt, &tm));
        DateTime d = DateTime::FromUnixSeconds(t);
        // The C struct counts years from 1900 and months from 0, hence the + 1900 here and the + 1
        // below.
        ASSERT_EQ(d.Year(), tm.tm_year + 1900) << t;
        ASSERT_EQ(d.Month(), tm.tm_mon + 1) << t;
        ASSERT_EQ(d.Day(), tm.tm_mday) << t;
        ASSERT_EQ(d.Hour(), tm.tm_hour) << t;
        ASSERT_EQ(d.Minute(), tm.tm_min) << t;
        ASSERT_EQ(d.Second(), tm.tm_sec) << t;
        // Both ways back, through the text and through the parts, must give the same instant.
        ASSERT_EQ(DateTime::Parse(d.ToString()), d) << d.ToString();
        ASSERT_EQ(DateTime::FromParts(d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second()), d);
    }
}

TEST(DateTime, ToStringUsesTheGeneralFormat) {
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ToString(), "01/01/1970 00:00:00");
    EXPECT_EQ(At(2024, 3, 7, 18, 5, 9).ToString(), "03/07/2024 18:05:09");
    // A default DateTime is the first day of year 1, not the Unix epoch.
    EXPECT_EQ(DateTime().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "12/31/9999 23:59:59");
}

TEST(DateTime, FromPartsChecksEveryField) {
    // 2000 is a leap year because it divides by 400; 1900 divides by 100 but not by 400, so its
    // February 29 is refused below.
    EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2023, 4, 31));
    EXPECT_FALSE(DateTime::FromParts(2023, 13, 1));
    EXPECT_FALSE(DateTime::FromParts(2023, 0, 1));
    EXPECT_FALSE(DateTime::FromParts(2023, 1, 0));
    EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(2023, 1, 1, 24));
    EXPECT_FALSE(DateTime::FromParts(2023, 1, 1, 0, 60));
    // Second 60 is refused too, so leap seconds can't be expressed.
    EXPECT_FALSE(DateTime::FromParts(2023, 1, 1, 0, 0, 60));
    EXPECT_FALSE(DateTime::FromParts(2023, 1, 1, -1));
}

TEST(DateTime, ParseRejectsAnythingButTheExactForm) {
    // Several of these would pass a lenient parser: the single-digit month and day, the trailing
    // space, and "+024", which many number readers accept as a signed value.
    for (const char* bad : {"", "garbage", "3/7/2024 18:05:09", "03/07/2024 18:05", "03/07/2024 18:05:09 ",
                            " 03/07/2024 18:05:09", "03-07-2024 18:05:09", "03/07/2024T18:05:09", "13/07/2024 18:05:09",
                            "02/30/2024 00:00:00", "02/29/2023 00:00:00", "03/07/2024 24:00:00", "03/07/2024 18:60:09",
                            "0a/07/2024 18:05:09", "03/07/+024 18:05:09", "03/07/0000 00:00:00"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
    EXPECT_EQ(DateTime::Parse("02/29/2024 23:59:59"), At(2024, 2, 29, 23, 59, 59));
}

TEST(DateTime, ArithmeticAndComparisons) {
    DateTime a = At(2024, 2, 28, 23, 0, 0);
    EXPECT_EQ(a.AddDays(1), At(2024, 2, 29, 23));
    EXPECT_EQ(a.AddDays(2), At(2024, 3, 1, 23));
    // Going back 365 days from February 28, 2024 doesn't cross a leap day, so it lands on the same
    // date in 2023.
    EXPECT_EQ(a.AddDays(-365), At(2023, 2, 28, 23));
    EXPECT_EQ(a.AddSeconds(3600), At(2024, 2, 29, 0));
    EXPECT_EQ(At(2023, 12, 31, 23, 59, 59).AddSeconds(1), At(2024, 1, 1));
    EXPECT_EQ(a.AddDays(1).SecondsSince(a), 86400);
    EXPECT_EQ(a.SecondsSince(a.AddSeconds(90)), -90);
    EXPECT_LT(a, a.AddSeconds(1));
    EXPECT_GT(a, a.AddSeconds(-1));
    EXPECT_EQ(a.Date(), At(2024, 2, 28));
    // Before 1970 the seconds are negative, here -38745. Division that rounds toward zero would
    // give January 1, 1970; the day must be rounded down.
    EXPECT_EQ(At(1969, 12, 31, 13, 14, 15).Date(), At(1969, 12, 31));
    // The range is closed: arithmetic saturates instead of wrapping.
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
    // This many days can't be turned into seconds in 64 bits, so the limit has to apply before the
    // multiplication overflows.
    EXPECT_EQ(a.AddDays(INT64_MAX), DateTime::MaxValue());
    EXPECT_EQ(a.AddSeconds(INT64_MIN), DateTime::MinValue());
}

TEST(DateTime, NowAndUtcNowReadTheInstalledClock) {
    FakeClock clock(1709834709, 2 * 3600);  // 2024-03-07 18:05:09 UTC, UTC+2
    DateTime::SetClockForTests(&clock);
    EXPECT_EQ(DateTime::UtcNow(), At(2024, 3, 7, 18, 5, 9));
    EXPECT_EQ(DateTime::Now(), At(2024, 3, 7, 20, 5, 9));
    EXPECT_EQ(DateTime::UnixNow(), 1709834709);
    clock.Advance(4 * 3600);
    // Four hours on, UTC reads 22:05:09 on March 7, but the two-hour offset carries local time
    // past midnight.
    EXPECT_EQ(DateTime::Now(), At(2024, 3, 8, 0, 5, 9));
    DateTime::SetClockForTests(nullptr);
    // Back on the system clock: within a minute of the OS time.
    EXPECT_NEAR(static_cast<double>(DateTime::UnixNow()), static_cast<double>(std::time(nullptr)), 60.0);
}

TEST(DateTime, FormatSpanDropsWholeDays) {
    struct Case {
        int64_t Seconds;
        const char* Text;
    };
    // 26 h 5 min 7 s loses one whole day and shows as 02:05:07. A negative span is a minus sign
    // followed by the text of its size.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3661, "01:01:01"},
                          Case{86399, "23:59:59"}, Case{86400, "00:00:00"}, Case{26 * 3600 + 5 * 60 + 7, "02:05:07"},
                          Case{-61, "-00:01:01"}}) {
        EXPECT_EQ(FormatSpan(c.Seconds), c.Text) << c.Seconds;
    }
    // INT64_MIN has no positive counterpart in 64 bits, so simply negating it would overflow. Nine
    // characters are the sign plus hh:mm:ss.
    EXPECT_EQ(FormatSpan(INT64_MIN).size(), 9u);
}

}  // namespace

TEST(DateTime, IsoLocalTimesForTheCommandLine) {
    // Either "T" or a space may separate date and time, and the seconds may be left out, but a
    // date alone is refused.
    EXPECT_EQ(DateTime::ParseIso("2027-01-05T10:00:00"), At(2027, 1, 5, 10, 0, 0));
    EXPECT_EQ(DateTime::ParseIso("2027-01-05 10:30"), At(2027, 1, 5, 10, 30, 0));
    for (const char* bad : {"2027-01-05", "2027-13-05T10:00:00", "2027-02-30T10:00", "05/01/2027 10:00:00", "2027-01-05T10:00:0x"})
        EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;
}

TEST(DateTime, ShiftedClockReadsTheWantedLocalTimeAndKeepsRunning) {
    FakeClock base(1'700'000'000, 3600);
    // The wanted wall-clock time is written as if it were UTC; ShiftToLocal accounts for the base
    // clock's offset.
    int64_t wanted = At(2027, 1, 5, 10, 0, 0).ToUnixSeconds();
    ShiftedClock shifted(base, ShiftedClock::ShiftToLocal(base, wanted));
    DateTime::SetClock(&shifted);
    EXPECT_EQ(DateTime::Now(), At(2027, 1, 5, 10, 0, 0));
    base.Advance(90);
    EXPECT_EQ(DateTime::Now(), At(2027, 1, 5, 10, 1, 30));
    // The one-hour offset still applies under the shift, so UTC stays an hour behind the local
    // reading.
    EXPECT_EQ(DateTime::UtcNow(), At(2027, 1, 5, 9, 1, 30));
    // The installed pointer refers to a local object, so it must be cleared before the test
    // returns.
    DateTime::SetClock(nullptr);
}
