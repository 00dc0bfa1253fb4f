#pragma once
// Local wall-clock moments and spans, and the one text form the save file uses for them.
//
// A DateTime is a civil (calendar) local time with whole-second resolution, years 1 to 9999.
// Arithmetic on it is plain calendar arithmetic with no time zone involved, so adding 24
// hours always moves the clock to the same time on the next day, daylight saving or not.
// The zone is consulted only by now() and the Unix-time conversions.
//
// Text form, written by formatDateTime and always accepted by parseDateTime:
//     "MM/dd/yyyy HH:mm:ss"   month/day/year, 24-hour clock, zero-padded, e.g. "12/22/2026 19:05:09"
//
// parseDateTime also reads the general forms that devices set to other cultures may have
// written into older save files (leading/trailing spaces, including no-break spaces, ignored):
//   - date "A/B/yyyy": month first ("12/22/2026"), unless A > 12, then day first ("22/12/2026");
//   - date "A.B.yyyy" or "A-B-yyyy": day first ("22.12.2026"), unless B > 12, then month first;
//   - date "yyyy-M-d", "yyyy/M/d" or "yyyy.M.d": year, month, day;
//   - a two-digit year in last place means 20yy;
//   - fields may have one digit ("1/2/2026 7:05");
//   - the time follows a space (optionally after a comma) or 'T', as H:mm or H:mm:ss with an
//     optional fraction of a second (dropped); a missing time means midnight;
//   - a 12-hour time with "AM"/"PM" in any case, also "a.m."/"p.m." and "a. m."/"p. m.",
//     hour 1-12 (0 is read as 12): 12 AM is 00, 12 PM is 12.
// Invalid calendar dates (February 30, month 13), out-of-range times (hour 25, minute 60,
// second 60), time zone suffixes and anything else are rejected.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed span of whole seconds. Its parts follow the usual span convention: each part
// carries the sign of the whole span and truncates toward zero, so -90 s is
// 0 days, 0 hours, -1 minute, -30 seconds.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    static constexpr TimeSpan fromSeconds(std::int64_t s) { return TimeSpan(s); }
    // Fractional inputs round to the nearest second.
    static TimeSpan fromMinutes(double m);
    static TimeSpan fromHours(double h);
    static TimeSpan fromDays(double d);

    // Whole days, truncated toward zero: negative once the span is a full day or more below zero.
    std::int64_t days() const { return s_ / 86400; }
    int hours() const { return static_cast<int>(s_ / 3600 % 24); }    // in (-24, 24)
    int minutes() const { return static_cast<int>(s_ / 60 % 60); }    // in (-60, 60)
    int seconds() const { return static_cast<int>(s_ % 60); }         // in (-60, 60)

    std::int64_t wholeSeconds() const { return s_; }
    double totalSeconds() const { return static_cast<double>(s_); }
    double totalMinutes() const { return static_cast<double>(s_) / 60.0; }
    double totalHours() const { return static_cast<double>(s_) / 3600.0; }
    double totalDays() const { return static_cast<double>(s_) / 86400.0; }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(s_ + o.s_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(s_ - o.s_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-s_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    constexpr explicit TimeSpan(std::int64_t s) : s_(s) {}
    std::int64_t s_ = 0;
};

class DateTime {
public:
    // 0001-01-01 00:00:00.
    constexpr DateTime() = default;

    // Nullopt for a date or time that does not exist (Feb 30, hour 24, year 0 ...).
    static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    static DateTime minValue() { return DateTime(); }
    static DateTime maxValue();  // 9999-12-31 23:59:59

    // The local wall-clock time now, to the second.
    static DateTime now();
    // Local time of a Unix time stamp, and back (a civil time that falls in a daylight
    // saving gap is read as the platform's mktime does).
    static DateTime fromUnixTime(std::int64_t unixSeconds);
    std::int64_t toUnixTime() const;

    int year() const;
    int month() const;      // 1-12
    int day() const;        // 1-31
    int hour() const { return static_cast<int>(s_ / 3600 % 24); }
    int minute() const { return static_cast<int>(s_ / 60 % 60); }
    int second() const { return static_cast<int>(s_ % 60); }
    int dayOfWeek() const;  // 0 = Sunday ... 6 = Saturday

    // Calendar arithmetic. Fractional amounts round to the nearest second; results clamp
    // to [minValue, maxValue] rather than wrapping.
    DateTime addSeconds(double s) const;
    DateTime addMinutes(double m) const { return addSeconds(m * 60.0); }
    DateTime addHours(double h) const { return addSeconds(h * 3600.0); }
    DateTime addDays(double d) const { return addSeconds(d * 86400.0); }
    DateTime operator+(TimeSpan t) const;
    DateTime operator-(TimeSpan t) const;
    TimeSpan operator-(DateTime o) const { return TimeSpan::fromSeconds(s_ - o.s_); }
    constexpr auto operator<=>(const DateTime&) const = default;

    // Seconds since 0001-01-01 00:00:00, the internal representation.
    std::int64_t secondsSinceYearOne() const { return s_; }

private:
    constexpr explicit DateTime(std::int64_t s) : s_(s) {}
    static DateTime clamped(std::int64_t s);
    std::int64_t s_ = 0;
};

// "MM/dd/yyyy HH:mm:ss".
std::string formatDateTime(const DateTime& t);
// See the header comment for the accepted forms.
std::optional<DateTime> parseDateTime(std::string_view text);

}  // namespace engine
