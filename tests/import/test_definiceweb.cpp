// Site definitions: the listing, the address rules and the cutting of data items out of a page.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/FreshUser.h"
#include "common/TestFiles.h"
#include "import/DefiniceWebu.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

// Each entry is one line of the page, without its line break. The lines are built for particular
// cases: the marker of class x occurs twice, the b element spans two lines, the link in
// nedokonceny never closes, and the ent line mixes known, numeric, unknown and doubly encoded
// references.
const QStringList kPage = {
    QStringLiteral("<html><body>"),
    QStringLiteral("<h1>Název</h1><p class=\"x\">první</p>"),
    QStringLiteral("<p class=\"x\">druhý</p>"),
    QStringLiteral("<ul class=\"herci\"><li><a href=\"/1\">Anna</a></li><li><a href=\"/2\">Bedřich</a></li>"),
    QStringLiteral("<li><a href=\"/3\"> Cyril </a></li></ul>"),
    QStringLiteral("<div class=\"popis\">Řádek&nbsp;jedna\ts tabulátorem</div>"),
    QStringLiteral("<span class=\"cislo\">123456</span>"),
    QStringLiteral("<b>ab"),
    QStringLiteral("cd</b>"),
    QStringLiteral("<div class=\"nedokonceny\"><a href=\"/x\">Bez konce</div>"),
    QStringLiteral("<span class=\"ent\">Pelíšky &amp; spol. &quot;x&quot; &#269;&#x10D;&Scaron; &amp;amp; &bogus; a&b &#0;</span>"),
    QStringLiteral("</body></html>"),
};

}

