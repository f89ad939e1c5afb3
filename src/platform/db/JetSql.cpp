/*
 * Translates SQL written for Microsoft's Jet engine into SQL that SQLite accepts, and converts
 * dates between QDateTime and ISO text. Text is first cut into tokens that keep blanks and
 * comments, so joining them again gives the source back. Queries then have single tokens
 * respelled, TOP moved to a LIMIT and & turned into jet_concat calls, in that order. Table and
 * index statements are matched by token position and rebuilt, with column types mapped on the way.
 * Jet constructs known to have no counterpart raise DbError, while unrecognised words pass through
 * unchanged.
 */
#include "platform/db/JetSql.h"

#include "platform/db/SqlTokens.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstring>

namespace db {
namespace sql {

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
// A $ may continue a name but not start one, so a $ standing alone becomes an operator token in
// tokenize.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
} // namespace

// Doubling the inner quotes keeps the name a single SQL identifier: a"b becomes "a""b". Expects
// the bare name, since quotes already around it would be doubled as well.
QString quoteName(const QString &name)
{
    QString n = name;
    n.replace(u'"', QLatin1String("\"\""));
    return u'"' + n + u'"';
}

// The same doubling for text literals: O'Brien becomes 'O''Brien'.
QString quoteString(const QString &value)
{
    QString v = value;
    v.replace(u'\'', QLatin1String("''"));
    return u'\'' + v + u'\'';
}

QList<Token> tokenize(const QString &s, bool jet)
{
    QList<Token> out;
    const int n = int(s.size());
    int i = 0;
    // text holds the exact source slice; value holds the content without quotes or prefix. It
    // stays empty for blanks, words, numbers, operators and the ? parameter.
    auto push = [&](Token::Type t, int from, int to, QString value = {}) {
        Token tok;
        tok.type = t;
        tok.text = s.mid(from, to - from);
        tok.value = std::move(value);
        out.append(std::move(tok));
    };
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            push(Token::Space, start, i);
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            push(Token::Space, start, i);
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int e = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
            push(Token::Space, start, i);
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            // Inside ', " and ` a doubled closing character stands for one of itself, so 'it''s'
            // has the value it's. A bracketed name has no such escape and ends at the first ].
            const bool doubling = c != u'[';
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == close) {
                    if (doubling && i + 1 < n && s[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // Anything else is taken as it is, including line breaks and comment marks, so
                // '--' within a literal does not start a comment.
                value += s[i++];
            }
            if (!closed)
                throw DbError(QStringLiteral("Unterminated %1 in the SQL text: %2")
                                  .arg(c == u'[' || c == u'`' || (c == u'"' && !jet) ? QStringLiteral("name")
                                                                                      : QStringLiteral("text literal"),
                                       s.mid(start, 40)));
            Token::Type t = Token::QuotedName;
            if (c == u'\'' || (c == u'"' && jet)) t = Token::String;
            push(t, start, i, value);
        } else if (c == u'#' && jet) {
            int e = int(s.indexOf(u'#', i + 1));
            if (e < 0) throw DbError(QStringLiteral("Unterminated date literal in the SQL text: %1").arg(s.mid(i, 40)));
            i = e + 1;
            push(Token::DateLiteral, start, i, s.mid(start + 1, e - start - 1));
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit()) ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit()) ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                // The exponent is taken only when a digit follows the e and its optional sign. 1e5
                // is one number, but in 1em the scan stops after the 1 and em becomes a word.
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit()) ++i;
                }
            }
            push(Token::Number, start, i);
        } else if ((c == u':' || c == u'@') && i + 1 < n && isNameStart(s[i + 1])) {
            ++i;
            while (i < n && isNameChar(s[i])) ++i;
            // The prefix is left out of value, so :id and @id both carry the value id while text
            // keeps the spelling for the output.
            push(Token::Param, start, i, s.mid(start + 1, i - start - 1));
        } else if (c == u'?') {
            ++i;
            push(Token::Param, start, i);
        } else if (isNameStart(c)) {
            while (i < n && isNameChar(s[i])) ++i;
            push(Token::Word, start, i);
        } else {
            static const char *two[] = {"<=", ">=", "<>", "!=", "||", "==", "<<", ">>"};
            // A pair from the list is kept together as one token. Later checks depend on this: !=
            // must not look like the single ! that translateQuery rejects, nor <= like two
            // separate comparisons.
            int len = 1;
            for (const char *t : two)
                if (i + 1 < n && s[i] == QLatin1Char(t[0]) && s[i + 1] == QLatin1Char(t[1])) len = 2;
            i += len;
            push(Token::Op, start, i);
        }
    }
    return out;
}

