/*
 * Checks IniFile by putting raw bytes into a file in a temporary folder, reading or changing
 * entries through the class, and comparing the values or the exact bytes that result. Changes stay
 * in the object until UpdateFile, so tests of the stored result call it first and often open a
 * second IniFile to read the file afresh. Tables of cases cover parsing, numbers and encodings.
 * The other tests cover the layout kept on writing, refused names, lists, two writers of one file
 * and writes that fail.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/IniFile.h"
#include "platform/TextFile.h"

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart has to check for existence itself.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, not the calling test, which goes on although it is already
// marked as failed. The QFile destructor closes the file, so the bytes are written out on return.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// GoogleTest builds a new fixture for every test and every case of a table, so each one starts
// with an empty folder that is deleted with its content at the end. file() only forms a path; the
// file exists once something writes it.
class IniTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const QString &name = QStringLiteral("test.ini")) const { return dir.filePath(name); }
};

struct ReadCase {
    const char *name;
    const char *content;   // UTF-8 file text
    const char *section;
    const char *key;
    const char *expected;  // nullptr: the caller's default
};
// GoogleTest finds this through the argument's type, so it must stay in the namespace of ReadCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class IniReadRules : public IniTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadRules, ReadsAsTheProfileFunctions)
{
    const ReadCase &c = GetParam();
    writeBytes(file(), c.content);
    IniFile ini(file());
    // No case contains this text, so getting it back means the default was used and nothing came
    // from the file.
    const QString def = QStringLiteral("<default>");
    const QString got = ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def);
    EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : def) << c.name;
}

// Blanks around the value go first, then one matching pair of quotes. So k= "  a " gives "  a "
// with its inner blanks, and ""a"" loses only the outer pair. A lone quote is both the first and
// the last character, so a pair needs at least two characters.
INSTANTIATE_TEST_SUITE_P(Cases, IniReadRules, ::testing::Values(
    ReadCase{"section and key in other case", "[strings]\nsano=Ano\n", "STRINGS", "sAno", "Ano"},
    ReadCase{"key in mixed case", "[SETTINGS]\nZobrazitTabSheetKnihy=1\n", "settings", "ZobrazitTabsheetKnihy", "1"},
    ReadCase{"missing key", "[STRINGS]\nsNe=Ne\n", "STRINGS", "sAno", nullptr},
    ReadCase{"missing section", "[OTHER]\nsAno=Ano\n", "STRINGS", "sAno", nullptr},
    ReadCase{"present but empty", "[STRINGS]\nsAno=\n", "STRINGS", "sAno", ""},
    ReadCase{"blanks around value and key", "[S]\n  k  =   a b   \n", "S", "k", "a b"},
    ReadCase{"one pair of double quotes", "[S]\nk= \"  a \" \n", "S", "k", "  a "},
    ReadCase{"one pair of single quotes", "[S]\nk='a'\n", "S", "k", "a"},
    ReadCase{"only the outer pair", "[S]\nk=\"\"a\"\"\n", "S", "k", "\"a\""},
    ReadCase{"unmatched quotes stay", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
    ReadCase{"a lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
    ReadCase{"equals sign inside value", "[S]\nk=a=b\n", "S", "k", "a=b"},
    ReadCase{"first of two equal keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
    ReadCase{"comment line is no key", "[S]\n;k=1\n", "S", ";k", nullptr},
    ReadCase{"key before any section", "k=1\n[S]\n", "S", "k", nullptr},
    ReadCase{"blanks in section header", "[ S ]\nk=1\n", "S", "k", "1"},
    ReadCase{"CRLF line ends", "[S]\r\nk=v\r\n", "S", "k", "v"},
    ReadCase{"no final line break", "[S]\nk=v", "S", "k", "v"}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so "missing key" becomes
        // missing_key. Two case names must not become equal this way, since GoogleTest refuses
        // duplicates.
        std::string n = info.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(IniTest, LongValueIsCutAt2047Characters)
{
    // The letters vary, so the comparison also shows that the start of the value is kept. The last
    // character kept has index 2046, and 2046 % 26 = 18 makes it an "s".
    QString value;
    for (int i = 0; i < 3000; ++i)
        value += QChar(u'a' + i % 26);
    writeBytes(file(), "[STRINGS]\nsDlouhy=" + value.toUtf8() + "\n");
    IniFile ini(file());
    EXPECT_EQ(ini.ReadString("STRINGS", "sDlouhy", {}), value.left(2047));
}

struct NumberCase {
    const char *text;
    int expected;          // with default 42
};
void PrintTo(const NumberCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class IniIntegers : public IniTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(IniIntegers, DecimalTextOrDefault)
{
    writeBytes(file(), QByteArray("[S]\nn=") + GetParam().text + "\n");
    IniFile ini(file());
    EXPECT_EQ(ini.ReadInteger("S", "n", 42), GetParam().expected) << GetParam().text;
    // The same text read as a boolean: "0" gives false and other numbers true. Text that is no
    // number gives the default true, which agrees with the expected 42 being nonzero.
    EXPECT_EQ(ini.ReadBool("S", "n", true), GetParam().expected != 0) << GetParam().text;
}

// The whole text must be a number: "12abc" and "1.5" give the default, not 12 or 1. Hexadecimal is
// marked by 0x or $, so $1f is 16 + 15 = 31. A sign goes before the mark, as in -$10, and not
// after it. $100000000 is 2 to the power of 32 and does not fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, IniIntegers, ::testing::Values(
    NumberCase{"12", 12}, NumberCase{"-3", -3}, NumberCase{"  7  ", 7}, NumberCase{"0", 0},
    NumberCase{"5", 5}, NumberCase{"abc", 42}, NumberCase{"", 42}, NumberCase{"12abc", 42},
    NumberCase{"1.5", 42}, NumberCase{"99999999999", 42}, NumberCase{"\"3\"", 3},
    NumberCase{"0x1F", 31}, NumberCase{"$1f", 31}, NumberCase{"0X10", 16}, NumberCase{"-$10", -16},
    NumberCase{"0x", 42}, NumberCase{"$", 42}, NumberCase{"0xG", 42}, NumberCase{"$-1", 42},
    NumberCase{"$100000000", 42}));

TEST_F(IniTest, BooleansAreWrittenAsOneAndZero)
{
    {
        IniFile ini(file());
        ini.WriteBool("SETTINGS", "A", true);
        ini.WriteBool("SETTINGS", "B", false);
        ini.WriteInteger("SETTINGS", "C", -7);
        ASSERT_TRUE(ini.UpdateFile()) << ini.errorString().toStdString();
    }
    EXPECT_EQ(readBytes(file()), QByteArray("[SETTINGS]\nA=1\nB=0\nC=-7\n"));
    IniFile again(file());
    // Each default is the opposite of the stored value, so a lookup that missed the key would fail
    // here. The names are in lower case, unlike in the file.
    EXPECT_TRUE(again.ReadBool("settings", "a", false));
    EXPECT_FALSE(again.ReadBool("settings", "b", true));
    EXPECT_FALSE(again.ReadBool("settings", "missing", false));
    EXPECT_TRUE(again.ReadBool("settings", "missing", true));
}

TEST_F(IniTest, FloatsRoundTripAndAcceptEitherSeparator)
{
    writeBytes(file(), "[S]\na=1,25\nb=2.5\nc=x\n");
    IniFile ini(file());
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "a", 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "b", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "c", 9.5), 9.5);
    // 0.1 has no exact binary form, so the stored text needs enough digits to lead back to
    // practically the same double; a short fixed number of decimals would do for 0.1 but not for
    // every value.
    ini.WriteFloat("S", "d", 0.1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "d", 0), 0.1);
}

// The content is a QByteArray with its own length because UTF-16 text contains zero bytes, at
// which a plain C string would end.
struct EncodingCase {
    const char *name;
    QByteArray bytes;
};
void PrintTo(const EncodingCase &c, std::ostream *os) { *os << c.name; }

class IniEncodings : public IniTest, public ::testing::WithParamInterface<EncodingCase> {};

const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");

TEST_P(IniEncodings, ReadsCzechText)
{
    writeBytes(file(), GetParam().bytes);
    IniFile ini(file());
    EXPECT_EQ(ini.ReadString("strings", "sText", {}), kCzech) << GetParam().name;
    // The second key stands after the Czech text, so this also shows that the line ends were
    // decoded correctly.
    EXPECT_EQ(ini.ReadString("STRINGS", "sDalsi", {}), QStringLiteral("ano")) << GetParam().name;
}

// Writes the byte order mark FF FE and then the low byte of each unit before the high one: "ř",
// U+0159, becomes 59 01.
QByteArray utf16le(const QString &s)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// Uses kCzech, which must stay defined above it: constants of one file are initialised in the
// order they are written.
const QString kCzechFile = QStringLiteral("[STRINGS]\r\nsText=") + kCzech + QStringLiteral("\r\nsDalsi=ano\r\n");

// The same text in four encodings. The last two carry no byte order mark, so they can be told
// apart only by their content.
INSTANTIATE_TEST_SUITE_P(Cases, IniEncodings, ::testing::Values(
    EncodingCase{"utf16le_bom", utf16le(kCzechFile)},
    EncodingCase{"utf8_bom", "\xEF\xBB\xBF" + kCzechFile.toUtf8()},
    EncodingCase{"utf8", kCzechFile.toUtf8()},
    EncodingCase{"windows1250", TextFile::toWindows1250(kCzechFile)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniTest, WriteKeepsForeignSectionsKeysAndComments)
{
    writeBytes(file(),
               "; made by another program\n"
               "[Toolbar.Layout]\n"
               "Left = 10\n"
               "\n"
               "[SETTINGS]\n"
               "; keep me\n"
               "Databaze=/old.mdb\n"
               "Neznamy=  \"x\"  \n"
               "\n"
               "[ReportDesigner]\n"
               "Pos=1,2\n");
    IniFile ini(file());
    // The key is found whatever its case, and the line keeps the file's spelling "Databaze".
    // Untouched lines keep even their odd blanks. A new key goes below the last entry of its
    // section, before the blank line, and a new section goes to the end after a blank line.
    ini.WriteString("settings", "DATABAZE", "/new.mdb");
    ini.WriteString("SETTINGS", "Pujcovna", "1");
    ini.WriteString("USER", "Jmeno", "Jan");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(QString::fromUtf8(readBytes(file())),
              QStringLiteral("; made by another program\n"
                             "[Toolbar.Layout]\n"
                             "Left = 10\n"
                             "\n"
                             "[SETTINGS]\n"
                             "; keep me\n"
                             "Databaze=/new.mdb\n"
                             "Neznamy=  \"x\"  \n"
                             "Pujcovna=1\n"
                             "\n"
                             "[ReportDesigner]\n"
                             "Pos=1,2\n"
                             "\n"
                             "[USER]\n"
                             "Jmeno=Jan\n"));
}

TEST_F(IniTest, Windows1250FileIsWrittenBackAsUtf8)
{
    writeBytes(file(), TextFile::toWindows1250(QStringLiteral("[S]\nk=žluťoučký\n")));
    IniFile ini(file());
    ini.WriteString("S", "n", "kůň");
    ASSERT_TRUE(ini.UpdateFile());
    // The line with k was not changed, yet its bytes are: the file has one encoding, and old
    // Windows-1250 bytes next to the new UTF-8 line would be unreadable.
    EXPECT_EQ(readBytes(file()), QStringLiteral("[S]\nk=žluťoučký\nn=kůň\n").toUtf8());
}

TEST_F(IniTest, ChangesReachTheDiskOnlyThroughUpdateFile)
{
    {
        // The inner scope destroys the object before the check, so a write from its destructor
        // would be noticed as well.
        IniFile ini(file());
        ini.WriteString("S", "k", "v");
        EXPECT_EQ(ini.ReadString("S", "k", {}), QStringLiteral("v"));
    }
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(IniTest, LineBreakInValueCannotAddKeys)
{
    IniFile ini(file());
    // Each line break, "\r\n" as well as "\n", is to become one space. Written as it stands, this
    // value would end its line and start a real [SETTINGS] section.
    ini.WriteString("SQL", "Polozka0", "SELECT *\r\nFROM Seznam\n[SETTINGS]\nDatabaze=/x");
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(file());
    EXPECT_EQ(again.ReadSections(), QStringList{"SQL"});
    EXPECT_EQ(again.ReadString("SQL", "Polozka0", {}),
              QStringLiteral("SELECT * FROM Seznam [SETTINGS] Databaze=/x"));
}

TEST_F(IniTest, NamesThatWouldHideOrAddEntriesAreRefused)
{
    writeBytes(file(), "[SETTINGS]\nDatabaze=/a.mdb\n");
    IniFile ini(file());
    // Each name would be read back as something else: a leading "[" makes a header, a leading ";"
    // a comment even after a blank, "=" ends the key early, and a line break starts a new line.
    // Empty names are refused too.
    struct { const char *section, *key; } refused[] = {
        {"SETTINGS", "[SETTINGS]"}, {"SETTINGS", ";Databaze"}, {"SETTINGS", "Databaze=/b.mdb"},
        {"SETTINGS", " ;x"}, {"SETTINGS", "a\nDatabaze"}, {"X]\n[SETTINGS", "Databaze"},
        {"A\nB", "k"}, {"SETTINGS", ""}, {"", "k"},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, "/b.mdb")) << c.section << " / " << c.key;
        EXPECT_FALSE(ini.errorString().isEmpty());
    }
    // Inside a name, blanks, parentheses and ";" do no harm, since only the start of a line marks
    // a comment.
    EXPECT_TRUE(ini.WriteString("Layout 1 (a;b)", "Pane x;y", "ok"));
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(file());
    EXPECT_EQ(again.ReadSections(), (QStringList{"SETTINGS", "Layout 1 (a;b)"}));
    EXPECT_EQ(again.ReadSection("SETTINGS"), QStringList{"Databaze"});
    EXPECT_EQ(again.ReadString("SETTINGS", "Databaze", {}), QStringLiteral("/a.mdb"));
    EXPECT_EQ(again.ReadString("Layout 1 (a;b)", "Pane x;y", {}), QStringLiteral("ok"));
}

TEST_F(IniTest, SectionsKeysEraseAndDelete)
{
    writeBytes(file(), "[A]\nx=1\ny=2\n[b]\nz=3\n[Empty]\n");
    IniFile ini(file());
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "b", "Empty"}));
    EXPECT_EQ(ini.ReadSection("a"), (QStringList{"x", "y"}));
    EXPECT_TRUE(ini.SectionExists("B"));
    EXPECT_FALSE(ini.SectionExists("Empty"));   // a section without keys counts as absent
    EXPECT_TRUE(ini.ValueExists("A", "Y"));
    EXPECT_FALSE(ini.ValueExists("A", "q"));
    ini.DeleteKey("a", "X");
    ini.EraseSection("B");
    EXPECT_EQ(ini.ReadSection("A"), QStringList{"y"});
    EXPECT_FALSE(ini.SectionExists("b"));
    ASSERT_TRUE(ini.UpdateFile());
    // [Empty] stays in the file although SectionExists denies it; only the erased section loses
    // its header.
    EXPECT_EQ(readBytes(file()), QByteArray("[A]\ny=2\n[Empty]\n"));
}

// Lookups go through an index kept across every kind of change: the first of repeated
// sections and keys wins, new keys go after the last entry (before trailing comments).
TEST_F(IniTest, LookupsFollowEveryChange)
{
    writeBytes(file(), "[A]\nk=1\nK=second\n; tail\n\n[B]\nx=1\n[a]\nk=other\nm=2\n");
    IniFile ini(file());
    EXPECT_EQ(ini.ReadString("a", "K", {}), "1");
    EXPECT_EQ(ini.ReadString("A", "m", "none"), "none");   // only the first [A] is read
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B"}));
    // "n" goes below K=second, before the comment. Writing "k" changes the first entry only, but
    // the deletion then takes k=4, K=second and k=other from both sections. The next "k" is
    // therefore new and lands after "n". [B] is erased and written again, so it moves to the end,
    // behind [a].
    ini.WriteString("A", "n", "3");
    ini.WriteString("A", "k", "4");
    ini.DeleteKey("A", "k");   // every entry of the name goes, in every [A]
    EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone");
    ini.WriteString("A", "k", "5");
    EXPECT_EQ(ini.ReadString("A", "n", {}), "3");
    ini.EraseSection("b");
    ini.WriteString("B", "y", "6");
    ini.WriteString("C", "z", "7");
    EXPECT_EQ(ini.ReadString("b", "y", {}), "6");
    EXPECT_EQ(ini.ReadString("A", "k", {}), "5");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(readBytes(file()), QByteArray("[A]\nn=3\nk=5\n; tail\n\n[a]\nm=2\n\n[B]\ny=6\n\n[C]\nz=7\n"));
    IniFile again(file());
    EXPECT_EQ(again.ReadSections(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(again.ReadSection("A"), (QStringList{"n", "k"}));
}

TEST_F(IniTest, ListConvention)
{
    writeBytes(file(), "[COMBOBOXSQL]\nPocet=2\nPolozka0=SELECT * FROM Seznam\n"
                       "[NEG]\nPocet=-4\nPolozka0=x\n[HUGE]\nPocet=2000000000\n");
    IniFile ini(file());
    // Pocet gives the number of items and Polozka0, Polozka1 and so on hold them. The count rules:
    // with 2 announced and one present, the second item is empty.
    EXPECT_EQ(ini.ReadList("comboboxsql"), (QStringList{"SELECT * FROM Seznam", ""}));
    EXPECT_TRUE(ini.ReadList("NEG").isEmpty());
    EXPECT_TRUE(ini.ReadList("missing").isEmpty());
    // The count comes from the file, so without an upper bound this one line would ask for two
    // billion items.
    EXPECT_LE(ini.ReadList("HUGE").size(), 100000);

    ini.WriteList("COMBOBOXSQL", {"a", "b", "c"});
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(file());
    EXPECT_EQ(again.ReadList("COMBOBOXSQL"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(again.ReadSection("COMBOBOXSQL"), (QStringList{"Pocet", "Polozka0", "Polozka1", "Polozka2"}));
    // A shorter list must also remove Polozka1 and Polozka2, or old items would stay behind in the
    // section.
    again.WriteList("COMBOBOXSQL", {"only"});
    EXPECT_EQ(again.ReadSection("COMBOBOXSQL"), (QStringList{"Pocet", "Polozka0"}));
}

TEST_F(IniTest, AListIsReadWithOneLookAtTheFile)
{
    QByteArray text = "[L]\npocet=3000\n";
    // Upper-case names, quotes and trailing blanks make the list reader follow the same rules as
    // ReadString, which the last check compares directly.
    for (int i = 0; i < 3000; ++i)
        text += "POLOZKA" + QByteArray::number(i) + "= \"item " + QByteArray::number(i) + "\" \n";
    text += "Polozka7=second entry of a name\n";
    writeBytes(file(), text);
    IniFile ini(file());
    // The counter belongs to the class and not to one object, so only its growth during the call
    // says anything. A look at the file per item would add about 3000.
    const quint64 before = IniFile::fileChecks();
    const QStringList items = ini.ReadList("l");
    EXPECT_LE(IniFile::fileChecks() - before, 1u);
    ASSERT_EQ(items.size(), 3000);
    EXPECT_EQ(items[0], QStringLiteral("item 0"));
    EXPECT_EQ(items[7], QStringLiteral("item 7")) << "the first entry of a name counts";
    EXPECT_EQ(items[2999], ini.ReadString("L", "Polozka2999", {}));
}

TEST_F(IniTest, TwoWritersOfOneFileKeepEachOthersChanges)
{
    IniFile a(file());
    IniFile b(file());
    a.WriteString("SETTINGS", "FromA", "1");
    ASSERT_TRUE(a.UpdateFile());
    EXPECT_EQ(b.ReadString("SETTINGS", "FromA", {}), QStringLiteral("1"));   // b sees a's write
    b.WriteString("SETTINGS", "FromB", "2");
    // Now both objects hold unsaved changes. "a" saves last and must add its change to what "b"
    // has just stored; writing out its own older copy would lose FromB.
    a.WriteString("SETTINGS", "FromA", "3");
    ASSERT_TRUE(b.UpdateFile());
    ASSERT_TRUE(a.UpdateFile());
    IniFile c(file());
    EXPECT_EQ(c.ReadString("SETTINGS", "FromA", {}), QStringLiteral("3"));
    EXPECT_EQ(c.ReadString("SETTINGS", "FromB", {}), QStringLiteral("2"));
}

// UpdateFile is expected to report the missing folder, not to create it.
TEST_F(IniTest, WriteIntoMissingFolderFailsWithReason)
{
    IniFile ini(dir.filePath("no/such/folder/Settings.ini"));
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(ini.errorString().isEmpty());
}

// The write fails after the new content started (the file-size limit stops it),
// so the old file must stay whole and no temporary file may be left behind.
TEST_F(IniTest, InterruptedWriteLeavesTheOldFile)
{
    const QByteArray old = "[SETTINGS]\nDatabaze=/old.mdb\n";
    writeBytes(file(), old);
    IniFile ini(file());
    ini.WriteString("SETTINGS", "Velky", QString(64 * 1024, QLatin1Char('x')));

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write beyond the limit fail
    // with an error that UpdateFile can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down; the hard one stays, so the process may raise the limit again.
    // The 64 KB value is well over 4096 bytes.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ini.UpdateFile();
    // The limit applies to the whole process, including test output sent to a file, so it is
    // lifted before the first check.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readBytes(file()), old);
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});

    // The change is still pending and reaches the disk once writing works again.
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(file());
    // Reading cuts the value of 65536 characters at 2047, so that is the size to expect.
    EXPECT_EQ(again.ReadString("SETTINGS", "Velky", {}).size(), 2047);
    EXPECT_EQ(again.ReadString("SETTINGS", "Databaze", {}), QStringLiteral("/old.mdb"));
}

}
