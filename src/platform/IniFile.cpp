/*
 * Holds an INI file in memory as sections made of lines, finds names through hash indexes and
 * writes the text back with the lines it did not change as they were read. Each lookup and each
 * accepted change first compares the file's stamp on disk with the one taken at the last load;
 * when they differ, the file is parsed again and the unsaved operations are replayed on it. A
 * change is applied to the model at once and also queued. UpdateFile replays that queue on a fresh
 * parse, writes the result and empties the queue only after the write succeeded.
 */
#include "platform/IniFile.h"

#include <limits>

#include "platform/TextFile.h"

#include <QFile>
#include <QLocale>
#include <QHash>
#include <atomic>
#include <sys/stat.h>

namespace {

// A corrupt "Pocet" must not make a reader allocate millions of items.
constexpr int kMaxListItems = 100000;

// A comment, a blank line or text without "=" has entry false and lives in raw alone; that is how
// it survives a save.
struct Line {
    bool entry = false;      // "key=value" inside a section
    bool changed = false;    // written by us: serialised from key and value
    QString raw;             // the line as read (entries keep it until changed)
    QString key;
    QString value;           // untrimmed text after the first "="
};

// Both indexes are filled and searched with this form, so "Pocet" and "POCET" meet under one hash
// key.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// The hash holds positions in lines, so code that removes lines, or inserts one ahead of an entry,
// has to call index() again.
struct Section {
    QString name;            // null for the lines before the first section
    QString header;          // raw header line; empty for a section we created
    QList<Line> lines;
    // The first entry of each name, and where a new entry goes (after the last one), so
    // a lookup or a write costs the same in a section of a hundred thousand keys.
    QHash<QString, qsizetype> keys;
    // With the lines entry, comment, entry, blank this is 3, so a new key lands before the
    // trailing blank. Without entries it is 0 and the key goes directly under the header.
    qsizetype afterLastEntry = 0;

    void index()
    {
        keys.clear();
        afterLastEntry = 0;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].entry) {
                // The first of several equal names wins: for "A=1" followed by "a=2" the index
                // points at "A=1".
                if (const QString k = folded(lines[i].key); !keys.contains(k))
                    keys.insert(k, i);
                afterLastEntry = i + 1;
            }
    }
};

// parse() puts the nameless section at [0] even for empty text, so loops over real sections start
// at 1.
struct Model {
    QList<Section> sections;                // [0]: the lines before the first section
    QHash<QString, qsizetype> firstSection; // the first section of each name

    void index()
    {
        firstSection.clear();
        // Skipping [0] keeps the nameless lines out of lookups by name.
        for (qsizetype i = 1; i < sections.size(); ++i)
            if (const QString k = folded(sections[i].name); !firstSection.contains(k))
                firstSection.insert(k, i);
    }
};

// Records the request, not its outcome, so that it can be repeated on a model parsed later. The
// order in the queue counts: an erase followed by a write leaves the written key, the reverse
// leaves nothing.
struct Op {
    enum Kind { Write, DeleteKey, EraseSection } kind;
    QString section;
    QString key;
    QString value;
};

// Device and inode show a file replaced by rename even when size and time agree. Two stamps of a
// missing file are equal, so an absent file is not parsed again at each read.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    time_t sec = 0;
    long nsec = 0;
    bool operator==(const Stamp &) const = default;
};

std::atomic<quint64> g_fileChecks{0};

// A stat that fails for whatever reason gives the stamp of a missing file. Each call counts
// towards fileChecks().
Stamp stampOf(const QString &path)
{
    ++g_fileChecks;
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.sec = st.st_mtim.tv_sec;
        s.nsec = st.st_mtim.tv_nsec;
    }
    return s;
}

// Used by the deletions, which walk through all sections and lines because the indexes know only
// the first of equal names.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toCaseFolded() == b.toCaseFolded();
}

