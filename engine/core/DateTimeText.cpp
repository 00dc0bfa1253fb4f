/*
 * Turns calendar fields into a count of seconds since 0001-01-01 and back, and reads and writes
 * such moments as text. A DateTime stores just that count, which stays between 0 and kMaxSeconds;
 * its year, month and day are worked out again on each request. parseDateTime moves one Cursor
 * through the text, first for the date and then for the time, collecting raw numbers in Fields.
 * Whether those numbers form a real date is decided at the end by fromParts.
 */
#include "engine/core/DateTimeText.h"

#include <cmath>
#include <ctime>

#include <fmt/core.h>

namespace engine {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and the last term moves day 0 from 1 March of year 0 to
    // 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    unsigned month, day;
};

// The inverse of daysFromCivil, using the same years that begin in March.
constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out so that dividing by 365 gives 0 to 399. On the era's last day,
    // 146096, the final term makes it 145999 / 365 = 399; without it the result would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

constexpr std::int64_t kYearOneDays = daysFromCivil(1, 1, 1);
// The last second of 9999-12-31: all the whole days before it plus 86399 seconds.
constexpr std::int64_t kMaxSeconds = (daysFromCivil(9999, 12, 31) - kYearOneDays) * kSecondsPerDay + kSecondsPerDay - 1;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table is indexed by m - 1, so m must already be 1 to 12; fromParts checks the month
    // first for this reason.
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// The plain division finds the right day because s is never negative in a DateTime.
Civil civilOf(std::int64_t s) { return civilFromDays(s / kSecondsPerDay + kYearOneDays); }

std::int64_t roundSeconds(double s) {
    // NaN counts as no time at all, so adding it leaves a moment unchanged.
    if (std::isnan(s)) return 0;
    // Anything beyond the representable range saturates; the caller clamps further.
    if (s > 1e15) return static_cast<std::int64_t>(1e15);
    if (s < -1e15) return static_cast<std::int64_t>(-1e15);
    return std::llround(s);
}

DateTime fromTm(const std::tm& tm) {
    auto t = DateTime::fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                 tm.tm_sec > 59 ? 59 : tm.tm_sec);  // a leap second reads as :59
    // A year outside 1 to 9999 falls back to the first moment of year 1.
    return t.value_or(DateTime());
}

}  // namespace

TimeSpan TimeSpan::fromMinutes(double m) { return TimeSpan(roundSeconds(m * 60.0)); }
TimeSpan TimeSpan::fromHours(double h) { return TimeSpan(roundSeconds(h * 3600.0)); }
TimeSpan TimeSpan::fromDays(double d) { return TimeSpan(roundSeconds(d * 86400.0)); }

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kYearOneDays;
    return DateTime(days * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

DateTime DateTime::maxValue() { return DateTime(kMaxSeconds); }

DateTime DateTime::clamped(std::int64_t s) {
    if (s < 0) return DateTime(0);
    if (s > kMaxSeconds) return DateTime(kMaxSeconds);
    return DateTime(s);
}

DateTime DateTime::now() { return fromUnixTime(static_cast<std::int64_t>(std::time(nullptr))); }

DateTime DateTime::fromUnixTime(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // UTC is tried only when the local conversion fails; if both fail the result is the default
    // moment.
    if (localtime_r(&t, &tm) == nullptr && gmtime_r(&t, &tm) == nullptr) return DateTime();
    return fromTm(tm);
}

std::int64_t DateTime::toUnixTime() const {
    std::tm tm{};
    Civil c = civilOf(s_);
    tm.tm_year = c.year - 1900;
    tm.tm_mon = static_cast<int>(c.month) - 1;
    tm.tm_mday = static_cast<int>(c.day);
    tm.tm_hour = hour();
    tm.tm_min = minute();
    tm.tm_sec = second();
    tm.tm_isdst = -1;  // let the zone rules decide
    return static_cast<std::int64_t>(std::mktime(&tm));
}

int DateTime::year() const { return civilOf(s_).year; }
int DateTime::month() const { return static_cast<int>(civilOf(s_).month); }
int DateTime::day() const { return static_cast<int>(civilOf(s_).day); }

int DateTime::dayOfWeek() const {
    // 0001-01-01 was a Monday in the proleptic Gregorian calendar.
    return static_cast<int>((s_ / kSecondsPerDay + 1) % 7);
}

DateTime DateTime::addSeconds(double s) const { return clamped(s_ + roundSeconds(s)); }
DateTime DateTime::operator+(TimeSpan t) const {
    std::int64_t d = t.wholeSeconds();
    // The span is cut before the addition so the sum cannot overflow. One second past the full
    // range is still enough to reach either end from any moment.
    if (d > kMaxSeconds) d = kMaxSeconds + 1;
    if (d < -kMaxSeconds) d = -kMaxSeconds - 1;
    return clamped(s_ + d);
}
DateTime DateTime::operator-(TimeSpan t) const { return *this + (-t); }

std::string formatDateTime(const DateTime& t) {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", t.month(), t.day(), t.year(), t.hour(), t.minute(),
                       t.second());
}

// ---------------------------------------------------------------------------------------
// Parsing

