/*
 * Pins down the date and time code: formatting to one fixed text form, parsing many looser forms
 * back, span and calendar arithmetic, and conversion to and from Unix time. A DateTime is treated
 * as a wall-clock count of seconds from the start of year 1, and the local zone matters just where
 * Unix time or the current time comes in. parseDateTime and fromParts answer bad input with an
 * empty optional, whereas arithmetic that runs past either end of the range is clamped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/DateTimeText.h"

using engine::DateTime;
using engine::TimeSpan;

namespace {
// Builds a moment from parts that the test takes to be valid. Parts that are not valid record a
// failure and yield the default DateTime, so the test carries on rather than reading an empty
// optional.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    auto t = DateTime::fromParts(y, mo, d, h, mi, s);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime());
}
}  // namespace

TEST(DateTimeText, WritesTheFixedForm) {
    EXPECT_EQ(engine::formatDateTime(at(2026, 12, 22, 19, 5, 9)), "12/22/2026 19:05:09");
    EXPECT_EQ(engine::formatDateTime(at(2027, 1, 2, 0, 0, 0)), "01/02/2027 00:00:00");
    EXPECT_EQ(engine::formatDateTime(DateTime()), "01/01/0001 00:00:00");
    EXPECT_EQ(engine::formatDateTime(DateTime::maxValue()), "12/31/9999 23:59:59");
}

TEST(DateTimeText, RoundTripsThroughText) {
    // A spread of moments over the whole range, leap days included.
    for (std::int64_t s = 0; s < DateTime::maxValue().secondsSinceYearOne(); s += 99999937) {
        DateTime t = DateTime().addSeconds(static_cast<double>(s));
        auto back = engine::parseDateTime(engine::formatDateTime(t));
        ASSERT_TRUE(back.has_value()) << engine::formatDateTime(t);
        ASSERT_EQ(*back, t) << engine::formatDateTime(t);
    }
    DateTime leap = at(2024, 2, 29, 23, 59, 59);
    // An optional compared with a plain value is unequal when empty, so a failed parse shows up
    // here too.
    EXPECT_EQ(engine::parseDateTime(engine::formatDateTime(leap)), leap);
    DateTime now = DateTime::now();
    EXPECT_EQ(engine::parseDateTime(engine::formatDateTime(now)), now);
}

TEST(DateTimeText, ParsesTheFormsOtherCulturesWrite) {
    struct Case { const char* text; DateTime expected; };
    const DateTime evening = at(2026, 12, 22, 19, 5, 9);
    // With slashes the month comes first unless the first number is over 12; with dots the day
    // comes first unless the second number is over 12. So 1/2/2026 is 2 January and 1.2.2026 is 1
    // February. A leading four-digit year fixes the order as year, month, day. On the 12-hour
    // clock 12 AM is hour 0, and both 12 PM and 0 PM are hour 12.
    const Case cases[] = {
        {"12/22/2026 19:05:09", evening},
        {"12/22/2026 7:05:09 PM", evening},
        {"12/22/2026 7:05:09 pm", evening},
        {"12/22/2026 7:05:09 p. m.", evening},
        {"12/22/2026 7:05:09 p.m.", evening},
        {"12/22/2026 7:05:09\xE2\x80\xAFPM", evening},  // narrow no-break space before PM
        {"22/12/2026 19:05:09", evening},                 // first number > 12: day first
        {"22.12.2026 19:05:09", evening},
        {"22-12-2026 19:05:09", evening},
        {"22.12.2026, 19:05:09", evening},
        {"2026-12-22 19:05:09", evening},
        {"2026-12-22T19:05:09", evening},
        {"2026/12/22 19:05:09", evening},
        {"2026-12-22T19:05:09.1234567", evening},
        {"  12/22/2026 19:05:09 ", evening},
        {"22/12/26 19:05:09", evening},                   // two-digit year
        {"12/22/2026 19:05", at(2026, 12, 22, 19, 5, 0)},  // no seconds
        {"1/2/2026 7:05:09 AM", at(2026, 1, 2, 7, 5, 9)},  // single digits, month first
        {"1.2.2026 7:5:9", at(2026, 2, 1, 7, 5, 9)},       // dotted: day first
        {"1.13.2026 10:00", at(2026, 1, 13, 10, 0, 0)},    // dotted but second number > 12
        {"12/22/2026 12:00:00 AM", at(2026, 12, 22, 0, 0, 0)},
        {"12/22/2026 12:30:00 PM", at(2026, 12, 22, 12, 30, 0)},
        {"12/22/2026 0:30:00 PM", at(2026, 12, 22, 12, 30, 0)},
        {"12/22/2026", at(2026, 12, 22)},                  // date only: midnight
        {"02/29/2024 23:59:59", at(2024, 2, 29, 23, 59, 59)},
        {"2000-02-29 00:00:00", at(2000, 2, 29)},
    };
    for (const auto& c : cases) {
        auto t = engine::parseDateTime(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(engine::formatDateTime(*t), engine::formatDateTime(c.expected)) << c.text;
    }
}

TEST(DateTimeText, RejectsGarbageAndImpossibleMoments) {
    // Several of these sit just beside an accepted form: a comma needs a space between it and the
    // time, a decimal point needs digits, an hour over 12 cannot carry PM, and the two date
    // separators must match. Zone suffixes are turned away too.
    const char* cases[] = {
        "", "   ", "garbage", "12/22/2026 7:05:09 XM", "12/22/2026 19:05:09 extra",
        "13/13/2026 10:00:00",   // no reading has a month
        "02/30/2026 10:00:00", "31/04/2026 10:00:00", "2026-02-29 10:00:00", "1900-02-29",
        "2026-13-01", "2026-00-10", "0/10/2026", "10/0/2026", "0000-01-01",
        "12/22/2026 25:00:00", "12/22/2026 24:00:00", "12/22/2026 10:60:00", "12/22/2026 10:00:60",
        "12/22/2026 13:00:00 PM", "12/22/2026 10", "12/22/2026 10:", "12/22/2026 10::00",
        "12/22/2026T", "12-22/2026", "12/22/20266", "1/2/026", "123/1/2026", "12/22/2026,",
        "2026-12-22T19:05:09Z", "2026-12-22 19:05:09+01:00", "12/22/2026 19:05:09.", "12/22/2026 -1:00",
        "12/22/2026,19:05", "12/22/2026 19:05:09 PM", "2026-12-22 7:05 A",
    };
    for (const char* c : cases) EXPECT_FALSE(engine::parseDateTime(c).has_value()) << '"' << c << '"';
}

TEST(DateTimeText, SpanPartsCarryTheSignAndTruncate) {
    struct Case { std::int64_t seconds; std::int64_t days; int hours, minutes, secs; double totalMinutes; };
    // The parts are cut toward zero, so they share the span's sign and add up to it: -90 seconds
    // is -1 minute and -30 seconds, not -2 minutes and 30 seconds. 90061 is 86400 + 3600 + 60 + 1,
    // one of each unit.
    const Case cases[] = {
        {90061, 1, 1, 1, 1, 1501.0166666666667},
        {-90061, -1, -1, -1, -1, -1501.0166666666667},
        {-90, 0, 0, -1, -30, -1.5},
        {86399, 0, 23, 59, 59, 1439.9833333333333},
        {-86400, -1, 0, 0, 0, -1440.0},
        {-86399, 0, -23, -59, -59, -1439.9833333333333},
        {0, 0, 0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        TimeSpan s = TimeSpan::fromSeconds(c.seconds);
        EXPECT_EQ(s.days(), c.days) << c.seconds;
        EXPECT_EQ(s.hours(), c.hours) << c.seconds;
        EXPECT_EQ(s.minutes(), c.minutes) << c.seconds;
        EXPECT_EQ(s.seconds(), c.secs) << c.seconds;
        EXPECT_DOUBLE_EQ(s.totalMinutes(), c.totalMinutes) << c.seconds;
        EXPECT_DOUBLE_EQ(s.totalSeconds(), static_cast<double>(c.seconds));
    }
    EXPECT_DOUBLE_EQ(TimeSpan::fromSeconds(5400).totalHours(), 1.5);
    EXPECT_EQ(TimeSpan::fromHours(2.5).wholeSeconds(), 9000);
    EXPECT_EQ(TimeSpan::fromMinutes(0.51).wholeSeconds(), 31);  // rounds to the nearest second
    EXPECT_EQ(TimeSpan::fromDays(-1).days(), -1);
}

TEST(DateTimeText, CalendarArithmetic) {
    EXPECT_EQ(at(2026, 12, 31, 22, 0, 0).addHours(5), at(2027, 1, 1, 3, 0, 0));
    EXPECT_EQ(at(2024, 3, 1).addDays(-1), at(2024, 2, 29));
    EXPECT_EQ(at(2023, 3, 1).addDays(-1), at(2023, 2, 28));
    EXPECT_EQ(at(2026, 6, 1, 10, 0, 0).addMinutes(1.5), at(2026, 6, 1, 10, 1, 30));
    EXPECT_EQ(at(2026, 6, 1, 10, 0, 0).addSeconds(-3601), at(2026, 6, 1, 8, 59, 59));
    EXPECT_EQ(at(2026, 6, 1) + TimeSpan::fromHours(24), at(2026, 6, 2));
    EXPECT_EQ(at(2026, 6, 2) - TimeSpan::fromHours(24), at(2026, 6, 1));

    TimeSpan d = at(2026, 12, 23, 1, 0, 0) - at(2026, 12, 22, 19, 5, 9);
    EXPECT_EQ(d.wholeSeconds(), 5 * 3600 + 54 * 60 + 51);
    EXPECT_EQ(d.hours(), 5);
    EXPECT_EQ(d.minutes(), 54);
    EXPECT_LT(at(2026, 12, 22), at(2026, 12, 22, 0, 0, 1));
    EXPECT_EQ((at(2026, 1, 1) - at(2026, 1, 3)).days(), -2);

    // Clamped at both ends rather than wrapping.
    EXPECT_EQ(DateTime::maxValue().addDays(1), DateTime::maxValue());
    EXPECT_EQ(DateTime().addSeconds(-1), DateTime());
    // A double this large does not fit in a 64-bit integer, and converting it would be undefined,
    // so the limit has to be applied before any such conversion. The INT64_MAX span below would
    // likewise overflow in a plain addition.
    EXPECT_EQ(DateTime().addDays(1e300), DateTime::maxValue());
    EXPECT_EQ(at(2026, 1, 1) + TimeSpan::fromSeconds(INT64_MAX), DateTime::maxValue());
    EXPECT_EQ(at(2026, 1, 1) - TimeSpan::fromSeconds(INT64_MAX), DateTime());

    // Fields and weekday.
    DateTime t = at(2026, 12, 22, 19, 5, 9);
    EXPECT_EQ(t.year(), 2026);
    EXPECT_EQ(t.month(), 12);
    EXPECT_EQ(t.day(), 22);
    EXPECT_EQ(t.hour(), 19);
    EXPECT_EQ(t.minute(), 5);
    EXPECT_EQ(t.second(), 9);
    EXPECT_EQ(t.dayOfWeek(), 2);             // a Tuesday
    EXPECT_EQ(at(1970, 1, 1).dayOfWeek(), 4);  // a Thursday
    // Weekdays count from Sunday as 0, so year 1 begins on a Monday.
    EXPECT_EQ(DateTime().dayOfWeek(), 1);
    EXPECT_FALSE(DateTime::fromParts(2026, 2, 29).has_value());
    EXPECT_TRUE(DateTime::fromParts(2000, 2, 29).has_value());
    EXPECT_FALSE(DateTime::fromParts(1900, 2, 29).has_value());
}

TEST(DateTimeText, LocalZoneOnlyAtTheEdges) {
    // Switch to a zone with daylight saving for this test, if the zone database is there.
    const char* old = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer getenv gave; afterwards old
    // serves just to tell set from unset.
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2026-06-01 12:00:00 UTC is 14:00 in Berlin summer time; 2026-01-15 12:00 UTC is 13:00.
    DateTime summer = DateTime::fromUnixTime(1780315200);
    DateTime winter = DateTime::fromUnixTime(1768478400);
    bool haveZone = summer.hour() == 14;
    if (haveZone) {
        EXPECT_EQ(summer, at(2026, 6, 1, 14, 0, 0));
        EXPECT_EQ(winter, at(2026, 1, 15, 13, 0, 0));
        EXPECT_EQ(summer.toUnixTime(), 1780315200);
        EXPECT_EQ(winter.toUnixTime(), 1768478400);
        // Civil arithmetic ignores the switch: 24 h after the evening before the spring
        // change is the same wall-clock time the next day.
        EXPECT_EQ(at(2026, 3, 28, 20, 0, 0).addHours(24), at(2026, 3, 29, 20, 0, 0));
    }
    // The zone is process-wide, so it is put back before anything else is checked. The checks
    // above use EXPECT, which does not return early and so cannot skip this.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();

    std::int64_t unixNow = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::llabs(DateTime::now().toUnixTime() - unixNow), 2);
    // GTEST_SKIP returns from the test, so it comes last, after the zone is restored and the clock
    // check has run.
    if (!haveZone) GTEST_SKIP() << "no zone database";
}

TEST(DateTimeText, CivilDaysMatchThePlatformCalendar) {
    // Every day from 1601 to 2401 against the C library's UTC calendar.
    const DateTime epoch = at(1970, 1, 1);
    auto utcMidnight = [](int year) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mday = 1;
        return timegm(&tm);
    };
    const std::time_t end = utcMidnight(2401);
    // Unix time gives each day exactly 86400 seconds, so adding that moves one calendar day. The
    // range runs through 31 December 2400, two full 400-year leap cycles, and crosses zero at
    // 1970, so negative times are tested as well.
    for (std::time_t t = utcMidnight(1601); t < end; t += 86400) {
        std::tm d{};
        ASSERT_NE(gmtime_r(&t, &d), nullptr);
        DateTime ours = at(d.tm_year + 1900, d.tm_mon + 1, d.tm_mday);
        ASSERT_EQ((ours - epoch).wholeSeconds(), static_cast<std::int64_t>(t)) << d.tm_year + 1900 << "-" << d.tm_mon + 1;
        ASSERT_EQ(ours.dayOfWeek(), d.tm_wday);
        ASSERT_EQ(ours.year(), d.tm_year + 1900);
        ASSERT_EQ(ours.month(), d.tm_mon + 1);
        ASSERT_EQ(ours.day(), d.tm_mday);
    }
}