// Every case becomes one section of a single INI file, numbered by its place in the array, and is
// cut from the same page. Both loops derive the section name from the index, so cases can be added
// or moved freely. A failure prints the case's description, as the section number alone says
// little.
TEST(NactiUdaj, CutsEachItemByItsSectionsKeys)
{
    // The basic cut runs from just after StartStr up to the next KonecStr; if either is not found,
    // the item is empty. PoradiStartStr picks a later occurrence of the start, and tStart moves
    // the start past a further text but is ignored when that text is absent.
    struct Case {
        const char *what;
        const char *section;   // the keys, one a line
        const char *expected;
    };
    // In the tStart case the first ">" after the list marker closes the li tag, so the cut holds
    // the a tag and "Anna", and tag removal leaves the name. List pieces include their own
    // VStartStr: with VKonecStr "<" the end is found at once in "<a", and the list stays empty.
    // Oddelovac "," joins pieces with a comma and a blank. Start counts double, so 1 turns 123456
    // into 3456. Oriznout divides the length: 6 / 2 keeps three characters, 6 / 4 keeps one.
    const Case cases[] = {
        {"plain item", "StartStr=<h1>\nKonecStr=</h1>", "Název"},
        {"empty StartStr", "StartStr=\nKonecStr=</h1>", ""},
        {"marker on no line", "StartStr=<h2>\nKonecStr=</h1>", ""},
        {"second occurrence", "StartStr=<p class=\"x\">\nPoradiStartStr=2\nKonecStr=</p>", "druhý"},
        // Two deletions leave s one character into the second marker; the value is cut from there.
        {"third of two occurrences", "StartStr=<p class=\"x\">\nPoradiStartStr=3\nKonecStr=</p>", "p class=\"x\">druhý"},
        // Four characters after the marker, two into "</h1>", which the tag removal drops again.
        {"Start skips twice", "StartStr=<h1>\nStart=2\nKonecStr=</h1>", "v"},
        {"Start in hexadecimal (0x)", "StartStr=<span class=\"cislo\">\nStart=0x1\nKonecStr=</span>", "3456"},
        {"Start in hexadecimal ($)", "StartStr=<span class=\"cislo\">\nStart=$1\nKonecStr=</span>", "3456"},
        {"Start not a number", "StartStr=<span class=\"cislo\">\nStart=abc\nKonecStr=</span>", "123456"},
        {"KonecStr missing", "StartStr=<h1>\nKonecStr=</nikde>", ""},
        {"KonecStr missing with tStart", "StartStr=<h1>\nKonecStr=</nikde>\ntStart=>", ""},
        {"no KonecStr at all", "StartStr=<h1>", ""},
        {"tStart", "StartStr=<ul class=\"herci\">\ntStart=>\nKonecStr=</a>", "Anna"},
        {"tStart absent", "StartStr=<h1>\ntStart=@@\nKonecStr=</h1>", "Název"},
        {"list with separator",
         "StartStr=<ul class=\"herci\">\nKonecStr=</ul>\nVStartStr=<a\nVKonecStr=</a>\nOddelovac=,", "Anna, Bedřich, Cyril"},
        {"list without separator", "StartStr=<ul class=\"herci\">\nKonecStr=</ul>\nVStartStr=<a\nVKonecStr=</a>",
         "AnnaBedřichCyril"},
        {"list without its start marker", "StartStr=<h1>\nKonecStr=</h1>\nVStartStr=<a\nVKonecStr=</a>\nOddelovac=,",
         ""},
        {"unfinished list piece ends the list",
         "StartStr=<div class=\"nedokonceny\">\nKonecStr=</body>\nVStartStr=<a\nVKonecStr=</a>\nOddelovac=,", ""},
        {"list end marker at the piece's start",
         "StartStr=<ul class=\"herci\">\nKonecStr=</ul>\nVStartStr=<a\nVKonecStr=<\nOddelovac=,", ""},
        {"nbsp, tags and tabs", "StartStr=<div class=\"popis\">\nKonecStr=</div>", "Řádek jednas tabulátorem"},
        {"replacement", "StartStr=<span class=\"cislo\">\nKonecStr=</span>\nZamenitCo=34\nZamenitCim=-", "12-56"},
        {"quoted value keeps its blank", "StartStr=<div class=\"popis\">\nKonecStr=</div>\nZamenitCo=\" \"\nZamenitCim=_",
         "Řádek_jednas_tabulátorem"},
        {"Oriznout 2", "StartStr=<span class=\"cislo\">\nKonecStr=</span>\nOriznout=2", "123"},
        {"Oriznout 4 rounds down", "StartStr=<span class=\"cislo\">\nKonecStr=</span>\nOriznout=4", "1"},
        {"Oriznout 1", "StartStr=<span class=\"cislo\">\nKonecStr=</span>\nOriznout=1", "123456"},
        {"Oriznout negative", "StartStr=<span class=\"cislo\">\nKonecStr=</span>\nOriznout=-1", ""},
        {"neighbouring lines meet", "StartStr=<b>\nKonecStr=</b>", "abcd"},
        {"Konec has no effect", "StartStr=<h1>\nKonec=3\nKonecStr=</h1>", "Název"},
        // Each round needs an occurrence: the largest counts end as soon as the page has none left.
        {"PoradiStartStr far beyond the page", "StartStr=<p class=\"x\">\nPoradiStartStr=2147483647\nKonecStr=</p>",
         "p class=\"x\">druhý"},
        {"PoradiStartStr in hexadecimal", "StartStr=<p class=\"x\">\nPoradiStartStr=0x7FFFFFFF\nKonecStr=</p>",
         "p class=\"x\">druhý"},
        {"Start far beyond the page", "StartStr=<h1>\nStart=2147483647\nKonecStr=</h1>", ""},
        {"character references decoded once", "StartStr=<span class=\"ent\">\nKonecStr=</span>",
         "Pelíšky & spol. \"x\" ččŠ &amp; &bogus; a&b \uFFFD"},
        {"the definition's replacement meets the references", "StartStr=<span class=\"ent\">\nKonecStr=</span>\n"
         "ZamenitCo=&amp;\nZamenitCim=+", "Pelíšky + spol. \"x\" ččŠ +amp; &bogus; a&b \uFFFD"},
    };
    QTemporaryDir dir;
    QByteArray ini;
    for (size_t i = 0; i < std::size(cases); ++i)
        // Section names in another letter case than the one asked for.
        ini += "[polozka" + QByteArray::number(qulonglong(i)) + "]\n" + QByteArray(cases[i].section) + "\n\n";
    TestFiles::put(dir.filePath("d.ini"), ini);
    const IniFile def(dir.filePath("d.ini"));
    // The definition's replacement runs before references are decoded: with "&amp;" replaced by
    // "+", the page's "&amp;amp;" ends as "+amp;", while without it one decoding leaves "&amp;". A
    // non-breaking blank comes out as an ordinary one, which is why replacing " " with "_" also
    // changes it.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(NactiUdaj(def, kPage, QStringLiteral("POLOZKA%1").arg(i)), QString::fromUtf8(cases[i].expected))
            << cases[i].what;
    // A missing section and a missing file both give an empty text rather than an error. QString
    // compares null and empty as equal, so this does not tell the two apart.
    EXPECT_EQ(NactiUdaj(def, kPage, QStringLiteral("CHYBI")), QString());
    EXPECT_EQ(NactiUdaj(IniFile(dir.filePath("none.ini")), kPage, QStringLiteral("POLOZKA0")), QString());
}

