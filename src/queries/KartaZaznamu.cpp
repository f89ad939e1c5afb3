/*
 * Turns the current row of a query into a card folder and archive, and turns such an archive back
 * into a new row. Writing goes through a temporary work folder: values go to card.ini, covers
 * beside it, and the folder is then packed. Reading unpacks into a work folder that lives as long
 * as the opened card, checks the bounds before parsing, and fills one record for each kind with a
 * title. Inserting converts the texts by column and stores the covers, with a transaction and a
 * cover journal tying row and files together. Both directions share the key names, the escaping
 * and the size bounds.
 */
#include "queries/KartaZaznamu.h"

#include "database/ArchivSlozky.h"
#include "database/BlobObalu.h"
#include "database/DatabazeText.h"
#include "database/DenikObalu.h"
#include "import/ImportCSV.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/TextHelpers.h"
#include "platform/db/Query.h"
#include "settings/CoverStorage.h"
#include "texts/PricinaZapisu.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Karta {

const qsizetype NejdelsiHodnota = ImportCSV::NejdelsiRadek;

namespace {

const QString kIni = QStringLiteral("card.ini");
const QString kSettings = QStringLiteral("SETTINGS");
const QString kEscaped = QStringLiteral("Escaped");
// Cover n+1 is entry n in both arrays and in the arrays used on reading and inserting, so the
// orders must stay the same.
const char *const kObal[3] = {"Obal", "Obal2", "Obal3"};
const char *const kUmisteni[3] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};

const PopisDruhu kFilm{false, "Film", "Nazev_filmu"};
const PopisDruhu kKniha{true, "Book", "Nazev_knihy"};

QString s(const char *t)
{
    return QLatin1String(t);
}

bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Columns that are no key of the record section.
bool bezKlice(const QString &field)
{
    return isOneOf(field, {"Id_radku", "Obal", "Obal2", "Obal3"});
}

// The reading rule "whole number" of the load into the tables.
bool celeCislo(bool knihy, const QString &klic)
{
    if (knihy)
        return isOneOf(klic, {"Pocet_pujceni", "Vlastni_pocitadlo"});
    return isOneOf(klic, {"Cislo_disku", "Pocet_disku", "Hodnoceni", "Vlastni_hodnoceni", "Delka_filmu",
                          "Rok_vydani", "Pocet_pujceni", "Vlastni_pocitadlo"});
}

// The current loan belongs to the catalogue the card came from; the count of past loans and
// the last return date of an item not lent are its history and travel.
bool pujceni(const QString &klic)
{
    return isOneOf(klic, {"Pujceno", "Pujceno_komu", "Kontakt_cislo", "Datum_pujceni"});
}

// Judges by the ending alone, in any letter case; the file is not opened and need not exist.
bool priponaObrazku(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("bmp")
           || ext == QLatin1String("png") || ext == QLatin1String("gif");
}

// A value the profile reader would change (outer blanks, one pair of quotes) goes in quotes.
QString doIni(const QString &value)
{
    const bool okraje = value != value.trimmed();
    const bool uvozovky = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
                          && value.back() == value.front();
    return okraje || uvozovky ? u'"' + value + u'"' : value;
}

QString prilisDlouha(const QString &klic, qsizetype mez)
{
    return Texty::pocty(u"STRINGS", u"sKartaHodnotaPrilisDlouha", {{2, mez}}).arg(klic).arg(mez);
}

QString prilisVelka(const QString &soubor, qint64 velikost, qint64 mez)
{
    const QLocale locale;
    return ZpravyDatabaze::PolozkaPrilisVelka().arg(soubor, locale.formattedDataSize(velikost),
                                                     locale.formattedDataSize(mez));
}

// Whether the file has more than `mez` lines, counted without reading it whole.
bool viceRadku(const QString &soubor, qsizetype mez)
{
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray blok(1 << 16, Qt::Uninitialized);
    qsizetype radku = 0;
    // Starting as a line end makes an empty file count 0 lines.
    char posledni = '\n';
    for (qint64 n; (n = f.read(blok.data(), blok.size())) > 0;) {
        radku += std::count(blok.constData(), blok.constData() + n, '\n');
        posledni = blok.at(n - 1);
        // Leaves at the first block that goes over the limit, so a huge file costs no full read.
        if (radku > mez)
            return true;
    }
    // A last line without a line end counts too: "a", a line break and "b" hold one line end but
    // give 1 + 1 = 2 lines.
    return radku + (posledni != '\n' ? 1 : 0) > mez;
}