// Recognises a SELECT of plain columns, or *, from one table and splits it into table, columns and
// the text from FROM on. Anything else returns false and leaves *out untouched. Expects SQLite
// spelling, as its output would be, so double quotes mean names here.
bool analyzeSimpleSelect(const QString &sqliteSql, SimpleSelect *out)
{
    QList<Token> all = tokenize(sqliteSql, false);
    QList<Token> t;
    for (auto &tok : all)
        if (tok.type != Token::Space) t.append(tok);
    while (!t.isEmpty() && t.last().isOp(";")) t.removeLast();
    // SELECT a FROM t, with four tokens, is the shortest form that can qualify.
    if (t.size() < 4 || !t[0].isWord("SELECT")) return false;
    int i = 1;
    QStringList cols;
    bool star = false;
    // The select list: * or plain column names.
    while (i < t.size()) {
        if (t[i].isOp("*")) {
            if (!cols.isEmpty() || star) return false;
            star = true;
            ++i;
        } else if (t[i].type == Token::Word || t[i].type == Token::QuotedName) {
            if (star) return false;
            // FROM in this place means a comma with no column after it, as in SELECT a, FROM t.
            // DISTINCT and ALL change which rows come back, which the result has no field for.
            if (t[i].isWord("DISTINCT") || t[i].isWord("ALL") || t[i].isWord("FROM")) return false;
            cols.append(t[i].type == Token::Word ? t[i].text : t[i].value);
            ++i;
        } else {
            return false;
        }
        if (i < t.size() && t[i].isOp(",")) {
            if (star) return false;
            ++i;
            continue;
        }
        // No comma means the list is over. A dot, bracket, operator or alias after a name also
        // ends up here and then fails the FROM test below, which is how t.a, f(x) and a AS b are
        // turned down.
        break;
    }
    if (i >= t.size() || !t[i].isWord("FROM")) return false;
    const int fromIndex = i;
    ++i;
    if (i >= t.size() || (t[i].type != Token::Word && t[i].type != Token::QuotedName)) return false;
    const QString table = t[i].type == Token::Word ? t[i].text : t[i].value;
    ++i;
    // After the table only WHERE ... and ORDER BY ... (no alias, join, grouping,
    // compound, and no ORDER BY by position).
    int depth = 0;
    bool inOrder = false;
    // True just after BY or a comma, where a number would mean a column position. ORDER BY 2 and
    // ORDER BY a, 2 are rejected, while the number in LIMIT 10 is accepted because LIMIT ends the
    // ORDER BY state.
    bool orderItemStart = false;
    for (int j = i; j < t.size(); ++j) {
        const Token &k = t[j];
        if (k.isOp("(")) ++depth;
        else if (k.isOp(")")) --depth;
        if (depth > 0) {
            if (k.isWord("SELECT")) return false; // subqueries: keep it simple
            continue;
        }
        // The first token after the table decides a lot: an alias, a comma join, AS or the dot of
        // a qualified name all fail here.
        if (j == i && !(k.isWord("WHERE") || k.isWord("ORDER") || k.isWord("LIMIT"))) return false;
        if (k.isWord("GROUP") || k.isWord("HAVING") || k.isWord("UNION") || k.isWord("EXCEPT")
            || k.isWord("INTERSECT") || k.isWord("JOIN") || k.isWord("WINDOW") || k.isOp(";"))
            return false;
        if (k.isWord("ORDER")) {
            inOrder = true;
            orderItemStart = false;
            continue;
        }
        if (inOrder) {
            if (k.isWord("BY") || k.isOp(",")) {
                orderItemStart = true;
                continue;
            }
            if (orderItemStart && k.type == Token::Number) return false;
            orderItemStart = false;
            if (k.isWord("LIMIT")) inOrder = false;
        }
    }
    // The tail keeps the original spelling from FROM on.
    int pos = 0;
    // Counts the non-blank tokens of all, so it runs in step with the indices of t and can be
    // compared with fromIndex. Blanks after FROM are copied too, since the count does not change
    // on them.
    int seen = -1;
    QString tail;
    for (auto &tok : all) {
        if (tok.type != Token::Space) ++seen;
        if (seen >= fromIndex) tail += tok.text;
        pos += int(tok.text.size());
    }
    tail = tail.trimmed();
    while (tail.endsWith(u';')) tail.chop(1);
    out->table = table;
    // An empty column list stands for *, because a list of names holds at least one entry by now.
    out->columns = star ? QStringList() : cols;
    out->fromTail = tail;
    return true;
}

} // namespace sql

