// The Czech NOCASE collation, the Jet LIKE and the Jet functions, registered
// on every connection.
#include "platform/DateHelper.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <string>
#include <vector>

namespace db::jet {
namespace {

// ---- Collation ------------------------------------------------------------

struct Collator {
    // The one ICU collator behind every ordering here: the NOCASE collation, compareText and the
    // sort keys. All three go through this type, so they agree on order; a change to its language
    // or strength must stay in the constructor to keep them in step.
    UCollator *c = nullptr;
    Collator()
    {
        UErrorCode st = U_ZERO_ERROR;
        c = ucol_open("cs", &st);
        // When the Czech rules cannot be opened a second locale is tried. The status must be set
        // back first, because ICU functions return at once when the status passed in already holds
        // a failure.
        if (U_FAILURE(st) || !c) {
            st = U_ZERO_ERROR;
            c = ucol_open("", &st);
        }
        // Case-insensitive, accent-sensitive.
        ucol_setStrength(c, UCOL_SECONDARY);
    }
    ~Collator()
    {
        if (c) ucol_close(c);
    }
};

// SQLite's collation callback. The lengths are in bytes and the texts need not end with a zero, so
// both lengths go to ICU. Only the sign of the result counts.
int collate(void *arg, int la, const void *a, int lb, const void *b)
{
    auto *coll = static_cast<Collator *>(arg);
    UErrorCode st = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(coll->c, static_cast<const char *>(a), la, static_cast<const char *>(b), lb, &st);
    // When ICU fails, the bytes are compared instead, and a text that begins the other sorts
    // first: "ab" against "abc" has an equal prefix and gives 2 - 3 = -1.
    if (U_FAILURE(st)) {
        const int n = std::min(la, lb);
        int c = std::memcmp(a, b, size_t(n));
        return c ? c : la - lb;
    }
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Run by SQLite when the collation is replaced or its connection closes. It ends the life of the
// Collator that registerFunctions created and handed over.
void destroyCollator(void *arg) { delete static_cast<Collator *>(arg); }

// ---- LIKE -----------------------------------------------------------------

inline UChar32 fold(UChar32 c)
{
    // ASCII letters take a shortcut: 'A' is 65 and becomes 97, 'a'. Other characters use simple
    // folding, which maps one code point to one code point, so "_" still counts single characters.
    // Accents stay: 'Č' folds to 'č', not to 'c'.
    if (c < 128) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

// Turns UTF-8 into folded code points for likeMatch, replacing what `out` held. The byte count is
// enough to reserve, since a code point takes at least one byte.
void decodeFolded(const unsigned char *s, int n, std::vector<UChar32> &out)
{
    out.clear();
    out.reserve(size_t(n));
    int i = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // U8_NEXT gives a negative value for an ill-formed sequence. The replacement character
        // stands in for it, so it still counts as a character for "_" and "%".
        if (c < 0) c = 0xFFFD;
        out.push_back(fold(c));
    }
}

// A compiled pattern, one item for a literal, "_" or a run of "%". The second member is the folded
// character of a literal and 0 for the two wildcards.
struct LikePattern {
    enum { Lit, One, Any };
    std::vector<std::pair<int, UChar32>> items;
};

// Builds a pattern that the caller owns. Characters are first decoded unfolded, because the escape
// must be compared as written; folding comes only when a literal is stored. With escape '!' the
// pattern "a!%%" becomes literal a, literal %, then Any.
LikePattern *compileLike(const unsigned char *p, int n, UChar32 escape)
{
    auto *pat = new LikePattern;
    std::vector<UChar32> cps;
    int i = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) c = 0xFFFD;
        cps.push_back(c);
    }
    for (size_t k = 0; k < cps.size(); ++k) {
        UChar32 c = cps[k];
        // A negative escape means there is none. This test comes before the wildcards, so "%" or
        // "_" may itself be the escape character. An escape at the very end has nothing to protect
        // and is handled by the branches below as an ordinary character.
        if (escape >= 0 && c == escape && k + 1 < cps.size()) {
            pat->items.push_back({LikePattern::Lit, fold(cps[++k])});
        } else if (c == '%') {
            // A run of "%" is stored as one item, since "a%%b" matches just what "a%b" does and
            // each further item would only add work.
            if (pat->items.empty() || pat->items.back().first != LikePattern::Any)
                pat->items.push_back({LikePattern::Any, 0});
        } else if (c == '_') {
            pat->items.push_back({LikePattern::One, 0});
        } else {
            pat->items.push_back({LikePattern::Lit, fold(c)});
        }
    }
    return pat;
}

// Matches without recursion by remembering only the latest "%" (`star`) and where its text began
// (`mark`). For "%ab" on "aab" the first a matches, b fails against the second a, the scan returns
// to the item after "%" with mark 1, and then a and b match.
bool likeMatch(const LikePattern &p, const std::vector<UChar32> &s)
{
    size_t pi = 0, si = 0, star = SIZE_MAX, mark = 0;
    const size_t m = p.items.size(), n = s.size();
    while (si < n) {
        if (pi < m && p.items[pi].first == LikePattern::Any) {
            // "%" is tried first as matching nothing. It also has to be recognised before the
            // literal comparison, because its stored character 0 would otherwise equal a zero
            // character in the text.
            star = pi++;
            mark = si;
        } else if (pi < m && (p.items[pi].first == LikePattern::One || p.items[pi].second == s[si])) {
            ++pi;
            ++si;
        } else if (star != SIZE_MAX) {
            // A mismatch makes the latest "%" swallow one more character and the rest of the
            // pattern starts again. Earlier "%" items need no second try, as the latest one can
            // take up whatever they could.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < m && p.items[pi].first == LikePattern::Any) ++pi;
    // With the text used up, trailing "%" items may match nothing, but any other item left over
    // means the pattern wanted more text.
    return pi == m;
}

void likeFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape])
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL))
        return sqlite3_result_null(ctx);
    // -1 tells compileLike that the statement gave no ESCAPE.
    UChar32 esc = -1;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        const int en = sqlite3_value_bytes(argv[2]);
        int i = 0;
        if (en > 0) U8_NEXT(e, i, en, esc);
        // One decode must use up the whole argument. Bytes left over mean a second character, and
        // an empty escape is refused too.
        if (en == 0 || i != en) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
    }
    // SQLite keeps this data between rows while the pattern argument is a constant of the
    // statement, so the pattern is compiled once for a whole scan. For a pattern that changes by
    // row it returns null and a new one is compiled.
    auto *pat = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    LikePattern *fresh = nullptr;
    if (!pat) pat = fresh = compileLike(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), esc);
    // Kept between calls so its memory is reused from row to row; decodeFolded clears the
    // contents.
    thread_local std::vector<UChar32> text;
    decodeFolded(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), text);
    // The match runs before the new pattern is handed over, because SQLite may delete auxiliary
    // data at once, even inside the call that sets it.
    sqlite3_result_int(ctx, likeMatch(*pat, text) ? 1 : 0);
    // The pattern is kept for the next rows of the statement (SQLite owns it now).
    if (fresh) sqlite3_set_auxdata(ctx, 0, fresh, [](void *p) { delete static_cast<LikePattern *>(p); });
}

