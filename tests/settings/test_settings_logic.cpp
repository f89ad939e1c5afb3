/*
 * Checks the settings dialog's logic without opening a window: saving to an INI file, the column
 * pages, field rules, list pages and the sealing of the mail password. Values go in as plain
 * lists, strings and a settings struct, and results are read back from return values or from disk.
 * Tests that need files build them in a temporary folder of their own, so they share no state and
 * can run in any order. Many tests are tables of cases, where a row's own text is printed on
 * failure to tell which one broke.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "database/StavDotazu.h"
#include "platform/IniFile.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "settings/SmtpPassword.h"

using namespace SettingsPages;

namespace {

// Makes the parent folder first, because QFile::open creates a file but no folders. The file is
// closed and flushed when f goes out of scope, so the caller finds the whole content on disk.
// Returning the path lets a test create a file and name it in one expression. A failed open is
// recorded but doesn't stop the test.
QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// A file that can't be opened gives the same empty array as an empty file, so comparing with known
// content also proves that the file is there.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- Save -------------------------------------------------------------------------

TEST(SettingsSave, WritesTheDialogsKeysOnceEachAndAllAreKnownToTheModel)
{
    const auto keys = savedKeys();
    // Pins the size of the saved list: a key added to or dropped from savedKeys() must be matched
    // here.
    EXPECT_EQ(keys.size(), 131u);
    QSet<QString> seen;
    NastaveniProgramu n;
    TStavDotazu stav;
    for (const char *k : keys) {
        const QString key = QString::fromLatin1(k);
        // Compared in lower case, so two keys that differ only in case count as a duplicate too.
        EXPECT_FALSE(seen.contains(key.toLower())) << k;
        seen.insert(key.toLower());
        // A key in the saved list that the model can't look up by name would give an invalid
        // value, and the round trip below could then compare nothing useful.
        EXPECT_TRUE(HodnotaNastaveni(n, stav, key).isValid()) << k;
    }
    // Keys of the main window and of other windows are not the dialog's.
    for (const char *other : {"Databaze", "hpc", "fdc", "Pujcovna", "TiskZobrazitNahled", "VzhledPdf",
                              "PriznakMetoda", "PredmetZpravy", "BonusPondeli", "ZobrazitTabulku"})
        EXPECT_FALSE(seen.contains(QString::fromLatin1(other).toLower())) << other;
}

TEST(SettingsSave, ValuesOfEveryKindReadBackAndOtherKeysSurvive)
{
    QTemporaryDir dir;
    // The starting file mixes three things: keys the save must leave alone (Databaze, Pujcovna),
    // one it must overwrite (Vzhled) and a whole section that isn't its own ([USER]).
    const QString file = writeFile(dir.filePath(QStringLiteral("Settings.ini")),
                                   "[SETTINGS]\nDatabaze=/data/Filmy.mdb\nPujcovna=1\nVzhled=old\n"
                                   "[USER]\nJmeno=Eva\n");
    NastaveniProgramu n;
    n.LanguageFile = QStringLiteral("english.ini");
    n.LanguageName = QStringLiteral("English");
    n.Vzhled = QStringLiteral("blue");
    n.VychoziVlastniHodnoceni = 2;
    n.ZobrazitMrizku = false;
    n.PocetZamknutychSloupcuAutori = 3;
    n.clRezervovano = QColor(0x33, 0x99, 0xFF);
    n.VychoziCenaMedia = QStringLiteral("12,50");
    n.Heslo = QStringLiteral("sbox1:AAAA");
    n.Pujcovna = false;   // not the dialog's: stays as the file has it
    QString error;
    ASSERT_TRUE(saveToFile(file, n, &error)) << error.toStdString();

    const QByteArray text = readFile(file);
    // A colour is stored as six hex digits in the order red, green, blue and without a leading #:
    // 0x33, 0x99, 0xFF becomes 3399FF.
    EXPECT_TRUE(text.contains("clRezervovano=3399FF"));
    EXPECT_TRUE(text.contains("ZobrazitMrizku=0"));
    EXPECT_TRUE(text.contains("[USER]"));

    // Reading goes into fresh objects, so a value can match only if it came from the file or
    // equals the default.
    NastaveniProgramu back;
    TStavDotazu stav;
    IniFile ini(file);
    NacistNastaveni(ini, back, stav);
    // Walks the whole saved list and not just the fields set above, so keys left at their defaults
    // must survive the round trip as well.
    for (const char *k : savedKeys()) {
        const QString key = QString::fromLatin1(k);
        EXPECT_EQ(HodnotaNastaveni(back, stav, key), HodnotaNastaveni(n, stav, key)) << k;
    }
    // The struct that was saved had false here and the file had 1, so true proves that the save
    // didn't write this key.
    EXPECT_TRUE(back.Pujcovna);
    EXPECT_EQ(back.Databaze, QStringLiteral("/data/Filmy.mdb"));
}

TEST(SettingsSave, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    // The settings folder is a plain file: nothing can be written below it.
    const QString blocker = writeFile(dir.filePath(QStringLiteral("Tabulon")), "not a folder");
    NastaveniProgramu n;
    QString error;
    EXPECT_FALSE(saveToFile(blocker + QStringLiteral("/Settings.ini"), n, &error));
    EXPECT_FALSE(error.isEmpty());
    // The file standing in the way must keep its content: a failed save may not replace it with a
    // folder or a new file.
    EXPECT_EQ(readFile(blocker), QByteArray("not a folder"));
}

// ---- Column pages -------------------------------------------------------------------

TEST(ColumnPages, SevenPagesInPageOrderWithTheirGrids)
{
    // Must stop the test when it fails, since the loop below indexes entries 0 to 6.
    ASSERT_EQ(columnPages().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(columnPages()[i].page, FirstColumnPage + i);
    EXPECT_STREQ(columnPage(5)->grid, "DBGridDatabaze");
    EXPECT_STREQ(columnPage(9)->grid, "DBGridRezervace");
    EXPECT_STREQ(columnPage(11)->lockBox, "CheckBoxZamezitPretazeniZamknutychSloupcuAutori");
    // The pages run from 5 to 11. One step outside on either side gives null, so a caller has to
    // check the result before using it.
    EXPECT_EQ(columnPage(4), nullptr);
    EXPECT_EQ(columnPage(12), nullptr);
}

TEST(ColumnPages, ItemsFollowTheGridAndSaveAppliesThemByCaption)
{
    // "Year" stands at positions 1 and 3 on purpose. Captions are what ties an item to its column,
    // so a repeated caption is the case where position and caption disagree.
    const QStringList captions{"Title", "Year", "Note", "Year", "Genre"};
    const QList<bool> visible{true, false, true, false, true};
    const QList<ColumnItem> items = columnItems(captions, visible);
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[1], (ColumnItem{"Year", false}));
    EXPECT_EQ(items[4], (ColumnItem{"Genre", true}));

    // Items are applied in order, each to all columns of its caption. With only item 3 ticked,
    // item 1 hides both "Year" columns and item 3 then shows both. With only item 1 ticked, item 3
    // comes last and hides both again, so that tick is lost.
    struct Case {
        const char *what;
        QList<bool> ticks;
        QList<bool> expected;
    } cases[] = {
        {"unchanged", {true, false, true, false, true}, {true, false, true, false, true}},
        {"hide one", {false, false, true, false, true}, {false, false, true, false, true}},
        // The two "Year" columns follow together; the later item has the last word.
        {"second of a caption ticked", {true, false, true, true, true}, {true, true, true, true, true}},
        {"first of a caption ticked", {true, true, true, false, true}, {true, false, true, false, true}},
    };
    for (const Case &c : cases) {
        // Each case edits its own copy of the list, so ticks from one row don't reach the next.
        QList<ColumnItem> edited = items;
        for (int i = 0; i < edited.size(); ++i)
            edited[i].checked = c.ticks[i];
        EXPECT_EQ(applyColumnItems(captions, visible, edited), c.expected) << c.what;
    }
}

// ---- Field rules --------------------------------------------------------------------

TEST(FieldRules, PlaceholderPriceKeysAndPicturesFolder)
{
    // Text equal to the placeholder counts as nothing entered and gives an empty value; other text
    // passes through unchanged, and empty stays empty.
    EXPECT_EQ(placeholderValue(QStringLiteral("Vlastní pole 1"), QStringLiteral("Vlastní pole 1")), QString());
    EXPECT_EQ(placeholderValue(QStringLiteral("Obsazení"), QStringLiteral("Vlastní pole 1")), QStringLiteral("Obsazení"));
    EXPECT_EQ(placeholderValue(QString(), QStringLiteral("x")), QString());

    // Digits, the separator in force and backspace (character 8) are accepted. A dot passes when
    // the separator is a dot and is refused when it is a comma. The minus sign, the space and
    // letters, accented ones included, are refused.
    struct Key { QChar c; QChar sep; bool ok; } keys[] = {
        {u'5', u',', true}, {u',', u',', true}, {u'.', u',', false}, {u'.', u'.', true},
        {u'a', u',', false}, {QChar(8), u',', true}, {u' ', u',', false}, {u'-', u',', false},
        {QChar(0x00E1), u',', false}, {QChar(0x0161), u',', false},
    };
    for (const Key &k : keys)
        EXPECT_EQ(priceKeyAccepted(k.c, k.sep), k.ok) << int(k.c.unicode());

    // A slash is added only where one is missing, so the root stays "/" and doesn't become "//".
    EXPECT_EQ(picturesFolderText(QStringLiteral("/home/eva/Obrázky")), QStringLiteral("/home/eva/Obrázky/"));
    EXPECT_EQ(picturesFolderText(QStringLiteral("/")), QStringLiteral("/"));
}

// ---- Lists ---------------------------------------------------------------------------

TEST(PageLists, LanguagesByDisplayNameTheLastFileWinning)
{
    // a.ini and c.ini declare the same display name, b.ini declares none, and notes.txt must be
    // left out for its extension. Three entries therefore remain, in the order a, b, c.
    QTemporaryDir dir;
    writeFile(dir.filePath("a.ini"), "[SETTINGS]\nLanguagesName=English\nLanguagesFile=a.ini\nAutor=Ann\n");
    writeFile(dir.filePath("b.ini"), "[SETTINGS]\nLanguagesFile=b.ini\n");
    writeFile(dir.filePath("c.ini"), "[SETTINGS]\nLanguagesName=English\nLanguagesFile=c.ini\n");
    writeFile(dir.filePath("notes.txt"), "[SETTINGS]\nLanguagesName=Text\n");
    const QList<LanguageFile> files = languageFiles(dir.path());
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[1].name, QString());   // a file without a display name gives an empty item
    const LanguageFile *en = findLanguage(files, QStringLiteral("English"));
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->file, QStringLiteral("c.ini"));
    // The winning entry is taken whole: the author Ann of a.ini isn't carried over to c.ini, which
    // names no author.
    EXPECT_EQ(en->author, QString());
    // The lookup is case sensitive.
    EXPECT_EQ(findLanguage(files, QStringLiteral("english")), nullptr);
    EXPECT_EQ(files[0].id, -1);   // no LanguageID
    EXPECT_EQ(files[2].fileName, QStringLiteral("c.ini"));
}

TEST(PageLists, TheFirstStartsLanguageByTheUsersIdentifier)
{
    // Builds an entry whose declared file differs from its real file name, so a result taken from
    // the wrong field would show up as "declared-en.ini" instead of "en.ini".
    auto file = [](const char *fileName, int id, const char *name) {
        LanguageFile f;
        f.fileName = QString::fromLatin1(fileName);
        f.file = QStringLiteral("declared-") + f.fileName;   // the file's own name is what counts
        f.id = id;
        f.name = QString::fromUtf8(name);
        return f;
    };
    const Language czech{QStringLiteral("czech.ini"), QStringLiteral("Česky")};
    // The last file with the user's identifier decides alone. In the sk1/sk2 row the later file
    // has no name, and the answer is Czech, not the earlier file's "Slovensky". In the last row
    // both sides are -1, which means unknown, so the equal numbers must not count as a match.
    struct Case {
        const char *what;
        QList<LanguageFile> files;
        int user;
        Language expected;
    } cases[] = {
        {"the file of the identifier", {file("cz.ini", 1029, "Česky"), file("en.ini", 1033, "English")}, 1033,
         {QStringLiteral("en.ini"), QStringLiteral("English")}},
        {"two files of one identifier: the later", {file("de1.ini", 1031, "Deutsch"), file("de2.ini", 1031, "Deutsch 2")},
         1031, {QStringLiteral("de2.ini"), QStringLiteral("Deutsch 2")}},
        {"the later one has no name", {file("sk1.ini", 1051, "Slovensky"), file("sk2.ini", 1051, "")}, 1051, czech},
        {"the only match has no name", {file("en.ini", 1033, "")}, 1033, czech},
        {"no file of the identifier", {file("en.ini", 1033, "English")}, 1041, czech},
        {"no files", {}, 1029, czech},
        {"an unknown identifier meets a file without one", {file("x.ini", -1, "X")}, -1, czech},
    };
    for (const Case &c : cases)
        EXPECT_EQ(preselectedLanguage(c.files, c.user), c.expected) << c.what;
}

TEST(PageLists, SiteDefinitionsByVersionAndKindExactly)
{
    QTemporaryDir dir;
    // Each file differs from the wanted one in a single point: f2 in the version, f3 in the
    // capital letter of the kind, k1 in the kind itself. p1 is found although its version is 1.0,
    // so for pictures the version doesn't decide.
    writeFile(dir.filePath("f1.ini"), "[VERZE]\nProgram=4.2.3.0\nImport=film\n");
    writeFile(dir.filePath("f2.ini"), "[VERZE]\nProgram=4.2.2.0\nImport=film\n");
    writeFile(dir.filePath("f3.ini"), "[VERZE]\nProgram=4.2.3.0\nImport=Film\n");
    writeFile(dir.filePath("k1.ini"), "[VERZE]\nProgram=4.2.3.0\nImport=knihy\n");
    writeFile(dir.filePath("p1.ini"), "[VERZE]\nProgram=1.0\nfunkce=picture\n");
    EXPECT_EQ(siteDefinitions(dir.path(), "film", "4.2.3.0"), QStringList{"f1.ini"});
    EXPECT_EQ(siteDefinitions(dir.path(), "knihy", "4.2.3.0"), QStringList{"k1.ini"});
    EXPECT_EQ(siteDefinitions(dir.path(), "picture", "4.2.3.0"), QStringList{"p1.ini"});

    QDir(dir.path()).mkpath("themes/blue");
    QDir(dir.path()).mkpath("themes/gray");
    writeFile(dir.filePath("themes/readme.txt"), "x");
    // Only the folders count as themes; the readme.txt beside them is left out.
    EXPECT_EQ(themes(dir.filePath("themes")), (QStringList{"blue", "gray"}));
}

TEST(PageLists, UserAgentsStoredOneALine)
{
    const QStringList agents = defaultUserAgents();
    ASSERT_EQ(agents.size(), 4);
    const QString stored = joinUserAgents(agents);
    // Every agent ends with a line break, the last one too, so four agents give four breaks.
    // Splitting must not turn the final break into an empty fifth entry, and it accepts Windows
    // line ends as well.
    EXPECT_TRUE(stored.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(stored.count(QLatin1Char('\n')), 4);
    EXPECT_EQ(splitUserAgents(stored), agents);
    EXPECT_EQ(splitUserAgents(QStringLiteral("A\r\nB\r\n")), (QStringList{"A", "B"}));
    EXPECT_EQ(splitUserAgents(QString()), QStringList());
}

// ---- E-mail password --------------------------------------------------------------------

TEST(SmtpPasswordTest, SealedWithAPrivateKeyAndOpenedAgain)
{
    QTemporaryDir dir;
    // The folder "k" doesn't exist yet, so the first seal has to create it together with the key.
    // The second seal must reuse that key, because both texts are opened with it below.
    const QString key = dir.filePath(QStringLiteral("k/SmtpPassword.key"));
    const QString password = QStringLiteral("tajné heslo 42");
    QString stored, again, error;
    ASSERT_TRUE(SmtpPassword::seal(password, stored, &error, key)) << error.toStdString();
    ASSERT_TRUE(SmtpPassword::seal(password, again, &error, key));

    EXPECT_FALSE(stored.contains(QStringLiteral("tajn")));
    // mid(6) skips the six characters of the "sbox1:" prefix, so the bytes behind it are searched
    // for the password's plain letters and not just their Base64 form.
    EXPECT_FALSE(QByteArray::fromBase64(stored.mid(6).toLatin1()).contains("tajn"));
    EXPECT_NE(stored, again);   // a fresh nonce each time
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    for (const QString &s : {stored, again}) {
        const auto o = SmtpPassword::open(s, key);
        EXPECT_EQ(o.kind, SmtpPassword::Kind::Sealed);
        EXPECT_EQ(o.password, password);
    }
    // The output starts as "x" to show that sealing an empty password really clears it. No error
    // string is needed here, so null is passed.
    QString empty = QStringLiteral("x");
    EXPECT_TRUE(SmtpPassword::seal(QString(), empty, nullptr, key));
    EXPECT_EQ(empty, QString());
}

TEST(SmtpPasswordTest, WhatOtherStoredTextsAreReadAs)
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("SmtpPassword.key"));
    QString stored;
    ASSERT_TRUE(SmtpPassword::seal(QStringLiteral("secret"), stored, nullptr, key));
    // One character inside the sealed bytes changed (every bit of it counts there).
    QString damaged = stored;
    // The middle lies behind the prefix, which must stay intact or the text would be read as a
    // plain password. An A becomes Q and any other character becomes A, so the text always
    // changes.
    const int at = damaged.size() / 2;
    damaged[at] = damaged[at] == u'A' ? u'Q' : u'A';

    QByteArray windows = QByteArray::fromHex("01000000D08C9DDF0115D1118C7A00C04FC297EB0100000011223344");
    using K = SmtpPassword::Kind;
    struct Case {
        QString stored;
        K kind;
        QString password;
        QString keyFile;
    } cases[] = {
        {QString(), K::Empty, QString(), key},
        {QStringLiteral("plain pass"), K::Plain, QStringLiteral("plain pass"), key},
        {QStringLiteral("YWJj"), K::Plain, QStringLiteral("YWJj"), key},   // Base64, but not protected
        {QString::fromLatin1(windows.toBase64()), K::Windows, QString(), key},
        {damaged, K::Unreadable, QString(), key},
        {stored, K::Unreadable, QString(), dir.filePath(QStringLiteral("other.key"))},   // key gone
        {QStringLiteral("sbox1:not base64!"), K::Unreadable, QString(), key},
    };
    for (const Case &c : cases) {
        const auto o = SmtpPassword::open(c.stored, c.keyFile);
        // The kind has to be checked beside the password: Empty, Windows and Unreadable all give
        // an empty password, and only the kind tells a caller whether something was stored that
        // couldn't be opened.
        EXPECT_EQ(o.kind, c.kind) << c.stored.toStdString();
        EXPECT_EQ(o.password, c.password) << c.stored.toStdString();
    }
}

TEST(SmtpPasswordTest, ABrokenKeyFileIsReplacedAndAnUnreadableOneRefused)
{
    QTemporaryDir dir;
    // An interrupted write leaves an empty or short file: the next seal makes a whole key.
    for (const QByteArray &broken : {QByteArray(), QByteArray("short")}) {
        // Both rounds use the same path, once with no bytes and once with five. Neither has the 32
        // bytes of a whole key, which is what the size check below expects after the seal.
        const QString key = writeFile(dir.filePath(QStringLiteral("SmtpPassword.key")), broken);
        QString stored, error;
        ASSERT_TRUE(SmtpPassword::seal(QStringLiteral("secret"), stored, &error, key)) << error.toStdString();
        EXPECT_EQ(QFileInfo(key).size(), 32);
        const auto o = SmtpPassword::open(stored, key);
        EXPECT_EQ(o.kind, SmtpPassword::Kind::Sealed);
        EXPECT_EQ(o.password, QStringLiteral("secret"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SmtpPassword.key")})
            << "no temporary file is left";
        QFile::remove(key);
    }
    // What cannot be read as a file is neither used nor replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.key"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Filled beforehand to show that a failed seal leaves the caller's text as it was.
    QString stored = QStringLiteral("before"), error;
    EXPECT_FALSE(SmtpPassword::seal(QStringLiteral("secret"), stored, &error, folder));
    EXPECT_EQ(stored, QStringLiteral("before"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