// Splits the text into sections and lines, dropping nothing but line ends; the indexes are built
// at the end, when the positions are final.
Model parse(const QString &text)
{
    Model model;
    QList<Section> &sections = model.sections;
    sections.append(Section{});   // lines before the first section header
    if (text.isEmpty())
        return model;
    QStringList lines = text.split(QLatin1Char('\n'));
    // "A=1\n" splits into "A=1" and an empty piece; keeping that piece would add a blank line at
    // each save.
    if (lines.last().isEmpty())
        lines.removeLast();    // the final line break
    for (QString &raw : lines) {
        // The carriage return goes here and serialise() ends lines with a plain line feed.
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            Section s;
            // "[Okno]" has its bracket at 5, so mid(1, 4) gives "Okno"; "[Okno" without a bracket
            // takes the rest of the line. Text after the bracket stays only in the header.
            s.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            s.header = raw;
            sections.append(s);
            continue;
        }
        Line line;
        line.raw = raw;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // The position is that in the trimmed line, so "=x" has no key and stays plain text, while
        // "A=b=c" splits at the first sign into "A" and "b=c". A line before the first section is
        // not an entry, whatever it holds.
        if (sections.size() > 1 && eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1);
            line.entry = !line.key.isEmpty();
        }
        sections.last().lines.append(line);
    }
    for (Section &s : sections)
        s.index();
    model.index();
    return model;
}

// Turns the model back into text, using a section's own header line where it was read from the
// file and building one for a section created here.
QString serialise(const Model &model)
{
    QString out;
    for (const Section &s : model.sections) {
        if (!s.name.isNull()) {
            // A created section is set off by a blank line unless the output is empty or already
            // ends with one.
            if (!out.isEmpty() && s.header.isEmpty() && !out.endsWith(QLatin1String("\n\n")))
                out += QLatin1Char('\n');
            out += s.header.isEmpty() ? QLatin1Char('[') + s.name + QLatin1Char(']') : s.header;
            out += QLatin1Char('\n');
        }
        for (const Line &l : s.lines) {
            // A changed line loses its old spacing: "  Barva = 3" set to 5 becomes "Barva=5".
            out += l.changed ? l.key + QLatin1Char('=') + l.value : l.raw;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

const Section *findSection(const Model &model, const QString &name)
{
    const auto at = model.firstSection.constFind(folded(name));
    return at == model.firstSection.cend() ? nullptr : &model.sections[*at];
}

// Shares the const lookup; the cast is allowed because the section belongs to the modifiable model
// passed in. Appending or removing sections ends the pointer's validity.
Section *findSection(Model &model, const QString &name)
{
    return const_cast<Section *>(findSection(std::as_const(model), name));
}

const Line *findEntry(const Section &s, const QString &key)
{
    const auto at = s.keys.constFind(folded(key));
    return at == s.keys.cend() ? nullptr : &s.lines[*at];
}

// The value as the profile functions give it: blanks and one pair of quotes removed, cut.
QString readValue(const Line &l, bool whole = false)
{
    // Trimming comes before the quotes are taken off, so blanks inside the quotes stay. The length
    // test keeps a lone quote from counting as both ends of a pair.
    QString v = l.value.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (!whole && v.size() > IniFile::MaxValueLength)
        v.truncate(IniFile::MaxValueLength);
    if (v.isNull())
        v = QString(0, QChar());   // present but empty is not "missing"
    return v;
}

// Names that would read back as something else: a key that starts a section or a
// comment or holds the separator, a section name that ends early or spans lines.
bool validKey(const QString &key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';'))
           && !key.contains(QLatin1Char('=')) && !key.contains(QLatin1Char('\n')) && !key.contains(QLatin1Char('\r'));
}

bool validSection(const QString &section)
{
    return !section.trimmed().isEmpty() && !section.contains(QLatin1Char(']'))
           && !section.contains(QLatin1Char('\n')) && !section.contains(QLatin1Char('\r'));
}

// A value is one line in the file; a line break inside it would start new keys.
QString oneLine(QString value)
{
    // The pair is replaced first, so that a Windows line break becomes one blank instead of two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// The one place where an operation changes a model, used for a new change, for a refresh and for
// saving, so a replay follows the same rules. Deletions reach all duplicates of a name; a write
// touches only the first entry of the first section, the one that lookups return.
void apply(Model &model, const Op &op)
{
    QList<Section> &sections = model.sections;
    switch (op.kind) {
    case Op::EraseSection:
        if (!findSection(model, op.section))
            return;
        // Going backwards, a removal does not shift sections still to be visited; stopping at 1
        // spares the lines before the first section.
        for (qsizetype i = sections.size() - 1; i >= 1; --i)
            if (sameName(sections[i].name, op.section))
                sections.removeAt(i);
        model.index();
        return;
    case Op::DeleteKey:
        if (!findSection(model, op.section))
            return;
        for (qsizetype i = 1; i < sections.size(); ++i) {
            Section &s = sections[i];
            if (!sameName(s.name, op.section))
                continue;
            // Comments and blank lines of the section stay; the index is rebuilt since the
            // removals move the entries after them.
            s.lines.removeIf([&](const Line &l) { return l.entry && sameName(l.key, op.key); });
            s.index();
        }
        return;
    case Op::Write: {
        Section *s = findSection(model, op.section);
        if (!s) {
            Section fresh;
            fresh.name = op.section;
            sections.append(fresh);
            // The new section is the last, so the other positions stay right and one insert
            // replaces a full index().
            model.firstSection.insert(folded(op.section), sections.size() - 1);
            s = &sections.last();
        }
        if (const auto at = s->keys.constFind(folded(op.key)); at != s->keys.cend()) {
            Line &l = s->lines[*at];
            // Only the value changes; the key keeps the spelling found in the file, and the flag
            // makes serialise() use the new value instead of raw.
            l.value = op.value;
            l.changed = true;
            return;
        }
        Line line;
        line.entry = true;
        line.changed = true;
        line.key = op.key;
        line.value = op.value;
        // Only lines that are no entry follow the insertion point, so no indexed entry moves.
        const qsizetype at = s->afterLastEntry;
        s->lines.insert(at, line);
        s->keys.insert(folded(op.key), at);
        s->afterLastEntry = at + 1;
        return;
    }
    }
}

}

struct IniFile::Impl {
    QString path;
    Model model;
    QList<Op> pending;
    Stamp stamp;
    QString error;
    bool whole = false;

    // The stamp is taken before the text is read. If the file is replaced in between, the stamp is
    // the older one and the next refresh() reads again; the other way round the new content could
    // go unnoticed. A missing file gives an empty model.
    Model loadFromDisk(Stamp *st) const
    {
        *st = stampOf(path);
        if (!st->exists)
            return parse(QString());
        return parse(TextFile::read(path));
    }

    // Another writer may have replaced the file since we read it: read it again
    // and put our unsaved changes on top, as the profile functions would.
    void refresh()
    {
        if (stampOf(path) == stamp)
            return;
        model = loadFromDisk(&stamp);
        for (const Op &op : std::as_const(pending))
            apply(model, op);
    }

    // The operation joins the queue after refresh(), which replays the queue; queued earlier, it
    // could be applied twice.
    void change(Op op)
    {
        refresh();
        apply(model, op);
        pending.append(std::move(op));
    }
};

IniFile::IniFile(const QString &path) : d(new Impl)
{
    d->path = path;
    d->model = d->loadFromDisk(&d->stamp);
}

IniFile::~IniFile()
{
    delete d;
}

QString IniFile::fileName() const
{
    return d->path;
}

void IniFile::setReadWholeValues(bool on)
{
    d->whole = on;
}

// The default stands for a missing key only; a key with nothing after "=" gives an empty string
// that is not null.
QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    d->refresh();
    const Section *s = findSection(d->model, section);
    const Line *l = s ? findEntry(*s, key) : nullptr;
    return l ? readValue(*l, d->whole) : def;
}