// ---- Value helpers --------------------------------------------------------

QString argText(sqlite3_value *v)
{
    // Numbers arrive here as SQLite's own text for them. A NULL becomes an empty string, so
    // functions that must tell the two apart test isNull first.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `b` is gone when this
    // function returns.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool isNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Days since 30.12.1899 (the Jet date serial) to a date-time.
// Jet's dates run from 1.1.100 to 31.12.9999; serials are days since 30.12.1899.
constexpr double kFirstSerial = -657434.0;
constexpr double kLastSerial = 2958466.0;   // exclusive: the end of 31.12.9999

// Checks the result of date arithmetic, while serialInRange checks numbers coming in.
bool inDateRange(const QDateTime &d)
{
    return d.isValid() && d.date() >= QDate(100, 1, 1) && d.date() <= QDate(9999, 12, 31);
}

// Has to pass before a serial is converted to whole days, because converting a NaN or a huge
// double to a 64-bit integer is undefined in C++.
bool serialInRange(double d)
{
    return std::isfinite(d) && d >= kFirstSerial && d < kLastSerial;
}

QDateTime fromSerial(double d)
{
    if (!serialInRange(d))
        return {};
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // The whole part counts days and the rest is the time of day: 2.5 gives 1.1.1900 12:00.
    const qint64 days = qint64(std::floor(d));
    // The time is rounded to a full second to absorb the inexact fraction of a double. A fraction
    // of 0.999999 is 86399.91 seconds, becomes 86400, and addSecs carries it to the next midnight.
    const qint64 secs = qint64(std::llround((d - double(days)) * 86400.0));
    return base.addDays(days).addSecs(secs);
}

// A date argument; a number outside Jet's date range is an overflow, as in Jet.
QDateTime argDate(sqlite3_value *v, bool *ok, bool *overflow = nullptr)
{
    *ok = true;
    // `overflow` separates a number outside the date range from a text that is no date; dateError
    // turns the two into different messages. Null is not handled here, so callers test for it
    // first.
    if (overflow) *overflow = false;
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const double serial = sqlite3_value_double(v);
        if (!serialInRange(serial)) {
            *ok = false;
            if (overflow) *overflow = true;
            return {};
        }
        return fromSerial(serial);
    }
    const QString s = argText(v);
    // ISO is the form in which dates are stored, so it is tried first, and the date helper's own
    // format only after it fails. A text holding a number is not taken as a serial.
    QDateTime d = parseIsoDateTime(s);
    if (!d.isValid()) d = DateHelper::parseDateTime(s);
    if (!d.isValid()) *ok = false;
    return d;
}

// A date argument's failure as Jet reports it.
void dateError(sqlite3_context *ctx, bool overflow, const char *mismatch)
{
    sqlite3_result_error(ctx, overflow ? "Overflow" : mismatch, -1);
}

// Reads a number from a value of any type. On failure it returns false and leaves `out` untouched;
// an empty text and Null both fail.
bool argNumber(sqlite3_value *v, double *out)
{
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        *out = sqlite3_value_double(v);
        return true;
    }
    QString s = argText(v).trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) {
        // The plain form with a decimal point comes first, then the helper's locale. The last
        // attempt swaps the helper's decimal separator for a point, for the case where that
        // separator is not the one its locale expects.
        d = DateHelper::locale().toDouble(s, &ok);
        if (!ok) {
            s.replace(DateHelper::decimalSeparator(), u'.');
            d = s.toDouble(&ok);
        }
    }
    if (ok) *out = d;
    return ok;
}

QString numberText(sqlite3_value *v)
{
    // Integers are written from their 64 bits directly, as a double would lose digits above 2^53.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    return DateHelper::formatNumber(sqlite3_value_double(v));
}

// ---- Functions --------------------------------------------------------------

void fConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QByteArray out;
    // Null arguments add nothing, but the result is Null only when all of them are: 'a', Null, 5
    // gives "a5", while Null and an empty text give an empty text.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        const int t = sqlite3_value_type(argv[i]);
        if (t == SQLITE_NULL) continue;
        any = true;
        // Fractional numbers go through numberText so that they read as the program shows them;
        // SQLite's own conversion would write a decimal point whatever the locale.
        if (t == SQLITE_FLOAT) out += numberText(argv[i]).toUtf8();
        else out.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    }
    if (!any) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// The condition rule shared by IIf and the Yes/No formats. Null is false, a number is true unless
// zero, and a text is true when it says "true" in any case or is a non-zero number, so "-1" is
// true and "abc" is false.
bool truthy(sqlite3_value *v)
{
    if (isNull(v)) return false;
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER) return sqlite3_value_int64(v) != 0;
    if (t == SQLITE_FLOAT) return sqlite3_value_double(v) != 0.0;
    const QString s = argText(v).trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    double d = s.toDouble(&ok);
    return ok && d != 0.0;
}