TEST(NactiUdaj, TextHelpers)
{
    // Line breaks vanish without a blank in their place, so words on either side of one run
    // together. TextStranky joins lines the same way, which lets a marker or value continue from
    // one line into the next.
    EXPECT_EQ(OdstranitKonceRadku(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("abcd"));
    EXPECT_EQ(TextStranky({QStringLiteral("ab"), QStringLiteral("cd")}), QStringLiteral("abcd"));
    // Tags and tabs are removed with nothing put in their place: "a<br/>b" followed by a tab and
    // "c" becomes "abc".
    const struct { const char *in, *out; } tags[] = {
        {"<b>x</b> y", "x y"},
        {"a<br/>b\tc", "abc"},
        {"a < b", "a "},          // a "<" without ">" drops the rest
        {"a > b", "a > b"},       // a ">" outside a tag stays
        {"  <i> x </i>  ", "   x   "},   // not trimmed
    };
    for (const auto &t : tags)
        EXPECT_EQ(OdstranitHtmlZnacky(QString::fromUtf8(t.in)), QString::fromUtf8(t.out)) << t.in;
}

TEST(ZjistitTypObrazku, ReadsTheFirstFiveBytes)
{
    // Byte arrays holding a zero are given with their length, as a plain C string would end at the
    // zero. The four-byte case starts like the big-endian TIFF but still yields 0, because five
    // bytes are needed.
    const struct { const char *what; QByteArray bytes; int kind; } cases[] = {
        {"JPEG", QByteArray("\xFF\xD8\xFF\xE0\x00\x10", 6), 1},
        {"GIF", "GIF89a", 2},
        {"PNG", QByteArray("\x89PNG\r\n", 6), 4},
        {"bitmap", QByteArray("BM6\x00\x00", 5), 3},
        {"TIFF little-endian", QByteArray("II*\x00\x08", 5), 5},
        {"TIFF big-endian", QByteArray("MM\x00*\x00", 5), 5},
        {"four bytes", QByteArray("MM\x00*", 4), 0},
        {"text", "hello world", 0},
        {"empty", "", 0},
    };
    QTemporaryDir dir;
    // Each sample is checked both as a file and as bytes in memory, and the two overloads must
    // agree. The file names carry no extension, so the content alone decides.
    for (const auto &c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.what));
        TestFiles::put(file, c.bytes);
        EXPECT_EQ(ZjistitTypObrazku(file), c.kind) << c.what;
        EXPECT_EQ(ZjistitTypObrazku(c.bytes), c.kind) << c.what;
    }
    // A file that cannot be found counts as an unknown type, 0, and raises no error.
    EXPECT_EQ(ZjistitTypObrazku(dir.filePath("missing")), 0);
}

