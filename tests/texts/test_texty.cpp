/*
 * Checks the table of program texts against the shipped language files and the loader that fills
 * it. Texty holds one global set of texts: NacistJazyk replaces it from an ini file, and the
 * lookups then answer from it, falling back to a default where the file has no entry. The tests
 * fix the list of entries and sections, require the shipped files to match it exactly, and load
 * small files written on the spot for the edge cases. What one test loads stays loaded, so each
 * test loads the file it needs before it looks anything up.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"

namespace {

QString q(const char *s) { return QString::fromLatin1(s); }

// Joins both names into one hash key. A line break cannot occur inside an ini name, so two
// different pairs never give the same key, and the case folding matches the lookup, which ignores
// case as well.
QString sectionKey(const QString &section, const QString &key)
{
    return (section + QLatin1Char('\n') + key).toCaseFolded();
}

// The entries whose default is not the key itself.
const QHash<QString, QString> &defaultExceptions()
{
    // The default of an entry is normally its own key. These nine differ, and Autor is the one
    // whose default is empty.
    static const QHash<QString, QString> h = {
        {sectionKey("SETTINGS", "Autor"), QString()},
        {sectionKey("SETTINGS", "FastReport"), "English.frc"},
        {sectionKey("SETTINGS", "License"), "English.txt"},
        {sectionKey("STRINGS", "sVychoziAdresarProData"), "Data"},
        {sectionKey("STRINGS", "sVychoziAdresarProObrazky"), "Pictures"},
        {sectionKey("STRINGS", "sVychoziAdresarZaloha"), "Backup"},
        {sectionKey("STRINGS", "sRezervovanot"), "sRezervovano"},
        {sectionKey("FORMEDITACE", "EditaceLinka2"), "EditaceLinka"},
        {sectionKey("FORMNASTAVENIRYCHLEHOFILTRU", "TextItemDatabaze"), "TextItemDatabaz"},
    };
    return h;
}

// Uses EXPECT, because ASSERT cannot be used in a function that returns a value. The file is
// closed, and so fully written, when f goes out of scope at the return. Opening for writing cuts
// off old content, so the same name can be written again.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// The path is built from the test's own folder and not through Texty, so the files can be checked
// independently of the code that finds them.
QString languageFile(const char *name)
{
    return TestEnv::binDir() + QStringLiteral("/Languages/") + q(name);
}

}

// The sections, their sizes and reading order, as the language files and
// every window's Preloz rely on them.
TEST(TextKeys, SectionsAndCounts)
{
    // Order counts as well as size, since the lists are compared element by element. A new entry
    // changes its section's number here and the total below, and it needs a text in each shipped
    // language file.
    const QList<QPair<QString, int>> expected = {
        {"SETTINGS", 3}, {"STRINGS", 333}, {"DNY", 6}, {"NAZVYDNU", 7}, {"MENU", 13},
        {"AKCE", 65}, {"MAINFORM", 47}, {"FORMEDITACE", 91}, {"FORMVYTVORITNOVOUDATABAZI", 9},
        {"DBGRIDDATABAZE", 58}, {"DBGRIDKONTAKTY", 21}, {"DBGRIDPUJCENI", 12},
        {"DBGRIDREZERVACE", 12}, {"DBGRIDDATABAZEKNIHY", 68}, {"DBGRIDAUTORI", 7},
        {"DBGRIDHERCI", 7}, {"FORMNASTAVENIPROGRAMU", 173}, {"FORMNACTIUDAJE", 23},
        {"FORMNAHLED", 13}, {"FORMCISELNIK", 22}, {"FORMSTATUS", 3},
        {"FORMNASTAVENIRYCHLEHOFILTRU", 11}, {"FORMEDITACEKONTAKTY", 26},
        {"FORMPUJCENIVRACENI", 29}, {"FORMCUSTOMIZE", 14}, {"FORMIMPORT", 43},
        {"FORMSLIDEDESIGNER", 19}, {"FORMEXPORT", 47}, {"DPSTATISTIKA", 13}, {"FORMTISK", 9},
        {"FORMZALOHADATABAZE", 14}, {"FORMINFORMOVATONOVINKACH", 25},
        {"FORMULOZITROZLOZENI", 4}, {"WIZARD", 24}, {"FORMSTATISTIKY", 56},
        {"FORMUZIVATEL", 11}, {"FORMOAPLIKACI", 1}, {"FORMREZERVACE", 24},
        {"FORMEDITACEKNIHY", 101}, {"FORMNAJDIOBRAZEK", 6}, {"FORMEDITACEAUTORI", 11},
        {"FORMEDITACEHERCI", 11}, {"FORMPODROBNYFILTR", 12}, {"FORMPUJCOVNE", 11},
        {"FORMTRZBA", 7}, {"FORMRENOVIX", 7}, {"FORMRAZENIDATABAZE", 14},
        {"FORMEXPORTPDF", 10}, {"FORMEDITACEHUDBA", 74}, {"FORMSTATUSDESIGNER", 11},
        {"FORMNAHLEDSESTAVY", 17}, {"FORMNAVRHSESTAVY", 8},
    };
    QList<QPair<QString, int>> actual;
    QSet<QString> seen;
    for (const Texty::Entry &k : Texty::entries()) {
        // A new run starts whenever the section changes. A section split in two places would
        // therefore appear twice in actual and fail the comparison, even if its total were right.
        if (actual.isEmpty() || actual.last().first != q(k.section))
            actual.append({q(k.section), 0});
        ++actual.last().second;
        EXPECT_FALSE(seen.contains(sectionKey(q(k.section), q(k.key))))
            << k.section << " " << k.key << " listed twice";
        seen.insert(sectionKey(q(k.section), q(k.key)));
    }
    EXPECT_EQ(actual, expected);
    // The sum of the section sizes above.
    EXPECT_EQ(Texty::entries().size(), 1663u);   // messages of our own on top
}

// Each shipped language file carries every entry with a text, and nothing else
// besides its own description and the quick-filter letters.
class LanguageFile : public ::testing::TestWithParam<const char *> {};

TEST_P(LanguageFile, HoldsExactlyTheListedKeys)
{
    const QString path = languageFile(GetParam());
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    IniFile ini(path);

    // Collects whatever may appear in the file: the listed entries, the description keys and the
    // letters. The second half of the test then goes through the file and rejects everything else,
    // so both directions are covered.
    QHash<QString, QSet<QString>> allowed;   // folded section -> folded keys
    QHash<QString, QString> sectionName;
    for (const Texty::Entry &k : Texty::entries()) {
        const QString s = q(k.section);
        allowed[s.toCaseFolded()].insert(q(k.key).toCaseFolded());
        sectionName[s.toCaseFolded()] = s;
        const QString v = ini.ReadString(s, q(k.key), QString());
        // ReadString returns the empty default both for a missing key and for an empty one;
        // ValueExists tells them apart in the failure message.
        EXPECT_TRUE(ini.ValueExists(s, q(k.key))) << GetParam() << ": [" << k.section << "] "
                                                   << k.key << " missing";
        EXPECT_FALSE(v.trimmed().isEmpty()) << GetParam() << ": [" << k.section << "] " << k.key
                                            << " has no text";
    }
    for (const char *key : Texty::fileDescriptionKeys()) {
        // These keys describe the file and are not program entries, so they have to be added to
        // the settings section by hand.
        allowed[q("settings")].insert(q(key).toCaseFolded());
        EXPECT_FALSE(ini.ReadString("SETTINGS", q(key), QString()).isEmpty()) << key;
    }

    // A missing count reads as 0 and fails the next line. The letters are numbered from 0, so
    // Pocet=2 means that keys 0 and 1 must be there.
    const int letters = ini.ReadInteger(Texty::AlphabetSection, "Pocet", 0);
    EXPECT_GT(letters, 0);
    allowed[q(Texty::AlphabetSection).toCaseFolded()].insert("pocet");
    for (int i = 0; i < letters; ++i) {
        allowed[q(Texty::AlphabetSection).toCaseFolded()].insert(QString::number(i));
        EXPECT_FALSE(ini.ReadString(Texty::AlphabetSection, QString::number(i), QString()).isEmpty())
            << "letter " << i;
    }

    const QStringList sections = ini.ReadSections();
    // Together with the membership check in the loop, equal numbers mean that no expected section
    // is absent.
    EXPECT_EQ(sections.size(), allowed.size());
    for (const QString &s : sections) {
        const QString fs = s.toCaseFolded();
        // Stops the test here, because allowed[fs] would otherwise add an empty set for the
        // unknown section and report each of its keys too.
        ASSERT_TRUE(allowed.contains(fs)) << GetParam() << ": unknown section [" << s.toStdString() << "]";
        const QStringList keys = ini.ReadSection(s);
        // A key written twice makes the list longer than the set made from it.
        EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size()) << s.toStdString();
        for (const QString &key : keys)
            EXPECT_TRUE(allowed[fs].contains(key.toCaseFolded()))
                << GetParam() << ": [" << s.toStdString() << "] " << key.toStdString()
                << " is not a key of the program";
    }

    // The file has to name itself, and the licence it points to must exist, open and hold more
    // than a token text.
    EXPECT_EQ(ini.ReadString("SETTINGS", "LanguagesFile", QString()), q(GetParam()));
    const QString license = ini.ReadString("SETTINGS", "License", QString());
    EXPECT_TRUE(QFileInfo::exists(TestEnv::binDir() + "/Languages/License/" + license))
        << license.toStdString();
    QFile lic(TestEnv::binDir() + "/Languages/License/" + license);
    ASSERT_TRUE(lic.open(QIODevice::ReadOnly));
    EXPECT_GT(lic.size(), 100);
    EXPECT_TRUE(ini.ReadString("SETTINGS", "FastReport", QString()).endsWith(".frc"));
}

// A further shipped language only needs its file name added here to go through the whole check.
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFile, ::testing::Values("czech.ini", "english.ini"));

TEST(LanguageFiles, DescribeThemselves)
{
    IniFile cz(languageFile("czech.ini"));
    IniFile en(languageFile("english.ini"));
    EXPECT_EQ(cz.ReadString("SETTINGS", "LanguagesName", QString()), QString::fromUtf8("Česky"));
    EXPECT_EQ(en.ReadString("SETTINGS", "LanguagesName", QString()), "English");
    // The fallback of -1 makes a missing key fail instead of passing for a real number.
    EXPECT_EQ(cz.ReadInteger("SETTINGS", "LanguageID", -1), 1029);
    EXPECT_EQ(en.ReadInteger("SETTINGS", "LanguageID", -1), 1033);
}

TEST(NacistJazyk, MissingFileGivesEveryDefault)
{
    QTemporaryDir dir;
    // Czech is loaded first on purpose: the load of the missing file must then replace real texts
    // by defaults, not merely leave untouched ones alone.
    Texty::NacistJazyk(languageFile("czech.ini"));
    Texty::NacistJazyk(dir.filePath("none.ini"));
    int exceptionCount = 0;
    for (const Texty::Entry &k : Texty::entries()) {
        const QString key = sectionKey(q(k.section), q(k.key));
        const QString expected = defaultExceptions().contains(key) ? defaultExceptions().value(key) : q(k.key);
        exceptionCount += defaultExceptions().contains(key);
        EXPECT_EQ(Texty::text(q(k.section), q(k.key)), expected) << k.section << " " << k.key;
        EXPECT_EQ(Texty::defaultText(q(k.section), q(k.key)), expected);
    }
    // Shows that each exception belongs to a listed entry. One left over for a removed entry would
    // never be looked up in the loop and would go unnoticed.
    EXPECT_EQ(exceptionCount, 9);
    EXPECT_EQ(Texty::Autor(), QString());
    EXPECT_EQ(Texty::FastReport(), "English.frc");
    EXPECT_EQ(Texty::License(), "English.txt");
}

// After each load every entry holds exactly what that file says: nothing of
// the language loaded before survives.
TEST(NacistJazyk, SwitchingLanguagesLeavesNothingOfTheOther)
{
    IniFile cz(languageFile("czech.ini"));
    IniFile en(languageFile("english.ini"));
    // Compares the whole table with the file as IniFile reads it, which bypasses Texty. No
    // defaults come into it, since the shipped files carry every entry. The number of differences
    // is returned so that the caller can state its own expectation as well.
    auto expectFile = [](const IniFile &ini, const char *name) {
        int differing = 0;
        for (const Texty::Entry &k : Texty::entries()) {
            const QString want = ini.ReadString(q(k.section), q(k.key), QString());
            const QString got = Texty::text(q(k.section), q(k.key));
            if (got != want)
                ++differing;
            EXPECT_EQ(got, want) << name << ": [" << k.section << "] " << k.key;
        }
        return differing;
    };
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
    EXPECT_EQ(expectFile(cz, "czech"), 0);
    EXPECT_EQ(Texty::str(u"sAno"), "Ano");
    Texty::NacistJazyk(Texty::languageFilePath("english.ini"));
    EXPECT_EQ(expectFile(en, "english"), 0);
    EXPECT_EQ(Texty::str(u"sAno"), "Yes");
    EXPECT_EQ(Texty::text(u"DNY", u"0dny"), "days");
    // Going back to Czech checks the switch in the other direction, too.
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
    EXPECT_EQ(expectFile(cz, "czech"), 0);
    EXPECT_EQ(Texty::text(u"FORMEDITACE", u"FormEditace"), "Film");
    EXPECT_EQ(Texty::str(u"sVarovani"), QString::fromUtf8("Varování"));
}

// The quick filter's letters come with the loaded language file while that file stays as it was;
// a file written anew after the load is read again.
TEST(NacistJazyk, TheLettersFollowTheLanguageFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("own.ini"), "[ALPHABET]\nPocet=2\n0=A\n1=B\n");
    Texty::NacistJazyk(path);
    EXPECT_EQ(Texty::PismenaAbecedy(path).pismena, QStringList({"A", "B"}));
    // Rewritten without another NacistJazyk, so the letters kept from the load are out of date and
    // the three new ones must be read from the file.
    writeFile(dir, QStringLiteral("own.ini"), "[ALPHABET]\nPocet=3\n0=X\n1=Y\n2=Z\n");
    EXPECT_EQ(Texty::PismenaAbecedy(path).pismena, QStringList({"X", "Y", "Z"}));
    const QString other = writeFile(dir, QStringLiteral("other.ini"), "[ALPHABET]\nPocet=1\n0=Q\n");
    // Asking for a file that was never loaded gives that file's letters, not those of the loaded
    // language.
    EXPECT_EQ(Texty::PismenaAbecedy(other).pismena, QStringList({"Q"}));
    QFile::remove(path);
    // Once the file is gone the answer is an empty list; the letters remembered from it must not
    // be used.
    EXPECT_TRUE(Texty::PismenaAbecedy(path).pismena.isEmpty());
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
}

TEST(NacistJazyk, QtsOwnDialogsFollowTheLanguage)
{
    // Context and source text are Qt's own and have to match exactly for a translation to be
    // found. They are lambdas so that each call translates anew with whatever is installed at that
    // moment.
    const auto hledat = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    const auto storno = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
    EXPECT_EQ(hledat(), QString::fromUtf8("Hledat v:"));
    EXPECT_EQ(storno(), QStringLiteral("Zrušit"));
    Texty::NacistJazyk(Texty::languageFilePath("english.ini"));
    // Without a translation Qt returns the source text, so these English results also show that
    // the Czech translation is no longer in force.
    EXPECT_EQ(hledat(), QStringLiteral("Look in:"));
    EXPECT_EQ(storno(), QStringLiteral("Cancel"));
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
}

TEST(NacistJazyk, KeyMissingFromTheSecondFileFallsBackToItsDefault)
{
    QTemporaryDir dir;
    // The first file sets one entry whose default is its key and two from the exceptions, so the
    // second load, which has none of them, must bring back both kinds of default: sChyba becomes
    // "sChyba", and sRezervovanot becomes "sRezervovano", without the final t.
    const QString first = writeFile(dir, "first.ini",
                                    "[STRINGS]\nsChyba=Chyba\nsRezervovanot=rezervováno\n"
                                    "[FORMEDITACE]\nEditaceLinka2=Čára\n");
    const QString second = writeFile(dir, "second.ini", "[STRINGS]\nsAno=Ano\n");
    Texty::NacistJazyk(first);
    EXPECT_EQ(Texty::str(u"sChyba"), "Chyba");
    EXPECT_EQ(Texty::text(u"FORMEDITACE", u"EditaceLinka2"), QString::fromUtf8("Čára"));
    Texty::NacistJazyk(second);
    EXPECT_EQ(Texty::str(u"sChyba"), "sChyba");
    EXPECT_EQ(Texty::str(u"sRezervovanot"), "sRezervovano");
    EXPECT_EQ(Texty::text(u"FORMEDITACE", u"EditaceLinka2"), "EditaceLinka");
    EXPECT_EQ(Texty::str(u"sAno"), "Ano");
}

TEST(NacistJazyk, NamesMatchWithoutRegardToCase)
{
    QTemporaryDir dir;
    // The file has one key in small letters and one in capitals, so neither matches the spelling
    // in the lookups below.
    Texty::NacistJazyk(writeFile(dir, "lower.ini", "[strings]\nsano=Jo\n[mainform]\nTABSHEETDATABAZEKNIHY=Knihy\n"));
    EXPECT_EQ(Texty::text(u"STRINGS", u"sAno"), "Jo");
    EXPECT_EQ(Texty::text(u"Strings", u"SANO"), "Jo");
    // The file's key and the program's lookup spell the sheet differently; one entry.
    EXPECT_EQ(Texty::text(u"MAINFORM", u"TabsheetDatabazeKnihy"), "Knihy");
    EXPECT_EQ(Texty::text(u"MAINFORM", u"TabSheetDatabazeKnihy"), "Knihy");
}

TEST(NacistJazyk, PresentEmptyValueStaysEmpty)
{
    QTemporaryDir dir;
    Texty::NacistJazyk(writeFile(dir, "empty.ini", "[STRINGS]\nsAno=\nsNe=Ne\n"));
    // A key that is present with nothing after the equals sign counts as a value. Only a key that
    // is absent takes its default, which here would be "sAno".
    EXPECT_TRUE(Texty::str(u"sAno").isEmpty());
    EXPECT_EQ(Texty::str(u"sNe"), "Ne");
}

TEST(NacistJazyk, LongValuesAreCutAt2047Characters)
{
    QTemporaryDir dir;
    const QByteArray longText(3000, 'x');
    Texty::NacistJazyk(writeFile(dir, "long.ini", "[STRINGS]\nsTitulek=" + longText + "\n"));
    // Of the 3000 characters the first 2047 are kept and the remaining 953 dropped, without an
    // error.
    EXPECT_EQ(Texty::str(u"sTitulek"), QString(2047, QLatin1Char('x')));
}

TEST(NacistJazyk, UnknownEntryShowsItsKey)
{
    Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
    EXPECT_EQ(Texty::text(u"STRINGS", u"sNicTakovehoNeni"), "sNicTakovehoNeni");
    // sAno exists in STRINGS, but the section is part of the lookup, so under an unknown section
    // only the key itself comes back.
    EXPECT_EQ(Texty::text(u"NOSECTION", u"sAno"), "sAno");
}

TEST(LanguageFilePath, BareFileNameInTheLanguageFolder)
{
    const QString folder = Paths::programDir() + "Languages/";
    EXPECT_EQ(Texty::languageFilePath("czech.ini"), folder + "czech.ini");
    // Only the last part of the given path is used, so a name with folders in it, relative or
    // absolute, still leads into the language folder.
    EXPECT_EQ(Texty::languageFilePath("../../etc/evil.ini"), folder + "evil.ini");
    EXPECT_EQ(Texty::languageFilePath("/tmp/x.ini"), folder + "x.ini");
    // Compares the resolved paths, as the program's folder and the test's folder may be spelled
    // differently. canonicalFilePath is empty for a file that does not exist, so the comparison
    // means something only while czech.ini is there.
    EXPECT_EQ(QFileInfo(Texty::languageFilePath("czech.ini")).canonicalFilePath(),
              QFileInfo(languageFile("czech.ini")).canonicalFilePath());
}

// A number beside a word takes the word's form from the shipped files: Czech 1 / 2-4 / other,
// English 1 / other; a text without forms (an older file) stays as it was.
TEST(Pocty, EachNumberTakesItsForm)
{
    struct Case { qint64 n; const char *czech, *english; };
    // 21 and 22 are here because the choice goes by the whole number and not by its last digit: 22
    // takes "dní" although 2 takes "dny". Zero goes with the other form in both languages.
    const Case cases[] = {
        {1, "pro 1 den", "for 1 day"},    {2, "pro 2 dny", "for 2 days"},   {4, "pro 4 dny", "for 4 days"},
        {5, "pro 5 dní", "for 5 days"},   {11, "pro 11 dní", "for 11 days"}, {21, "pro 21 dní", "for 21 days"},
        {22, "pro 22 dní", "for 22 days"}, {0, "pro 0 dní", "for 0 days"},
    };
    for (const auto &[file, czech] : {std::pair{"czech.ini", true}, std::pair{"english.ini", false}}) {
        Texty::NacistJazyk(Texty::languageFilePath(file));
        for (const Case &c : cases) {
            const QString t = Texty::strPocet(u"sCenikNemaRadek", c.n);
            EXPECT_TRUE(t.contains(QString::fromUtf8(czech ? c.czech : c.english))) << file << " " << c.n << " " << t.toStdString();
            // No part of the form notation may be left in the finished text.
            EXPECT_FALSE(t.contains(u'{') || t.contains(u'|')) << t.toStdString();
        }
    }
    // several numbers in one text, each choosing for its own place; an old text without forms
    const QString t = QString::fromUtf8("%1 {%1:tabulka|tabulky|tabulek}, %2 {%2:řádek|řádky|řádků} z {%3:jednoho|}");
    // 3 picks "tabulky" and 1 picks "řádek", each by the argument number in front of the colon and
    // not by position. 7 gets the second of two forms, which is empty, so the text ends after "z
    // ". The plain %1 and %2 are left for arg.
    EXPECT_EQ(Texty::Tvary(t, {{1, 3}, {2, 1}, {3, 7}}).arg(3).arg(1), QString::fromUtf8("3 tabulky, 1 řádek z "));
    // Only braces that start with a percent sign, a number and a colon are forms. {a} and {%x:y}
    // stay as they are, and so does %1.
    EXPECT_EQ(Texty::Tvary("Ceník nemá cenu pro %1 dní {a} {%x:y}", {{1, 2}}), "Ceník nemá cenu pro %1 dní {a} {%x:y}");
}