// SQLite computes both branches before the call, so an error raised in the branch that is not
// chosen still fails the statement. The chosen value keeps its type.
void fIIf(sqlite3_context *ctx, int, sqlite3_value **argv) { sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]); }

void fNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The value is passed on with its type, so a number stays a number. With one argument the
    // substitute for Null is an empty text.
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Part picks year (0), month (1) or day (other). It is a template argument because reg passes no
// user data, so each registered pointer has to carry the choice itself.
template <int Part>
void fDatePiece(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    bool ok, overflow;
    QDateTime d = argDate(argv[0], &ok, &overflow);
    if (!ok) return dateError(ctx, overflow, "Type mismatch: not a date");
    sqlite3_result_int(ctx, Part == 0 ? d.date().year() : Part == 1 ? d.date().month() : d.date().day());
}

// Weekday with Sunday = 1 unless the first day is given (1 = Sunday ... 7 = Saturday).
int weekday(const QDate &d, int firstDay)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday becomes 7 % 7 + 1 = 1 and Monday 2.
    const int sundayBased = d.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    // Adding 7 keeps the remainder from going negative. A Sunday in a week that starts on Monday
    // gives (1 - 2 + 7) % 7 + 1 = 7.
    return (sundayBased - firstDay + 7) % 7 + 1;
}

// The first-day-of-week argument (0 = the system's, Monday here; 1 = Sunday ... 7 =
// Saturday); false for anything else, which Jet refuses.
bool firstDayArg(int argc, sqlite3_value **argv, int at, int *first)
{
    *first = 1;
    // A missing or Null argument keeps Sunday. `at` is the argument's position, which differs
    // between the functions that use this.
    if (argc <= at || isNull(argv[at]))
        return true;
    double d;
    // The range is tested before the fraction is cut off, so 7.9 passes and becomes 7, while 8 and
    // negative numbers are refused.
    if (!argNumber(argv[at], &d) || !std::isfinite(d) || d < 0 || d >= 8)
        return false;
    *first = int(d);
    if (*first == 0)
        *first = 2;
    return true;
}

void fWeekday(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    bool ok, overflow;
    QDateTime d = argDate(argv[0], &ok, &overflow);
    if (!ok) return dateError(ctx, overflow, "Type mismatch: not a date");
    int first;
    if (!firstDayArg(argc, argv, 1, &first)) return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    sqlite3_result_int(ctx, weekday(d.date(), first));
}

void fMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const int start = sqlite3_value_int(argv[1]);
    // Start counts from 1 and QString from 0, so this check keeps start - 1 from going negative.
    // Mid("abcde", 2, 3) takes from index 1 and gives "bcd"; a start beyond the end gives an empty
    // text.
    if (start < 1) return sqlite3_result_error(ctx, "Invalid procedure call: Mid start below 1", -1);
    const int len = argc > 2 ? sqlite3_value_int(argv[2]) : int(s.size());
    if (len < 0) return sqlite3_result_error(ctx, "Invalid procedure call: Mid length below 0", -1);
    resultText(ctx, s.mid(start - 1, len));
}

void fLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[1]);
    // Refused here because QString::left returns the whole text for a negative count. A count
    // larger than the text also gives the whole text.
    if (n < 0) return sqlite3_result_error(ctx, "Invalid procedure call: Left length below 0", -1);
    resultText(ctx, argText(argv[0]).left(n));
}

void fRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[1]);
    if (n < 0) return sqlite3_result_error(ctx, "Invalid procedure call: Right length below 0", -1);
    resultText(ctx, argText(argv[0]).right(n));
}

void fLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // The length is in UTF-16 units, not bytes, so "č" counts as 1. Mid, Left, Right and InStr
    // count the same way.
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}

void fInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // InStr([start,] text, sought[, compare]); 0 = binary, otherwise text compare.
    int start = 1, a = 0;
    // The argument count decides what the first one means: with two it is the text, with three or
    // four it is the start position and the others move up by one. Only the form with four can ask
    // for a binary search.
    if (argc >= 3) {
        if (isNull(argv[0])) return sqlite3_result_error(ctx, "Invalid use of Null in InStr", -1);
        start = sqlite3_value_int(argv[0]);
        a = 1;
    }
    if (start < 1) return sqlite3_result_error(ctx, "Invalid procedure call: InStr start below 1", -1);
    if (isNull(argv[a]) || isNull(argv[a + 1])) return sqlite3_result_null(ctx);
    const bool binary = argc == 4 && sqlite3_value_int(argv[3]) == 0;
    const QString s = argText(argv[a]), f = argText(argv[a + 1]);
    // A start past the end finds nothing, which also covers searching an empty text.
    if (start > s.size()) return sqlite3_result_int(ctx, 0);
    const qsizetype p = s.indexOf(f, start - 1, binary ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // indexOf gives -1 for no match, which becomes 0. Seeking "a" in "abcabc" from position 2
    // finds index 3 and returns 4.
    sqlite3_result_int(ctx, int(p + 1));
}

template <bool Upper>
void fCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, Upper ? argText(argv[0]).toUpper() : argText(argv[0]).toLower());
}

template <int Side> // 0 both, 1 left, 2 right
void fTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QString s = argText(argv[0]);
    // Only the space character is removed. QString::trimmed would take tabs and line ends as well,
    // so it is not a replacement for these loops.
    int a = 0, b = int(s.size());
    if (Side != 2)
        while (a < b && s[a] == u' ') ++a;
    if (Side != 1)
        while (b > a && s[b - 1] == u' ') --b;
    resultText(ctx, s.mid(a, b - a));
}

void fVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_error(ctx, "Invalid use of Null in Val", -1);
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    QString s = argText(argv[0]);
    // Blanks are dropped wherever they stand, not only at the ends, so "12 34" reads as 1234.
    s.remove(u' ').remove(u'\t');
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    auto m = re.match(s);
    // Only the leading number counts and the rest is ignored: "12abc" gives 12, and a text that
    // does not begin with a number gives 0.
    if (!m.hasMatch()) return sqlite3_result_int(ctx, 0);
    QString num = m.captured(0);
    num.replace(u'd', u'e').replace(u'D', u'e');
    const double d = num.toDouble();
    // A plain whole number is returned as an integer. The limit stays below 2^53, up to which a
    // double holds each whole number exactly.
    if (d == std::floor(d) && std::fabs(d) < 9e15 && !num.contains(u'.') && !num.contains(u'e'))
        return sqlite3_result_int64(ctx, qint64(d));
    sqlite3_result_double(ctx, d);
}

void fStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d;
    if (!argNumber(argv[0], &d)) return sqlite3_result_error(ctx, "Type mismatch in Str", -1);
    // Integers keep all their digits, which 15 significant digits could not promise. Both forms
    // use a decimal point, unlike CStr, which follows the helper.
    QString s = sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? QString::number(sqlite3_value_int64(argv[0]))
                                                              : QString::number(d, 'g', 15);
    // The sign's place is kept for numbers that are not negative: 5 gives " 5" and -5 gives "-5".
    resultText(ctx, d >= 0 ? u' ' + s : s);
}

void fCStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_error(ctx, "Invalid use of Null in CStr", -1);
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return resultText(ctx, numberText(argv[0]));
    const QString s = argText(argv[0]);
    // A text that parses as an ISO date is shown in the helper's date form; any other text passes
    // unchanged.
    const QDateTime d = parseIsoDateTime(s);
    if (d.isValid()) return resultText(ctx, DateHelper::formatDateTime(d));
    resultText(ctx, s);
}

// VBA rounds halves to even when converting to whole numbers.
qint64 bankersRound(double d)
{
    // 2.5 gives 2 and 3.5 gives 4. Callers must have checked the range, since the cast cannot hold
    // every double.
    const double r = std::nearbyint(d); // FE_TONEAREST: ties to even
    return qint64(r);
}

template <qint64 Min, qint64 Max>
void fWhole(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The body of CInt and CLng, which differ only in their limits. The limits apply to the
    // rounded value: for CInt 32767.4 becomes 32767 and passes, while 32767.5 rounds to 32768 and
    // is an overflow.
    if (isNull(argv[0])) return sqlite3_result_error(ctx, "Invalid use of Null", -1);
    double d;
    if (!argNumber(argv[0], &d)) return sqlite3_result_error(ctx, "Type mismatch", -1);
    // Compared as a double first: a value beyond 64 bits has no whole-number form.
    if (!std::isfinite(d) || std::nearbyint(d) < double(Min) || std::nearbyint(d) > double(Max))
        return sqlite3_result_error(ctx, "Overflow", -1);
    const qint64 v = bankersRound(d);
    sqlite3_result_int64(ctx, v);
}

void fCDbl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_error(ctx, "Invalid use of Null in CDbl", -1);
    double d;
    if (!argNumber(argv[0], &d)) return sqlite3_result_error(ctx, "Type mismatch in CDbl", -1);
    sqlite3_result_double(ctx, d);
}

void fCDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_error(ctx, "Invalid use of Null in CDate", -1);
    bool ok, overflow;
    QDateTime d = argDate(argv[0], &ok, &overflow);
    if (!ok) return dateError(ctx, overflow, "Type mismatch in CDate");
    // The result is ISO text, the form of the stored date columns, so it can be compared with
    // them.
    resultText(ctx, isoDateTime(d));
}

void fNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    QDateTime n = QDateTime::currentDateTime();
    n.setTime(QTime(n.time().hour(), n.time().minute(), n.time().second()));
    resultText(ctx, n.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// Interval names of DateAdd, DateDiff and DatePart.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, Bad };

Interval interval(sqlite3_value *v)
{
    // Case and outer blanks do not matter. Minutes are "n" because "m" is the month. A Null
    // argument reads as empty text and so ends as Bad.
    const QString s = argText(v).trimmed().toLower();
    if (s == QLatin1String("yyyy")) return Interval::Year;
    if (s == QLatin1String("q")) return Interval::Quarter;
    if (s == QLatin1String("m")) return Interval::Month;
    if (s == QLatin1String("y")) return Interval::DayOfYear;
    if (s == QLatin1String("d")) return Interval::Day;
    if (s == QLatin1String("w")) return Interval::Weekday;
    if (s == QLatin1String("ww")) return Interval::Week;
    if (s == QLatin1String("h")) return Interval::Hour;
    if (s == QLatin1String("n")) return Interval::Minute;
    if (s == QLatin1String("s")) return Interval::Second;
    return Interval::Bad;
}

void fDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Interval iv = interval(argv[0]);
    // The interval is checked before the Nulls, so a wrong interval is an error even when the
    // other arguments are Null.
    if (iv == Interval::Bad) return sqlite3_result_error(ctx, "Invalid interval in DateAdd", -1);
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    double nd;
    if (!argNumber(argv[1], &nd)) return sqlite3_result_error(ctx, "Type mismatch in DateAdd", -1);
    bool ok, overflow;
    QDateTime d = argDate(argv[2], &ok, &overflow);
    if (!ok) return dateError(ctx, overflow, "Type mismatch in DateAdd");
    // The number is a Long in Jet; any step beyond 10,000 years leaves the date range,
    // so a number past that is an overflow before any arithmetic is done with it.
    if (!std::isfinite(nd) || std::fabs(nd) > 2147483647.0) return sqlite3_result_error(ctx, "Overflow", -1);
    // The fraction is cut towards zero: 1.9 adds 1 and -1.9 subtracts 1.
    const qint64 n = qint64(std::trunc(nd));
    const auto within = [n](qint64 limit) { return n >= -limit && n <= limit; };
    bool fits = true;
    switch (iv) {
    // The limit comes before the cast to int and the multiplication by 3. Quarters and months use
    // the same 10,000 years: 40000 * 3 = 120000 months. Qt moves a day that does not exist to the
    // month's last day, so 31 January plus one month is the end of February.
    case Interval::Year: fits = within(10000); if (fits) d = d.addYears(int(n)); break;
    case Interval::Quarter: fits = within(40000); if (fits) d = d.addMonths(int(n * 3)); break;
    case Interval::Month: fits = within(120000); if (fits) d = d.addMonths(int(n)); break;
    case Interval::DayOfYear:
    case Interval::Day:
    // All three day intervals add calendar days; "w" does not skip weekends.
    case Interval::Weekday: d = d.addDays(n); break;
    case Interval::Week: d = d.addDays(n * 7); break;
    case Interval::Hour: d = d.addSecs(n * 3600); break;
    case Interval::Minute: d = d.addSecs(n * 60); break;
    case Interval::Second: d = d.addSecs(n); break;
    default: break;
    }
    // `fits` needs its own test, because a step that was refused left `d` unchanged and the
    // unchanged date would pass the range check.
    if (!fits || !inDateRange(d)) return sqlite3_result_error(ctx, "Overflow", -1);
    resultText(ctx, isoDateTime(d));
}