namespace jet {
using sql::Token;

namespace {

// Always throws. Callers rely on noreturn and carry on as if the rejected case were gone, without
// a return of their own.
[[noreturn]] void untranslatable(const QString &what)
{
    throw DbError(QStringLiteral("The SQL construct %1 is not supported by this database").arg(what));
}

// Jet functions provided under a jet_ prefix (some names are SQLite keywords or
// built-ins with other meanings).
const QSet<QString> &jetFunctions()
{
    static const QSet<QString> s = {"iif",   "nz",    "year",  "month",   "day",      "weekday", "mid",
                                    "left",  "right", "len",   "instr",   "ucase",    "lcase",   "trim",
                                    "ltrim", "rtrim", "val",   "str",     "cstr",     "cint",    "clng",
                                    "cdbl",  "cdate", "format", "datediff", "dateadd", "datepart", "now",
                                    "date"};
    return s;
}

// Known Jet functions that have no jet_ version. Naming them gives a clear error at translation
// time; a function in neither set, such as Sum or Count, is left as written.
const QSet<QString> &unsupportedFunctions()
{
    static const QSet<QString> s = {"dlookup", "dcount", "dsum",   "davg",    "dmin",      "dmax",
                                    "dfirst",  "dlast",  "dstdev", "dvar",    "switch",    "choose",
                                    "strconv", "strcomp", "partition", "eval", "first",    "last",
                                    "stdev",   "stdevp", "var",    "varp",    "datevalue", "timevalue",
                                    "dateserial", "timeserial", "cvar", "ccur", "cbool",   "cbyte",
                                    "csng",    "space",  "string", "hex",     "oct",       "fix",
                                    "int",     "sgn",    "sqr",    "exp",     "log",       "rnd",
                                    "isnull",  "isnumeric", "isdate", "hour", "minute",    "second",
                                    "monthname", "weekdayname", "replace", "instrrev", "strreverse", "timer",
                                    "time"};
    return s;
}

int expandYear(int y, int digits)
{
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930. The digits are counted as
    // written, so 0029 stays the year 29.
    if (digits <= 2) return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// #m/d/yyyy#, #m/d/yyyy h:nn[:ss] [AM|PM]#, #yyyy-mm-dd[ hh:nn[:ss]]#, #h:nn[:ss]#.
QString dateLiteral(const QString &inside)
{
    static const QRegularExpression us(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?\s*$)"));
    int y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0;
    QString ampm;
    bool hasTime = false;
    auto mu = us.match(inside);
    auto mi = iso.match(inside);
    auto mt = timeOnly.match(inside);
    // The separators differ, so at most one of the three patterns can match. The slash form is
    // read month first: 3/5/24 is 5 March 2024.
    if (mu.hasMatch()) {
        m = mu.captured(1).toInt();
        d = mu.captured(2).toInt();
        y = expandYear(mu.captured(3).toInt(), int(mu.captured(3).size()));
        // A group that did not take part has length 0, and its captured text converts to 0. A
        // missing time or missing seconds therefore needs no separate branch.
        hasTime = mu.capturedLength(4) > 0;
        hh = mu.captured(4).toInt();
        nn = mu.captured(5).toInt();
        ss = mu.captured(6).toInt();
        ampm = mu.captured(7);
    } else if (mi.hasMatch()) {
        y = mi.captured(1).toInt();
        m = mi.captured(2).toInt();
        d = mi.captured(3).toInt();
        hasTime = mi.capturedLength(4) > 0;
        hh = mi.captured(4).toInt();
        nn = mi.captured(5).toInt();
        ss = mi.captured(6).toInt();
    } else if (mt.hasMatch()) {
        // Jet counts days from 30 December 1899, so a time without a date belongs to that day.
        y = 1899, m = 12, d = 30;
        hasTime = true;
        hh = mt.captured(1).toInt();
        nn = mt.captured(2).toInt();
        ss = mt.captured(3).toInt();
        ampm = mt.captured(4);
    } else {
        throw DbError(QStringLiteral("Invalid date literal #%1# in the SQL text").arg(inside));
    }
    if (!ampm.isEmpty()) {
        // With AM or PM the hour must be on the 12-hour clock, so 14:30 PM is an error and not
        // 14:30.
        if (hh < 1 || hh > 12) throw DbError(QStringLiteral("Invalid date literal #%1# in the SQL text").arg(inside));
        const bool pm = ampm.startsWith(u'p', Qt::CaseInsensitive);
        // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 2 PM gives 14.
        hh = (hh % 12) + (pm ? 12 : 0);
    }
    QDate date(y, m, d);
    QTime time(hh, nn, ss);
    if (!date.isValid() || !time.isValid())
        throw DbError(QStringLiteral("Invalid date literal #%1# in the SQL text").arg(inside));
    // isoDateTime drops a midnight time, so #3/5/2024 0:00# and #3/5/2024# both give 2024-03-05.
    return isoDateTime(QDateTime(date, hasTime ? time : QTime(0, 0)));
}

// Words that end an operand of &. The test reads the current text, which is why rewriteConcat must
// run after the functions are renamed: Left(a, 2) has become jet_left(a, 2) by then and is no
// longer mistaken for the LEFT of a join.
bool isBoundaryWord(const Token &t)
{
    static const QSet<QString> words = {
        "and", "or", "not", "select", "from", "where", "as", "order", "group", "by", "having", "on",
        "then", "else", "when", "end", "case", "like", "is", "in", "between", "escape", "union", "all",
        "distinct", "set", "values", "into", "join", "left", "inner", "outer", "right", "cross", "limit",
        "asc", "desc", "collate", "exists", "glob", "regexp", "match", "offset", "top"};
    return t.type == Token::Word && words.contains(t.text.toLower());
}

// Operators that bind more loosely than &. Plus and minus are absent on purpose of precedence: a +
// b & c becomes jet_concat(a + b, c).
bool isBoundaryOp(const Token &t)
{
    if (t.type != Token::Op) return false;
    static const QSet<QString> ops = {",", "=", "<>", "<", ">", "<=", ">=", "!=", "==", ";"};
    return ops.contains(t.text);
}

QString joinTokens(const QList<Token> &t, int from, int to)
{
    QString s;
    for (int i = from; i < to; ++i) s += t[i].text;
    return s;
}

// Rewrites a & b & c (Jet concatenation, Null taken as empty text) into
// jet_concat(a, b, c), handling each parenthesised level on its own.
QString rewriteConcat(const QList<Token> &t, int from, int to)
{
    QString out;
    // The text is handled in segments between boundary words and operators, and amps lists the &
    // positions of the current one. For SELECT x & 'a' AS y the segment lies between SELECT and AS
    // and becomes jet_concat(x, 'a').
    int segStart = from;
    QList<int> amps;
    // Writes the segment from segStart up to segEnd. Without an & at this level it copies tokens
    // and descends into brackets; otherwise it wraps the parts in one call. The caller resets
    // segStart and amps afterwards.
    auto flush = [&](int segEnd) {
        if (amps.isEmpty()) {
            // Recurse into parenthesised groups of the segment.
            int i = segStart;
            while (i < segEnd) {
                if (t[i].isOp("(")) {
                    int depth = 0, j = i;
                    for (; j < segEnd; ++j) {
                        if (t[j].isOp("(")) ++depth;
                        else if (t[j].isOp(")") && --depth == 0) break;
                    }
                    // The call covers just the inside of the brackets, so a & (b & c) comes out as
                    // jet_concat(a, (jet_concat(b, c))). If the closing bracket is missing, j
                    // stops at segEnd and the rest counts as the inside.
                    out += t[i].text + rewriteConcat(t, i + 1, j);
                    if (j < segEnd) out += t[j].text;
                    i = j + 1;
                } else {
                    out += t[i++].text;
                }
            }
            return;
        }
        // Keep leading and trailing blanks outside the call.
        int a = segStart, b = segEnd;
        while (a < b && t[a].type == Token::Space) out += t[a++].text;
        // The LIMIT text inserted by translateQuery has type Space so that it is caught here. In
        // (SELECT TOP 1 x FROM t ORDER BY a & b) it thus lands after the call and not within its
        // last argument.
        QString trailing;
        while (b > a && t[b - 1].type == Token::Space) trailing.prepend(t[--b].text);
        out += QLatin1String("jet_concat(");
        int partStart = a;
        QList<int> cuts = amps;
        // The end of the segment acts as a last cut, so n operators give n + 1 arguments.
        cuts.append(b);
        for (int k = 0; k < cuts.size(); ++k) {
            if (k) out += QLatin1String(", ");
            const int partEnd = cuts[k];
            if (partStart >= partEnd || joinTokens(t, partStart, partEnd).trimmed().isEmpty())
                throw DbError(QStringLiteral("The & operator lacks an operand in the SQL text"));
            // A part holds no & at its own level, so this call takes the copying branch and the
            // recursion goes deeper only through brackets.
            out += rewriteConcat(t, partStart, partEnd).trimmed();
            partStart = partEnd + 1;
        }
        out += u')';
        out += trailing;
    };
    int depth = 0;
    for (int i = from; i < to; ++i) {
        const Token &k = t[i];
        if (k.isOp("(")) ++depth;
        else if (k.isOp(")")) --depth;
        // Tokens inside brackets are skipped here because flush handles them when it descends.
        if (depth != 0) continue;
        if (k.isOp("&")) {
            amps.append(i);
        } else if (isBoundaryWord(k) || isBoundaryOp(k)) {
            flush(i);
            out += k.text;
            segStart = i + 1;
            amps.clear();
        }
    }
    flush(to);
    return out;
}

// Works in two passes over one token list: the first respells tokens and notes where LIMIT must
// go, the second inserts the limits and rewrites &. Example: SELECT TOP 5 [a] FROM t WHERE b =
// True becomes SELECT "a" FROM t WHERE b = -1 LIMIT 5, apart from extra blanks.
QString translateQuery(const QString &jetSql)
{
    QList<Token> t = sql::tokenize(jetSql, true);
    // Returns t.size() when nothing follows, and prevNonSpace returns -1 when nothing precedes, so
    // callers check the bounds before they index.
    auto nextNonSpace = [&](int i) {
        ++i;
        while (i < t.size() && t[i].type == Token::Space) ++i;
        return i;
    };
    auto prevNonSpace = [&](int i) {
        --i;
        while (i >= 0 && t[i].type == Token::Space) --i;
        return i;
    };
    // TOP n: remembered by the depth of its SELECT and turned into LIMIT n at
    // the end of that SELECT.
    struct PendingLimit { int depth; QString n; };
    QList<PendingLimit> limits;
    QHash<int, QString> insertBefore; // token index -> text inserted before it
    QString atEnd;
    int depth = 0;
    int lastSelectDepth = -1;
    // Tokens are changed in place and never added or removed in this loop, because insertBefore
    // refers to them by index. A token that must vanish gets empty text instead.
    for (int i = 0; i < t.size(); ++i) {
        Token &k = t[i];
        switch (k.type) {
        case Token::String:
            k.text = sql::quoteString(k.value);
            break;
        case Token::QuotedName:
            k.text = sql::quoteName(k.value);
            break;
        case Token::DateLiteral:
            k.text = sql::quoteString(dateLiteral(k.value));
            break;
        case Token::Op:
            if (k.text == u'(') {
                ++depth;
            } else if (k.text == u')') {
                // Runs before depth is lowered, since the SELECT inside these brackets was
                // recorded at the inner depth. Its LIMIT has to come before the closing bracket to
                // apply to the subquery.
                for (int l = int(limits.size()) - 1; l >= 0; --l)
                    if (limits[l].depth == depth) {
                        insertBefore[i] += QLatin1String(" LIMIT ") + limits[l].n;
                        limits.removeAt(l);
                    }
                --depth;
            } else if (k.text == u'^' || k.text == u'\\' || k.text == u'!') {
                untranslatable(u'"' + k.text + QStringLiteral("\" (operator)"));
            } else if (k.text == u';') {
                for (auto &l : limits)
                    if (l.depth == depth) insertBefore[i] += QLatin1String(" LIMIT ") + l.n;
                // Limits placed before the semicolon are forgotten, otherwise they would be
                // written a second time at the end.
                limits.erase(std::remove_if(limits.begin(), limits.end(),
                                            [&](const PendingLimit &l) { return l.depth == depth; }),
                             limits.end());
            }
            break;
        case Token::Word: {
            const QString w = k.text.toLower();
            const int nx = nextNonSpace(i);
            // Followed by a bracket means a function call. Date() is translated, while a column
            // called Date is left alone.
            const bool call = nx < t.size() && t[nx].isOp("(");
            const int pv = prevNonSpace(i);
            const bool qualified = pv >= 0 && t[pv].isOp(".");
            // A word after a dot is a column or table name, so t.top or t.year must not be treated
            // as a keyword or function.
            if (qualified) break;
            if (w == QLatin1String("select")) {
                lastSelectDepth = depth;
            } else if (w == QLatin1String("true") && !call) {
                // Jet stores a true Yes/No value as -1, so a comparison with 1 would miss those
                // rows.
                k.text = QStringLiteral("-1");
            } else if (w == QLatin1String("false") && !call) {
                k.text = QStringLiteral("0");
            } else if (w == QLatin1String("mod") && !call) {
                k.text = QStringLiteral("%");
            } else if (w == QLatin1String("top") && pv >= 0
                       && (t[pv].isWord("SELECT") || t[pv].isWord("DISTINCT") || t[pv].isWord("ALL"))) {
                if (nx >= t.size() || t[nx].type != Token::Number)
                    untranslatable(QStringLiteral("\"TOP\" without a number"));
                const int after = nextNonSpace(nx);
                if (after < t.size() && after < t.size() && t[after].isWord("PERCENT"))
                    untranslatable(QStringLiteral("\"TOP n PERCENT\""));
                limits.append({lastSelectDepth < 0 ? depth : lastSelectDepth, t[nx].text});
                // Both tokens are blanked and the loop jumps past the number, leaving SELECT
                // followed directly by its columns.
                k.text.clear();
                t[nx].text.clear();
                i = nx;
            } else if (w == QLatin1String("transform") || w == QLatin1String("pivot")
                       || w == QLatin1String("distinctrow") || w == QLatin1String("owneraccess")
                       || w == QLatin1String("xor") || w == QLatin1String("eqv") || w == QLatin1String("imp")
                       || (w == QLatin1String("parameters") && pv < 0)) {
                untranslatable(u'"' + k.text.toUpper() + u'"');
            } else if (w == QLatin1String("in") && nx < t.size() && t[nx].type == Token::String) {
                untranslatable(QStringLiteral("\"IN '<database>'\" (an external database)"));
            } else if (w == QLatin1String("into") && lastSelectDepth >= 0 && pv >= 0) {
                // SELECT ... INTO table (a make-table query); INSERT INTO is fine.
                bool insert = false;
                for (int j = pv; j >= 0; --j)
                    if (t[j].type == Token::Word) {
                        insert = t[j].isWord("INSERT") || t[j].isWord("REPLACE");
                        break;
                    }
                if (!insert) untranslatable(QStringLiteral("\"SELECT ... INTO\" (a make-table query)"));
            } else if (call && jetFunctions().contains(w)) {
                // Upper and lower case are folded, so IIf( and IIF( both become jet_iif(. These
                // functions must be registered on the connection that runs the SQL.
                k.text = QLatin1String("jet_") + w;
            } else if (call && unsupportedFunctions().contains(w)) {
                untranslatable(u'"' + k.text + QStringLiteral("()\" (function)"));
            }
            break;
        }
        default:
            break;
        }
    }
    for (auto &l : limits) atEnd += QLatin1String(" LIMIT ") + l.n;
    // Apply insertions, then rewrite & at each level.
    QList<Token> rebuilt;
    for (int i = 0; i < t.size(); ++i) {
        if (insertBefore.contains(i)) {
            Token ins;
            ins.type = Token::Space;
            // Typed as Space so that it cannot be read as an operand or boundary by rewriteConcat.
            ins.text = insertBefore.value(i);
            rebuilt.append(ins);
        }
        rebuilt.append(t[i]);
    }
    bool hasAmp = false;
    for (auto &k : rebuilt) hasAmp = hasAmp || k.isOp("&");
    QString out = hasAmp ? rewriteConcat(rebuilt, 0, int(rebuilt.size())) : joinTokens(rebuilt, 0, int(rebuilt.size()));
    if (!atEnd.isEmpty()) {
        // Before a trailing semicolon.
        QString trimmed = out;
        while (trimmed.endsWith(u' ') || trimmed.endsWith(u'\n') || trimmed.endsWith(u'\t')) trimmed.chop(1);
        if (trimmed.endsWith(u';')) {
            trimmed.chop(1);
            out = trimmed + atEnd + u';';
        } else {
            out = trimmed + atEnd;
        }
    }
    return out;
}

// Drops blanks and comments so that statement parts can be found by fixed position. The result is
// good for matching but no longer reproduces the source.
QList<Token> significant(const QList<Token> &all)
{
    QList<Token> t;
    for (auto &k : all)
        if (k.type != Token::Space) t.append(k);
    return t;
}

QString nameOf(const Token &k)
{
    if (k.type == Token::Word) return k.text;
    // A text literal is accepted as a name because Jet tokens treat "t" as text, yet CREATE TABLE
    // "t" means a table. The returned name is unquoted; callers quote it again for SQLite.
    if (k.type == Token::QuotedName || k.type == Token::String) return k.value;
    throw DbError(QStringLiteral("A name is expected in the SQL text near \"%1\"").arg(k.text));
}

// Splits "a TYPE(n) NOT NULL, b TYPE" into column definitions at top-level commas.
QList<QList<Token>> splitColumns(const QList<Token> &t, int from, int to)
{
    QList<QList<Token>> parts;
    QList<Token> cur;
    int depth = 0;
    for (int i = from; i < to; ++i) {
        if (t[i].isOp("(")) ++depth;
        if (t[i].isOp(")")) --depth;
        // Commas inside brackets do not split: a DECIMAL(10,2), b LONG gives two parts. Two commas
        // in a row give an empty part, which the CREATE TABLE code rejects, while a comma at the
        // very end adds nothing.
        if (depth == 0 && t[i].isOp(",")) {
            parts.append(cur);
            cur.clear();
            continue;
        }
        cur.append(t[i]);
    }
    if (!cur.isEmpty()) parts.append(cur);
    return parts;
}

// One Jet column definition: name, type [(n)] and constraints.
struct ColumnDef {
    QString name;
    // SQLite type and constraints without the column name, which the caller puts in front.
    QString def;
    bool isBlob = false;
};

// Expects one column's tokens without blanks. For Active YESNO DEFAULT True it returns the name
// Active and the definition LOGICAL DEFAULT -1.
ColumnDef translateColumn(const QList<Token> &c)
{
    if (c.size() < 2) throw DbError(QStringLiteral("A column definition lacks its type in the SQL text"));
    ColumnDef out;
    out.name = nameOf(c[0]);
    int i = 1;
    QString type = nameOf(c[i]);
    ++i;
    // Two-word types.
    if (i < c.size() && c[i].type == Token::Word) {
        const QString two = type.toUpper() + u' ' + c[i].text.toUpper();
        if (two == QLatin1String("LONG BINARY") || two == QLatin1String("LONG TEXT") || two == QLatin1String("LONG CHAR")
            || two == QLatin1String("DOUBLE PRECISION")) {
            // Joined without a blank because mapColumnType matches a single word: LONG BINARY is
            // looked up as LONGBINARY.
            type = type + c[i].text;
            ++i;
        }
    }
    if (i < c.size() && c[i].isOp("(")) {
        QString args;
        ++i;
        while (i < c.size() && !c[i].isOp(")")) args += c[i++].text;
        ++i;
        type += u'(' + args + u')';
    }
    out.def = mapColumnType(out.name, type, &out.isBlob);
    // Remaining constraints (NOT NULL, DEFAULT ...) pass through, translated.
    if (i < c.size()) {
        // These tokens still have their Jet spelling, so they are put back into text and
        // translated like a query. Blanks between them do no harm, since call detection skips
        // blanks before a bracket.
        QList<Token> rest = c.mid(i);
        QString text;
        for (auto &k : rest) text += k.text + u' ';
        out.def += u' ' + translateQuery(text).trimmed();
    }
    return out;
}

} // namespace

QString translate(const QString &jetSql) { return translateQuery(jetSql); }

// Gives the SQLite declaration for a Jet type, throwing DbError on an unknown one. The declared
// name is kept close to the Jet type because kindFromDeclaredType later reads the field kind back
// from it. isBlob may be null.
QString mapColumnType(const QString &name, const QString &jetType, bool *isBlob)
{
    if (isBlob) *isBlob = false;
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_]+)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?\s*$)"));
    auto m = re.match(jetType);
    if (!m.hasMatch()) throw DbError(QStringLiteral("Unknown column type \"%1\" of column %2").arg(jetType, name));
    const QString t = m.captured(1).toUpper();
    const QString q = sql::quoteName(name);
    // SQLite does not enforce the size in TEXT(n), so the CHECK does. The name goes in with the
    // last arg call, so a percent sign in it is not taken for a placeholder.
    auto textDef = [&](int n) {
        return QStringLiteral("TEXT(%1) COLLATE NOCASE CHECK(length(%2)<=%1)").arg(n).arg(q);
    };
    if (t == QLatin1String("AUTOINCREMENT") || t == QLatin1String("COUNTER") || t == QLatin1String("IDENTITY"))
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR")
        || t == QLatin1String("CHARACTER") || t == QLatin1String("STRING") || t == QLatin1String("NVARCHAR")
        || t == QLatin1String("NCHAR") || t == QLatin1String("ALPHANUMERIC")) {
        // Without a size Jet's maximum of 255 applies. A number too large for int converts to 0
        // and fails the same range check as TEXT(0).
        int n = m.capturedLength(2) ? m.captured(2).toInt() : 255;
        if (n < 1 || n > 255) throw DbError(QStringLiteral("Invalid text size %1 of column %2").arg(n).arg(name));
        return textDef(n);
    }
    if (t == QLatin1String("MEMO") || t == QLatin1String("LONGTEXT") || t == QLatin1String("LONGCHAR")
        || t == QLatin1String("NOTE") || t == QLatin1String("NTEXT"))
        return QStringLiteral("LONGTEXT COLLATE NOCASE");
    if (t == QLatin1String("LOGICAL") || t == QLatin1String("YESNO") || t == QLatin1String("BIT")
        || t == QLatin1String("BOOLEAN") || t == QLatin1String("LOGICAL1"))
        return QStringLiteral("LOGICAL");
    if (t == QLatin1String("MONEY") || t == QLatin1String("CURRENCY")) return QStringLiteral("MONEY");
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIME")
        || t == QLatin1String("TIMESTAMP"))
        return QStringLiteral("DATETIME");
    if (t == QLatin1String("OLEOBJECT") || t == QLatin1String("LONGBINARY") || t == QLatin1String("GENERAL")
        || t == QLatin1String("IMAGE") || t == QLatin1String("BINARY") || t == QLatin1String("VARBINARY")) {
        if (isBlob) *isBlob = true;
        return QStringLiteral("OLEOBJECT");
    }
    if (t == QLatin1String("INTEGER") || t == QLatin1String("LONG") || t == QLatin1String("INT")
        || t == QLatin1String("INTEGER4") || t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT")
        || t == QLatin1String("INTEGER2") || t == QLatin1String("BYTE") || t == QLatin1String("TINYINT")
        || t == QLatin1String("INTEGER1"))
        return t;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("DOUBLEPRECISION") || t == QLatin1String("FLOAT")
        || t == QLatin1String("FLOAT8") || t == QLatin1String("NUMBER") || t == QLatin1String("SINGLE")
        || t == QLatin1String("REAL") || t == QLatin1String("FLOAT4") || t == QLatin1String("IEEESINGLE")
        || t == QLatin1String("IEEEDOUBLE") || t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL"))
        return t == QLatin1String("DOUBLEPRECISION") ? QStringLiteral("DOUBLE") : t;
    throw DbError(QStringLiteral("Unknown column type \"%1\" of column %2").arg(jetType, name));
}