// A cover key is a plain file name of the card; anything with a folder part is no cover.
QString souborObalu(const QString &folder, const QString &key)
{
    const QString name = key.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name.contains(QChar(0)))
        return {};
    const QFileInfo info(QDir(folder).filePath(name));
    if (info.isSymLink() || !info.isFile())
        return {};
    return info.absoluteFilePath();
}

} // namespace

const PopisDruhu &Popis(bool knihy)
{
    return knihy ? kKniha : kFilm;
}

// Values without a line break return untouched, even when they hold backslashes, so a reader may
// undo escapes just for keys listed as escaped. Once a value is escaped, its backslashes are
// doubled as well; otherwise a backslash followed by the letter n in the text would come back as a
// line break.
QString Escapovat(const QString &value)
{
    if (!value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString out;
    out.reserve(value.size() + 16);
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One pass from left to right that takes each pair at once: a doubled backslash followed by n
// gives one backslash and the letter n, not a line break. A single backslash at the very end
// stays.
QString Odescapovat(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        if (n == u'n')
            out += u'\n';
        else if (n == u'r')
            out += u'\r';
        else if (n == u'\\')
            out += u'\\';
        else
            out += c, out += n;   // not an escape of ours: kept as it was
    }
    return out;
}

// "-1" and " TRUE " give true; an empty text, "0" and words other than True give false.
bool CistAnoNe(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || (ok && n != 0);
}

// The formats are tried from the locale's own to d.M.yyyy and the first that fits wins, so the
// order decides how an ambiguous text is read.
QDateTime CistDatum(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime d = DateHelper::parseDateTime(t);
    if (d.isValid())
        return d;
    // ISO, with a blank or a "T" before the time.
    QString iso = t;
    // In "2024-03-05 14:30" the blank stands at index 10, right after the ten characters of the
    // date.
    if (iso.size() > 10 && iso.at(10) == u' ')
        iso[10] = u'T';
    d = QDateTime::fromString(iso, Qt::ISODate);
    if (d.isValid())
        return d;
    if (const QDate day = QDate::fromString(t, Qt::ISODate); day.isValid())
        return QDateTime(day, QTime(0, 0));
    // d.M.yyyy as Czech Windows writes it, with an optional H:mm[:ss].
    const QString datum = t.section(u' ', 0, 0);
    // "5.3.2024 14:30" splits into the date and "14:30", which fails with seconds and fits H:mm.
    const QString cas = t.section(u' ', 1).trimmed();
    const QDate day = QDate::fromString(datum, QStringLiteral("d.M.yyyy"));
    if (!day.isValid())
        return {};
    if (cas.isEmpty())
        return QDateTime(day, QTime(0, 0));
    QTime time = QTime::fromString(cas, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(cas, QStringLiteral("H:mm"));
    // A time that cannot be read makes the whole value invalid instead of passing for midnight.
    return time.isValid() ? QDateTime(day, time) : QDateTime();
}

std::optional<double> CistCislo(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    // The no-break space, which some locales put between groups of digits.
    t.remove(QChar(0xA0));
    if (t.isEmpty())
        return std::nullopt;
    // The last separator is the decimal one; any before it groups digits.
    const qsizetype last = std::max(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    // "1.234,50" has its last separator at index 5: the part before it becomes "1234" and the
    // result is 1234.50. A lone separator is taken as decimal, so "1,234" is 1.234.
    if (last >= 0) {
        QString whole = t.left(last);
        whole.remove(u',');
        whole.remove(u'.');
        t = whole + u'.' + t.mid(last + 1);
    }
    bool ok = false;
    // The text now has a point in any case, so the C locale reads it the same on every computer.
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// Values go first, then covers, then card.ini is written out and the sizes are checked. An
// exception may leave a part of the card in the folder, so callers should give it a folder they
// throw away.
void ZapsatKartu(db::Query &q, bool knihy, const QString &katalog, const QString &folder)
{
    const PopisDruhu &p = Popis(knihy);
    IniFile ini(QDir(folder).filePath(kIni));
    ini.WriteString(kSettings, QStringLiteral("NazevDB"), katalog);
    const QString sekce = s(p.sekce);
    QStringList escaped;
    // Without a current row the card still gets its keys, all with empty values, and no covers.
    const bool prazdny = !q.Active() || q.IsEmpty();
    for (const QString &name : q.GetFieldNames()) {
        if (bezKlice(name))
            continue;
        const QString value = prazdny ? QString() : q.FieldByName(name).AsString();
        // Measured before escaping, as the loader measures after undoing it; both sides thus
        // compare the same text with the same limit.
        if (value.size() > NejdelsiHodnota)
            throw ChybaKarty(prilisDlouha(name, NejdelsiHodnota));
        const QString written = Escapovat(value);
        // Just the names that really changed are listed; the loader would otherwise take
        // backslashes in plain values for escapes.
        if (written != value)
            escaped << name;
        ini.WriteString(sekce, name, doIni(written));
    }
    if (!escaped.isEmpty())
        ini.WriteString(kSettings, kEscaped, escaped.join(u','));

    if (!prazdny) {
        const qint64 id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
        for (int n = 0; n < 3; ++n) {
            const QString path = q.FieldByName(s(kUmisteni[n])).AsString();
            // A path takes precedence over the picture in the record: even when the path is no
            // picture, the record's picture is not tried.
            if (!path.isEmpty()) {
                // A file cover travels under its own name; a copy that fails still names it.
                if (!priponaObrazku(path))
                    continue;
                const QString name = CoverStorage::fileNamePart(path);
                if (name.isEmpty())
                    continue;
                const QString target = QDir(folder).filePath(name);
                // QFile::copy does not overwrite, so a file of that name has to go first.
                QFile::remove(target);
                QFile::copy(path, target);
                ini.WriteString(sekce, s(kObal[n]), name);
                continue;
            }
            db::Field &blob = q.FieldByName(s(kObal[n]));
            if (blob.IsNull())
                continue;
            const QByteArray bytes = blob.AsBytes();
            if (bytes.isEmpty())
                continue;
            const ObrazekObalu obrazek = NactiBlobObalu(bytes);
            // An empty folder is passed and just the name part kept, since the cover key must be a
            // plain file name for the loader to accept it.
            const QString name = CoverStorage::fileNamePart(
                CoverStorage::NazevSouboruObalu(QString(), katalog, knihy, n + 1, int(id), obrazek.druh));
            QFile f(QDir(folder).filePath(name));
            // A short write counts as a failure as well, so a cut-off picture does not get into
            // the card.
            if (!f.open(QIODevice::WriteOnly) || f.write(obrazek.data) != obrazek.data.size())
                throw ChybaKarty(Texty::SouborNezapsan(f.fileName(), f.errorString()));
            ini.WriteString(sekce, s(kObal[n]), name);
        }
    }
    // Must come before the size check below, which looks at the files on disk and so needs
    // card.ini in its final form.
    if (!ini.UpdateFile())
        throw ChybaKarty(ini.errorString());
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
        // card.ini has the tighter bound of 32 MiB; the covers may take 64 MiB each.
        const qint64 mez = f.fileName() == kIni ? NejvetsiIni : qint64(NejvetsiPolozka);
        if (f.size() > mez)
            throw ChybaKarty(prilisVelka(f.fileName(), f.size(), mez));
    }
}

namespace {
QString sablonaSlozky(const QString &zaklad)
{
    // QTemporaryDir makes just the last folder, not its parents, so the base has to exist before
    // m_dir is built.
    QDir().mkpath(zaklad);
    // QTemporaryDir replaces the six X with characters that make the name unique, so several cards
    // can be worked on at once.
    return QDir(zaklad).filePath(QStringLiteral("Card-XXXXXX"));
}
}

PracovniSlozka::PracovniSlozka(const QString &zaklad) : m_dir(sablonaSlozky(zaklad))
{
    if (!m_dir.isValid())
        throw ChybaKarty(QStringLiteral("%1: %2").arg(zaklad, m_dir.errorString()));
}

// The target is touched only after the whole card has been written, so a failure in ZapsatKartu
// leaves an earlier file as it was. The work folder goes at the end of the scope, also on an
// exception.
void UlozitKartu(db::Query &q, bool knihy, const QString &katalog, const QString &zaklad, const QString &soubor)
{
    PracovniSlozka slozka(zaklad);
    ZapsatKartu(q, knihy, katalog, slozka.cesta());
    TJvZlibMultiple archiv;
    archiv.ZabalitSlozku(slozka.cesta(), true, soubor);
}

// m_slozka is complete before the body runs, so an exception from here still removes the unpacked
// files. The checks go from cheap to costly: presence, size, number of lines, and only then
// parsing.
OtevrenaKarta::OtevrenaKarta(const QString &file, const QString &zaklad) : soubor(file), m_slozka(zaklad)
{
    const QString folder = m_slozka.cesta();
    try {
        TJvZlibMultiple archiv;
        archiv.MaxEntrySize = NejvetsiPolozka;
        archiv.MaxTotalSize = NejvetsiKarta;
        archiv.RozbalitArchiv(file, folder, true, true);
    } catch (const ArchiveError &e) {
        // Damaged data is reported as "not a card"; other failures keep the archive's own message,
        // which tells more.
        const bool poskozena = e.kind() == ArchiveError::Kind::Read || e.kind() == ArchiveError::Kind::Decompression;
        throw ChybaKarty(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(),
                                                      poskozena ? Texty::str(u"sKartaNeniKarta") : e.message()));
    }
    const QString jmeno = QFileInfo(file).fileName();
    const QString iniPath = QDir(folder).filePath(kIni);
    const QFileInfo info(iniPath);
    if (info.isSymLink() || !info.isFile())
        throw ChybaKarty(QStringLiteral("%1: %2").arg(jmeno, Texty::str(u"sKartaNeniKarta")));
    if (info.size() > NejvetsiIni)
        throw ChybaKarty(QStringLiteral("%1: %2").arg(jmeno, prilisVelka(kIni, info.size(), NejvetsiIni)));
    if (viceRadku(iniPath, NejviceRadkuIni))
        throw ChybaKarty(QStringLiteral("%1: %2").arg(
            jmeno, Texty::pocty(u"STRINGS", u"sKartaPrilisMnohoRadku", {{2, NejviceRadkuIni}}).arg(kIni).arg(NejviceRadkuIni)));
    IniFile ini(iniPath);
    ini.setReadWholeValues(true);
    nazevDB = ini.ReadString(kSettings, QStringLiteral("NazevDB"), QString());
    QSet<QString> escaped;
    // Names are compared in lower case, as the keys of the records are below.
    for (const QString &k : ini.ReadString(kSettings, kEscaped, QString()).split(u',', Qt::SkipEmptyParts))
        escaped.insert(k.trimmed().toLower());
    for (bool knihy : {false, true}) {
        const PopisDruhu &p = Popis(knihy);
        ZaznamKarty z;
        z.knihy = knihy;
        const QString sekce = s(p.sekce);
        z.klice = ini.ReadSection(sekce);
        // klice keeps repeated names while hodnoty holds one value for each, so inserting a
        // repeated key sets the same value again.
        for (const QString &k : std::as_const(z.klice)) {
            const QString key = k.toLower();
            if (z.hodnoty.contains(key))
                continue;   // the first of a name counts, as for the profile reader
            const QString v = ini.ReadString(sekce, k, QString());
            QString hodnota = escaped.contains(key) ? Odescapovat(v) : v;
            if (hodnota.size() > NejdelsiHodnota)
                throw ChybaKarty(QStringLiteral("%1: %2").arg(jmeno, prilisDlouha(k, NejdelsiHodnota)));
            z.hodnoty.insert(key, std::move(hodnota));
        }
        // The title decides whether a kind is present; a card can give a film, a book, both or
        // neither.
        if (z.nazev().isEmpty())
            continue;
        for (int n = 0; n < 3; ++n)
            z.obaly[size_t(n)] = souborObalu(folder, z.hodnota(s(kObal[n])));
        (knihy ? kniha : film) = std::move(z);
    }
}

// The kind of picture is found from the data, not from the file's ending, so a wrongly named cover
// still gets its true kind.
std::optional<ObrazekObalu> ObrazekKarty(const QString &soubor, bool overit)
{
    if (soubor.isEmpty())
        return std::nullopt;
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.readAll();
    const auto druh = DruhObrazkuPodleDat(data);
    if (!druh)
        return std::nullopt;
    ObrazekObalu obrazek{*druh, data};
    if (overit) {
        try {
            if (NacistObrazek(obrazek).isNull())
                return std::nullopt;
        } catch (const ChybaBlobuObalu &) {
            return std::nullopt;
        }
    }
    return obrazek;
}

// Covers are read first, then a transaction holds the insert, the cover files and their paths. Any
// standard exception goes through zpet and leaves as ChybaKarty. After success the query stands on
// the new row.
qint64 VlozitZaznam(db::Query &q, const ZaznamKarty &z, const CilObalu &cil, const QString &soubor,
                   DenikObalu *denik)
{
    const QString jmeno = QFileInfo(soubor).fileName();
    auto chyba = [&](const QString &text) {
        return ChybaKarty(QStringLiteral("%1: %2").arg(jmeno, text));
    };
    // Pictures kept in the record must decode; files are copied as they are.
    std::array<std::optional<ObrazekObalu>, 3> obrazky;
    // Read before the transaction begins, so slow or unreadable files do not hold it open; a cover
    // that fails here is left out and the record still goes in.
    for (int n = 0; n < 3; ++n)
        obrazky[size_t(n)] = ObrazekKarty(z.obaly[size_t(n)], cil.ukladat == 1);

    // The row, its paths and the copies of its covers go in together or not at all (a savepoint
    // inside the caller's transaction).
    db::Connection &spojeni = *q.connection();
    std::optional<DenikObalu> vlastniDenik;
    // With no journal from the caller, one is made for this call alone, and this function then
    // also has to carry it around the commit.
    if (!denik)
        denik = &vlastniDenik.emplace(spojeni, cil.katalog);
    QStringList kopie;
    bool vlozen = false;
    // The order matters: a row still being edited is cancelled before the rollback, and the list
    // is read again after it. Errors in here are swallowed so that the first one reaches the
    // caller, and the copied files are removed even when the rollback fails.
    auto zpet = [&] {
        try {
            if (q.State() != db::DataSetState::dsBrowse)
                q.Cancel();
            spojeni.RollbackTrans();
            // The list still shows the row the rollback took away.
            if (vlozen)
                q.Requery();
        } catch (const std::exception &) {
        }
        for (const QString &c : std::as_const(kopie))
            QFile::remove(c);
    };
    // Found before the loop because the keys may come in any order, with the return date ahead of
    // the loan flag.
    const bool pujcena = CistAnoNe(z.hodnota(QStringLiteral("Pujceno")));
    spojeni.BeginTrans();
    try {
        q.Insert();
        for (const QString &klic : z.klice) {
            db::Field *f = q.FindField(klic);
            // Keys without a column here are passed over. The card's Id_radku must not be taken,
            // as the new row has its own, and its cover paths belong to the place it came from.
            if (!f || bezKlice(f->FieldName()) || isOneOf(klic, {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"}))
                continue;
            if (pujceni(klic)) {
                // The flag is set to false outright; the other loan columns are simply left unset.
                if (klic.compare(QLatin1String("Pujceno"), Qt::CaseInsensitive) == 0)
                    f->setAsBoolean(false);
                continue;
            }
            // The due date of a loan that stayed behind.
            if (pujcena && klic.compare(QLatin1String("Datum_vraceni"), Qt::CaseInsensitive) == 0)
                continue;
            const QString v = z.hodnota(klic);
            if (v.isEmpty())
                continue;
            if (celeCislo(z.knihy, klic)) {
                bool ok = false;
                const qint64 n = v.trimmed().toLongLong(&ok);
                // Text that is no whole number becomes 0, not an error: "7,5" gives 0 while " 12 "
                // gives 12.
                f->setAsInteger(ok ? n : 0);
            } else if (f->Kind() == db::FieldKind::DateTime) {
                // A date keeps its time; one that cannot be read stays empty.
                const QDateTime d = CistDatum(v);
                if (d.isValid())
                    f->setAsDateTime(d);
            } else if (f->Kind() == db::FieldKind::Money || f->Kind() == db::FieldKind::Float) {
                const auto d = CistCislo(v);
                // Unlike dates and whole numbers, an unreadable amount stops the whole insert.
                if (!d)
                    throw chyba(QStringLiteral("'%1' is not a valid number for field %2").arg(v, f->FieldName()));
                f->setAsFloat(*d);
            } else {
                // Checked here so that the error names the key and its limit; a size of 0 sets no
                // limit.
                if (f->Kind() == db::FieldKind::Text && f->Size() > 0 && v.size() > f->Size())
                    throw chyba(prilisDlouha(klic, f->Size()));
                f->setAsString(v);
            }
        }
        // Covers inside the record need no row number, so they go in with the first Post.
        if (cil.ukladat == 1)
            for (int n = 0; n < 3; ++n)
                if (obrazky[size_t(n)])
                    q.FieldByName(s(kObal[n])).setAsBytes(ZapisBlobObalu(*obrazky[size_t(n)]));
        q.Post();
        vlozen = true;
        // The number is known only after Post, and the names of cover files contain it; that is
        // why their paths need a second edit of the same row.
        const qint64 id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();

        if (cil.ukladat == 0) {
            std::array<QString, 3> cesty;
            for (int n = 0; n < 3; ++n) {
                if (!obrazky[size_t(n)])
                    continue;
                const QString target = CoverStorage::NazevSouboruObalu(cil.adresarObrazku, cil.katalog, z.knihy,
                                                                       n + 1, int(id), obrazky[size_t(n)]->druh);
                // A file that cannot be created leaves its path empty and the row stays. kopie
                // gets just the files made here, so undoing does not delete one that was there
                // before.
                if (denik->vytvorit(target, obrazky[size_t(n)]->data)) {
                    cesty[size_t(n)] = target;
                    kopie << target;
                }
            }
            if (!kopie.isEmpty()) {
                q.Edit();
                for (int n = 0; n < 3; ++n)
                    if (!cesty[size_t(n)].isEmpty())
                        q.FieldByName(s(kUmisteni[n])).setAsString(cesty[size_t(n)]);
                q.Post();
            }
        }
        // The journal's two calls must enclose the commit. With a journal passed in, both are left
        // to the caller, whose outer transaction decides whether the row and its files stay.
        if (vlastniDenik)
            denik->predPotvrzenim();
        spojeni.CommitTrans();
        if (vlastniDenik)
            vlastniDenik->poPotvrzeni();
        return id;
    } catch (const ChybaKarty &) {
        zpet();
        throw;
    } catch (const std::exception &e) {
        zpet();
        throw chyba(QString::fromUtf8(e.what()));
    }
}

// Room is reckoned in bytes, not characters: ".vmc" leaves 255 - 4 = 251, which in UTF-8 holds 125
// letters of two bytes each. The ending is never cut.
QString OmezitJmeno(const QString &zaklad, const QString &pripona)
{
    const qsizetype volno = NejdelsiJmenoSouboru - QFile::encodeName(pripona).size();
    if (QFile::encodeName(zaklad).size() <= volno)
        return zaklad + pripona;
    // Whole characters only: a letter keeps its accents.
    QTextBoundaryFinder hranice(QTextBoundaryFinder::Grapheme, zaklad);
    qsizetype konec = 0, bajtu = 0;
    // konec moves only past characters that fit whole, so the cut falls before the first one that
    // goes over.
    for (qsizetype p = hranice.toNextBoundary(); p > 0; p = hranice.toNextBoundary()) {
        bajtu += QFile::encodeName(zaklad.mid(konec, p - konec)).size();
        if (bajtu > volno)
            break;
        konec = p;
    }
    // Trimmed again, as the cut may leave a blank just before the ending.
    return zaklad.left(konec).trimmed() + pripona;
}

// Names are remembered in lower case because some file systems take "Alien.vmc" and "alien.vmc"
// for one file; the second becomes "alien (2).vmc". Only names given out by this object are known,
// not files already in the folder.
QString NazvySouboru::dalsi(const QString &nazev, qint64 idRadku)
{
    QString base = OdstranZakazaneZnaky(nazev).trimmed();
    if (base.isEmpty())
        base = QString::number(idRadku);
    QString name = OmezitJmeno(base, QStringLiteral(".vmc"));
    // The number is passed as part of the ending, so shortening a long title cannot cut it off and
    // each round gives a different name.
    for (int n = 2; m_pouzite.contains(name.toLower()); ++n)
        name = OmezitJmeno(base, QStringLiteral(" (%1).vmc").arg(n));
    m_pouzite.insert(name.toLower());
    return name;
}

} // namespace Karta