// Division rounding down, for a positive `b`. C++ cuts towards zero, so -1 / 7 would be 0, while
// this gives -((1 + 6) / 7) = -1. Without it the period around zero would be twice as long as the
// others.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void fDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Interval iv = interval(argv[0]);
    if (iv == Interval::Bad) return sqlite3_result_error(ctx, "Invalid interval in DateDiff", -1);
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    bool ok1, ok2, over1, over2;
    const QDateTime a = argDate(argv[1], &ok1, &over1), b = argDate(argv[2], &ok2, &over2);
    if (!ok1 || !ok2) return dateError(ctx, over1 || over2, "Type mismatch in DateDiff");
    int first;
    if (!firstDayArg(argc, argv, 3, &first)) return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    const QDate da = a.date(), db_ = b.date();
    const qint64 days = da.daysTo(db_);
    // Seconds are built from the calendar day and the clock time, not with secsTo, so a daylight
    // saving change between the two dates adds or removes no hour.
    const qint64 secA = qint64(da.toJulianDay()) * 86400 + a.time().msecsSinceStartOfDay() / 1000;
    const qint64 secB = qint64(db_.toJulianDay()) * 86400 + b.time().msecsSinceStartOfDay() / 1000;
    qint64 r = 0;
    switch (iv) {
    // Years, quarters and months count boundaries crossed, not elapsed time: from 31.12.2023 to
    // 1.1.2024 each of them gives 1. For quarters that is 8096 - 8095.
    case Interval::Year: r = db_.year() - da.year(); break;
    case Interval::Quarter: r = (db_.year() * 4 + (db_.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3); break;
    case Interval::Month: r = (db_.year() * 12 + db_.month()) - (da.year() * 12 + da.month()); break;
    case Interval::DayOfYear:
    case Interval::Day: r = days; break;
    // Full weeks between the dates, cut towards zero: 13 days give 1 and -13 give -1. "ww" below
    // counts week starts instead.
    case Interval::Weekday: r = days / 7; break;
    case Interval::Week: {
        // Week boundaries (the first day of the week, Sunday unless given) crossed.
        const qint64 ja = da.toJulianDay(), jb = db_.toJulianDay();
        // Julian day 0 is a Monday; Sunday-based index: (jd + 1) % 7 == 0 on Sundays.
        auto weekStart = [&](qint64 jd) { return floorDiv(jd + 1 - (first - 1), 7); };
        // From a Saturday to the next day this gives 1 when weeks start on Sunday and 0 when they
        // start on Monday.
        r = weekStart(jb) - weekStart(ja);
        break;
    }
    // Clock hours are counted as boundaries too, so 10:59 to 11:01 is 1. The minutes work the same
    // way.
    case Interval::Hour: r = floorDiv(secB, 3600) - floorDiv(secA, 3600); break;
    case Interval::Minute: r = floorDiv(secB, 60) - floorDiv(secA, 60); break;
    case Interval::Second: r = secB - secA; break;
    default: break;
    }
    // The result is a Long, as in Jet: seconds across more than 68 years do not fit.
    if (r < -2147483648LL || r > 2147483647LL) return sqlite3_result_error(ctx, "Overflow", -1);
    sqlite3_result_int64(ctx, r);
}

void fDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Interval iv = interval(argv[0]);
    if (iv == Interval::Bad) return sqlite3_result_error(ctx, "Invalid interval in DatePart", -1);
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    bool ok, overflow;
    const QDateTime d = argDate(argv[1], &ok, &overflow);
    if (!ok) return dateError(ctx, overflow, "Type mismatch in DatePart");
    int first;
    if (!firstDayArg(argc, argv, 2, &first)) return sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
    const QDate dd = d.date();
    int r = 0;
    switch (iv) {
    case Interval::Year: r = dd.year(); break;
    case Interval::Quarter: r = (dd.month() - 1) / 3 + 1; break;
    case Interval::Month: r = dd.month(); break;
    case Interval::DayOfYear: r = dd.dayOfYear(); break;
    case Interval::Day: r = dd.day(); break;
    case Interval::Weekday: r = weekday(dd, first); break;
    case Interval::Week: {
        // Week 1 holds 1 January.
        const QDate jan1(dd.year(), 1, 1);
        // The days of the first week that fall before 1 January. In 2024 that day is a Monday, so
        // with Sunday first the offset is 1: 6 January gives (5 + 1) / 7 + 1 = 1 and 7 January
        // gives (6 + 1) / 7 + 1 = 2.
        const int offset = weekday(jan1, first) - 1;
        r = (dd.dayOfYear() - 1 + offset) / 7 + 1;
        break;
    }
    case Interval::Hour: r = d.time().hour(); break;
    case Interval::Minute: r = d.time().minute(); break;
    case Interval::Second: r = d.time().second(); break;
    default: break;
    }
    sqlite3_result_int(ctx, r);
}