// Goes the other way from mapColumnType: TEXT(50) gives Text with size 50 and LONGTEXT gives Memo.
// Unlike there, an unrecognised type gives Unknown instead of an exception. size may be null and
// stays 0 for everything but sized text.
FieldKind kindFromDeclaredType(const QString &declared, bool primaryKey, int *size)
{
    if (size) *size = 0;
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_]+)\s*(?:\(\s*(\d+)[^)]*\))?)"));
    auto m = re.match(declared);
    if (!m.hasMatch()) return FieldKind::Unknown;
    const QString t = m.captured(1).toUpper();
    // Has to come before the general integer test, which would report the key as a plain Integer.
    // A LONG key does not match and stays Integer, in line with SQLite, which numbers rows by
    // itself for INTEGER keys.
    if (t == QLatin1String("INTEGER") && primaryKey) return FieldKind::AutoInc;
    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR")
        || t == QLatin1String("NVARCHAR")) {
        if (size) *size = m.capturedLength(2) ? m.captured(2).toInt() : 0;
        // Text without a size has no limit to report, so it counts as Memo.
        return m.capturedLength(2) ? FieldKind::Text : FieldKind::Memo;
    }
    if (t == QLatin1String("LONGTEXT") || t == QLatin1String("MEMO")) return FieldKind::Memo;
    if (t == QLatin1String("LOGICAL") || t == QLatin1String("YESNO") || t == QLatin1String("BIT")
        || t == QLatin1String("BOOLEAN"))
        return FieldKind::Logical;
    if (t == QLatin1String("MONEY") || t == QLatin1String("CURRENCY")) return FieldKind::Money;
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIMESTAMP"))
        return FieldKind::DateTime;
    if (t == QLatin1String("OLEOBJECT") || t == QLatin1String("LONGBINARY") || t == QLatin1String("BLOB"))
        return FieldKind::Blob;
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("LONG")
        || t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT") || t == QLatin1String("BYTE")
        || t == QLatin1String("TINYINT") || t == QLatin1String("BIGINT") || t == QLatin1String("COUNTER"))
        return FieldKind::Integer;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("SINGLE") || t == QLatin1String("FLOAT")
        || t == QLatin1String("REAL") || t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL")
        || t == QLatin1String("NUMBER"))
        return FieldKind::Float;
    return FieldKind::Unknown;
}