// "$1F" gives 31 and "-0x10" gives -16; an empty text, trailing letters or a number beyond int
// give the default.
int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    QString v = ReadString(section, key, QString());
    // Decimal, or hexadecimal after "0x" or "$", as the profile readers take them.
    const bool negative = v.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(v).sliced(negative ? 1 : 0);
    int base = 10;
    qsizetype prefix = 0;
    if (digits.startsWith(QLatin1Char('$')))
        base = 16, prefix = 1;
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        base = 16, prefix = 2;
    if (base == 16) {
        const QStringView hex = digits.sliced(prefix);
        // The conversion would take a sign of its own, so "0x-5" is turned away here.
        if (hex.isEmpty() || hex.startsWith(QLatin1Char('-')) || hex.startsWith(QLatin1Char('+')))
            return def;
        bool ok = false;
        // Converted in 64 bits so that the range can be checked: "0xFFFFFFFF" is 4294967295, above
        // 2147483647, and gives the default.
        const qlonglong n = hex.toLongLong(&ok, 16);
        if (!ok || n > std::numeric_limits<int>::max())
            return def;
        return int(negative ? -n : n);
    }
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    return ok ? n : def;
}

// Any number but 0 is true; a word such as "true" is not a number and gives the default.
bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    QString v = ReadString(section, key, QString());
    // A decimal comma is taken as well, so "1,5" reads as 1.5 whatever the system's locale.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = QLocale::c().toDouble(v, &ok);
    return ok ? n : def;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString name = key.trimmed();
    if (!validSection(section) || !validKey(name)) {
        d->error = QStringLiteral("Refused name in %1: [%2] %3").arg(d->path, section, key);
        return false;
    }
    d->change({Op::Write, section, name, oneLine(value)});
    return true;
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // The shortest form that reads back as the same double, with a point: 0.1 is written as "0.1".
    return WriteString(section, key, QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::SectionExists(const QString &section) const
{
    return !ReadSection(section).isEmpty();
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    d->refresh();
    const Section *s = findSection(d->model, section);
    return s && findEntry(*s, key);
}

QStringList IniFile::ReadSections() const
{
    d->refresh();
    QStringList names;
    for (qsizetype i = 1; i < d->model.sections.size(); ++i) {
        const QString &n = d->model.sections[i].name;
        // A name that heads several sections is listed once, at the position the index holds for
        // it.
        if (d->model.firstSection.value(folded(n)) == i)
            names.append(n);
    }
    return names;
}

QStringList IniFile::ReadSection(const QString &section) const
{
    d->refresh();
    QStringList keys;
    if (const Section *s = findSection(d->model, section))
        for (const Line &l : s->lines)
            if (l.entry)
                keys.append(l.key);
    return keys;
}

void IniFile::EraseSection(const QString &section)
{
    d->change({Op::EraseSection, section, {}, {}});
}

void IniFile::DeleteKey(const QString &section, const QString &key)
{
    d->change({Op::DeleteKey, section, key, {}});
}

QStringList IniFile::ReadList(const QString &section) const
{
    d->refresh();
    const Section *s = findSection(d->model, section);
    if (!s)
        return {};
    // One pass over the section; the first entry of a name counts, as for ReadString.
    QHash<QString, const Line *> entries;
    entries.reserve(s->lines.size());
    for (const Line &l : s->lines)
        if (l.entry) {
            const QString name = l.key.toLower();
            if (!entries.contains(name))
                entries.insert(name, &l);
        }
    bool ok = false;
    const Line *pocet = entries.value(QStringLiteral("pocet"));
    // A count that is missing, negative or no number gives an empty list; one above the limit is
    // cut to 100000.
    const int count = qBound(0, pocet ? readValue(*pocet).toInt(&ok, 10) : 0, kMaxListItems);
    QStringList items;
    items.reserve(count);
    const QString prefix = QStringLiteral("polozka");
    for (int i = 0; i < count; ++i) {
        const Line *l = entries.value(prefix + QString::number(i));
        // A missing item still takes its place as a null string, so later items keep their
        // numbers.
        items.append(l ? readValue(*l) : QString());
    }
    return items;
}

quint64 IniFile::fileChecks()
{
    return g_fileChecks.load();
}

void IniFile::WriteList(const QString &section, const QStringList &items)
{
    // Erasing first removes the items left from a longer list; comments in the section go with
    // them, and the section is created anew at the end.
    EraseSection(section);
    WriteInteger(section, QStringLiteral("Pocet"), int(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        WriteString(section, QStringLiteral("Polozka") + QString::number(i), items[i]);
}

bool IniFile::UpdateFile()
{
    d->error.clear();
    // With nothing pending the disk is not touched, and a file that does not exist is not created.
    if (d->pending.isEmpty())
        return true;
    Stamp st;
    // The replay runs on a model of its own, so a failed write leaves both d->model and the queue
    // as they were.
    Model fresh = d->loadFromDisk(&st);
    for (const Op &op : std::as_const(d->pending))
        apply(fresh, op);
    QString err;
    if (!TextFile::write(d->path, serialise(fresh), &err)) {
        d->error = err.isEmpty() ? QStringLiteral("Cannot write %1").arg(d->path) : err;
        return false;
    }
    d->model = std::move(fresh);
    d->pending.clear();
    // The write changed the file; with the old stamp the next read would parse our own output
    // again.
    d->stamp = stampOf(d->path);
    return true;
}

QString IniFile::errorString() const
{
    return d->error;
}