// Format(value[, pattern]): the common named formats and the date and number
// patterns.
QString formatDatePattern(const QDateTime &dt, const QString &f)
{
    const QLocale loc = DateHelper::locale();
    QString out;
    const int n = int(f.size());
    // Tells whether an "m" means minutes. It is set by an hour and survives a colon or a space, so
    // "hh:mm" works; the minutes clear it, and a later "mm" is the month again.
    bool lastWasHour = false;
    // The length of the run of letter `c` from `i`, in either case. The run's length chooses the
    // form, and the branches then step over the whole run.
    auto count = [&](int i, QChar c) {
        int k = i;
        while (k < n && f[k].toLower() == c) ++k;
        return k - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        if (c == u'"') {
            int e = int(f.indexOf(u'"', i + 1));
            // A quote that is never closed takes the rest of the pattern as literal text.
            if (e < 0) e = n;
            out += f.mid(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < n) {
            out += f[i + 1];
            i += 2;
            continue;
        }
        if (lc == u'y') {
            int k = count(i, u'y');
            if (k >= 3) out += QString::number(dt.date().year()).rightJustified(4, u'0');
            else if (k == 2) out += QString::number(dt.date().year() % 100).rightJustified(2, u'0');
            else out += QString::number(dt.date().dayOfYear());
            i += k;
            lastWasHour = false;
        } else if (lc == u'm') {
            int k = count(i, u'm');
            // "m" right after an hour means minutes.
            if (lastWasHour && k <= 2) {
                out += k == 2 ? QString::number(dt.time().minute()).rightJustified(2, u'0') : QString::number(dt.time().minute());
            } else if (k >= 4) {
                out += loc.standaloneMonthName(dt.date().month(), QLocale::LongFormat);
            } else if (k == 3) {
                out += loc.standaloneMonthName(dt.date().month(), QLocale::ShortFormat);
            } else {
                out += k == 2 ? QString::number(dt.date().month()).rightJustified(2, u'0') : QString::number(dt.date().month());
            }
            i += k;
            lastWasHour = false;
        } else if (lc == u'd') {
            int k = count(i, u'd');
            if (k >= 4) out += loc.dayName(dt.date().dayOfWeek(), QLocale::LongFormat);
            else if (k == 3) out += loc.dayName(dt.date().dayOfWeek(), QLocale::ShortFormat);
            else out += k == 2 ? QString::number(dt.date().day()).rightJustified(2, u'0') : QString::number(dt.date().day());
            i += k;
            lastWasHour = false;
        } else if (lc == u'h') {
            int k = count(i, u'h');
            int h = dt.time().hour();
            // The whole pattern is searched, because the AM/PM mark usually stands after the hour
            // it affects. Hour 0 becomes 12 and 13 becomes 1.
            if (f.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive)) h = h % 12 == 0 ? 12 : h % 12;
            out += k >= 2 ? QString::number(h).rightJustified(2, u'0') : QString::number(h);
            i += k;
            lastWasHour = true;
            continue;
        } else if (lc == u'n') {
            int k = count(i, u'n');
            out += k >= 2 ? QString::number(dt.time().minute()).rightJustified(2, u'0') : QString::number(dt.time().minute());
            i += k;
            lastWasHour = false;
        } else if (lc == u's') {
            int k = count(i, u's');
            out += k >= 2 ? QString::number(dt.time().second()).rightJustified(2, u'0') : QString::number(dt.time().second());
            i += k;
            lastWasHour = false;
        } else if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // The five characters are consumed together, so the M in the mark is never read as a
            // month.
            out += dt.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
        } else if (c == u'/') {
            out += u'/';
            ++i;
        } else {
            out += c;
            if (!(c == u':' || c == u' ')) lastWasHour = false;
            ++i;
        }
    }
    return out;
}

QString formatNumberPattern(double v, QString f)
{
    const QLocale loc = DateHelper::locale();
    const QChar dec = DateHelper::decimalSeparator();
    // Sections: positive;negative;zero
    const QStringList sections = f.split(u';');
    if (sections.size() > 1) {
        // The section for negatives brings its own sign, so the value is made positive: -5 with
        // "0;(0)" gives "(5)". A zero uses the first section when there is no third.
        if (v < 0) {
            f = sections[1];
            v = -v;
        } else if (v == 0 && sections.size() > 2) {
            f = sections[2];
        } else {
            f = sections[0];
        }
    }
    QString prefix, suffix, core;
    bool percent = false;
    // Split literal text around the digit placeholders.
    int first = -1, last = -1;
    for (int i = 0; i < f.size(); ++i)
        if (f[i] == u'0' || f[i] == u'#' || f[i] == u'.' || f[i] == u',') {
            if (first < 0) first = i;
            last = i;
        }
    // A pattern without any digit placeholder is returned as it stands and the value does not
    // appear.
    if (first < 0) return f;
    prefix = f.left(first);
    core = f.mid(first, last - first + 1);
    suffix = f.mid(last + 1);
    auto unquote = [](QString s) {
        s.remove(u'"');
        s.remove(u'\\');
        return s;
    };
    percent = prefix.contains(u'%') || suffix.contains(u'%');
    // Multiplied before the rounding below, so the decimals apply to the percentage: 0.256 with
    // "0.00%" shows 25.60 and the sign.
    if (percent) v *= 100;
    const int dot = int(core.indexOf(u'.'));
    const QString intPart = dot >= 0 ? core.left(dot) : core;
    const QString fracPart = dot >= 0 ? core.mid(dot + 1) : QString();
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));
    const bool group = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    // Rounded to the most decimals the pattern allows; zeros past the required ones are then cut.
    // For "0.0##" the value 1.5 becomes "1.500" and ends with one decimal.
    QString num = QString::number(std::fabs(v), 'f', maxFrac);
    QString ip = num.section(u'.', 0, 0);
    QString fp = num.section(u'.', 1, 1);
    while (fp.size() > minFrac && fp.endsWith(u'0')) fp.chop(1);
    // A pattern with only "#" before the point shows no leading zero, so 0.5 starts with the
    // decimal separator.
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    if (group && ip.size() > 3) {
        const QString sep = loc.groupSeparator();
        // Separators go in from the right, so the positions still to come do not move: 1234567 is
        // split at 4 and then at 1.
        for (int p = int(ip.size()) - 3; p > 0; p -= 3) ip.insert(p, sep);
    }
    QString out = ip;
    if (!fp.isEmpty()) out += dec + fp;
    // The minus is added only when a non-zero digit is left, so -0.001 with "0.00" shows no sign.
    if (v < 0 && sections.size() <= 1 && out.contains(QRegularExpression(QStringLiteral("[1-9]")))) out.prepend(u'-');
    return unquote(prefix) + out + unquote(suffix);
}

void fFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    const QString f = argc > 1 && !isNull(argv[1]) ? argText(argv[1]) : QString();
    const int t = sqlite3_value_type(argv[0]);
    const bool isNum = t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    QDateTime dt;
    // Only ISO text counts as a date here, and the date test comes before the number test further
    // down.
    if (!isNum) dt = parseIsoDateTime(argText(argv[0]));
    const QString lf = f.toLower();
    if (f.isEmpty()) {
        if (isNum) return resultText(ctx, numberText(argv[0]));
        if (dt.isValid()) return resultText(ctx, DateHelper::formatDateTime(dt));
        return resultText(ctx, argText(argv[0]));
    }
    double num = 0;
    const bool numeric = isNum || (!dt.isValid() && argNumber(argv[0], &num));
    if (isNum) num = sqlite3_value_double(argv[0]);
    if (lf == QLatin1String("yes/no") || lf == QLatin1String("true/false") || lf == QLatin1String("on/off")) {
        const bool b = truthy(argv[0]);
        const QStringList w = f.split(u'/');
        // The words come from the pattern itself, so they keep the case in which the statement
        // wrote them.
        return resultText(ctx, b ? w[0] : w[1]);
    }
    // A date text takes every remaining pattern as a date pattern. A number is read as a date
    // serial when the pattern contains "date" or "time"; when no date comes of it, the value's
    // text is returned unchanged.
    if (dt.isValid() || lf.contains(QLatin1String("date")) || lf.contains(QLatin1String("time"))) {
        if (!dt.isValid() && numeric) dt = fromSerial(num);
        if (!dt.isValid()) return resultText(ctx, argText(argv[0]));
        if (lf == QLatin1String("general date")) return resultText(ctx, DateHelper::formatDateTime(dt));
        if (lf == QLatin1String("short date")) return resultText(ctx, DateHelper::formatDate(dt.date()));
        if (lf == QLatin1String("long date"))
            return resultText(ctx, DateHelper::locale().toString(dt.date(), QLocale::LongFormat));
        if (lf == QLatin1String("short time")) return resultText(ctx, dt.time().toString(QStringLiteral("HH:mm")));
        if (lf == QLatin1String("long time") || lf == QLatin1String("medium time"))
            return resultText(ctx, DateHelper::formatTime(dt.time()));
        return resultText(ctx, formatDatePattern(dt, f));
    }
    if (!numeric) return resultText(ctx, argText(argv[0]));
    if (lf == QLatin1String("general number")) return resultText(ctx, DateHelper::formatNumber(num));
    if (lf == QLatin1String("fixed")) return resultText(ctx, formatNumberPattern(num, QStringLiteral("0.00")));
    if (lf == QLatin1String("standard")) return resultText(ctx, formatNumberPattern(num, QStringLiteral("#,##0.00")));
    if (lf == QLatin1String("percent")) return resultText(ctx, formatNumberPattern(num, QStringLiteral("0.00%")));
    if (lf == QLatin1String("currency"))
        return resultText(ctx, DateHelper::locale().toCurrencyString(num));
    return resultText(ctx, formatNumberPattern(num, f));
}

void reg(sqlite3 *db, const char *name, int nArg, void (*fn)(sqlite3_context *, int, sqlite3_value **), bool deterministic = true)
{
    // The deterministic flag lets SQLite compute a call with constant arguments once and use the
    // function in indexes. Functions that read the clock must not have it.
    int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, nArg, flags, nullptr, fn, nullptr, nullptr, nullptr);
}

} // namespace