// Recognises table and index statements from their first words and fills in the table, column and
// kind along with the SQL where the branch knows them. Whatever matches no branch is translated as
// an ordinary query with the kind left at its default.
Statement translateStatement(const QString &jetSql)
{
    QList<Token> all = sql::tokenize(jetSql, true);
    QList<Token> t = significant(all);
    while (!t.isEmpty() && t.last().isOp(";")) t.removeLast();
    Statement st;
    if (t.size() >= 3 && t[0].isWord("CREATE") && t[1].isWord("TABLE")) {
        int i = 2;
        if (t.size() > 5 && t[2].isWord("IF")) untranslatable(QStringLiteral("\"CREATE TABLE IF NOT EXISTS\""));
        const QString table = nameOf(t[i++]);
        if (i >= t.size() || !t[i].isOp("(") || !t.last().isOp(")"))
            throw DbError(QStringLiteral("CREATE TABLE %1 lacks its column list").arg(table));
        QStringList normal, blobs, constraints;
        // The range leaves out the outer brackets, which were just checked to be the next and the
        // last token.
        for (auto &c : splitColumns(t, i + 1, int(t.size()) - 1)) {
            if (c.isEmpty()) throw DbError(QStringLiteral("An empty column definition in CREATE TABLE %1").arg(table));
            if (c[0].isWord("CONSTRAINT") || c[0].isWord("PRIMARY") || c[0].isWord("UNIQUE")
                || c[0].isWord("FOREIGN") || c[0].isWord("CHECK"))
                untranslatable(QStringLiteral("\"%1\" (a table constraint)").arg(c[0].text.toUpper()));
            ColumnDef d = translateColumn(c);
            (d.isBlob ? blobs : normal).append(sql::quoteName(d.name) + u' ' + d.def);
        }
        // Blob columns go behind the others: (Photo OLEOBJECT, Id LONG) is created as Id, Photo.
        // SQLite stores values in column order, so small fields can be read without passing over
        // large data. An INSERT without a column list must follow this changed order.
        st.sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(sql::quoteName(table), (normal + blobs).join(u','));
        st.kind = Statement::CreateTable;
        st.table = table;
        return st;
    }
    if (t.size() >= 3 && t[0].isWord("CREATE")
        && (t[1].isWord("INDEX") || (t[1].isWord("UNIQUE") && t[2].isWord("INDEX")))) {
        bool withPrimary = false;
        for (int i = 0; i + 1 < t.size(); ++i)
            if (t[i].isWord("WITH") && t[i + 1].isWord("PRIMARY")) withPrimary = true;
        if (withPrimary) {
            int on = -1;
            for (int i = 0; i < t.size(); ++i)
                if (t[i].isWord("ON")) { on = i; break; }
            // Counted from ON, the table is at +1, the bracket at +2 and the column at +3. In ON t
            // (Id) WITH PRIMARY the token at +4 is the closing bracket; a comma there means a
            // second column.
            if (on < 0 || on + 3 >= t.size() || !t[on + 2].isOp("("))
                throw DbError(QStringLiteral("CREATE INDEX ... WITH PRIMARY lacks its table and column"));
            if (on + 4 < t.size() && t[on + 4].isOp(","))
                untranslatable(QStringLiteral("\"WITH PRIMARY\" on more than one column"));
            // No SQL is set for this kind. The table and column are handed to the caller, as
            // SQLite cannot turn a column into the primary key through an index.
            st.kind = Statement::PrimaryCheck;
            st.table = nameOf(t[on + 1]);
            st.column = nameOf(t[on + 3]);
            return st;
        }
        for (auto &k : t)
            if (k.isWord("WITH")) untranslatable(QStringLiteral("\"CREATE INDEX ... WITH\" options"));
        st.sql = translateQuery(jetSql);
        return st;
    }
    if (t.size() >= 4 && t[0].isWord("ALTER") && t[1].isWord("TABLE")) {
        const QString table = nameOf(t[2]);
        if (t[3].isWord("ADD")) {
            int i = 4;
            if (i < t.size() && t[i].isWord("COLUMN")) ++i;
            if (i < t.size() && (t[i].isWord("CONSTRAINT") || t[i].isWord("PRIMARY")))
                untranslatable(QStringLiteral("\"ALTER TABLE ... ADD CONSTRAINT\""));
            QList<Token> col = t.mid(i);
            // The split ignores commas in brackets, so ADD a DECIMAL(10,2) still counts as one
            // column.
            if (col.size() > 2 && splitColumns(col, 0, int(col.size())).size() > 1)
                untranslatable(QStringLiteral("\"ALTER TABLE ... ADD\" of several columns"));
            ColumnDef d = translateColumn(col);
            // The parts are returned next to the finished SQL, so a caller can handle the new
            // column without parsing the statement again.
            st.kind = Statement::AddColumn;
            st.table = table;
            st.column = d.name;
            st.columnDef = d.def;
            st.isBlob = d.isBlob;
            st.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(sql::quoteName(table), sql::quoteName(d.name), d.def);
            return st;
        }
        if (t[3].isWord("DROP")) {
            int i = 4;
            if (i < t.size() && t[i].isWord("COLUMN")) ++i;
            if (i < t.size() && t[i].isWord("CONSTRAINT")) untranslatable(QStringLiteral("\"ALTER TABLE ... DROP CONSTRAINT\""));
            // Exactly one token may remain, the column name. This also turns down a statement that
            // names no column.
            if (i + 1 != t.size()) untranslatable(QStringLiteral("\"ALTER TABLE ... DROP\" of several columns"));
            st.sql = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(sql::quoteName(table), sql::quoteName(nameOf(t[i])));
            st.kind = Statement::DropColumn;
            st.table = table;
            st.column = nameOf(t[i]);
            return st;
        }
        untranslatable(QStringLiteral("\"ALTER TABLE ... %1\"").arg(t[3].text.toUpper()));
    }
    // The count is exact, so a longer form such as DROP TABLE IF EXISTS t goes to the query
    // translation at the end and gets no DropTable kind.
    if (t.size() == 3 && t[0].isWord("DROP") && t[1].isWord("TABLE")) {
        st.kind = Statement::DropTable;
        st.table = nameOf(t[2]);
        st.sql = QStringLiteral("DROP TABLE %1").arg(sql::quoteName(st.table));
        return st;
    }
    if (t.size() >= 3 && t[0].isWord("DROP") && t[1].isWord("INDEX")) {
        // Jet: DROP INDEX name ON table; index names here are per file.
        if (t.size() >= 5 && t[3].isWord("ON")) {
            if (nameOf(t[2]).compare(QLatin1String("idxPrimary"), Qt::CaseInsensitive) == 0)
                untranslatable(QStringLiteral("\"DROP INDEX idxPrimary\" (the key cannot be dropped)"));
            // SQLite's DROP INDEX takes no table, so the ON part is left out.
            st.sql = QStringLiteral("DROP INDEX %1").arg(sql::quoteName(nameOf(t[2])));
            return st;
        }
    }
    st.sql = translateQuery(jetSql);
    return st;
}