TEST(SiteDefinition, AddressRules)
{
    QTemporaryDir dir;
    // The two definitions differ where a default matters: a gives UTF but no GET, b gives GET but
    // no UTF. The checks below thus also fix the defaults, GET on and UTF off. The section is
    // written [url] in one and [URL] in the other, and both are read.
    TestFiles::put(dir.filePath("a.ini"), "[url]\n"
                                     "server=http://s.example/\n"
                                     "URLStartNajdi=http://s.example/hledat?q=\nURLKonecNajdi=&druh=1\n"
                                     "URLStartID=http://s.example/film/\nURLKonceID=\n"
                                     "URLStart=http://s.example/film/\nURLKonec=/podrobnosti\n"
                                     "URLObrazek=http://img.example\nUTF=true\n");
    TestFiles::put(dir.filePath("b.ini"), "[URL]\nURLStartNajdi=http://s.example/?q=\n"
                                     "URLStartID=http://s.example/kniha/\nURLKonceID=.html\n"
                                     "URLStart=http://s.example/kniha/\nURLKonec=\nGET=false\n");
    const SiteDefinition a(dir.filePath("a.ini"));
    const SiteDefinition b(dir.filePath("b.ini"));
    ASSERT_TRUE(a.exists());
    EXPECT_EQ(a.server, QStringLiteral("http://s.example/"));
    EXPECT_TRUE(a.utf);
    EXPECT_TRUE(a.get);
    EXPECT_FALSE(b.utf);
    EXPECT_FALSE(b.get);

    // The term is percent-encoded in the site's charset.
    EXPECT_EQ(a.searchAddress(QStringLiteral("Pelisky a&b")),
              QStringLiteral("http://s.example/hledat?q=Pelisky%20a%26b&druh=1"));
    // In UTF-8 "Ž" is the two bytes C5 BD and "ť" is C5 A5; plain letters stay as they are.
    EXPECT_EQ(a.searchAddress(QStringLiteral("Žluť")), QStringLiteral("http://s.example/hledat?q=%C5%BDlu%C5%A5&druh=1"));
    // Without UTF the same letters are single bytes of Windows-1250, 8E and 9D.
    EXPECT_EQ(b.searchAddress(QStringLiteral("Žluť")), QStringLiteral("http://s.example/?q=%8Elu%9D"));

    // An address has an ID only if it begins with URLStartID, and the letter case of scheme and
    // host does not matter. For b the end text has 5 characters and the start 23; the difference
    // is negative, so nothing is cut and ".html" stays in the ID.
    const struct { const SiteDefinition *def; const char *address, *id; } ids[] = {
        {&a, "http://s.example/film/123-pelisky", "123-pelisky"},
        {&a, "HTTP://S.EXAMPLE/film/7", "7"},
        {&a, "http://s.example/film/", ""},
        {&a, "http://s.example/hledat?q=x", ""},
        {&a, "http://jiny.example/film/123-pelisky", ""},   // another site
        {&a, "http://s.example", ""},
        // The end text is checked, then cut by its length less the start's, as definitions expect.
        {&b, "http://s.example/kniha/55.html", "55.html"},
        {&b, "http://s.example/kniha/55.htm", ""},
    };
    for (const auto &c : ids)
        EXPECT_EQ(c.def->itemId(QString::fromLatin1(c.address)), QString::fromLatin1(c.id)) << c.address;
    // The address is URLStart, the ID and URLKonec in a row, which are separate keys from the
    // URLStartID and URLKonceID used to read an ID.
    EXPECT_EQ(a.itemAddress(QStringLiteral("123")), QStringLiteral("http://s.example/film/123/podrobnosti"));
    // Without an ID there is no address, not the bare start and end joined together.
    EXPECT_EQ(a.itemAddress(QString()), QString());

    EXPECT_EQ(a.coverAddress(QStringLiteral("/obaly/1.jpg")), QStringLiteral("http://img.example/obaly/1.jpg"));
    // b has no URLObrazek, so a complete address passes through unchanged.
    EXPECT_EQ(b.coverAddress(QStringLiteral("https://img.example/1.jpg")), QStringLiteral("https://img.example/1.jpg"));
    // What does not end up as an http or https address gives an empty text. That includes the
    // relative path which worked for a, since b has no prefix to complete it.
    for (const char *bad : {"file:///etc/passwd", "/obaly/1.jpg", "javascript:alert(1)", "ftp://img.example/1.jpg"})
        EXPECT_EQ(b.coverAddress(QString::fromLatin1(bad)), QString()) << bad;

    // A missing file reads as the defaults: the ID is then the whole address.
    const SiteDefinition none(dir.filePath("none.ini"));
    EXPECT_FALSE(none.exists());
    EXPECT_EQ(none.itemId(QStringLiteral("http://x.example/1")), QStringLiteral("http://x.example/1"));
}