namespace {

// A reading position that only moves forward. eat and letter consume nothing when they fail, but
// number may already have passed some digits, so its callers give up on failure.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}

    bool done() const { return i_ >= s_.size(); }
    char peek() const { return done() ? '\0' : s_[i_]; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }

    // Spaces, tabs, no-break space (U+00A0) and narrow no-break space (U+202F).
    bool skipSpaces() {
        std::size_t start = i_;
        for (;;) {
            if (eat(' ') || eat('\t')) continue;
            // substr shortens the piece near the end of the text, and a shorter piece simply does
            // not match.
            if (s_.substr(i_, 2) == "\xC2\xA0") { i_ += 2; continue; }
            if (s_.substr(i_, 3) == "\xE2\x80\xAF") { i_ += 3; continue; }
            break;
        }
        return i_ != start;
    }

    // A run of 1 to maxDigits decimal digits; reports how many were read (0 on failure,
    // also when the run is longer than maxDigits).
    int number(int maxDigits, int& value) {
        std::size_t start = i_;
        value = 0;
        while (!done() && s_[i_] >= '0' && s_[i_] <= '9') {
            // A longer run fails as a whole instead of being split: with a limit of 4, "20261" is
            // not read as 2026 followed by 1.
            if (static_cast<int>(i_ - start) == maxDigits) return 0;
            value = value * 10 + (s_[i_] - '0');
            ++i_;
        }
        return static_cast<int>(i_ - start);
    }

    bool letter(char lower) {
        char c = peek();
        if (c == lower || c == lower - 'a' + 'A') {
            ++i_;
            return true;
        }
        return false;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool parseDate(Cursor& c, Fields& f) {
    int a = 0, b = 0, y = 0;
    // The digit count, not the value, tells a leading year from a day or month; three digits are
    // refused further down.
    int na = c.number(4, a);
    if (na == 0) return false;
    char sep = c.peek();
    if (sep != '/' && sep != '.' && sep != '-') return false;
    c.eat(sep);
    // Both separators must be the same, so "1/2-2026" is refused.
    if (c.number(2, b) == 0 || !c.eat(sep)) return false;
    if (na == 4) {  // year first
        f.year = a;
        f.month = b;
        if (c.number(2, f.day) == 0) return false;
        return true;
    }
    if (na > 2) return false;
    int ny = c.number(4, y);
    if (ny == 2) y += 2000;
    else if (ny != 4) return false;
    f.year = y;
    // "5/6/2026" is May 6 but "5.6.2026" is 5 June. When both numbers exceed 12, as in
    // "13/13/2026", the month becomes 13 and fromParts refuses it.
    bool monthFirst = sep == '/' ? a <= 12 : b > 12;
    f.month = monthFirst ? a : b;
    f.day = monthFirst ? b : a;
    return true;
}

// "AM"/"PM" with optional dots and an optional space after the first letter.
// Returns 0 for none, 1 for AM, 2 for PM, -1 for something else.
int parseDesignator(Cursor& c) {
    if (c.done()) return 0;
    int kind = c.letter('a') ? 1 : c.letter('p') ? 2 : -1;
    if (kind < 0) return -1;
    c.eat('.');
    c.skipSpaces();
    if (!c.letter('m')) return -1;
    c.eat('.');
    return kind;
}

bool parseTime(Cursor& c, Fields& f) {
    if (c.number(2, f.hour) == 0 || !c.eat(':') || c.number(2, f.minute) == 0) return false;
    if (c.eat(':')) {
        if (c.number(2, f.second) == 0) return false;
        if (c.eat('.')) {
            int ignored = 0;
            // The fraction is read only to step over it. Nine digits still fit in an int; a tenth
            // makes the text invalid.
            if (c.number(9, ignored) == 0) return false;
        }
    }
    c.skipSpaces();
    int designator = parseDesignator(c);
    if (designator < 0) return false;
    if (designator > 0) {
        if (f.hour > 12) return false;
        // 12 becomes 0 before the afternoon's 12 hours are added: 12 AM is 0, 12 PM is 12 and 7 PM
        // is 19.
        if (f.hour == 12) f.hour = 0;
        if (designator == 2) f.hour += 12;
    }
    return true;
}

}  // namespace

std::optional<DateTime> parseDateTime(std::string_view text) {
    Cursor c(text);
    Fields f;
    c.skipSpaces();
    if (!parseDate(c, f)) return std::nullopt;
    if (!c.done()) {
        bool comma = c.eat(',');
        bool spaced = c.skipSpaces();
        if (!c.done()) {
            // 'T' counts only directly after the date and in upper case. Otherwise a space is
            // required, even after a comma, so "1/2/2026,7:05" is refused.
            bool iso = !comma && !spaced && c.eat('T');
            if (!spaced && !iso) return std::nullopt;
            if (!parseTime(c, f)) return std::nullopt;
            c.skipSpaces();
        } else if (comma) {
            // A comma promises a time, so a date ending in one is refused.
            return std::nullopt;
        }
    }
    // Catches text left after a complete time, such as the "x" in "7:05 PM x".
    if (!c.done()) return std::nullopt;
    return DateTime::fromParts(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

}  // namespace engine