namespace {
// The text of isoDateTime in code units of type C, or 0 for a year it leaves to the general
// formatter (and for an invalid value).
template <class C>
int isoDateTimeUnits(const QDateTime &dt, C (&b)[19])
{
    if (!dt.isValid()) return 0;
    const QTime t = dt.time();
    int y, m, d;
    dt.date().getDate(&y, &m, &d);
    if (y < 0 || y > 9999) return 0;
    // Written by hand: the locale-aware formatter cost more than the rest of storing a date.
    const auto dva = [&b](int at, int v) {
        b[at] = C('0' + v / 10);
        b[at + 1] = C('0' + v % 10);
    };
    dva(0, y / 100);
    dva(2, y % 100);
    b[4] = C('-');
    dva(5, m);
    b[7] = C('-');
    dva(8, d);
    // Midnight is written as a date alone, so a stored value cannot tell midnight from no time.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) return 10;
    b[10] = C(' ');
    dva(11, t.hour());
    b[13] = C(':');
    dva(14, t.minute());
    b[16] = C(':');
    dva(17, t.second());
    return 19;
}

// Handles what isoDateTimeUnits returned 0 for. An invalid value gives a null string, and other
// years keep the same rule for midnight.
QString isoDateTimeOutOfRange(const QDateTime &dt)
{
    if (!dt.isValid()) return {};
    const QTime t = dt.time();
    const bool bezCasu = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    return bezCasu ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

QString isoDateTime(const QDateTime &dt)
{
    char16_t b[19];
    const int n = isoDateTimeUnits(dt, b);
    // char16_t and QChar have the same size and layout, and the constructor copies the n units out
    // of the local buffer.
    return n ? QString(reinterpret_cast<const QChar *>(b), n) : isoDateTimeOutOfRange(dt);
}

// Gives the same text as isoDateTime but as bytes, without building a QString for years 0 to 9999.
// The caller passes in a buffer whose memory can be reused and takes the result back from the
// return value.
QByteArray isoDateTimeUtf8(const QDateTime &dt, QByteArray &&room)
{
    char b[19];
    const int n = isoDateTimeUnits(dt, b);
    if (!n) return isoDateTimeOutOfRange(dt).toUtf8();
    // Resizing a shared array would first copy its old contents, which are about to be
    // overwritten. Starting from an empty one avoids that.
    if (!room.isDetached()) room = QByteArray();
    room.resize(n);
    std::memcpy(room.data(), b, size_t(n));
    return std::move(room);
}

// Reads what isoDateTime writes for years of four digits and also accepts T as separator,
// single-digit months, days and hours, and fractions. Bad input gives an invalid QDateTime and no
// exception, so callers must test isValid.
QDateTime parseIsoDateTime(const QString &s)
{
    // YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]], read without a regular expression:
    // it runs for every date a list shows.
    const QString v = s.trimmed();
    const int n = int(v.size());
    int i = 0;
    // Reads up to maxDigits digits from i and reports whether there were at least minDigits. i
    // moves forward even on failure, which is harmless because the callers then return. With nine
    // digits at most, x cannot overflow an int.
    auto number = [&](int minDigits, int maxDigits, int *out) {
        int k = 0, x = 0;
        while (i < n && k < maxDigits && v[i].isDigit()) {
            x = x * 10 + v[i].digitValue();
            ++i;
            ++k;
        }
        *out = x;
        return k >= minDigits;
    };
    int y, m, d, hh = 0, mm = 0, ss = 0;
    // The order of the tests matters: i >= n guards each v[i++], which also steps over the dash.
    if (!number(4, 4, &y) || i >= n || v[i++] != u'-' || !number(1, 2, &m) || i >= n || v[i++] != u'-' || !number(1, 2, &d))
        return {};
    if (i < n) {
        if (v[i] != u' ' && v[i] != u'T') return {};
        ++i;
        if (!number(1, 2, &hh) || i >= n || v[i++] != u':' || !number(2, 2, &mm)) return {};
        if (i < n) {
            if (v[i++] != u':' || !number(2, 2, &ss)) return {};
            if (i < n && v[i] == u'.') {
                ++i;
                int frac;
                // The fraction is checked and then discarded, so 14:30:05.250 becomes 14:30:05.
                if (!number(1, 9, &frac)) return {};
            }
        }
        // Anything left over, such as a Z or an offset, makes the whole text invalid instead of
        // being ignored.
        if (i != n) return {};
    }
    QDate date(y, m, d);
    QTime time(hh, mm, ss);
    // The digits were only counted so far. Values out of range, such as 2024-02-30 or hour 24, are
    // caught here.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

} // namespace jet
} // namespace db
