/*
 * Follows a web update from the information page to the installed definition files. Version
 * comparison and META parsing are tested on plain strings, redirections against a local HTTP
 * server, and unpacking and installing on archives and folders built in temporary directories. In
 * the order of use, FetchUpdateInfo finds the page that names a version, UnpackDefinitions puts a
 * package's files into the download folder, and InstallDefinitions copies the newer ones to the
 * user's folder. The helpers build the pages, archives and definition files that these tests feed
 * in.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>
#include <zip.h>

#include "common/LocalHttpServer.h"
#include "platform/IniFile.h"
#include "platform/WebUpdate.h"

namespace {

QString meta(const QString &name, const QString &value)
{
    // Both arguments go into one arg call, which fills the places in a single pass, so a percent
    // sign followed by a digit in the name is not taken for a place. Nothing is escaped: a quote
    // in the value would end CONTENT early.
    return QStringLiteral("<META NAME=\"%1\" CONTENT=\"%2\">\n").arg(name, value);
}

TEST(WebUpdate, TheVersionRule)
{
    const struct {
        const char *current, *offered;
        bool newer;
    } cases[] = {
        {"4.2.3.0", "4.2.3.0", false},
        {"4.2.3.0", "4.2.10.0", true},     // parts are numbers
        {"4.2.10.0", "4.2.9.9", false},
        {"4.2.3.0", "4.2.3.0.1", false},   // a part beyond the current ones does not count
        {"4.2.3", "4.2.3.1", false},
        {"4.2.3.0", "4.2.4", true},
        {"4.2.3.0", "5", true},
        {"4.2.3.1", "4.2.3", false},
        {"4.x.3.0", "4.0.4.0", true},      // a part that is no number counts 0
        {"1.0.0.0", "1.0.0.b", false},
        {"1.0.0.0", "1.0.0.1", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNewerVersion(c.current, c.offered), c.newer) << c.current << " -> " << c.offered;
}

TEST(WebUpdate, TheInformationPage)
{
    // These two lengths lie on either side of the limit for a value: 255 characters are taken
    // whole, while 256 leave the field empty rather than cut. The page stays valid in both cases,
    // since the download address is not needed for that.
    const QString v255(255, QLatin1Char('v')), v256(256, QLatin1Char('v'));
    const struct {
        QString page;
        const char *product, *version, *download;
        bool valid;
    } cases[] = {
        {"<html>\n" + meta("mxProduct", "Tabulon") + meta("mxVersion", "4.2.4.0") + meta("mxDownload", "https://x/y.zip"),
         "Tabulon", "4.2.4.0", "https://x/y.zip", true},
        // CONTENT in any case; META NAME only in capitals; tag names exactly
        {"<META NAME=\"mxProduct\" content=\"P\">\n<meta name=\"mxVersion\" content=\"1\">\n"
         "<META NAME=\"MXVERSION\" CONTENT=\"2\">\n<META NAME=\"mxVersion\" CoNtEnT=\"3\">",
         "P", "3", "", true},
        // unknown tags are ignored; a missing version makes the page void
        {meta("mxProduct", "P") + meta("mxColour", "red"), "P", "", "", false},
        {meta("mxVersion", "1.0"), "", "1.0", "", false},
        // the value ends at a quote within 255 characters
        {meta("mxProduct", "P") + meta("mxVersion", "1") + meta("mxDownload", v255), "P", "1", "", true},
        {meta("mxProduct", "P") + meta("mxVersion", "1") + meta("mxDownload", v256), "P", "1", "", true},
        {"<META NAME=\"mxProduct\" CONTENT=\"no end", "", "", "", false},
        {"", "", "", "", false},
    };
    // The index serves two purposes: it names the failing row, and it picks out row 4, whose
    // expected download is v255 and cannot stand in the table's const char * column.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        const UpdateInfo info = ParseUpdateInfo(c.page);
        EXPECT_EQ(info.product, c.product) << i;
        EXPECT_EQ(info.version, c.version) << i;
        EXPECT_EQ(info.valid(), c.valid) << i;
        if (i == 4)
            EXPECT_EQ(info.download, v255);
        else
            EXPECT_EQ(info.download, c.download) << i;
    }
    // The page has neither product nor version, so it also shows that the other fields are filled
    // without them.
    const UpdateInfo all = ParseUpdateInfo(meta("mxClientSideName", "import.zip") + meta("mxRunParameters", "true")
                                           + meta("mxRedirection", "/b.htm") + meta("mxAuthor", "A")
                                           + meta("mxEmail", "e@x"));
    EXPECT_EQ(all.clientSideName, "import.zip");
    EXPECT_EQ(all.runParameters, "true");
    EXPECT_EQ(all.redirection, "/b.htm");
    EXPECT_EQ(all.author, "A");
    EXPECT_EQ(all.email, "e@x");
}

TEST(WebUpdate, RedirectionsBetweenPages)
{
    LocalHttpServer server;
    // The first hop uses a full address and the second a path alone, so both forms of redirection
    // are followed before the version 2.0 is found on the third page.
    server.set("/a.htm", meta("mxRedirection", server.url("/b.htm")).toUtf8());
    server.set("/b.htm", meta("mxRedirection", "/c.htm").toUtf8());   // relative to the page
    server.set("/c.htm", (meta("mxProduct", "P") + meta("mxVersion", "2.0")).toUtf8());
    server.set("/loop1.htm", meta("mxRedirection", "/loop2.htm").toUtf8());
    server.set("/loop2.htm", meta("mxRedirection", "/loop1.htm").toUtf8());
    // Page 0 points to 1, and so on up to page 9, which points to a page 10 that is not served.
    // The chain is thus longer than the limit given below.
    for (int i = 0; i < 10; ++i)
        server.set(QStringLiteral("/chain%1.htm").arg(i), meta("mxRedirection", QStringLiteral("/chain%1.htm").arg(i + 1)).toUtf8());

    UpdateInfoResult r = FetchUpdateInfo(server.url("/a.htm"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.info.version, "2.0");
    EXPECT_TRUE(r.info.valid());

    r = FetchUpdateInfo(server.url("/loop1.htm"));
    EXPECT_FALSE(r.ok);
    // One hit means that the first page is not fetched again when the second one points back to
    // it.
    EXPECT_EQ(server.hits("/loop1.htm"), 1);
    // With a limit of 5, pages 1 to 5 may be fetched after page 0; page 6 would be the sixth and
    // must not be asked for.
    r = FetchUpdateInfo(server.url("/chain0.htm"), {}, 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(server.hits("/chain6.htm"), 0) << "at most five further pages";
    EXPECT_FALSE(FetchUpdateInfo(server.url("/missing.htm")).ok);
}

// Builds an archive with entry names exactly as given, including ones that point out of a folder.
// The function returns void because the ASSERT macros need that; a failure leaves this helper but
// not the calling test.
void makeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z);
    for (const auto &[name, data] : entries) {
        // The last argument hands the buffer to libzip, which releases it with free, hence a
        // malloc copy from strdup. The data must hold no zero byte, as strdup stops there while
        // the size passed on does not.
        zip_source_t *s = zip_source_buffer(z, strdup(data.constData()), zip_uint64_t(data.size()), 1);
        ASSERT_GE(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_UTF_8), 0) << name.constData();
    }
    // libzip reads the sources and writes the archive at this point, so the buffers have to live
    // until here.
    ASSERT_EQ(zip_close(z), 0);
}

TEST(WebUpdate, UnpacksOnlyPlainDefinitionFiles)
{
    QTemporaryDir root;
    const QString target = root.filePath("work/Update/");
    QDir().mkpath(target);
    const QString zip = root.filePath("import.zip");
    makeZip(zip, {{"ok.ini", "[VERZE]\nverze=1\n"},
                  {"../evil.ini", "x"},
                  {"/tmp/absolute.ini", "x"},
                  {"sub/inner.ini", "x"},
                  {"sub\\back.ini", "x"},
                  {"..ini", "x"},
                  {"readme.txt", "x"},
                  {"folder/", ""}});
    const UnpackResult r = UnpackDefinitions(zip, target);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.files, QStringList{"ok.ini"});
    // Of the eight entries one is unpacked. The other seven are reported, not silently dropped:
    // paths up, absolute or into a subfolder with either slash, a name starting with dots, another
    // extension, and a folder.
    EXPECT_EQ(r.refused.size(), 7);
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ok.ini"});
    // The parent folder is looked at too, because "../evil.ini" would land there and not in the
    // target.
    EXPECT_EQ(QDir(root.filePath("work")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Update"});
    EXPECT_FALSE(QFile::exists("/tmp/absolute.ini"));

    QFile broken(root.filePath("broken.zip"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The bytes begin like a local header but no central directory follows, so the archive cannot
    // be opened.
    broken.write("PK\x03\x04 this is not a whole archive");
    broken.close();
    const UnpackResult bad = UnpackDefinitions(broken.fileName(), target);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
    EXPECT_FALSE(UnpackDefinitions(root.filePath("missing.zip"), target).ok);
}

// Sets a 32-bit field of the entry's local and central headers (offsets in the local header:
// 14 checksum, 22 uncompressed size; the central header holds them two bytes later).
void patchEntry(const QString &zip, const QByteArray &name, int localOffset, quint32 value)
{
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray le(reinterpret_cast<const char *>(&value), 4);   // the test machines are little-endian
    // Each row of the loop's table gives a header's signature, where the entry name starts in it
    // (30 bytes in locally, 46 centrally) and the shift of the fields. Comparing the name picks
    // the right entry and passes over signature bytes that turn up in packed data.
    int patched = 0;
    for (const auto &[signature, nameAt, shift] :
         {std::tuple{QByteArray("PK\x03\x04"), 30, 0}, std::tuple{QByteArray("PK\x01\x02"), 46, 2}})
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            if (bytes.mid(at + nameAt, name.size()) == name) {
                // Four bytes replace four, so no offset in the archive moves. For the checksum
                // this is byte 14 of the local header and byte 16 of the central one.
                bytes.replace(at + localOffset + shift, 4, le);
                ++patched;
            }
    // One local and one central header must have been changed; with any other count the test would
    // not be damaging what it claims to.
    ASSERT_EQ(patched, 2);
    f.seek(0);
    f.write(bytes);
}

// A package is installed whole or not at all: a wrong checksum, a size its header does not
// say, any damaged entry leave the folder as it was.
TEST(WebUpdate, ADamagedPackageWritesNoneOfItsEntries)
{
    QTemporaryDir root;
    const QString target = root.filePath("Update/");
    QDir().mkpath(target);
    const QByteArray good = "[VERZE]\nverze=2\n";
    // A single repeated character packs very small, so the archive stays little while the entry
    // unpacks to 50 MB.
    const QByteArray big(50 * 1024 * 1024, ';');
    const struct {
        const char *what;
        int field;
        quint32 value;
        QByteArray data;
    } cases[] = {
        {"a wrong checksum", 14, 0x12345678u, good},
        {"10 bytes declared for 50 MB", 22, 10u, big},
        {"more declared than held", 22, quint32(good.size() + 5), good},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = root.filePath("import.zip");
        // The damaged entry stands in the middle: a.ini before it is sound and would be left
        // behind if entries were written as they are read.
        makeZip(zip, {{"a.ini", good}, {"b.ini", c.data}, {"c.ini", good}});
        patchEntry(zip, "b.ini", c.field, c.value);
        const UnpackResult r = UnpackDefinitions(zip, target);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("b.ini")) << r.error.toStdString();
        // Hidden files are listed as well, so a temporary file left over would be noticed. The
        // folder being empty again is also what lets the next case reuse it.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
    // A sound package of many entries, with progress to the end.
    QList<QPair<QByteArray, QByteArray>> many;
    for (int i = 0; i < 500; ++i)
        many.append({"d" + QByteArray::number(i) + ".ini", good});
    makeZip(root.filePath("many.zip"), many);
    qint64 last = -1, total = 0;
    const UnpackResult r = UnpackDefinitions(root.filePath("many.zip"), target, 4 * 1024 * 1024,
                                             [&](qint64 done, qint64 all) {
                                                 // Progress may repeat a number but not go back;
                                                 // starting last at -1 allows a first report of 0.
                                                 EXPECT_GE(done, last);
                                                 last = done;
                                                 total = all;
                                             });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Progress counts entries, not bytes: 500 of 500 at the end.
    EXPECT_EQ(last, 500);
    EXPECT_EQ(total, 500);
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 500);
}

void definition(const QString &path, int verze, const QString &program = {})
{
    // Creates the folder as needed and writes a definition of the given version. The program line,
    // which names the program version a definition asks for, is left out when empty.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[VERZE]\nverze=" + QByteArray::number(verze) + "\n");
    if (!program.isEmpty())
        f.write("program=" + program.toUtf8() + "\n");
    f.write("[INFO]\nfrom=" + path.toUtf8() + "\n");
}

TEST(WebUpdate, InstallsNewerDefinitionsIntoTheUsersFolder)
{
    QTemporaryDir root;
    const QString down = root.filePath("Update/"), user = root.filePath("user/Import/"),
                  program = root.filePath("program/Import/");
    definition(down + "higher.ini", 3);
    definition(program + "higher.ini", 2);
    definition(down + "equal.ini", 2);
    definition(program + "equal.ini", 2);
    definition(down + "new.ini", 1);
    definition(down + "zero.ini", 0);
    definition(down + "toonew.ini", 5, "4.2.4.0");
    definition(down + "runs.ini", 5, "4.2.3.0");
    definition(down + "shadowed.ini", 3);
    definition(user + "shadowed.ini", 4);   // installed before: the user's copy counts
    definition(program + "shadowed.ini", 1);

    const QStringList installed = InstallDefinitions(down, user, program, "4.2.3.0");
    EXPECT_EQ(installed, (QStringList{"higher.ini", "new.ini", "runs.ini"}));
    for (const QString &name : installed) {
        // For higher.ini this reads 3, not the 2 still in the program folder, so the lookup
        // prefers the user's copy.
        EXPECT_EQ(InstalledDefinitionVersion(name, user, program), IniFile(down + name).ReadInteger("VERZE", "verze", -1)) << name.toStdString();
        EXPECT_TRUE(QFile::exists(user + name));
    }
    EXPECT_EQ(InstalledDefinitionVersion("shadowed.ini", user, program), 4);
    EXPECT_EQ(InstalledDefinitionVersion("equal.ini", user, program), 2);
    EXPECT_FALSE(QFile::exists(user + "equal.ini"));
    EXPECT_EQ(IniFile(program + "higher.ini").ReadInteger("VERZE", "verze", -1), 2) << "the program folder is left alone";
}

}  // namespace
