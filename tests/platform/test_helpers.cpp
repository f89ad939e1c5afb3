/*
 * Runs the platform helpers on real files, on the running process and on tables of texts. The
 * folder and user tests compare the answers with what the system reports for this process. Opening
 * is tested without starting a program: the OpenTarget fixture registers a recorder as handler for
 * the URL schemes, so QDesktopServices passes an address to it and the test looks at what arrived.
 * Those handlers and DateHelper's locale belong to the whole process, so they are put back after
 * use. The recorder is a QObject declared in this source, which is why the moc output is included
 * at the end.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "common/TestEnv.h"
#include "platform/DateHelper.h"
#include "platform/SystemInfo.h"
#include "platform/SystemHelpers.h"
#include "platform/TextHelpers.h"

namespace {

// ---- versions ----

struct VersionCase {
    const char *a;
    const char *b;
    // True only when a is strictly older; equal versions give false in both directions.
    bool older;
};
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.a << " vs " << c.b; }

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, ComparesPartByPartAsNumbers)
{
    // Comparing as text would put 4.10 before 4.9, since the character 1 sorts before 9; as
    // numbers 10 is greater than 9.
    EXPECT_EQ(JeStarsiVerze(GetParam().a, GetParam().b), GetParam().older);
}

INSTANTIATE_TEST_SUITE_P(Cases, Versions, ::testing::Values(
    VersionCase{"4.2.2.0", "4.2.3.0", true},
    VersionCase{"4.2.3.0", "4.2.3.0", false},
    VersionCase{"4.2.3.0", "4.2.2.0", false},
    VersionCase{"4.10.0.0", "4.9.0.0", false},
    VersionCase{"4.9.0.0", "4.10.0.0", true},
    VersionCase{"4.x.0.0", "4.1.0.0", true},
    // A missing part counts 0 (not the last part of the shorter text again).
    VersionCase{"1.2", "1.2.1", true},
    VersionCase{"1.2.1", "1.2", false},
    VersionCase{"1.2.0.0", "1.2", false},
    VersionCase{"1.2", "1.2.0.0", false},
    VersionCase{"", "0.0.1", true},
    VersionCase{"5", "", false}));

TEST(VerzeSouboru, OurProgramsCarryTheCompiledVersion)
{
    // Both programs must already be built in binDir. The expected text comes from the build's
    // macro, so it follows a version change by itself.
    EXPECT_EQ(VerzeSouboru(TestEnv::binDir() + "/tabulon"), QStringLiteral(TABULON_VERSION));
    EXPECT_EQ(VerzeSouboru(TestEnv::binDir() + "/renovix"), QStringLiteral("2.0.0.0"));
}

TEST(VerzeSouboru, ReadsTheVersionTheFileCarries)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("older");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, '\0') + "@(#)Vemdo product version \0" + "@(#)Vemdo product version 4.1.07" + QByteArray(10, '\0'));
    // Closing writes the buffered bytes out, so that VerzeSouboru finds them when it opens the
    // file itself.
    f.close();
    EXPECT_EQ(VerzeSouboru(other), QStringLiteral("4.1.7.0"));

    const QString plain = dir.filePath("plain.txt");
    QFile p(plain);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("no version here");
    p.close();
    // No marker, no file and a folder all give an empty text, so a caller cannot tell these cases
    // apart.
    EXPECT_EQ(VerzeSouboru(plain), QString());
    EXPECT_EQ(VerzeSouboru(dir.filePath("missing")), QString());
    EXPECT_EQ(VerzeSouboru(dir.path()), QString());
}

// ---- folders and user ----

TEST(SystemFolders, TemporaryFolderIsPrivateAndEndsWithSlash)
{
    const QString tmp = DocasnyAdresar();
    // Callers can append a file name directly; the other folders below come without the slash.
    ASSERT_TRUE(tmp.endsWith('/'));
    const QFileInfo info(tmp);
    EXPECT_TRUE(info.isDir());
    EXPECT_TRUE(tmp.startsWith(QDir::tempPath()));
    // Keeps the group and other bits only, and none may be set: mode 0700 passes and 0755 fails.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(DocasnyAdresar(), tmp);   // one folder per process
}

TEST(SystemFolders, DataAndDocumentsHaveNoTrailingSlash)
{
    // The folder is the variable's value as it stands, with no subfolder added.
    EXPECT_EQ(AdresarDatAplikace(), qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_FALSE(AdresarDokumentu().endsWith('/'));
    EXPECT_FALSE(AdresarDokumentu().isEmpty());
}

TEST(SystemFolders, UserNameIsTheLoginName)
{
    // Asks the user database by effective user id, so the expected name does not depend on
    // environment variables. The record belongs to the C library and must not be freed.
    const struct passwd *pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(JmenoUzivatele(), QString::fromLocal8Bit(pw->pw_name));
}

TEST(SystemFolders, ANativeProcessIsNotAThirtyTwoBitGuest)
{
    // The test program is built for the machine it runs on, so it is never the guest case,
    // whatever the width of the system.
    if (QT_POINTER_SIZE != 8)
        GTEST_SKIP() << "a 32-bit build";
    // A 64-bit process gets false even on a 64-bit system, despite the function's name.
    EXPECT_FALSE(JeSystem64bit());
}

// ---- opening files and addresses ----

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Qt calls this slot by its name, so renaming it means changing the text given to
    // setUrlHandler too.
    void open(const QUrl &url) { opened.append(url); }
};

class OpenTarget : public ::testing::Test {
protected:
    UrlRecorder recorder;
    QTemporaryDir dir;
    void SetUp() override
    {
        // Schemes that must be refused get the recorder as well. If one were let through, it would
        // be counted instead of reaching a program on the desktop.
        for (const char *scheme : {"file", "http", "https", "mailto", "ftp", "javascript", "smb"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    void TearDown() override
    {
        // Keep this list equal to the one in SetUp, or a scheme stays diverted after the test.
        for (const char *scheme : {"file", "http", "https", "mailto", "ftp", "javascript", "smb"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
};

TEST_F(OpenTarget, OpensExistingFilesAndWebAddressesOnly)
{
    const QString file = dir.filePath("index.html");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // A file must exist and must not be a folder, whether given as a path or as a file address.
    // The scheme is matched without regard to case, http needs a host after it, and ftp,
    // javascript and smb are refused however well formed.
    struct Case {
        QString target;
        bool opens;
    } cases[] = {
        {file, true},
        {dir.filePath("missing.html"), false},
        {dir.path(), false},
        {QStringLiteral("https://example.org/film?id=1"), true},
        {QStringLiteral("HTTP://example.org/"), true},
        {QStringLiteral("mailto:jan@example.org"), true},
        {QStringLiteral("http://"), false},
        {QStringLiteral("ftp://example.org/x"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("smb://server/share"), false},
        {QStringLiteral("file://") + dir.filePath("missing.html"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so the count below belongs to this target alone.
        recorder.opened.clear();
        EXPECT_EQ(OtevritSoubor(c.target), c.opens) << c.target.toStdString();
        // The return value and the effect must agree: true with exactly one address opened, false
        // with none.
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.target.toStdString();
    }
    recorder.opened.clear();
    ASSERT_TRUE(OtevritSoubor(file));
    ASSERT_EQ(recorder.opened.size(), 1);
    // A plain path has to be turned into a file URL before it is handed over; parsed as an address
    // it would have no scheme.
    EXPECT_EQ(recorder.opened.first(), QUrl::fromLocalFile(file));
}

// ---- text helpers ----

TEST(NahraditVse, ReplacesLeftmostOccurrencesExactly)
{
    // In aaa the match at 0 is replaced and the search goes on behind it, which leaves one a and
    // gives ba. Case counts, and an empty search text changes nothing.
    struct { const char *text, *what, *with, *expected; } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"Aa", "a", "x", "Ax"},
        {"a/b/c", "/", ",", "a,b,c"},
        {"abc", "", "x", "abc"},
        {"", "a", "x", ""},
        {"a", "a", "aa", "aa"},             // the inserted text is not searched again
        {"it's \"x\"", "'", "´", "it´s \"x\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NahraditVse(QString::fromUtf8(c.text), QString::fromUtf8(c.what), QString::fromUtf8(c.with)),
                  QString::fromUtf8(c.expected)) << c.text << " / " << c.what;
}

TEST(OdstranitDiakritiku, MapsTheLetterTableAndNothingElse)
{
    // The two strings pair up by position, so a letter added to one needs its partner at the same
    // place in the other. Each letter is replaced by exactly one, which keeps the length.
    const QString from = QStringLiteral("ŠŤŽŹšťžźńňďĽĹľĺÁÄČĆÉĚÍĎŇŃÓÔÖŘŮÚÜÝáäčćéěíďňóôöőřŕůúüűý");
    const QString to = QStringLiteral("STZZstzznndLLllAACCEEIDNNOOORUUUYaacceeidnoooorruuuuy");
    ASSERT_EQ(from.size(), 53);
    EXPECT_EQ(OdstranitDiakritiku(from), to);
    EXPECT_EQ(OdstranitDiakritiku(QStringLiteral("Žluťoučký kůň")), QStringLiteral("Zlutoucky kun"));
    // The table is not symmetrical: capital Ŕ, Ő and Ű stay, although their small forms are mapped
    // above.
    const QString untouched = QStringLiteral("ŔŐŰ ßñ€ abc 123 ŁĄ");
    EXPECT_EQ(OdstranitDiakritiku(untouched), untouched);
    EXPECT_EQ(OdstranitDiakritiku(QString()), QString());
}

TEST(ColourText, ReadsRedFirstAndWritesUpperCase)
{
    // A single last digit counts as its own value, so F is 15 and not 255. With 339 nothing is
    // left for the third pair, so it fails. A leading blank or 0x is refused, though common number
    // parsers accept them.
    struct { const char *text; bool ok; int r, g, b; } cases[] = {
        {"3399FF", true, 51, 153, 255},
        {"3399ff", true, 51, 153, 255},
        {"3399FFAB", true, 51, 153, 255},   // characters after the sixth are ignored
        {"00FF00", true, 0, 255, 0},
        {"FF0000", true, 255, 0, 0},
        {"3399F", true, 51, 153, 15},       // the third pair may be one digit
        {"339", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"3399FG", false, 0, 0, 0},
        {" 399FF", false, 0, 0, 0},
        {"0x33FF", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // A start value that no row expects, so a write on failure shows.
        QColor colour(1, 2, 3);
        EXPECT_EQ(HexNaBarvu(QString::fromLatin1(c.text), colour), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(colour, QColor(c.r, c.g, c.b)) << c.text;
        else
            EXPECT_EQ(colour, QColor(1, 2, 3)) << c.text;   // untouched on failure
    }
    EXPECT_EQ(BarvaNaHex(QColor(51, 153, 255)), QStringLiteral("3399FF"));
    EXPECT_EQ(BarvaNaHex(QColor(0, 0, 0)), QStringLiteral("000000"));
    // Alpha is dropped, and each part is filled up to two digits: 10 becomes 0A.
    EXPECT_EQ(BarvaNaHex(QColor(10, 11, 12, 0)), QStringLiteral("0A0B0C"));
    QColor back;
    ASSERT_TRUE(HexNaBarvu(BarvaNaHex(QColor(221, 221, 221)), back));
    EXPECT_EQ(back, QColor(221, 221, 221));
}

TEST(SystemInfoTest, CurrencyAndLanguageOfTheLocale)
{
    struct Case { const char *locale, *decimals; int languageId; const char *symbol; };
    const Case cases[] = {
        {"cs_CZ", "2", 1029, "Kč"},
        {"en_US", "2", 1033, "$"},
        {"sk_SK", "2", 1051, "€"},
        {"de_AT", "2", 1031, "€"},
        {"ja_JP", "0", 1041, "￥"},
        {"ar_KW", "3", 1025, "د.ك.‏"},
    };
    // Created once, before the locale changes, so its answers must follow the current locale
    // rather than the one at construction.
    const SystemInfo info;
    for (const Case &c : cases) {
        DateHelper::setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(info.CurrencyDecimals(), QString::fromLatin1(c.decimals)) << c.locale;
        EXPECT_EQ(info.LanguageId(), c.languageId) << c.locale;
        EXPECT_EQ(info.CurrencySymbol(), QString::fromUtf8(c.symbol)) << c.locale;
        // The way back gives only the language: 1029 becomes cs, without the country.
        EXPECT_EQ(JazykZIdentifikatoru(info.LanguageId()), QString::fromLatin1(c.locale).left(2));
    }
    // There is no fixture here to restore the locale, so the test does it itself.
    DateHelper::setLocale(QLocale());
    // An identifier that stands for no language gives an empty text.
    EXPECT_EQ(JazykZIdentifikatoru(0), QString());
}

TEST(FileNames, NineForbiddenCharacters)
{
    // Forbidden characters are removed with nothing in their place. An empty name is invalid
    // although there is nothing to strip, so a name made only of forbidden characters is still
    // invalid after stripping.
    struct { const char *name; bool valid; const char *stripped; } cases[] = {
        {"Filmy", true, "Filmy"},
        {"", false, ""},
        {"Star Wars: Epizoda I?", false, "Star Wars Epizoda I"},
        {"a\"b*c/d:e<f>g?h\\i|j", false, "abcdefghij"},
        {"Фильмы 映画 Ρ", true, "Фильмы 映画 Ρ"},
        {"tab\there", true, "tab\there"},   // control characters are not in the set
        {"Filmy.mdb", true, "Filmy.mdb"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PlatnyNazev(QString::fromUtf8(c.name)), c.valid) << c.name;
        EXPECT_EQ(OdstranZakazaneZnaky(QString::fromUtf8(c.name)), QString::fromUtf8(c.stripped)) << c.name;
    }
}

TEST(FileNames, CatalogueNameSet)
{
    // This set has twelve characters. It shares the quote, slash, backslash, bar and angle
    // brackets with the file-name set, but allows the question mark, colon and asterisk, so a
    // valid catalogue name may still be an invalid file name.
    struct { const char *name; bool valid; const char *stripped; } cases[] = {
        {"a\"b'c+d/e;f<g=h>i[j\\k]l|m", false, "abcdefghijklm"},
        {"Co? Kde: *", true, "Co? Kde: *"},   // the file-name set's own characters stay
        {"Фильмы [1]", false, "Фильмы 1"},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The set must be named here; the calls without it in the test above use the file-name
        // set.
        EXPECT_EQ(PlatnyNazev(name, SadaZnaku::JmenoKatalogu), c.valid) << c.name;
        EXPECT_EQ(OdstranZakazaneZnaky(name, SadaZnaku::JmenoKatalogu), QString::fromUtf8(c.stripped)) << c.name;
    }
}

}

#include "test_helpers.moc"