TEST(SiteDefinitionList, UserFolderAndProgramFolderTogether)
{
    FreshUser user;
    const QString userFolder = Paths::dataRoot() + QStringLiteral("Import/");
    const QString programFolder = Paths::programDir() + QStringLiteral("Import/");
    const QString version = QStringLiteral(TABULON_VERSION);
    // The order matters: the user's folder comes first and so wins when both hold the same name.
    // Both paths end in a slash, so file names are appended directly below.
    ASSERT_EQ(DefiniceWebu::folders(), (QStringList{userFolder, programFolder}));

    // The shipped examples are offered for this program version.
    EXPECT_EQ(DefiniceWebu::list(QStringLiteral("film"), version), QStringList{"filmy-priklad.ini"});
    EXPECT_EQ(DefiniceWebu::list(QStringLiteral("knihy"), version), QStringList{"knihy-priklad.ini"});
    EXPECT_EQ(DefiniceWebu::list(QStringLiteral("film"), QStringLiteral("4.0.0.0")), QStringList{});

    // A definition is listed only when both Import and Program match the request. Of the files
    // written here, jina-verze.ini fails on the version and bez-druhu.ini on the missing kind.
    const QByteArray film = "[VERZE]\nImport=film\nProgram=" + version.toLatin1() + "\n";
    TestFiles::put(userFolder + "a-stazena.ini", film);
    TestFiles::put(userFolder + "z-stazena.ini", film);
    TestFiles::put(userFolder + "jina-verze.ini", "[VERZE]\nImport=film\nProgram=9.9.9.9\n");
    TestFiles::put(userFolder + "bez-druhu.ini", "[VERZE]\nProgram=" + version.toLatin1() + "\n");
    // The names of both folders are sorted as one list, so the shipped file lands between the
    // user's two.
    EXPECT_EQ(DefiniceWebu::list(QStringLiteral("film"), version),
              (QStringList{"a-stazena.ini", "filmy-priklad.ini", "z-stazena.ini"}));
    EXPECT_EQ(DefiniceWebu::path(QStringLiteral("a-stazena.ini")), userFolder + "a-stazena.ini");
    EXPECT_EQ(DefiniceWebu::path(QStringLiteral("filmy-priklad.ini")), programFolder + "filmy-priklad.ini");
    // Only the last part of the name is looked up; the folders in front of it are dropped.
    EXPECT_EQ(DefiniceWebu::path(QStringLiteral("../../etc/filmy-priklad.ini")), programFolder + "filmy-priklad.ini");

    // The user's copy of a shipped name wins, also when it is not for this version.
    TestFiles::put(userFolder + "filmy-priklad.ini", film);
    EXPECT_EQ(DefiniceWebu::path(QStringLiteral("filmy-priklad.ini")), userFolder + "filmy-priklad.ini");
    // A name present in both folders is listed once.
    EXPECT_EQ(DefiniceWebu::list(QStringLiteral("film"), version).count("filmy-priklad.ini"), 1);
    // The user's copy hides the shipped one before versions are compared. If the filter ran first,
    // the shipped file would reappear in the list while path() still led to the user's copy.
    TestFiles::put(userFolder + "filmy-priklad.ini", "[VERZE]\nImport=film\nProgram=1.0.0.0\n");
    EXPECT_EQ(DefiniceWebu::list(QStringLiteral("film"), version), (QStringList{"a-stazena.ini", "z-stazena.ini"}));
}