int compareText(const QString &a, const QString &b)
{
    static Collator coll;
    static std::mutex m;
    // One collator serves all threads here, so calls take turns. SQLite connections do not wait on
    // this lock, as each has its own collator.
    std::lock_guard lock(m);
    UErrorCode st = U_ZERO_ERROR;
    UCollationResult r = ucol_strcoll(coll.c, reinterpret_cast<const UChar *>(a.utf16()), int(a.size()),
                                      reinterpret_cast<const UChar *>(b.utf16()), int(b.size()));
    (void)st;
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// The collator belongs to this object. It is cast back to its real type for deletion, so that its
// destructor runs and closes the ICU handle.
TextSortKeys::TextSortKeys() : m_collator(new Collator) {}
TextSortKeys::~TextSortKeys() { delete static_cast<Collator *>(m_collator); }

void TextSortKeys::append(const char *utf8, int len, std::string &out) { out.append(key(utf8, len)); }

// The returned view points into the object's own buffer and holds only until the next call.
// Whoever needs the key longer must copy it, as append does.
std::string_view TextSortKeys::key(const char *utf8, int len)
{
    UCollator *c = static_cast<Collator *>(m_collator)->c;
    // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough for either
    // decoding path.
    if (m_text.size() < size_t(len) + 1) m_text.resize(size_t(len) + 1);
    // Texts of one- and two-byte characters (Czech ones) are decoded here, much faster than the
    // general conversion, which takes anything else.
    int32_t n = 0;
    const auto *u = reinterpret_cast<const unsigned char *>(utf8);
    for (int i = 0; i < len;) {
        const unsigned b = u[i];
        if (b < 0x80) {
            m_text[size_t(n++)] = char16_t(b);
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < len && (u[i + 1] & 0xC0) == 0x80) {
            // For "č", bytes C4 8D, this gives (4 << 6) | 0x0D = 0x10D. Lead bytes C0 and C1 are
            // left out because they would only begin overlong forms.
            m_text[size_t(n++)] = char16_t(((b & 0x1F) << 6) | (u[i + 1] & 0x3F));
            i += 2;
        } else {
            // Whatever was decoded so far is dropped, and the general conversion starts again from
            // the first byte.
            n = -1;
            break;
        }
    }
    if (n < 0) {
        UErrorCode st = U_ZERO_ERROR;
        u_strFromUTF8WithSub(reinterpret_cast<UChar *>(m_text.data()), int32_t(m_text.size()), &n, utf8, len, 0xFFFD, nullptr, &st);
    }
    const UChar *text = reinterpret_cast<const UChar *>(m_text.data());
    // The buffer only grows: a key is written where the last one was, with nothing cleared first.
    if (m_key.size() < size_t(n) * 4 + 16) m_key.resize(size_t(n) * 4 + 16);
    auto *out = reinterpret_cast<uint8_t *>(m_key.data());
    int32_t k = ucol_getSortKey(c, text, n, out, int32_t(m_key.size()));
    // ICU returns the length the key needs even when the buffer is too small, and its contents
    // then cannot be used. The second call has exactly enough room.
    if (size_t(k) > m_key.size()) {
        m_key.resize(size_t(k));
        k = ucol_getSortKey(c, text, n, reinterpret_cast<uint8_t *>(m_key.data()), k);
    }
    // The length includes the zero byte that ends an ICU key. Keys are meant to be compared byte
    // by byte, which is how SQLite compares blobs.
    return {m_key.data(), size_t(k)};
}

namespace {

// sort_key(text): the NOCASE collation's key as a blob; ordering by it orders as the collation
// does, with one key a row instead of a collation call for every comparison. NULL gives NULL.
void sortKeyFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // The collator is made on first use: most connections never sort this way.
    auto &keys = *static_cast<std::unique_ptr<TextSortKeys> *>(sqlite3_user_data(ctx));
    if (!keys)
        keys = std::make_unique<TextSortKeys>();
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int len = sqlite3_value_bytes(argv[0]);
    thread_local std::string key;
    key.clear();
    keys->append(text ? text : "", len, key);
    // Copied by SQLite, because the next row on this thread overwrites `key`.
    sqlite3_result_blob(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerFunctions(sqlite3 *db)
{
    // This replaces SQLite's built-in NOCASE. Indexes in a file are kept in the order of the
    // collation that wrote them, so after a change to the Collator existing NOCASE indexes would
    // need rebuilding, or lookups could miss rows.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, new Collator, collate, destroyCollator);
    // One key maker a connection: a connection runs one statement step at a time.
    sqlite3_create_function_v2(db, "sort_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new std::unique_ptr<TextSortKeys>,
                               sortKeyFunc, nullptr, nullptr,
                               [](void *p) { delete static_cast<std::unique_ptr<TextSortKeys> *>(p); });
    internal::registerDisplayText(db);
    // Registering "like" also changes the LIKE operator: SQLite turns `x LIKE y` into like(y, x),
    // which is why the pattern is the first argument.
    reg(db, "like", 2, likeFunc);
    reg(db, "like", 3, likeFunc);
    reg(db, "jet_concat", -1, fConcat);
    reg(db, "jet_iif", 3, fIIf);
    reg(db, "jet_nz", 1, fNz);
    reg(db, "jet_nz", 2, fNz);
    reg(db, "jet_year", 1, fDatePiece<0>);
    reg(db, "jet_month", 1, fDatePiece<1>);
    reg(db, "jet_day", 1, fDatePiece<2>);
    reg(db, "jet_weekday", 1, fWeekday);
    reg(db, "jet_weekday", 2, fWeekday);
    reg(db, "jet_mid", 2, fMid);
    reg(db, "jet_mid", 3, fMid);
    reg(db, "jet_left", 2, fLeft);
    reg(db, "jet_right", 2, fRight);
    reg(db, "jet_len", 1, fLen);
    reg(db, "jet_instr", 2, fInStr);
    reg(db, "jet_instr", 3, fInStr);
    reg(db, "jet_instr", 4, fInStr);
    reg(db, "jet_ucase", 1, fCase<true>);
    reg(db, "jet_lcase", 1, fCase<false>);
    reg(db, "jet_trim", 1, fTrim<0>);
    reg(db, "jet_ltrim", 1, fTrim<1>);
    reg(db, "jet_rtrim", 1, fTrim<2>);
    reg(db, "jet_val", 1, fVal);
    reg(db, "jet_str", 1, fStr);
    reg(db, "jet_cstr", 1, fCStr);
    // The limits are those of a 16-bit Integer and, below, a 32-bit Long.
    reg(db, "jet_cint", 1, fWhole<-32768, 32767>);
    reg(db, "jet_clng", 1, fWhole<-2147483648LL, 2147483647LL>);
    reg(db, "jet_cdbl", 1, fCDbl);
    reg(db, "jet_cdate", 1, fCDate);
    reg(db, "jet_format", 1, fFormat);
    reg(db, "jet_format", 2, fFormat);
    reg(db, "jet_datediff", 3, fDateDiff);
    reg(db, "jet_datediff", 4, fDateDiff);
    reg(db, "jet_datediff", 5, fDateDiff);
    reg(db, "jet_dateadd", 3, fDateAdd);
    reg(db, "jet_datepart", 2, fDatePart);
    reg(db, "jet_datepart", 3, fDatePart);
    reg(db, "jet_datepart", 4, fDatePart);
    // Not marked deterministic, since the answer changes with the clock.
    reg(db, "jet_now", 0, fNow, false);
    reg(db, "jet_date", 0, fDate, false);
}

} // namespace db::jet
